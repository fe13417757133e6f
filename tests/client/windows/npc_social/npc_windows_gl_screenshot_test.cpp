#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "client/state/client_globals.h"
#include "client/widgets/d_win_manager.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/npc_social/goods_menu.h"
#include "client/windows/npc_social/sell_dialog.h"
#include "platform/app/application.h"
#include "platform/clock/clock.h"
#include "tests/client/windows/screenshot_form.h"
#include "tests/support/demo_world.h"
#include "tests/support/gl_screenshot.h"
#include "tests/support/temp_folder.h"

// The shopkeeper's dialog with its goods menu, and with its sell window, over
// the demo world's pictures on the OpenGL device, compared (at half size)
// with pictures checked by eye once and kept beside this test.
// ORV_UPDATE_SCREENSHOTS=1 writes them again (and the full-size screens to
// the temporary folder).
namespace npc_windows_gl_screenshot_test {

constexpr int kW = 420, kH = 380;
using Picture = plat::image::Picture;

const char kShopText[] =
    "看看我的货吧。\\<买东西/@buy>  <卖东西/@sell>  <修理/@repair>\\"
    "<存东西/@storage>  <取东西/@getback>  <制作/@make>\\<{FCOLOR=249}离开/@exit>";

TGameItem Item(const std::string& name, uint8_t kind, uint16_t look, int32_t id, uint16_t dura, uint16_t duraMax) {
  TGameItem item{};
  item.Def.Name.Assign(name);
  item.Def.Kind = kind;
  item.Def.Look = look;
  item.MakeIndex = id;
  item.Dura = dura;
  item.DuraMax = duraMax;
  return item;
}

class NpcWindowsGlScreenshot : public ::testing::Test {
 protected:
  // Draws the form after `arrange` and keeps the second frame.
  template <class F>
  Picture Shot(F arrange) {
    TempFolder folder;
    std::string problem;
    EXPECT_TRUE(test_support::BuildDemoWorld(folder.path(), nullptr, &problem)) << problem;
    test_support::GlWindowsScreen screen;
    EXPECT_TRUE(screen.Start(kW, kH, folder.path(), &problem)) << problem;
    Picture shot;
    {
      TDWinManager manager("none.uic");
      TFrmDlg form(nullptr);
      form.FormCreate();
      TNpcDialog& dlg = *form.NpcDialog;
      TGoodsMenu& goods = form.AddFamily(std::make_unique<TGoodsMenu>(form, dlg));
      TSellDialog& sell = form.AddFamily(std::make_unique<TSellDialog>(form, dlg));
      PlaceWithoutLogoAndBar(form);
      dlg.ShowNpcDialog(0, "杂货商", kShopText);
      arrange(goods, sell);
      // Pictures load on first use: the second frame is the one kept.
      for (int pass = 0; pass < 2; ++pass) EXPECT_TRUE(screen.Paint(manager));
      shot = screen.screen.ReadBack();
    }
    screen.Stop();
    return shot;
  }
  void Compare(const Picture& shot, const char* kept) {
    ASSERT_EQ(shot.pixels.size(), static_cast<size_t>(kW * kH));
    const Picture got = test_support::Reduced(shot, 0, 0, kW, kH, 2);
    EXPECT_EQ(test_support::CompareWithKept(got, shot, std::filesystem::path(ORV_TEST_SOURCE_DIR) / "data" / kept,
                                            {16, 2}),
              "");
  }

  plat::clock::ManualClock clock{5000};
  plat::app::Application app;
};

TEST_F(NpcWindowsGlScreenshot, GoodsMenuWithASelectedRow) {
  const Picture shot = Shot([](TGoodsMenu& goods, TSellDialog&) {
    goods.SetGoodsList("金创药/0/10/1/蜡烛/0/5/2/木剑/2/100/3/回城卷/0/50/4/", false);
    goods.GoodsSelected = 1;
  });
  Compare(shot, "goods_menu_demo.bmp");
}

TEST_F(NpcWindowsGlScreenshot, StoredItemsList) {
  const Picture shot = Shot([](TGoodsMenu& goods, TSellDialog&) {
    goods.SetStoredItems({Item("铜戒指", 22, 4, 6001, 2000, 3000), Item("蜡烛", 3, 3, 6002, 5000, 5000)});
  });
  Compare(shot, "stored_items_demo.bmp");
}

TEST_F(NpcWindowsGlScreenshot, SellWindowWithAnItemAndItsPrice) {
  const Picture shot = Shot([](TGoodsMenu&, TSellDialog& sell) {
    sell.OpenSellWindow(TSellMode::Sell);
    SellDlgItem = Item("木剑", 5, 1, 7001, 4000, 4000);
    SellPriceText = "25 " + GoldName;
  });
  ZeroItem(SellDlgItem);
  SellPriceText.clear();
  Compare(shot, "sell_window_demo.bmp");
}

}  // namespace npc_windows_gl_screenshot_test
