// A session with the game folder's resource server down: every picture the
// buttons need is in the folder's libraries, so each button is drawn and
// answers a click — the message box's OK and Cancel, the goods menu's buy
// button, the trade's OK and gold buttons, the close buttons of the goods
// menu, the group and the guild windows, the group window's create button
// with its prompt's OK.

#include <cstdlib>

#include "client/engine/image_library.h"
#include "tests/e2e/session_fixture.h"
#include "tests/support/memory_texture.h"

namespace resources_down_session_test {

using namespace e2e;

enum : uint16_t { kBuyItem = 1014, kGuildWindow = 1035, kDealRequest = 1025, kDealConfirm = 1030 };

constexpr int kMerchantX = 369, kMerchantY = 195, kBuyLinkX = 40, kBuyLinkY = 42;
constexpr int kFirstGoodsX = 40, kFirstGoodsY = 214;
constexpr int kBarTradeX = 262, kBarGuildX = 292, kBarGroupX = 322, kBarButtonsY = 628;
const xtest::Rect kGoodsMenu{0, 176, 308, 196};
const xtest::Rect kGroupWindow{350, 260, 340, 260};
const xtest::Rect kGuildPage{20, 40, 560, 350};
const xtest::Rect kOwnDeal{690, 162, 228, 176};

// The dark blue of the windows' panels (not grass, road or wall).

// The colour of a library surface pixel as 8-bit channels; false when it is
// not fully opaque.
bool Opaque(uint16_t p, int format, int& r, int& g, int& b) {
  if (format == kFormatA4R4G4B4) {
    if ((p >> 12) != 15) return false;
    r = (p >> 8 & 15) * 17, g = (p >> 4 & 15) * 17, b = (p & 15) * 17;
    return true;
  }
  if (format == kFormatA1R5G5B5 && !(p & 0x8000)) return false;
  if (format == kFormatX1R5G5B5 && (p & 0x7FFF) == 0) return false;
  r = (p >> 10 & 31) << 3, g = (p >> 5 & 31) << 3, b = (p & 31) << 3;
  return true;
}

// The best share (0 to 1) of the opaque pixels of picture `index` of the game
// folder's `library` that the screen shows, with the picture's top-left
// corner within `reach` pixels of (x, y).
double Shown(const xtest::Shot& shot, const char* library, int index, int x, int y, int reach = 12) {
  test_support::MemoryTextureFactory textures;
  THGImagesThread registry(&textures, nullptr);
  THGImages lib(registry);
  lib.SetFileName(library);
  lib.OpenFiles();
  auto* picture = dynamic_cast<test_support::MemoryTexture*>(lib.GetImage(index));
  if (!picture) {
    ADD_FAILURE() << library << " " << index << " is not in the folder";
    return 0;
  }
  struct Pixel {
    int x, y, r, g, b;
  };
  std::vector<Pixel> opaque;
  for (int py = 0; py < picture->Height(); ++py)
    for (int px = 0; px < picture->Width(); ++px)
      if (Pixel p{px, py, 0, 0, 0}; Opaque(picture->Pixel(px, py), picture->Format(), p.r, p.g, p.b))
        opaque.push_back(p);
  if (opaque.empty()) return 0;
  int best = 0;
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      int n = 0;
      for (const Pixel& p : opaque) {
        const int sx = x + dx + p.x, sy = y + dy + p.y;
        if (sx < 0 || sy < 0 || sx >= shot.area.w || sy >= shot.area.h) continue;
        const uint32_t s = shot.At(sx, sy);
        n += std::abs(static_cast<int>(s >> 16 & 0xFF) - p.r) <= 24 &&
             std::abs(static_cast<int>(s >> 8 & 0xFF) - p.g) <= 24 && std::abs(static_cast<int>(s & 0xFF) - p.b) <= 24;
      }
      best = std::max(best, n);
    }
  return static_cast<double>(best) / static_cast<double>(opaque.size());
}

class ResourcesDownX11 : public SessionX11 {
 protected:
  ResourcesDownX11() { resourceServerDown = true; }
};

TEST_F(ResourcesDownX11, EveryButtonIsDrawnAndPressable) {
  auto launcher = StartLauncher();
  ASSERT_TRUE(launcher->Started());
  const std::string client = EnterTheVillage();
  ASSERT_FALSE(client.empty());
  auto shot = [&] { return xtest::Grab(xtest::Geometry(client)); };
  auto panel = [&](const xtest::Rect& r) { return Count(shot(), r, PanelBlue) > r.w * r.h / 2; };
  // Most of the rectangle changes from `before`: a window opens or closes there.
  auto changes = [&](const xtest::Shot& before, const xtest::Rect& r) {
    return Eventually([&] { return Changed(before, shot(), r) > r.w * r.h / 4; }, 60);
  };
  auto count = [&](uint16_t ident) { return Got(Gate::Game, ident).size(); };
  auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  constexpr double kDrawn = 0.6;
  // The best share of a picture shown at (x, y), looked for until it is
  // drawn or 20 s have gone.
  auto drawn = [&](const char* library, int index, int x, int y) {
    double best = 0;
    Eventually([&] { return (best = Shown(shot(), library, index, x, y)) > kDrawn; }, 60);
    return best;
  };

  // The goods menu: its buy and close buttons; buy sends the purchase.
  const xtest::Rect dialog{0, 0, 416, 176};
  xtest::Shot s = shot();
  PressAt(client, kMerchantX, kMerchantY);
  ASSERT_TRUE(Next(Gate::Game, kNpcClick, 0, 30)) << "the merchant is clicked";
  ASSERT_TRUE(changes(s, dialog)) << "his dialog";
  // (A press before the dialog takes clicks is pressed again.)
  bool goods = false;
  for (int tries = 0; tries < 3 && !goods; ++tries) {
    PressAt(client, kBuyLinkX, kBuyLinkY);
    goods = Eventually([&] { return panel(kGoodsMenu); }, 20);
  }
  ASSERT_TRUE(goods) << "his goods";
  PressAt(client, kFirstGoodsX, kFirstGoodsY);
  EXPECT_GT(drawn("Prguse_16", 45, 215, 347), kDrawn) << "the buy button";
  s = Screenshot(client, "down_goods");
  EXPECT_GT(drawn("Prguse2_16", 279, 291, 176), kDrawn) << "the goods menu's close button";
  PressAt(client, 215 + 20, 347 + 10);
  ASSERT_TRUE(Next(Gate::Game, kBuyItem, 0)) << "the buy button is pressed";
  PressAt(client, 291 + 6, 176 + 8);
  EXPECT_TRUE(changes(s, kGoodsMenu)) << "the goods menu closes";
  // The dialog's close button. (The bag the goods showed goes back to its
  // place below the dialog's top rows.)
  const xtest::Rect dialogTop{0, 0, 416, 68};
  auto dialogGone = [&] { return Count(shot(), dialogTop, WindowFace) < dialogTop.w * dialogTop.h / 10; };
  EXPECT_TRUE(PressUntil(client, 406, 9, dialogGone, [&] { return !dialogGone(); })) << "the dialog closes";

  // The group window: its close button, and its create button, whose name
  // prompt shows OK and Cancel.
  PressAt(client, kBarGroupX, kBarButtonsY);
  ASSERT_TRUE(PanelOpen(client, kGroupWindow)) << "the group window";
  EXPECT_GT(drawn("Prguse2_16", 279, 634, 263), kDrawn) << "the group window's close button";
  s = Screenshot(client, "down_group");
  const xtest::Shot group = s;
  PressAt(client, 374 + 22 + 20, 263 + 203 + 8);  // 新建
  EXPECT_GT(drawn("Prguse_16", 41, 610, 421), kDrawn) << "the prompt's OK";
  Screenshot(client, "down_prompt");
  PressAt(client, 610 + 40, 421 + 17);  // no name: nothing is asked for
  EXPECT_TRUE(Eventually([&] { return Shown(shot(), "Prguse_16", 41, 610, 421) < 0.2; }, 60)) << "the prompt closes";
  PressAt(client, 634 + 6, 263 + 8);
  EXPECT_TRUE(changes(group, kGroupWindow) && PanelClosed(client, kGroupWindow)) << "the group window closes";

  // The guild window's close button.
  const std::size_t guilds = count(kGuildWindow);
  PressAt(client, kBarGuildX, kBarButtonsY);
  ASSERT_TRUE(Next(Gate::Game, kGuildWindow, guilds));
  ASSERT_TRUE(PanelOpen(client, kGuildPage)) << "the guild window";
  EXPECT_GT(drawn("Prguse2_16", 279, 584, 6), kDrawn) << "the guild window's close button";
  s = Screenshot(client, "down_guild");
  PressAt(client, 584 + 6, 6 + 8);
  EXPECT_TRUE(changes(s, kGuildPage)) << "the guild window closes";

  // The trade: both gold buttons and the OK, which confirms.
  PressAt(client, kBarTradeX, kBarButtonsY);
  ASSERT_TRUE(Next(Gate::Game, kDealRequest, 0)) << "a trade is asked for";
  ASSERT_TRUE(Eventually([&] { return panel(kOwnDeal); }, 60)) << "the trade windows";
  EXPECT_GT(drawn("Prguse_16", 45, 843, 289), kDrawn) << "the trade's OK";
  EXPECT_GT(drawn("Prguse_16", 28, 699, 298), kDrawn) << "the own gold button";
  EXPECT_GT(drawn("Prguse_16", 28, 699, 137), kDrawn) << "the partner's gold button";
  Screenshot(client, "down_trade");
  PressAt(client, 843 + 20, 289 + 10);
  EXPECT_TRUE(Next(Gate::Game, kDealConfirm, 0)) << "the trade's OK is pressed";
  pause(1000);

  // The log-out box's OK and Cancel; OK leaves the game.
  Key("alt+x");
  EXPECT_GT(drawn("Prguse_16", 41, kBoxOkX - 40, kBoxOkY - 17), kDrawn) << "the box's OK";
  EXPECT_GT(drawn("Prguse_16", 43, kBoxOkX - 40 + 110, kBoxOkY - 17), kDrawn) << "the box's Cancel";
  Screenshot(client, "down_logout");
  PressAt(client, kBoxOkX, kBoxOkY);
  EXPECT_TRUE(Next(Gate::Game, kLeaveGame, 0, 30)) << "the box's OK is pressed";
  EXPECT_TRUE(SanitizerReports().empty()) << SanitizerReports().front();
}

}  // namespace resources_down_session_test
