#include <gtest/gtest.h>
#include "platform/clock/clock.h"

#include <map>
#include <memory>
#include <utility>

#include "client/engine/effect_drawing.h"
#include "client/state/library_table.h"
#include "client/state/server_config.h"
#include "client/widgets/d_win_manager.h"
#include "client/windows/bar_state.h"
#include "client/windows/features/frm_dlg1.h"
#include "client/windows/frm_dlg.h"
#include "tests/client/windows/bar_fixture.h"

// What the feature form's painters draw where, on the recording canvas (game
// screen 800 x 600): the activity buttons' looks, the pet window's bar cut
// to its training and the refine window's flash over the stones it sent.
namespace {

class FeatureDrawingTest : public BarTest {
 protected:
  void SetUp() override {
    BarTest::SetUp();
    std::map<int, std::pair<int, int>> prg, ui, xm;
    for (int n = 1800; n < 1824; ++n) prg[n] = {44, 44};
    for (int n = 590; n < 640; ++n) prg[n] = {260, 330};
    prg[560] = prg[580] = {260, 330};
    for (int n = 1516; n < 1520; ++n) ui[n] = {26, 22};
    xm[974] = {400, 220}, xm[971] = {120, 120}, xm[972] = {160, 12}, xm[973] = {160, 12};
    WriteSparseLibrary("Prguse_16", 1830, prg);
    WriteSparseLibrary("ui", 1530, ui);
    WriteSparseLibrary("L_XMPrguse", 980, xm);
    OpenAll();
    form = std::make_unique<TFrmDlg>(nullptr);
    form->FormCreate();
    f = &form->AddFamily(std::make_unique<TFrmDlg1>(*form));
    ResetServerConfig();
    MiniMapSize = 1;
  }
  void TearDown() override {
    MagicList.clear();
    ResetServerConfig();
    MiniMapSize = 0;
    form.reset();
    BarTest::TearDown();
  }
  std::vector<DrawnQuad> Of(const std::vector<DrawnQuad>& all, int library, int index) {
    return QuadsOf(all, library, index);
  }

  TDWinManager manager{"none.uic"};
  std::unique_ptr<TFrmDlg> form;
  TFrmDlg1* f = nullptr;
};

TEST_F(FeatureDrawingTest, ActivityButtonsDrawTheirLookByStateAtTheirSlots) {
  ServerConfig.ShowActivities[2] = 1;  // the dungeon, button 3: slot 1
  f->Activities.DActivities[3]->SetVisible(true);
  f->RelayoutActivityBar();
  TActivityBar& bar = f->Activities;
  struct Case {
    bool pressed;
    int picture;
  };
  for (const Case& c : {Case{false, 1806}, Case{true, 1808}}) {
    bar.DActivities[3]->Pressed = c.pressed;
    Quads();
    bar.DActivities1DirectPaint(*bar.DActivities[3], Screen());
    const auto drawn = Quads();
    ASSERT_EQ(Of(drawn, LibraryId::Prguse_16, c.picture).size(), 1u) << c.picture;
    EXPECT_EQ(drawn[0].x, 800 - 130 - 85);
    EXPECT_EQ(drawn[0].y, 30);
  }
  // The fold button: expanded + 2 (+ 3 pressed), folded + 0.
  bar.DActivities[0]->Pressed = false;
  Quads();
  bar.DActivities0DirectPaint(Screen());
  auto drawn = Quads();
  ASSERT_EQ(Of(drawn, LibraryId::ui, 1518).size(), 1u);
  EXPECT_EQ(drawn[0].x, 800 - 163);
  EXPECT_EQ(drawn[0].y, 80);
  bar.DActivities0Click();
  Quads();
  bar.DActivities0DirectPaint(Screen());
  EXPECT_EQ(Of(Quads(), LibraryId::ui, 1516).size(), 1u);
}

TEST_F(FeatureDrawingTest, ThePetsBarIsCutToItsTrainingAndFullAtTheTop) {
  f->Pet.DWPandaWin->GLeft = 240, f->Pet.DWPandaWin->GTop = 200;
  auto pet = std::make_unique<TSkillEntry>();
  *pet = TSkillEntry{};
  pet->MagicId = 179;
  pet->Level = 5;
  pet->TrainPoints = 75;
  pet->MaxTrain[0] = 100, pet->MaxTrain[1] = 1, pet->MaxTrain[2] = 50;  // target 300
  MagicList.push_back(std::move(pet));
  Quads();
  f->Pet.DWPandaWinDirectPaint(Screen());
  auto drawn = Quads();
  ASSERT_EQ(Of(drawn, LibraryId::L_XMPrguse, 974).size(), 1u);
  EXPECT_EQ(Of(drawn, LibraryId::L_XMPrguse, 974)[0].x, 240);
  ASSERT_EQ(Of(drawn, LibraryId::L_XMPrguse, 971).size(), 1u);
  EXPECT_EQ(Of(drawn, LibraryId::L_XMPrguse, 971)[0].x, 286);
  EXPECT_EQ(Of(drawn, LibraryId::L_XMPrguse, 971)[0].y, 251);
  auto bar = Of(drawn, LibraryId::L_XMPrguse, 973);
  ASSERT_EQ(bar.size(), 1u);
  EXPECT_EQ(bar[0].x, 435);
  EXPECT_EQ(bar[0].y, 297);
  EXPECT_EQ(bar[0].w, 40);  // 160 x 75 / 300
  // Level 99 with a level target: the whole bar.
  MagicList[0]->Level = 99;
  Quads();
  f->Pet.DWPandaWinDirectPaint(Screen());
  bar = Of(Quads(), LibraryId::L_XMPrguse, 973);
  ASSERT_EQ(bar.size(), 1u);
  EXPECT_EQ(bar[0].w, 160);
}

TEST_F(FeatureDrawingTest, TheRefineFlashCoversTheWindowOverEachSentStoneFromEverySlot) {
  f->OpenCraftWindow(1, "");
  RefineItems[0].Def.Name.Assign("剑"), RefineItems[0].MakeIndex = 1;
  RefineItems[1].Def.Name.Assign("石"), RefineItems[1].MakeIndex = 2;
  RefineItems[3].Def.Name.Assign("石"), RefineItems[3].MakeIndex = 3;
  f->Refine.DaysOkClick();
  ASSERT_EQ(f->Refine.DaysAnimState, 1);
  clock_.Advance(151);
  Quads();
  f->Refine.DaysItemsDirectPaint(0, Screen());
  const auto drawn = Quads();
  // Frame 1: slot 3's series (620) before slot 1's (630), added to the window.
  const auto three = Of(drawn, LibraryId::Prguse_16, 621);
  const auto one = Of(drawn, LibraryId::Prguse_16, 631);
  ASSERT_EQ(three.size(), 1u);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_TRUE(three[0].additive);
  EXPECT_EQ(three[0].x, 150);
  EXPECT_EQ(three[0].y, 120);
  EXPECT_TRUE(Of(drawn, LibraryId::Prguse_16, 591).empty());  // slot 2 sent nothing
  // Every visible slot draws it again, at the same frame within 150 ms.
  for (int slot : {4, 5}) {
    f->Refine.DaysItemsDirectPaint(slot, Screen());
    EXPECT_EQ(Of(Quads(), LibraryId::Prguse_16, 621).size(), 1u) << slot;
  }
}

// Buttons 1 to 7 have a picture each, three apart; 8 to 10 share one; the
// fold button has the interface library's.
TEST_F(FeatureDrawingTest, EachActivityButtonHasItsPicture) {
  TActivityBar& bar = f->Activities;
  EXPECT_EQ(bar.DActivities[0]->ImageLibrary, Libraries[LibraryId::ui].get());
  EXPECT_EQ(bar.DActivities[0]->ImageIndex, 1516);
  const int pictures[11] = {0, 1800, 1803, 1806, 1809, 1812, 1815, 1818, 1821, 1821, 1821};
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(bar.DActivities[i]->ImageLibrary, Libraries[LibraryId::Prguse_16].get()) << i;
    EXPECT_EQ(bar.DActivities[i]->ImageIndex, pictures[i]) << i;
  }
}

// The refine flash runs frames 1 to 5 for a request, 1 to 18 for a result
// (state 2) and 1 to 9 for a craft result (state 5), one frame per 150 ms
// and no more, then ends.
TEST_F(FeatureDrawingTest, EachRefineFlashRunsToItsLastFrameAndEnds) {
  f->OpenCraftWindow(1, "");
  for (auto [state, last] : {std::pair{1, 5}, std::pair{2, 18}, std::pair{5, 9}}) {
    SCOPED_TRACE(state);
    f->Refine.DaysAnimState = static_cast<uint8_t>(state);
    f->Refine.DaysAnimFrame = 0;
    f->Refine.DaysAnimTick = plat::clock::GetTickCount();
    for (int frame = 1; frame <= last; ++frame) {
      clock_.Advance(100);
      f->Refine.DaysItemsDirectPaint(0, Screen());
      ASSERT_EQ(f->Refine.DaysAnimFrame, frame - 1);
      clock_.Advance(51);
      f->Refine.DaysItemsDirectPaint(0, Screen());
      ASSERT_EQ(f->Refine.DaysAnimState, state) << frame;
      ASSERT_EQ(f->Refine.DaysAnimFrame, frame);
    }
    clock_.Advance(151);
    f->Refine.DaysItemsDirectPaint(0, Screen());
    EXPECT_EQ(f->Refine.DaysAnimState, 0);
    EXPECT_EQ(f->Refine.DaysAnimFrame, 0);
  }
  Quads();
}

}  // namespace
