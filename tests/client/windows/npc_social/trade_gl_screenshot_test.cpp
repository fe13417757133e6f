/*
 * Each test hands Draw a function that opens windows, fills the client's global state and returns
 * the windows to be framed. Draw builds a fresh screen, form and player around that call, paints,
 * reads the pixels back and crops them to the returned windows. The client state is reset before
 * and after, because the items and the screen size are globals that would otherwise carry over
 * into the next picture. The helpers above the fixture build item records and the encoded shop
 * entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/state/client_globals.h"
#include "client/widgets/d_win_manager.h"
#include "client/windows/frm_dlg.h"
#include "client/world/actor.h"
#include "platform/app/application.h"
#include "platform/clock/clock.h"
#include "shared/message_codec.h"
#include "tests/client/windows/demo_world_suite.h"
#include "tests/client/windows/npc_social/trade_fixture.h"
#include "tests/client/windows/screenshot_form.h"
#include "tests/support/demo_world.h"
#include "tests/support/gl_screenshot.h"
#include "tests/support/temp_folder.h"

// The trade, stall, consignment and shop windows over the demo world's
// pictures with the demo's contents, drawn on the OpenGL device and compared
// with pictures checked by eye once and kept beside this test
// (ORV_UPDATE_SCREENSHOTS=1 writes them again).
namespace trade_gl_screenshot_test {

constexpr int kW = 800, kH = 600;
using Picture = plat::image::Picture;

// Fields not set here stay zero. Only kind 0 stacks, up to 10; the other kinds get a maximum of 1.
TGameItem Ware(const std::string& name, uint8_t kind, uint16_t look, int32_t id, uint16_t dura = 1) {
  TGameItem item{};
  item.Def.Name.Assign(name);
  item.Def.Kind = kind;
  item.Def.Look = look;
  item.Def.StackMax = kind == 0 ? 10 : 1;
  item.MakeIndex = id;
  item.Dura = dura;
  item.DuraMax = 10;
  return item;
}

// Writes one record at fixed byte offsets: name length at 0 and name from 1, look at 24, price at
// 82, description from 153, subtitle length at 368 and subtitle from 369. Lengths count bytes, not
// characters, and a name has 23 bytes before it would run into the look. The closing slash lets
// entries be joined into one page.
std::string ShopEntry(const std::string& name, uint16_t look, int32_t price, const std::string& subtitle,
                      const std::string& description) {
  TShopItem e;
  e.Bytes[0] = static_cast<uint8_t>(name.size());
  std::memcpy(e.Bytes.data() + 1, name.data(), name.size());
  std::memcpy(e.Bytes.data() + 24, &look, 2);
  std::memcpy(e.Bytes.data() + 82, &price, 4);
  std::memcpy(e.Bytes.data() + 153, description.data(), description.size());
  e.Bytes[368] = static_cast<uint8_t>(subtitle.size());
  std::memcpy(e.Bytes.data() + 369, subtitle.data(), subtitle.size());
  return EncodeBuffer(e.Bytes.data(), static_cast<int32_t>(e.Bytes.size())) + "/";
}

class TradeGlScreenshot : public DemoWorldSuite {
 protected:
  // Shows the windows `open` returns and keeps the rectangle that holds them.
  void Draw(const char* kept, const std::function<std::vector<TDControl*>()>& open);
};

void TradeGlScreenshot::Draw(const char* kept, const std::function<std::vector<TDControl*>()>& open) {
  SCOPED_TRACE(kept);
  // The time stands still during a shot, so it does not depend on how fast the test runs.
  plat::clock::ManualClock clock{5000};
  plat::app::Application app;
  ASSERT_TRUE(built_) << problem_;
  std::string problem;
  test_support::GlWindowsScreen screen;
  ASSERT_TRUE(screen.Start(kW, kH, folder_->path(), &problem)) << problem;
  ResetClientState();
  GameScreenWidth = kW;
  GameScreenHeight = kH;
  Picture shot;
  // Starts inside out, with the near corner at the far edge, so the first window sets all four
  // sides.
  int x0 = kW, y0 = kH, x1 = 0, y1 = 0;
  {
    // The inner scope destroys the form and the manager while the screen is still running; it is
    // stopped only afterwards.
    TDWinManager manager("none.uic");
    RecordingTradeRequests requests;
    // The id matches the one ThePedlarsStallInTheViewer passes to StallView, which gives that
    // stall its title.
    requests.stallTitles[700] = "行商的小摊";
    TActor player;
    player.StallName = "好东西";
    player.Gold = 1000;
    PlayerActor = &player;
    TFrmDlg form(nullptr);
    form.FormCreate();
    AddTradeWindows(form, requests);
    PlaceWithoutLogoAndBar(form);
    // The windows must already exist and be placed here, since the function reaches them through
    // TradeWindows and may move them afterwards.
    const std::vector<TDControl*> wins = open();
    ASSERT_FALSE(wins.empty());
    // The bag some of them open beside them is not part of the shots.
    if (TDControl* bag = form.FindControl("DItemBag")) bag->SetVisible(false);
    // Pictures load on first use: the second frame is the one kept.
    for (int pass = 0; pass < 2; ++pass) ASSERT_TRUE(screen.Paint(manager));
    shot = screen.screen.ReadBack();
    for (TDControl* w : wins) {
      // Each window is clipped to the screen before it widens the rectangle, so a part hanging
      // over an edge never asks for pixels outside the shot.
      x0 = std::min(x0, std::max(0, w->GLeft));
      y0 = std::min(y0, std::max(0, w->GTop));
      x1 = std::max(x1, std::min(kW, w->GLeft + w->GWidth));
      y1 = std::max(y1, std::min(kH, w->GTop + w->GHeight));
    }
    form.Families.clear();
    // The global points at a local actor, so it is cleared before that actor goes out of scope.
    PlayerActor = nullptr;
  }
  screen.Stop();
  ResetClientState();
  ASSERT_EQ(shot.pixels.size(), static_cast<size_t>(kW * kH));
  // Width and height are rounded down to even numbers to suit the reduction by 2: a width of 265
  // becomes 264.
  const Picture got = test_support::Reduced(shot, x0, y0, (x1 - x0) / 2 * 2, (y1 - y0) / 2 * 2, 2);
  EXPECT_EQ(test_support::CompareWithKept(got, shot, std::filesystem::path(ORV_TEST_SOURCE_DIR) / "data" / kept,
                                          {16, 2}),
            "");
}

TEST_F(TradeGlScreenshot, TradeWithThePedlar) {
  Draw("trade_windows.bmp", [] {
    TDealWindow& d = *TradeWindows.Deal;
    d.DealStart("行商");
    // Goods and gold are filled in after DealStart, so nothing that starting a deal resets can
    // wipe them.
    DealItems[0] = Ware("木剑", 5, 1, 11);
    DealItems[1] = Ware("金疮药", 0, 1, 12, 7);
    DealRemoteItems[0] = Ware("宝刀", 5, 2, 21);
    d.DealGold = 1234567;
    d.DealRemoteGold = 5000;
    return std::vector<TDControl*>{d.DDealRemoteDlg.get(), d.DDealDlg.get()};
  });
}

TEST_F(TradeGlScreenshot, OwnStallWithASelectedWare) {
  Draw("booth_window.bmp", [] {
    TBoothWindow& b = *TradeWindows.Booth;
    b.OpenBoothWindow(true, true);
    StallItems[0] = Ware("木剑", 5, 1, 11);
    StallItems[6] = Ware("金戒指", 22, 4, 12);
    // Must name the slot filled above; slots 1 to 5 between the two wares are left unfilled.
    b.StallSelected = 6;
    return std::vector<TDControl*>{b.DWBooth.get()};
  });
}

// The price window over the stall, its OK and Cancel named on their buttons.
TEST_F(TradeGlScreenshot, OwnStallAskingAPrice) {
  Draw("booth_price.bmp", [] {
    TBoothWindow& b = *TradeWindows.Booth;
    b.OpenBoothWindow(true, true);
    b.DBoothPrice.SetVisible(true);
    // The returned list only sets the crop. The price window is visible too, but shows just where
    // it lies within the stall's rectangle.
    return std::vector<TDControl*>{b.DWBooth.get()};
  });
}

TEST_F(TradeGlScreenshot, ThePedlarsStallInTheViewer) {
  Draw("stall_viewer.bmp", [] {
    TBoothWindow& b = *TradeWindows.Booth;
    const TGameItem wares[] = {Ware("宝刀", 5, 2, 21), Ware("金疮药", 0, 1, 22, 5)};
    for (uint8_t k = 0; k < 2; ++k) {
      TViewStallEntry e{};
      // Gives 0 for the first ware and 3 for the second, so the two entries are not neighbours.
      // The item record is copied in from byte 6.
      e.Bytes[0] = static_cast<uint8_t>(k * 3);
      std::memcpy(e.Bytes + 6, &wares[k], sizeof(TGameItem));
      SetViewStallEntry(e);
    }
    b.StallView(700);
    b.DWBoothS->GLeft = 252;
    b.DWBoothS->GTop = 18;
    return std::vector<TDControl*>{b.DWBoothS.get()};
  });
}

TEST_F(TradeGlScreenshot, ConsignmentSellerAndOffer) {
  Draw("selloff_windows.bmp", [] {
    TSellOffWindow& s = *TradeWindows.SellOff;
    s.ShowConsignSellWindow();
    SellOffItems[0] = Ware("木剑", 5, 1, 11);
    s.ConsignBuyerName = "行商";
    s.ConsignYuanbao = 120;
    s.ConsignDiamonds = 3;
    // One list record, zero filled: seller length at 0 with its text from 1, buyer length at 21
    // with its text from 22, the date at 42, the amount at 50 and the item from 54. Each name has
    // 20 bytes before the next field begins.
    std::string body(TSellOffList::kSize, '\0');
    const std::string seller = "行商", buyer = "勇士";
    body[0] = static_cast<char>(seller.size());
    std::memcpy(body.data() + 1, seller.data(), seller.size());
    body[21] = static_cast<char>(buyer.size());
    std::memcpy(body.data() + 22, buyer.data(), buyer.size());
    const double date = 46000.5;
    std::memcpy(body.data() + 42, &date, 8);
    const int32_t amount = 999;
    std::memcpy(body.data() + 50, &amount, 4);
    const TGameItem item = Ware("宝刀", 5, 2, 21);
    std::memcpy(body.data() + 54, &item, sizeof item);
    s.SellOffListReceived(body, false);
    s.ConsignListSelected = 0;
    // Moved before Draw measures the windows, so the crop takes in the list at its new place
    // together with the seller's window.
    s.DWSellOffList->GLeft = 330;
    s.DWSellOffList->GTop = 220;

    return std::vector<TDControl*>{s.DWSellOff.get(), s.DWSellOffList.get()};
  });
}

TEST_F(TradeGlScreenshot, ShopPageWithASelectedEntry) {
  Draw("shop_window.bmp", [] {
    TShopWindow& s = *TradeWindows.Shop;
    s.DShop->SetVisible(true);
    std::string page;
    // Prices run from 199 to 799 in steps of 100, and the looks repeat after four: the fifth entry
    // has look 1 again.
    for (int i = 0; i < 7; ++i)
      page += ShopEntry("商品" + std::to_string(i + 1), static_cast<uint16_t>(1 + i % 4), 100 * (i + 1) + 99, "热卖",
                        "第一行||第二行|");
    s.ShopPageReceived(2, page);
    s.ShopSpecialsReceived(ShopEntry("祝福油", 1, 1500, "特价", "") + ShopEntry("超级药", 2, 2500, "特价", ""));
    s.ShopSelected = 2;
    return std::vector<TDControl*>{s.DShop.get()};
  });
}

}  // namespace trade_gl_screenshot_test
