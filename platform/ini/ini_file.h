#pragma once

// An ini file with the profile semantics of the Windows class library's
// TIniFile, over a file of the game folder (path as in plat::fs):
// - sections and keys are found without regard to ASCII case (GBK-aware);
// - values read back trimmed of spaces and tabs, then of one pair of
//   enclosing quotes ('...' or "..."); bytes pass through untouched;
// - every write reaches the file at once (unless writes are held), and a file
//   changed on disk is read again before the next call; a missing file reads
//   as empty and is created by the first write (its folder must exist);
// - comments, unknown lines and the order of everything are kept; a new key
//   goes after the last line of its section, a new section at the end;
// - line ends stay as the file has them (CR LF for a new file).
// The first of several equal sections or keys is the one read and written.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plat::ini {

class IniFile {
 public:
  explicit IniFile(std::string_view path);
  // A file outside the game folder, at a path on disk as the system gives it.
  static IniFile AtDiskPath(const std::filesystem::path& path);

  const std::string& FileName() const { return path_; }

  // True when two section or key names name the same thing.
  static bool SameName(std::string_view a, std::string_view b);

  // The value, or `def` when the key is missing (an empty value reads empty).
  std::string ReadString(std::string_view section, std::string_view key, std::string_view def);
  // The value as a 32-bit number ("12", "-7", "$1F", "0x1F"); `def` when it is
  // missing, empty, not a whole number or out of range.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def);
  // ReadInteger with 0 or 1: true when the number is not 0.
  bool ReadBool(std::string_view section, std::string_view key, bool def);

  // False when the file could not be written, or when a name or value holds
  // a line break (or the section a ']', the key a '=') that would change the
  // file's structure; then nothing is written.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  bool WriteInteger(std::string_view section, std::string_view key, int32_t value);
  bool WriteBool(std::string_view section, std::string_view key, bool value);  // "1" / "0"

  // Key names of a section, in file order.
  std::vector<std::string> ReadSection(std::string_view section);
  // Section names, in file order, each once.
  std::vector<std::string> ReadSections();
  // True when the section holds at least one key.
  bool SectionExists(std::string_view section);
  bool ValueExists(std::string_view section, std::string_view key);

  // Removes the section with all its lines; false when the file could not be written.
  bool EraseSection(std::string_view section);
  bool DeleteKey(std::string_view section, std::string_view key);

  // From here on writes stay in memory and the file is not read again, until
  // Flush writes them all at once (false when that fails) and ends holding.
  void HoldWrites() { holding_ = true; }
  bool Flush();

 private:
  struct Signature {
    int64_t size = -1, seconds = 0, nanos = 0, inode = 0;
    bool operator==(const Signature&) const = default;
  };

  // A section's body and, once looked up, its keys (folded name -> first line).
  struct Section {
    std::size_t first = 0, end = 0;
    mutable std::unordered_map<std::string, std::size_t> keys;
    mutable bool keysIndexed = false;
  };

  void Refresh();
  // Indexes the sections of lines_ (called whenever lines_ is read anew or cut).
  void BuildIndex();
  bool Save();
  // Save, or marks the lines to be saved by Flush while writes are held.
  bool Written();
  const Section* FindSection(std::string_view section) const;
  // Lines [first, end) of a section's body, first = header + 1; false when missing.
  bool FindSection(std::string_view section, std::size_t& first, std::size_t& end) const;
  // Index of the key's line in the section body, or npos.
  std::size_t FindKey(std::size_t first, std::size_t end, std::string_view key) const;

  std::filesystem::path DiskPath() const;
  Signature DiskSignature() const;

  std::string path_;
  std::filesystem::path disk_;  // set for a file outside the game folder
  std::vector<std::string> lines_;
  std::vector<Section> sections_;  // in file order
  std::unordered_map<std::string, std::size_t> sectionByName_;  // folded name -> first of sections_
  std::string eol_ = "\r\n";
  Signature loaded_;
  bool valid_ = false;
  bool holding_ = false;
  bool unsaved_ = false;  // writes held since the last save
};

}  // namespace plat::ini
