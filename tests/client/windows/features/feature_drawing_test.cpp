#include <gtest/gtest.h>
#include "platform/clock/clock.h"

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/engine/effect_drawing.h"
#include "client/state/library_table.h"
#include "client/state/server_config.h"
#include "client/widgets/d_win_manager.h"
#include "client/windows/bar_state.h"
#include "client/windows/character/state_drawing.h"
#include "client/windows/features/feature_drawing.h"
#include "client/windows/features/frm_dlg1.h"
#include "client/windows/frm_dlg.h"
#include "tests/client/windows/bar_fixture.h"
#include "tests/client/windows/glyph_font.h"

// What the feature form's painters draw where, on the recording canvas (game
// screen 800 x 600): the activity buttons' looks, the pet window's bar cut
// to its training and the refine window's flash over the stones it sent.
namespace {

class FeatureDrawingTest : public BarTest {
 protected:
  void SetUp() override {
    BarTest::SetUp();
    std::map<int, std::pair<int, int>> prg, ui, xm, prg2, items;
    for (int n = 1800; n < 1824; ++n) prg[n] = {44, 44};
    for (int n = 574; n < 589; ++n) prg[n] = {60, 26};
    ui[0] = ui[1] = {16, 16};
    for (int n = 169; n < 187; ++n) ui[n] = {20, 20};  // the inlay and merge flashes
    prg2[279] = prg2[280] = {16, 16};
    for (int n = 1780; n < 1783; ++n) items[n] = {28, 25};
    for (int n = 590; n < 640; ++n) prg[n] = {260, 330};
    prg[560] = prg[580] = {260, 330};
    for (int n = 1516; n < 1520; ++n) ui[n] = {26, 22};
    xm[974] = {400, 220}, xm[971] = {120, 120}, xm[972] = {160, 12}, xm[973] = {160, 12};
    WriteSparseLibrary("Prguse_16", 1830, prg);
    WriteSparseLibrary("ui", 1530, ui);
    WriteSparseLibrary("L_XMPrguse", 980, xm);
    WriteSparseLibrary("Prguse2_16", 300, prg2);
    WriteSparseLibrary("Items", 1800, items);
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

// The refine window's OK button in each refine mode: its picture when
// normal, under the mouse and pressed, and the busy picture over it while a
// send or result flash runs; the close button's pictures by mode.
TEST_F(FeatureDrawingTest, TheRefineButtonsPicturesByModeAndState) {
  f->OpenCraftWindow(1, "");
  TRefineWindow& r = f->Refine;
  const struct {
    uint8_t mode;
    int normal;
  } modes[] = {{0, 581}, {1, 585}, {7, 574}};
  for (const auto& m : modes) {
    for (int state = 0; state < 4; ++state) {  // normal, over, pressed, busy
      SCOPED_TRACE(std::to_string(m.mode) + " state " + std::to_string(state));
      r.DaysMode = m.mode;
      r.DaysOk->Pressed = state == 2;
      MouseOverControl = state == 1 ? r.DaysOk : nullptr;
      r.DaysAnimState = state == 3 ? 1 : 0;
      Quads();
      r.DaysOkDirectPaint(Screen());
      const auto drawn = Quads();
      const std::vector<int> expected = state == 3 ? std::vector<int>{m.normal, m.normal + 3}
                                                   : std::vector<int>{m.normal + state};
      std::vector<int> got;
      for (const DrawnQuad& q : drawn)
        for (int n = 570; n < 590; ++n)
          if (!QuadsOf({q}, LibraryId::Prguse_16, n).empty()) got.push_back(n);
      EXPECT_EQ(got, expected);
    }
  }
  MouseOverControl = nullptr;
  r.DaysOk->Pressed = false;
  r.DaysAnimState = 0;
  // The close button: its own picture in modes 0, 1, 7, 8 and 9; the plain
  // close picture in modes 2 to 6.
  for (uint8_t mode : {0, 1, 2, 6, 7, 8, 9}) {
    for (bool pressed : {false, true}) {
      SCOPED_TRACE(std::to_string(mode) + (pressed ? " pressed" : ""));
      r.DaysMode = mode;
      r.DaysClose->Pressed = pressed;
      Quads();
      r.DaysCloseDirectPaint(Screen());
      const auto drawn = Quads();
      const bool plain = mode >= 2 && mode <= 6;
      EXPECT_EQ(Of(drawn, LibraryId::ui, pressed ? 1 : 0).size(), plain ? 1u : 0u);
      EXPECT_EQ(Of(drawn, LibraryId::Prguse2_16, pressed ? 280 : 279).size(), plain ? 0u : 1u);
    }
  }
  r.DaysClose->Pressed = false;
}

// Each gem slot's socket picture follows the equipment's kind: one for
// kinds 5 and 6, one for 10 and 11, another for the rest and for no
// equipment.
TEST_F(FeatureDrawingTest, EachGemSlotShowsTheSocketOfTheEquipmentsKind) {
  f->OpenCraftWindow(5, "");
  f->Mosaic.LayOutGemSlots(7);
  TDControl& last = *f->Mosaic.DMosaicSlots[7];
  const std::pair<int, int> cases[] = {{-1, 1780}, {4, 1780}, {5, 1782}, {6, 1782}, {7, 1780},
                                       {9, 1780}, {10, 1781}, {11, 1781}, {12, 1780}};
  for (auto [kind, picture] : cases) {
    SCOPED_TRACE(kind);
    ZeroItem(MosaicItems[0]);
    if (kind >= 0) {
      MosaicItems[0].Def.Name.Assign("剑");
      MosaicItems[0].Def.Kind = static_cast<uint8_t>(kind);
    }
    Quads();
    f->Mosaic.DMosaicSlotDirectPaint(7, Screen());
    const auto drawn = Quads();
    int sockets = 0;
    for (int n : {1780, 1781, 1782}) sockets += static_cast<int>(Of(drawn, LibraryId::Items, n).size());
    EXPECT_EQ(sockets, 1);
    const auto socket = Of(drawn, LibraryId::Items, picture);
    ASSERT_EQ(socket.size(), 1u);
    EXPECT_EQ(socket[0].x, ScreenLeft(last) + 3);
    EXPECT_EQ(socket[0].y, ScreenTop(last) + 3);
  }
  f->CloseWindows();
}

// The merge flash steps one frame per 180 ms and the inlay flash one per
// 200 ms, each drawing its own picture series over slot 0, through frame 7;
// the step after it ends the flash.
TEST_F(FeatureDrawingTest, TheMergeAndInlayFlashesRunToTheirSeventhFrameAndEnd) {
  f->OpenCraftWindow(10, "");
  f->OpenCraftWindow(5, "");
  const struct {
    const char* name;
    int32_t* frame;
    uint32_t* tick;
    uint32_t ms;
    int first;
    std::function<void()> paint;
  } flashes[] = {
      {"merge", &f->Merge.FitIntoAnimFrame, &f->Merge.FitIntoAnimTick, 180, 179,
       [&] { f->Merge.DFitintoSlotDirectPaint(0, Screen()); }},
      {"inlay", &f->Mosaic.MosaicAnimFrame, &f->Mosaic.MosaicAnimTick, 200, 169,
       [&] { f->Mosaic.DMosaicSlotDirectPaint(0, Screen()); }},
  };
  for (const auto& flash : flashes) {
    SCOPED_TRACE(flash.name);
    *flash.frame = 1;
    *flash.tick = plat::clock::GetTickCount();
    for (int frame = 1; frame <= 7; ++frame) {
      clock_.Advance(flash.ms);
      Quads();
      flash.paint();
      ASSERT_EQ(*flash.frame, frame);
      EXPECT_EQ(Of(Quads(), LibraryId::ui, flash.first + frame).size(), 1u) << frame;
      clock_.Advance(1);
      flash.paint();
      ASSERT_EQ(*flash.frame, frame < 7 ? frame + 1 : 0);
    }
    Quads();
    clock_.Advance(flash.ms + 1);
    flash.paint();
    EXPECT_EQ(*flash.frame, 0);
    const auto drawn = Quads();
    for (int n = 0; n <= 8; ++n) EXPECT_TRUE(Of(drawn, LibraryId::ui, flash.first + n).empty()) << n;
  }
  f->CloseWindows();
}

// The texts of the feature windows read back from the glyph atlas.
class FeatureTextTest : public WithGlyphFont<FeatureDrawingTest> {
 protected:
  // The texts drawn in Color from the game screen's row Top down.
  static std::vector<GlyphText> TextsFrom(const std::vector<DrawnQuad>& all, uint32_t Color, float Top) {
    std::vector<GlyphText> out;
    for (const GlyphText& t : Texts(all, Color))
      if (t.y >= Top) out.push_back(t);
    return out;
  }
};

// The pet window at its place (240, 200): the level, the training or "Max",
// the bonus now and at the next level or the top-level line, on both sides
// of the top level and with no level target.
TEST_F(FeatureTextTest, ThePetsTextsOnBothSidesOfTheTopLevel) {
  f->Pet.DWPandaWin->GLeft = 240, f->Pet.DWPandaWin->GTop = 200;
  auto pet = std::make_unique<TSkillEntry>();
  *pet = TSkillEntry{};
  pet->MagicId = 179;
  pet->TrainPoints = 75;
  pet->MaxTrain[0] = 100, pet->MaxTrain[2] = 50;
  const uint16_t step = 4, base = 20;
  std::memcpy(reinterpret_cast<unsigned char*>(pet.get()) + 30, &step, 2);
  std::memcpy(reinterpret_cast<unsigned char*>(pet.get()) + 66, &base, 2);
  MagicList.push_back(std::move(pet));
  TSkillEntry& p = *MagicList[0];
  const std::string now = "目前切割技能属性增加：", next = "下一等级切割属性增加：", top = "目前熊猫已经达到最大等级";
  const struct {
    uint8_t level;
    int32_t second;
    std::vector<GlyphText> texts;
  } cases[] = {
      {1, 1, {{485, 279, "等级:1"}, {485, 315, "75/100"}, {435, 362, now + "20"}, {435, 380, next + "24"}}},
      {98, 1, {{485, 279, "等级:98"}, {485, 315, "75/4950"}, {435, 362, now + "408"}, {435, 380, next + "412"}}},
      {99, 1, {{485, 279, "等级:99"}, {500, 315, "Max"}, {435, 362, now + "412"}, {435, 380, top}}},
      {100, 1, {{485, 279, "等级:100"}, {500, 315, "Max"}, {435, 362, now + "416"}, {435, 380, top}}},
      {99, 0, {{485, 279, "等级:99"}, {485, 315, "75/100"}, {435, 362, now + "412"}, {435, 380, top}}},
      {98, 0, {{485, 279, "等级:98"}, {485, 315, "75/100"}, {435, 362, now + "408"}, {435, 380, next + "412"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.second));
    p.Level = c.level;
    p.MaxTrain[1] = c.second;
    Quads();
    f->Pet.DWPandaWinDirectPaint(Screen());
    EXPECT_EQ(TextsFrom(Quads(), kGold, 270), c.texts);
  }
  // No bonus base: no bonus lines.
  std::memset(reinterpret_cast<unsigned char*>(&p) + 66, 0, 2);
  p.Level = 98;
  p.MaxTrain[1] = 1;
  Quads();
  f->Pet.DWPandaWinDirectPaint(Screen());
  EXPECT_EQ(TextsFrom(Quads(), kGold, 270), (std::vector<GlyphText>{{485, 279, "等级:98"}, {485, 315, "75/4950"}}));
}

// Every item grid of these windows draws a stack's count in white from a
// stack maximum of 2 (a maximum of 1 draws none), right-aligned to the
// grid's own count place; the first and last slot of each grid.
TEST_F(FeatureTextTest, EachGridDrawsTheStackCountFromAMaximumOfTwo) {
  f->OpenCraftWindow(1, "");
  f->OpenCraftWindow(10, "");
  f->OpenCraftWindow(5, "");
  f->Mosaic.LayOutGemSlots(7);
  TAuctionWindows& a = f->Auction;
  for (int i = 0; i < 3; ++i) AuctionEntries[i].Seller.Assign("卖家");
  struct Grid {
    const char* name;
    TGameItem* item;
    TDControl* slot;
    std::function<void()> paint;
    int countX, countY;
  };
  TDXTexture* s = Screen();
  const Grid grids[] = {
      {"refine 0", &RefineItems[0], f->Refine.DaysItems[0], [&] { f->Refine.DaysItemsDirectPaint(0, s); }, 31, 19},
      {"refine 5", &RefineItems[5], f->Refine.DaysItems[5], [&] { f->Refine.DaysItemsDirectPaint(5, s); }, 31, 19},
      {"merge 0", &MergeItems[0], f->Merge.DFitintoSlots[0], [&] { f->Merge.DFitintoSlotDirectPaint(0, s); }, 40, 28},
      {"merge 2", &MergeItems[2], f->Merge.DFitintoSlots[2], [&] { f->Merge.DFitintoSlotDirectPaint(2, s); }, 40, 28},
      {"inlay 0", &MosaicItems[0], f->Mosaic.DMosaicSlots[0], [&] { f->Mosaic.DMosaicSlotDirectPaint(0, s); }, 31, 19},
      {"inlay 7", &MosaicItems[7], f->Mosaic.DMosaicSlots[7], [&] { f->Mosaic.DMosaicSlotDirectPaint(7, s); }, 31, 19},
      {"listing", &AuctionSellItem, a.DButtonSelllItem1, [&] { a.DButtonSelllItem1DirectPaint(s); }, 40, 28},
      {"queue 0", &AuctionEntries[0].Item, a.DQueueSlots[0], [&] { a.DButtonSelllItem2DirectPaint(*a.DQueueSlots[0], s); },
       40, 28},
      {"queue 2", &AuctionEntries[2].Item, a.DQueueSlots[2], [&] { a.DButtonSelllItem2DirectPaint(*a.DQueueSlots[2], s); },
       40, 28},
      {"market", &AuctionEntries[0].Item, a.DButtonSelllItem5, [&] { a.DButtonSelllItem2DirectPaint(*a.DButtonSelllItem5, s); },
       40, 28},
      {"snap-up", &AuctionEntries[0].Item, a.DButtonSelllItem6, [&] { a.DButtonSelllItem6DirectPaint(s); }, 52, 35},
  };
  for (const Grid& g : grids) {
    for (uint16_t max : {1, 2}) {
      SCOPED_TRACE(std::string(g.name) + " max " + std::to_string(max));
      *g.item = TGameItem{};
      g.item->Def.Name.Assign("药");
      g.item->Def.StackMax = max;
      g.item->Dura = 2;
      g.item->MakeIndex = 7;
      Quads();
      g.paint();
      const float x = static_cast<float>(ScreenLeft(*g.slot) + g.countX - TextWidth("2"));
      const float y = static_cast<float>(ScreenTop(*g.slot) + g.countY);
      EXPECT_EQ(Texts(Quads(), 0xFFFFFF), (max == 1 ? std::vector<GlyphText>{} : std::vector<GlyphText>{{x, y, "2"}}));
    }
    ZeroItem(*g.item);
  }
  // Only the stackable kinds show a count.
  for (int kind : {0, 1, 2, 3, 4, 5, 16, 17, 18, 30, 31, 32, 44, 45, 46}) {
    SCOPED_TRACE(kind);
    RefineItems[0] = TGameItem{};
    RefineItems[0].Def.Name.Assign("药");
    RefineItems[0].Def.Kind = static_cast<uint8_t>(kind);
    RefineItems[0].Def.StackMax = 2;
    RefineItems[0].Dura = 2;
    Quads();
    f->Refine.DaysItemsDirectPaint(0, s);
    const bool counted = kind == 0 || kind == 1 || kind == 3 || kind == 17 || kind == 31 || kind == 45;
    EXPECT_EQ(Texts(Quads(), 0xFFFFFF).size(), counted ? 1u : 0u);
  }
  f->CloseWindows();
}

// The market window at its place (310, 80): the lot's bid, the bid step and
// the buy-out each in its own box, none without a lot, and the count-down.
TEST_F(FeatureTextTest, TheMarketShowsEachPriceOfTheLotInItsOwnBox) {
  TAuctionWindows& a = f->Auction;
  a.DWindowSell->GLeft = 310, a.DWindowSell->GTop = 80;
  AuctionBidStep = 20;
  AuctionQueueCount = 4;
  AuctionSecondsLeft = 59;
  AuctionEntries[0].CurrentBid = 300;
  AuctionEntries[0].BuyoutPrice = 5000;
  Quads();
  a.DWindowSellDirectPaint(Screen());
  EXPECT_TRUE(Texts(Quads(), 0xFFFFFF).empty());
  AuctionEntries[0].Seller.Assign("卖家");
  Quads();
  a.DWindowSellDirectPaint(Screen());
  const auto drawn = Quads();
  EXPECT_EQ(Texts(drawn, 0xFFFFFF), (std::vector<GlyphText>{{415, 222, "300"}, {415, 254, "20"}, {415, 286, "5000"}}));
  EXPECT_EQ(TextsFrom(drawn, kGold, 398), (std::vector<GlyphText>{{400, 398, "倒计时：59秒"},
                                                                    {320, 418, "提示：竞价成功后系统自动发放至你背包！"}}));
  f->CloseWindows();
}

// The listing window at its place (190, 130): the bid step in its box, the
// queue, the fee and the minutes each in its own line.
TEST_F(FeatureTextTest, TheListingWindowNamesTheStepQueueFeeAndMinutes) {
  TAuctionWindows& a = f->Auction;
  a.DWindowSellItem->GLeft = 190, a.DWindowSellItem->GTop = 130;
  a.ServerItemOpen(3, 20, 7, 30);
  Quads();
  a.DWindowSellItemDirectPaint(Screen());
  const auto drawn = Quads();
  EXPECT_EQ(Texts(drawn, 12632256), (std::vector<GlyphText>{{297, 281, "20"}}));
  EXPECT_EQ(TextsFrom(drawn, kGold, 342),
            (std::vector<GlyphText>{{345, 342, "当前排队商品3个"},
                                    {235, 372, "提示：上架商品需收取手续费7元宝！拍卖所得收益系统自动发！"},
                                    {235, 388, "物品上架后全服玩家可进行抢拍！拍卖时间为30分钟！"}}));
  f->CloseWindows();
}

// The caption buttons (feed, list, bid, buy out) centre their caption on
// x + 37, one pixel up and left unless pressed, in the colour of the state.
TEST_F(FeatureTextTest, CaptionButtonsPlaceAndColourTheirCaptionByState) {
  TDButton& b = *f->Auction.DButtonSellOk;
  const int32_t x = ScreenLeft(b), y = ScreenTop(b);
  const float left = static_cast<float>(x + 37 - TextWidth(b.Hint) / 2);
  const struct {
    bool pressed, over;
    uint32_t color;
    float dx, dy;
  } cases[] = {{false, false, kCaptionNormal, -1, -1}, {false, true, kCaptionOver, -1, -1},
               {true, false, kCaptionPressed, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.pressed) + std::to_string(c.over));
    b.Pressed = c.pressed;
    MouseOverControl = c.over ? &b : nullptr;
    Quads();
    DBPandaWinOkDirectPaint(b, Screen());
    EXPECT_EQ(Texts(Quads(), c.color), (std::vector<GlyphText>{{left + c.dx, y + 7 + c.dy, "参与竞价"}}));
  }
  MouseOverControl = nullptr;
  b.Pressed = false;
}

}  // namespace
