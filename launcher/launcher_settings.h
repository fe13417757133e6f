#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

static_assert(std::endian::native == std::endian::little, "the settings record is little-endian");

namespace gatehouse {

// A counted string field: a length byte and room for N characters. The
// length read back is clamped to N.
template <std::size_t N>
struct TShortString {
  uint8_t Length = 0;
  char Text[N] = {};

  std::string Get() const { return std::string(Text, Length <= N ? Length : N); }
  // Keeps at most N bytes; the bytes after them are cleared.
  void Set(std::string_view s) {
    std::size_t n = s.size() <= N ? s.size() : N;
    Length = static_cast<uint8_t>(n);
    for (std::size_t i = 0; i < N; ++i) Text[i] = i < n ? s[i] : '\0';
  }
};

#pragma pack(push, 1)

// Where one control of the main form lies, and whether it is shown.
struct TControlPlacement {
  int32_t Visible = 0;  // only the low byte counts
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;

  bool IsVisible() const { return (Visible & 0xFF) != 0; }
};
static_assert(sizeof(TControlPlacement) == 20);

inline constexpr int kPlacementCount = 17;  // Tags 1 to 17
inline constexpr int kImageButtonCount = 10;  // Tags 1 to 10
inline constexpr int kPictureCount = 4 * kImageButtonCount;

// The per-deployment record at the very end of the launcher's program file.
// Colours are $00BBGGRR.
struct TLauncherSettings {
  uint8_t Reserved0[8] = {};
  int32_t FullDlgConfig = 0;
  uint8_t Reserved1[8] = {};
  TControlPlacement Placements[kPlacementCount];
  int32_t BackgroundSize = 0;
  int32_t ZipSize = 0;
  uint8_t BackgroundType = 0;  // 2 PNG, 1 JPEG, else bitmap
  uint8_t Reserved2[3] = {};
  int32_t AddDisplayModes = 0;
  int32_t PictureSizes[kPictureCount] = {};  // per button: normal, mouse-over, pressed, disabled
  uint8_t ColorKeyMode = 0;
  int32_t ColorKey = 0;
  uint8_t InfoBold = 0;
  int32_t ConnectedColor = 0;
  int32_t Reserved3 = 0;
  int32_t DisconnectedColor = 0;
  int32_t TreeFontColor = 0;
  int32_t TreeColor = 0;
  uint8_t WindowedBoxBold = 0;
  int32_t WindowedBoxColor = 0;
  int32_t ComboFontColor = 0;
  int32_t ComboColor = 0;
  uint8_t ShowPercent = 0;
  int32_t BarColor = 0;
  int32_t BarBackColor = 0;
  int32_t BarBorderColor = 0;
  uint8_t DownloadBoxBold = 0;
  int32_t DownloadBoxColor = 0;
  TShortString<50> ServerListUrl;
  TShortString<50> UpdateListUrl;
  TShortString<50> HomePage;
  TShortString<50> LocalListName;
  TShortString<21> HttpServerPass;  // handed to the client only, never shown or logged
  uint8_t Reserved4[8] = {};

  // Placement of the control with this Tag (1 to 17).
  const TControlPlacement& Placement(int tag) const { return Placements[tag - 1]; }
};

#pragma pack(pop)

static_assert(sizeof(TLauncherSettings) == 827);
static_assert(offsetof(TLauncherSettings, FullDlgConfig) == 8);
static_assert(offsetof(TLauncherSettings, Placements) == 20);
static_assert(offsetof(TLauncherSettings, BackgroundSize) == 360);
static_assert(offsetof(TLauncherSettings, BackgroundType) == 368);
static_assert(offsetof(TLauncherSettings, AddDisplayModes) == 372);
static_assert(offsetof(TLauncherSettings, PictureSizes) == 376);
static_assert(offsetof(TLauncherSettings, ColorKeyMode) == 536);
static_assert(offsetof(TLauncherSettings, InfoBold) == 541);
static_assert(offsetof(TLauncherSettings, DisconnectedColor) == 550);
static_assert(offsetof(TLauncherSettings, WindowedBoxBold) == 562);
static_assert(offsetof(TLauncherSettings, ShowPercent) == 575);
static_assert(offsetof(TLauncherSettings, DownloadBoxBold) == 588);
static_assert(offsetof(TLauncherSettings, DownloadBoxColor) == 589);
static_assert(offsetof(TLauncherSettings, ServerListUrl) == 593);
static_assert(offsetof(TLauncherSettings, UpdateListUrl) == 644);
static_assert(offsetof(TLauncherSettings, HomePage) == 695);
static_assert(offsetof(TLauncherSettings, LocalListName) == 746);
static_assert(offsetof(TLauncherSettings, HttpServerPass) == 797);

}  // namespace gatehouse
