#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Zip archives unpacked into folders.
namespace plat::zip {

// The relative path an entry name stands for below the unpack folder, with
// '\' taken as a separator (GBK-aware), "." and empty parts dropped and each
// part converted from GBK to UTF-8, as plat::fs names files; nothing when the
// name is empty or would leave the folder: an absolute path, a ".." part, a
// ':' (drive letters, streams) or a control character.
std::optional<std::filesystem::path> SafeEntryPath(std::string_view name);
// The same for a name in UTF-8 (`utf8`) or GBK.
std::optional<std::filesystem::path> SafeEntryPath(std::string_view name, bool utf8);

// True when `bytes` are well-formed UTF-8 (shortest forms, no surrogates).
bool IsUtf8(std::string_view bytes);

struct UnpackOptions {
  // false: an entry whose file exists is skipped and the file left as it is.
  bool replaceExisting = true;
  // An entry stored read-only is written without write permission. Existing
  // files are replaced whatever their permission.
  bool keepReadOnly = true;
  // Entries to unpack, by index; empty: all of them.
  std::function<bool(std::size_t index)> select;
  // The most bytes all unpacked files together may hold; an entry that would
  // pass it fails. Every entry is also held to the size its header declares.
  std::uint64_t maxTotalBytes = std::uint64_t{1} << 30;
};

struct EntryProblem {
  std::string name;
  std::string message;
};

// Names are the archive's names as stored.
struct UnpackReport {
  std::vector<std::string> unpacked;  // files written and folders made
  std::vector<std::string> skipped;   // existing files kept (replaceExisting false)
  std::vector<EntryProblem> refused;  // names that would land outside the folder
  std::vector<EntryProblem> failed;   // entries that could not be read or written
};

class Archive {
 public:
  static std::optional<Archive> OpenFile(const std::filesystem::path& path, std::string* error = nullptr);
  // The bytes are copied; the caller's buffer may go.
  static std::optional<Archive> OpenMemory(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

  Archive(Archive&&) noexcept;
  Archive& operator=(Archive&&) noexcept;
  ~Archive();

  std::size_t Count() const;
  // The entry's name as stored: its bytes unconverted, '/' or '\' separated.
  const std::string& Name(std::size_t index) const;
  // The stored name is UTF-8: the entry is flagged so and its bytes are
  // valid UTF-8. Otherwise the name is GBK.
  bool NameIsUtf8(std::size_t index) const;
  // The name in UTF-8, whatever it is stored in.
  std::string NameUtf8(std::size_t index) const;
  // The name ends with a separator.
  bool IsFolder(std::size_t index) const;
  // The unpacked size the entry's header declares (0 when it gives none).
  std::uint64_t Size(std::size_t index) const;

  // Unpacks the selected entries into `folder` (created when missing), in
  // archive order. Each part of an entry's path finds an existing file or
  // folder of the same name but for case (as plat::fs does), so "map/0.map"
  // lands in an existing "Map". A refused or failed entry is reported and the
  // rest go on;
  // a file is written beside its target first and then renamed over it, so
  // a failed entry leaves the old file whole. Nothing is written through a
  // link that leads out of the folder. Fails only when the folder cannot be
  // made.
  std::optional<UnpackReport> Unpack(const std::filesystem::path& folder, const UnpackOptions& options = {},
                                     std::string* error = nullptr);

 private:
  struct Impl;
  explicit Archive(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

std::optional<UnpackReport> UnpackFile(const std::filesystem::path& archive, const std::filesystem::path& folder,
                                       const UnpackOptions& options = {}, std::string* error = nullptr);
std::optional<UnpackReport> UnpackMemory(std::span<const std::uint8_t> archive, const std::filesystem::path& folder,
                                         const UnpackOptions& options = {}, std::string* error = nullptr);

}  // namespace plat::zip
