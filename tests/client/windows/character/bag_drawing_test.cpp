/*
 * Paints the bag and hero bag windows on a canvas that records quads and compares the pictures
 * with positions worked out by hand. SetUp writes small picture libraries, then builds the form
 * and the bag family over them. A test fills the global item arrays that the windows draw from,
 * shows a window and calls its DirectPaint. Quads hands over what was recorded since its last
 * call, so a test calls it once before painting to start from an empty record.
 */
#include <gtest/gtest.h>

#include "client/windows/character/bag_family.h"
#include "client/windows/frm_dlg.h"
#include "client/world/actor.h"
#include "platform/app/application.h"
#include <map>

#include "client/widgets/engine_widget_host.h"
#include "platform/clock/clock.h"
#include "tests/client/state/library_canvas_fixture.h"
#include "tests/client/windows/character/bag_fixture.h"

// The bag windows on the recording canvas: which picture is drawn where.
namespace {

class BagDrawingTest : public LibraryCanvasTest {
 protected:
  void SetUp() override {
    LibraryCanvasTest::SetUp();
    ResetClientState();
    GameScreenWidth = 800;
    GameScreenHeight = 600;
    WriteSparseLibrary("ui", 146, {{140, {360, 251}}, {142, {232, 180}}, {143, {232, 248}}, {0, {14, 20}}});
    // Each entry pairs a picture's index with its width and height. The sizes in Items feed the
    // expected positions below: picture 1 is 30 wide, so it stands (38 - 30) / 2 = 4 pixels into
    // its cell before the shift by -1.
    WriteSparseLibrary("Prguse_16", 273, {{29, {36, 21}}, {271, {56, 24}}, {272, {56, 24}}});
    WriteSparseLibrary("Prguse2_16", 289, {{288, {10, 12}}});
    WriteSparseLibrary("Items", 3, {{1, {30, 20}}, {2, {24, 28}}});
    OpenLibraries();
    host_ = std::make_unique<TEngineWidgetHost>(*ImagesThread, nullptr);
    WidgetHost = host_.get();
    form = std::make_unique<TFrmDlg>(nullptr);
    form->FormCreate();
    family = std::make_unique<TBagFamily>(*form, services);
    form->PlaceGameWindows();
    player.Gold = 1500;
    PlayerActor = &player;
  }
  // Goes in reverse of SetUp: the family is built on the form and so is released before it, and
  // the global WidgetHost is cleared before the host it points to is destroyed.
  void TearDown() override {
    PlayerActor = HeroActor = nullptr;
    family.reset();
    form.reset();
    WidgetHost = nullptr;
    host_.reset();
    LibraryCanvasTest::TearDown();
  }

  plat::clock::ManualClock clock_{100000};
  std::unique_ptr<TEngineWidgetHost> host_;
  plat::app::Application app;
  RecordingBagServices services;
  std::unique_ptr<TFrmDlg> form;
  std::unique_ptr<TBagFamily> family;
  TActor player, hero;
};

TEST_F(BagDrawingTest, BagDrawsItsPictureItemsLockBadgeAndButtons) {
  TItemBag& bag = family->ItemBag;
  BagItems[6] = MakeItem("金创药", 0, 1);          // column 0, row 0
  BagItems[6].Def.Look = 1;
  BagItems[17] = MakeItem("木剑", 5, 2);           // column 3, row 1
  BagItems[17].Def.Look = 2;
  BagItems[17].Def.LockState = 1;
  // Shares picture 2 with the sword in slot 17, so if the grid drew this slot too, the sword's
  // count of one quad would fail.
  BagItems[3] = MakeItem("木剑", 5, 3);            // a belt slot: not the bag's
  BagItems[3].Def.Look = 2;
  bag.DItemBag.SetVisible(true);
  Quads();
  bag.DItemBag.DirectPaint(Screen());
  const auto quads = Quads();
  const auto background = QuadsOf(quads, LibraryId::ui, 140);
  ASSERT_EQ(background.size(), 1u);
  EXPECT_EQ(background[0].x, 0);
  EXPECT_EQ(background[0].y, 70);
  // Items centred in their 38 x 35 cells of the grid at (25, 21).
  const auto potion = QuadsOf(quads, LibraryId::Items, 1);
  ASSERT_EQ(potion.size(), 1u);
  EXPECT_EQ(potion[0].x, 25 + (38 - 30) / 2 - 1);
  EXPECT_EQ(potion[0].y, 70 + 21 + (35 - 20) / 2 + 1);
  const auto sword = QuadsOf(quads, LibraryId::Items, 2);
  ASSERT_EQ(sword.size(), 1u);
  EXPECT_EQ(sword[0].x, 25 + 3 * 38 + (38 - 24) / 2 - 1);
  // The halves are integer divisions: (35 - 28) / 2 is 3, so the sword's top is 70 + 21 + 35 + 3 +
  // 1 = 130.
  EXPECT_EQ(sword[0].y, 70 + 21 + 35 + (35 - 28) / 2 + 1);
  const auto lock = QuadsOf(quads, LibraryId::Prguse2_16, 288);
  ASSERT_EQ(lock.size(), 1u);
  EXPECT_EQ(lock[0].x, sword[0].x + 25);
  EXPECT_EQ(lock[0].y, sword[0].y + 22);
  EXPECT_EQ(QuadsOf(quads, LibraryId::Prguse_16, 29).size(), 1u);   // the gold button
  EXPECT_EQ(QuadsOf(quads, LibraryId::Prguse_16, 271).size(), 2u);  // refresh and warehouse
  // Without the player's actor the window draws no picture of its own.
  PlayerActor = nullptr;
  bag.DItemBag.DirectPaint(Screen());
  EXPECT_TRUE(QuadsOf(Quads(), LibraryId::ui, 140).empty());
}

TEST_F(BagDrawingTest, HeroBagDrawsOnlyItsLiveCells) {
  THeroItemBag& bag = family->HeroItemBag;
  HeroActor = &hero;
  HeroBagSize = 20;
  HeroBagItems[0] = MakeItem("布衣", 10, 1);
  HeroBagItems[0].Def.Look = 2;
  HeroBagItems[25] = MakeItem("布衣", 10, 2);  // beyond the size
  // A different picture from the live item's, so that a drawn cell past the size can be told apart
  // below.
  HeroBagItems[25].Def.Look = 1;
  bag.DHeroItemBag.SetVisible(true);
  Quads();
  bag.DHeroItemBag.DirectPaint(Screen());
  const auto quads = Quads();
  ASSERT_EQ(QuadsOf(quads, LibraryId::ui, 142).size(), 1u);
  const auto item = QuadsOf(quads, LibraryId::Items, 2);
  ASSERT_EQ(item.size(), 1u);
  EXPECT_EQ(item[0].x, 21 + (38 - 24) / 2 - 1);
  EXPECT_EQ(item[0].y, 20 + 25 + (35 - 28) / 2 + 1);
  EXPECT_TRUE(QuadsOf(quads, LibraryId::Items, 1).empty());
  // A new size shows from the next frame: picture and grid.
  HeroBagSize = 30;
  bag.DHeroItemBag.DirectPaint(Screen());
  // Throws away the frame painted right after the size change; the check is on the one after it.
  Quads();
  bag.DHeroItemBag.DirectPaint(Screen());
  EXPECT_EQ(QuadsOf(Quads(), LibraryId::ui, 143).size(), 1u);
}

}  // namespace
