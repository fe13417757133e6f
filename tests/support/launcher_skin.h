#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "launcher/appended_data.h"

namespace test_support {

using gatehouse::TLauncherParts;

// Colours (A8R8G8B8) of the four button pictures of a made skin, by state.
inline constexpr uint32_t kSkinNormal = 0xFF3060A0;
inline constexpr uint32_t kSkinMouseOn = 0xFF4090E0;
inline constexpr uint32_t kSkinMouseDown = 0xFF183050;
inline constexpr uint32_t kSkinDisabled = 0xFF808080;
inline constexpr int kSkinWidth = 560;
inline constexpr int kSkinHeight = 380;

// The parts of a launcher file with a skin drawn by code: a 560 x 380
// bitmap background, pictures for the visible buttons (Tags 4 and 5
// hidden, with no pictures), placements for all 17 controls, and the given
// list addresses. No resources.
TLauncherParts MakeLauncherParts(const std::string& serverListUrl = {}, const std::string& updateListUrl = {});

// Writes `program`'s bytes followed by the packed parts to `out`.
bool WriteLauncherFile(const std::filesystem::path& program, const TLauncherParts& parts,
                       const std::filesystem::path& out);

}  // namespace test_support
