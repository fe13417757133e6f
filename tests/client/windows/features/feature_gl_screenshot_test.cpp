/*
 * Draws the form's windows in chosen states and compares the frames with stored bitmaps. SetUp
 * builds the demo world in a temporary folder, and Shoot starts the screen on that folder, creates
 * a form, lets the test's callback fill it and returns the picture read back. Compare gives an
 * empty string when the picture matches, so tests expect "" and a failure prints the reason. The
 * items and lots shown live in globals, which the callbacks write and TearDown resets.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "client/state/client_globals.h"
#include "client/state/item_hint.h"
#include "client/state/screen_globals.h"
#include "client/state/server_config.h"
#include "client/widgets/d_win_manager.h"
#include "client/windows/bar_state.h"
#include "client/windows/features/frm_dlg1.h"
#include "client/windows/frm_dlg.h"
#include "client/world/actor.h"
#include "platform/app/application.h"
#include "platform/clock/clock.h"
#include "tests/client/windows/screenshot_form.h"
#include "tests/support/demo_world.h"
#include "tests/support/demo_world_feature.h"
#include "tests/support/gate_script.h"
#include "tests/support/gl_screenshot.h"
#include "tests/support/temp_folder.h"

// The feature form's windows over the demo world's pictures, drawn on the
// OpenGL device: the refine, merge and inlay windows with their items, then
// the pet window, the activity bar and the auction windows with a lot on
// sale. Compared (at half size) with pictures checked by eye once and kept
// beside this test; ORV_UPDATE_SCREENSHOTS=1 writes them again.
namespace feature_gl_screenshot_test {

using Picture = plat::image::Picture;
namespace demo = test_support::demo;

TGameItem Item(int32_t Id) {
  // Looks the item up by MakeIndex. An unknown id gives an empty item rather than a failure here,
  // so it would only show up as a difference in the picture.
  for (const TGameItem& item : test_support::DemoFeatureBagItems())
    if (item.MakeIndex == Id) return item;
  return TGameItem{};
}

class FeatureGlScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string problem;
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(test_support::BuildDemoWorld(folder.path(), nullptr, &problem)) << problem;
    ResetClientState();
    ResetServerConfig();
    player.Name = "勇士";
    PlayerActor = &player;
    ItemHintSources sources;
    sources.ReadActor = [](const TActor*, HintCharacter&) { return true; };
    SetItemHintSources(sources);
  }
  void TearDown() override {
    SetItemHintSources(ItemHintSources{});
    PlayerActor = nullptr;
    // Zeroing the bytes is valid only as long as the entries hold plain data without pointers they
    // own.
    std::memset(AuctionEntries, 0, sizeof AuctionEntries);
    MiniMapSize = 0;
    ResetClientState();
    ResetServerConfig();
    GameScreenWidth = 1024;
    GameScreenHeight = 768;
  }

  // One frame of the form at W x H after `setUp` placed and filled the windows.
  Picture Shoot(int W, int H, const std::function<void(TFrmDlg&, TFrmDlg1&)>& setUp) {
    std::string problem;
    EXPECT_TRUE(screen.Start(W, H, folder.path(), &problem)) << problem;
    // Set before the form is created, because its layout reads these globals.
    GameScreenWidth = W;
    GameScreenHeight = H;
    Picture shot;
    {
      // The inner block destroys the form and then the manager while the screen is still running;
      // Stop comes after both.
      TDWinManager manager("none.uic");
      TFrmDlg form(nullptr);
      form.FormCreate();
      PlaceWithoutLogoAndBar(form);
      TFrmDlg1& f = form.AddFamily(std::make_unique<TFrmDlg1>(form));
      setUp(form, f);
      // Only the second pass is read back, so the picture shows a repeated frame and not the very
      // first one.
      for (int pass = 0; pass < 2; ++pass) EXPECT_TRUE(screen.Paint(manager));
      shot = screen.screen.ReadBack();
    }
    screen.Stop();
    return shot;
  }
  std::string Compare(const Picture& shot, int W, int H, const char* Name) {
    // W and H are the area of the full-size shot to compare, from its top left corner, and may be
    // smaller than the screen.
    const Picture got = test_support::Reduced(shot, 0, 0, W, H, 2);
    return test_support::CompareWithKept(got, shot, std::filesystem::path(ORV_TEST_SOURCE_DIR) / "data" / Name, {16, 2});
  }

  // Members are destroyed in reverse order, so the screen goes before the folder it reads from,
  // and the clock goes last. The clock is moved by hand, which keeps real time out of the
  // pictures.
  plat::clock::ManualClock clock{5000};
  plat::app::Application app;
  TempFolder folder;
  test_support::GlWindowsScreen screen;
  TActor player;
};

TEST_F(FeatureGlScreenshot, RefineMergeAndInlayWindowsWithTheirItems) {
  const Picture shot = Shoot(800, 600, [](TFrmDlg& form, TFrmDlg1& f) {
    f.OpenCraftWindow(1, "");
    f.Refine.Dayswere->GLeft = 10, f.Refine.Dayswere->GTop = 10;
    RefineItems[0] = Item(demo::kSocketBladeId);
    RefineItems[0].Def.Refine = 3;
    RefineItems[1] = RefineItems[3] = Item(demo::kRefineStoneId);
    f.OpenCraftWindow(10, "");
    f.Merge.DFitinto->GLeft = 280, f.Merge.DFitinto->GTop = 10;
    MergeItems[1] = Item(demo::kLampWickId);
    MergeItems[2] = Item(demo::kLampOilId);
    f.OpenCraftWindow(5, "");
    f.Mosaic.DMosaic->GLeft = 280, f.Mosaic.DMosaic->GTop = 250;
    MosaicItems[0] = Item(demo::kSocketBladeId);
    // Index 0 holds the blade, so the gem at index 2 leaves index 1 empty and the picture shows
    // both a filled and an empty gem slot.
    f.Mosaic.LayOutGemSlots(3);
    MosaicItems[2] = Item(demo::kGemId);
    form.FindControl("DItemBag")->SetVisible(false);  // opened beside them
  });
  // Leaves out the lowest 140 of the 600 rows; the halved picture is 400 by 230.
  EXPECT_EQ(Compare(shot, 800, 460, "feature_craft_windows.bmp"), "");
}

TEST_F(FeatureGlScreenshot, PetActivityBarAndAuctionWindows) {
  auto pet = std::make_unique<TSkillEntry>();
  *pet = TSkillEntry{};
  pet->MagicId = 179;
  pet->Level = 5;
  pet->TrainPoints = 150;
  pet->MaxTrain[0] = 100, pet->MaxTrain[1] = 1, pet->MaxTrain[2] = 50;
  const uint16_t step = 2, base = 10;
  // These two values are written by byte offset, 30 and 66, and not through named fields. They
  // depend on the exact layout of TSkillEntry: moving a field in it would send them somewhere else
  // without a compile error.
  std::memcpy(reinterpret_cast<unsigned char*>(pet.get()) + 30, &step, 2);
  std::memcpy(reinterpret_cast<unsigned char*>(pet.get()) + 66, &base, 2);
  // The list owns the entry from here on, and pet is null.
  MagicList.push_back(std::move(pet));
  const Picture shot = Shoot(1024, 640, [](TFrmDlg&, TFrmDlg1& f) {
    f.Pet.DWPandaWin->GLeft = 10, f.Pet.DWPandaWin->GTop = 10;
    f.Pet.DWPandaWin->SetVisible(true);
    // The indices are one below the button numbers, so this and the next line switch on buttons 2,
    // 3, 6 and 7. With mini map size 0 they would take the slots at 939, 885, 831 and 777.
    ServerConfig.ShowActivities[1] = ServerConfig.ShowActivities[2] = ServerConfig.ShowActivities[5] = 1;
    ServerConfig.ShowActivities[6] = 1;
    for (int i = 1; i <= 9; ++i) f.Activities.DActivities[i]->SetVisible(ActivityButtonFlag(i));
    f.RelayoutActivityBar();
    TAuctionWindows& a = f.Auction;
    a.DButtonSell->SetVisible(true);
    a.DButtonSellItem->SetVisible(true);
    AuctionEntries[0].Seller.Assign("商人甲");
    // The same name as the player's, so the player is the bidder on this lot and, through the copy
    // below, on the second one.
    AuctionEntries[0].Bidder.Assign("勇士");
    AuctionEntries[0].CurrentBid = 210;
    AuctionEntries[0].BuyoutPrice = 900;
    AuctionEntries[0].Item = Item(demo::kAuctionJadeId);
    AuctionEntries[1] = AuctionEntries[0];
    AuctionEntries[1].Item = Item(demo::kGemId);
    AuctionSellItem = Item(demo::kSocketBladeId);
    a.ServerItemOpen(2, 10, 5, 3);
    a.ServerOpen(45, 10);
    a.DWindowSellItem->GLeft = 10, a.DWindowSellItem->GTop = 330;
    a.DWindowSell->GLeft = 500, a.DWindowSell->GTop = 260;
    a.StepCountdown();
    a.DButtonSelllItem6->GLeft = 800, a.DButtonSelllItem6->GTop = 450;
  });
  EXPECT_EQ(Compare(shot, 1024, 640, "feature_pet_auction.bmp"), "");
}

}  // namespace feature_gl_screenshot_test
