#include "tests/support/launcher_skin.h"

#include <algorithm>
#include <optional>

#include "platform/fs/fs.h"
#include "platform/image/image.h"
#include "tests/support/demo_world_art.h"

namespace test_support {
namespace {

using namespace gatehouse;

std::string Bmp(const plat::image::Picture& p) {
  std::vector<uint8_t> bytes = plat::image::EncodeBmp(p, plat::image::BmpDepth::Rgb24);
  return std::string(bytes.begin(), bytes.end());
}

// A button picture of one state: its colour with a light frame, a darker
// lower half and the caption in the middle (pressed: one pixel lower right).
plat::image::Picture ButtonPicture(int w, int h, uint32_t colour, const char* caption, bool pressed, bool disabled) {
  demo_art::Canvas c(w, h, colour);
  c.FillRect(0, h / 2 + 1, w, h - h / 2 - 1, 0xFF000000 | ((colour >> 1) & 0x7F7F7F) | (colour & 0x808080));
  c.FrameRect(0, 0, w, h, 0xFFE0E0E0);
  const int size = std::min(16, h - 10);
  if (caption && *caption)
    c.Text(w / 2 + (pressed ? 1 : 0), (h - size) / 2 - 1 + (pressed ? 1 : 0), caption,
           disabled ? 0x909090 : 0xFFFFFF, size, true);
  return c.Take().picture;
}

struct Place {
  bool visible;
  int left, top, width, height;
  const char* caption = "";
};

constexpr Place kPlaces[kPlacementCount] = {
    {true, 400, 300, 120, 40, "开始游戏"},  // start
    {true, 400, 60, 120, 30, "注册帐号"},   // new account
    {true, 400, 100, 120, 30, "修改密码"},  // change password
    {false, 0, 0, 0, 0},                    // no action
    {false, 0, 0, 0, 0},                    // second start
    {true, 400, 140, 120, 30, "游戏主页"},  // home page
    {true, 400, 180, 120, 30, "找回密码"},  // password recovery
    {true, 400, 220, 120, 30, "退出"},      // exit
    {true, 500, 8, 22, 22, "_"},            // minimise
    {true, 530, 8, 22, 22, "X"},            // close
    {true, 200, 40, 180, 190},  // web panel
    {true, 20, 40, 170, 190},   // server tree
    {true, 20, 245, 170, 20},   // windowed mode
    {true, 200, 245, 120, 20},  // resolution
    {true, 20, 335, 360, 16},   // status line
    {true, 20, 305, 360, 18},   // progress bar
    {true, 20, 270, 170, 20},   // download switch
};

}  // namespace

TLauncherParts MakeLauncherParts(const std::string& serverListUrl, const std::string& updateListUrl) {
  TLauncherParts parts;
  plat::image::Picture background;
  background.width = kSkinWidth;
  background.height = kSkinHeight;
  background.pixels.resize(static_cast<std::size_t>(kSkinWidth) * kSkinHeight);
  for (int y = 0; y < kSkinHeight; ++y) {
    for (int x = 0; x < kSkinWidth; ++x) {
      auto shade = static_cast<uint32_t>(40 + y * 80 / kSkinHeight);
      uint32_t colour = 0xFF000000u | (shade / 2 << 16) | (shade << 8) | (shade + 40);
      if (y < 36) colour = 0xFF602010;  // title band
      background.pixels[static_cast<std::size_t>(y) * kSkinWidth + x] = colour;
    }
  }
  parts.Background = Bmp(background);
  TLauncherSettings& s = parts.Settings;
  s.BackgroundType = 0;
  for (int tag = 1; tag <= kPlacementCount; ++tag) {
    const Place& p = kPlaces[tag - 1];
    s.Placements[tag - 1] = {p.visible ? 1 : 0, p.left, p.top, p.width, p.height};
    if (tag <= kImageButtonCount && p.visible) {
      const uint32_t colours[4] = {kSkinNormal, kSkinMouseOn, kSkinMouseDown, kSkinDisabled};
      for (int i = 0; i < 4; ++i)
        parts.Pictures[(tag - 1) * 4 + i] = Bmp(ButtonPicture(p.width, p.height, colours[i], p.caption, i == 2, i == 3));
    }
  }
  s.TreeColor = 0x202020;
  s.TreeFontColor = 0xF0F0F0;
  s.WindowedBoxColor = 0xFFFFFF;
  s.DownloadBoxColor = 0xFFFFFF;
  s.ComboColor = 0xFFFFFF;
  s.ComboFontColor = 0;
  s.BarColor = 0x00C000;
  s.BarBackColor = 0x303030;
  s.BarBorderColor = 0xA0A0A0;
  s.ShowPercent = 1;
  s.ConnectedColor = 0x00FF00;
  s.DisconnectedColor = 0x0000FF;
  s.InfoBold = 1;
  s.FullDlgConfig = 0;  // no layout editor beside the game
  s.ServerListUrl.Set(serverListUrl);
  s.UpdateListUrl.Set(updateListUrl);
  s.LocalListName.Set("ServerList.txt");
  s.HttpServerPass.Set("pass");
  return parts;
}

bool WriteLauncherFile(const std::filesystem::path& program, const TLauncherParts& parts,
                       const std::filesystem::path& out) {
  // (Read and written whole: the programs are large, and a sanitizer build
  // reads a stream a character at a time slowly.)
  std::optional<std::string> bytes = plat::fs::ReadFileAt(program);
  if (!bytes) return false;
  *bytes += PackAppendedData(parts);
  if (!plat::fs::WriteFileAt(out, *bytes)) return false;
  std::error_code ec;
  std::filesystem::permissions(out, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  return true;
}

}  // namespace test_support
