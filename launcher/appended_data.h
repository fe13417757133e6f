#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "launcher/launcher_settings.h"

namespace gatehouse {

// The data appended to the launcher's program file, counted back from its
// end: [resources][background picture][data zip][button pictures][settings].
// The resources (the client program, the game data archive) come first and
// are closed by a directory ending in a magic text; the other parts are sized
// by the settings record.

// One resource carried in the program file, by type ("EXEFILE", "ZIPFILE").
struct TResourceEntry {
  std::string Type;
  std::uint64_t Offset = 0;  // from the start of the program file
  std::uint64_t Size = 0;
};

struct TAppendedData {
  TLauncherSettings Settings;
  std::vector<std::uint8_t> Background;
  std::vector<std::uint8_t> OverlayZip;
  std::vector<std::uint8_t> ButtonPictureBlock;
  std::vector<TResourceEntry> Resources;

  const TResourceEntry* FindResource(std::string_view type) const;
};

// Reads the appended data of a program file. Every size is checked against
// the file before anything is read; damaged data gives nothing and the
// reason in *error.
std::optional<TAppendedData> ReadAppendedData(const std::filesystem::path& program, std::string* error = nullptr);

// Copies a resource out of the program file to `dest` through a temporary
// file renamed into place; false (and `dest` untouched) on any failure.
bool CopyResource(const std::filesystem::path& program, const TResourceEntry& entry, const std::filesystem::path& dest);
// A resource's bytes, or nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadResource(const std::filesystem::path& program, const TResourceEntry& entry);

// What a launcher file is packed from. The sizes in Settings are set from
// the parts by PackAppendedData.
struct TLauncherParts {
  std::vector<std::pair<std::string, std::string>> Resources;  // type, bytes
  std::string Background;
  std::string OverlayZip;
  std::array<std::string, kPictureCount> Pictures;
  TLauncherSettings Settings;
};

// The bytes to append to a program file.
std::string PackAppendedData(TLauncherParts parts);

// Most resources a file may carry, and the longest type name.
inline constexpr std::uint32_t kMaxResources = 16;
inline constexpr std::size_t kResourceTypeLength = 16;

}  // namespace gatehouse
