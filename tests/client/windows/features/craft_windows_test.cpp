#include <gtest/gtest.h>
#include <functional>
#include <vector>
#include <string>
#include <tuple>

#include <cstring>

#include "client/state/bag_operations.h"
#include "client/state/held_item.h"
#include "client/state/name_tables.h"
#include "client/windows/features/feature_drawing.h"
#include "tests/client/windows/features/feature_fixture.h"

namespace {

class CraftWindowsTest : public FeatureTest {
 protected:
  static TGameItem Gear(int32_t Id, uint8_t Kind = 5, uint8_t Sockets = 0) {
    TGameItem item = MakeItem("木剑", Kind, Id);
    item.Def.Sockets = Sockets;
    return item;
  }
  static TGameItem Gem(int32_t Id, int Offset = 0) {
    TGameItem gem = MakeItem("红宝石", 45, Id);
    gem.Def.Shape = 1;
    if (Offset > 0) {
      const uint16_t v = 3;
      std::memcpy(reinterpret_cast<unsigned char*>(&gem) + Offset, &v, sizeof v);
    }
    return gem;
  }
  void Later(uint32_t Ms = 301) { clock.Advance(Ms); }
  TRefineWindow& refine() { return f->Refine; }
  TMergeWindow& merge() { return f->Merge; }
  TGemInlayWindow& mosaic() { return f->Mosaic; }
};

TEST_F(CraftWindowsTest, RefineOkSendsAtOnceOncePer300MsAndKeepsTheSentCopiesUntilTheAnswer) {
  f->OpenCraftWindow(1, "");
  ASSERT_TRUE(refine().Dayswere->Visible);
  EXPECT_TRUE(form->FindControl("DItemBag")->Visible);
  EXPECT_EQ(refine().DaysMode, 0);
  RefineItems[0] = Gear(5001);
  refine().DaysOkClick();  // no stone
  EXPECT_EQ(overlay.chat, (std::vector<std::string>{Chat("[失败]:缺少所需的物品！")}));
  EXPECT_TRUE(requests.sent.empty());
  RefineItems[3] = MakeItem("玄天神石", 3, 5003);
  Later(200);
  refine().DaysOkClick();  // 200 ms after the last guarded click
  EXPECT_TRUE(requests.sent.empty());
  Later(101);
  refine().DaysOkClick();
  // Sent with the press, not from the window's painting.
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"days 0 5001/0/0/5003/0/0"}));
  EXPECT_TRUE(ItemIsEmpty(RefineItems[0]));
  EXPECT_EQ(refine().DaysAnimState, 1);
  EXPECT_EQ(refine().DaysAnimKind, 1);

  // A second request before the answer would overwrite the copies: refused.
  RefineItems[0] = Gear(5010);
  RefineItems[1] = MakeItem("玄天神石", 3, 5011);
  Later();
  refine().DaysOkClick();
  EXPECT_EQ(requests.sent.size(), 1u);
  EXPECT_EQ(refine().DaysSentItems[0].MakeIndex, 5001);

  // The restore order brings the sent items back; what the player put into
  // those slots meanwhile goes to the bag.
  refine().ServerRestore();
  EXPECT_EQ(RefineItems[0].MakeIndex, 5001);
  EXPECT_EQ(RefineItems[3].MakeIndex, 5003);
  EXPECT_TRUE(ItemIsEmpty(RefineItems[1]));
  EXPECT_GE(FindBagItem(Gear(5010)), 0);
  EXPECT_GE(FindBagItem(MakeItem("玄天神石", 3, 5011)), 0);
  refine().ServerRestore();  // a repeated order restores nothing twice
  EXPECT_EQ(FindBagItem(Gear(5001)), -1);

  // Accepted: the server's slots and the result animation.
  Later();
  refine().DaysOkClick();
  ASSERT_EQ(requests.sent.size(), 2u);
  TGameItem answer[6] = {};
  answer[0] = Gear(5001);
  answer[0].Def.Refine = 1;
  refine().ServerItems(2, answer);
  EXPECT_EQ(RefineItems[0].Def.Refine, 1);
  EXPECT_TRUE(ItemIsEmpty(RefineItems[3]));
  EXPECT_FALSE(refine().DaysAwaiting);
  EXPECT_EQ(refine().DaysAnimState, 2);
}

TEST_F(CraftWindowsTest, TheRefineOpenerSetsModeCaptionAndSlots) {
  struct Case {
    int32_t recog;
    std::string body;
    int mode;
    std::string caption;
    bool options, slot5, bag;
    int okX, okY;
  };
  const Case cases[] = {
      {2, "", 1, "", true, true, true, 92, 290},          {9, "", 7, "", false, true, true, 92, 290},
      {3, "", 2, "装备合成", false, true, true, 85, 270},  {8, "", 6, "精练绑定", false, true, true, 85, 270},
      {0, "", 8, "淬炼装备", false, true, true, 85, 270},  {0, "锻造", 8, "锻造", false, true, true, 85, 270},
      {12, "", 9, "装备清洗", false, false, false, 98, 268},
      {1, "", 0, "", true, true, true, 92, 290},          {4, "", 3, "宝石合成", false, true, true, 85, 270},
      {6, "", 4, "精练分离", false, true, true, 85, 270},  {7, "", 5, "精练重注", false, true, true, 85, 270},
  };
  for (const Case& c : cases) {
    f->CloseWindows();
    TDControl& bag = *form->FindControl("DItemBag");
    bag.SetVisible(false);
    bag.GLeft = bag.GTop = 0;
    refine().DaysOkCaption.clear();
    f->OpenCraftWindow(c.recog, c.body);
    EXPECT_TRUE(refine().Dayswere->Visible) << c.recog;
    EXPECT_EQ(refine().DaysMode, c.mode) << c.recog;
    EXPECT_EQ(refine().DaysOkCaption, c.caption) << c.recog;
    EXPECT_EQ(refine().DaysOptions->Visible, c.options) << c.recog;
    EXPECT_EQ(refine().DaysItems[5]->Visible, c.slot5) << c.recog;
    EXPECT_EQ(bag.Visible, c.bag) << c.recog;
    EXPECT_EQ(bag.GLeft, c.bag ? 440 : 0) << c.recog;  // opened beside the window
    EXPECT_EQ(bag.GTop, c.bag ? 70 : 0) << c.recog;
    EXPECT_EQ(refine().DaysOk->GLeft, c.okX) << c.recog;
    EXPECT_EQ(refine().DaysOk->GTop, c.okY) << c.recog;
  }
  f->CloseWindows();
  f->OpenCraftWindow(13, "");
  EXPECT_FALSE(refine().Dayswere->Visible);
  EXPECT_FALSE(merge().DFitinto->Visible);
  EXPECT_FALSE(mosaic().DMosaic->Visible);

  // A craft mode sends whatever its slots hold, at once; the option tab switches 0 and 1 only.
  f->OpenCraftWindow(4, "");
  RefineItems[2] = MakeItem("宝石", 45, 5020);
  refine().DaysOkClick();
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"days 3 0/0/5020/0/0/0"}));
  refine().DaysOptionsClick(100);
  EXPECT_EQ(refine().DaysMode, 1);
  refine().DaysOptionsClick(70);
  EXPECT_EQ(refine().DaysMode, 1);
  refine().DaysOptionsClick(2);
  EXPECT_EQ(refine().DaysMode, 0);
}

TEST_F(CraftWindowsTest, CraftSlotsRefuseSpotsGoldAndOtherWindowsSlotsAndSwap) {
  struct Case {
    int32_t source;
    bool refineTakes, mergeTakes;
  };
  const Case cases[] = {{10, true, true},   {-97, false, false}, {-98, false, false}, {-99, false, false},
                        {-62, true, false}, {-68, false, true},  {-47, false, false}, {-255, false, false}};
  for (const Case& c : cases) {
    ResetClientState();
    Hold(MakeItem("石", 3, 6000), c.source);
    refine().DaysItemsClick(1);
    EXPECT_EQ(!ItemIsEmpty(RefineItems[1]), c.refineTakes) << c.source;
    ResetClientState();
    Hold(MakeItem("石", 3, 6000), c.source);
    merge().DFitintoSlotClick(2);
    EXPECT_EQ(!ItemIsEmpty(MergeItems[2]), c.mergeTakes) << c.source;
  }
  // From the main slot onto the filled secondary: the hand takes the secondary.
  ResetClientState();
  MergeItems[1] = MakeItem("主灯", 3, 6101);
  MergeItems[2] = MakeItem("副灯", 3, 6102);
  merge().DFitintoSlotClick(1);
  EXPECT_EQ(HeldItemSource, -68);
  merge().DFitintoSlotClick(2);
  EXPECT_EQ(MergeItems[2].MakeIndex, 6101);
  EXPECT_EQ(HeldItem.MakeIndex, 6102);
  EXPECT_EQ(HeldItemSource, -69);
  EXPECT_TRUE(ItemIsEmpty(MergeItems[1]));
}

TEST_F(CraftWindowsTest, MergeNeedsBothItemsAnEmptyMiddleAndOneRequestAtATime) {
  f->OpenCraftWindow(11, "");
  ASSERT_TRUE(merge().DFitinto->Visible);
  EXPECT_EQ(merge().DFitintoOK->Hint, "宝石融合");
  EXPECT_FALSE(form->FindControl("DItemBag")->Visible);
  MergeItems[0] = MakeItem("结果", 3, 6200);
  MergeItems[1] = MakeItem("主", 3, 6201);
  MergeItems[2] = MakeItem("副", 3, 6202);
  merge().DFitintoOKClick();
  EXPECT_EQ(overlay.chat, (std::vector<std::string>{Chat("中间必须留空！.")}));
  EXPECT_TRUE(requests.sent.empty());
  merge().DFitintoCloseClick();  // everything back to the bag
  EXPECT_GE(FindBagItem(MakeItem("结果", 3, 6200)), 0);
  f->OpenCraftWindow(11, "");
  MergeItems[1] = MakeItem("主", 3, 6201);
  MergeItems[2] = MakeItem("副", 3, 6202);
  Later(250);
  merge().DFitintoOKClick();  // within 300 ms of the last guarded click
  EXPECT_TRUE(requests.sent.empty());
  Later(60);
  merge().DFitintoOKClick();
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"fit 1 0/6201/6202/"}));
  MergeItems[1] = MakeItem("又主", 3, 6211);
  MergeItems[2] = MakeItem("又副", 3, 6212);
  Later();
  merge().DFitintoOKClick();  // the first is not answered yet
  EXPECT_EQ(requests.sent.size(), 1u);
  EXPECT_EQ(merge().FitIntoSentItems[1].MakeIndex, 6201);
  // Param 2 fills the main and secondary slots only.
  TGameItem answer[3] = {MakeItem("主", 3, 6201), MakeItem("副", 3, 6202), {}};
  MergeItems[0] = MakeItem("别的", 3, 6300);
  merge().ServerItems(2, answer);
  EXPECT_EQ(MergeItems[0].MakeIndex, 6300);
  EXPECT_EQ(MergeItems[1].MakeIndex, 6201);
  EXPECT_EQ(MergeItems[2].MakeIndex, 6202);
  EXPECT_FALSE(merge().FitIntoAwaiting);
  TGameItem result[3] = {MakeItem("赤焰灯", 3, 6400), {}, {}};
  merge().ServerItems(1, result);
  EXPECT_EQ(MergeItems[0].MakeIndex, 6400);
  EXPECT_EQ(merge().FitIntoAnimFrame, 1);
  EXPECT_GE(FindBagItem(MakeItem("别的", 3, 6300)), 0);
}

TEST_F(CraftWindowsTest, GemPicturesByTypeAndLevel) {
  const std::tuple<int, int, int> cases[] = {{5, 3, 1842}, {1, 9, 1805}, {8, 0, 1909}, {13, 2, 1951}, {251, 1, 2000},
                                             {252, 6, 1795}, {16, 0, 1979}, {120, 2, 1971}, {224, 1, 1950},
                                             {14, 3, 0},   {225, 1, 0},   {0, 0, 0}};
  for (auto [type, level, picture] : cases)
    EXPECT_EQ(GemImageIndex(static_cast<uint8_t>(type), static_cast<uint8_t>(level)), picture) << type << "/" << level;
}

TEST_F(CraftWindowsTest, InlayLaysOutSocketsChecksGemsAndSendsTheEightIds) {
  f->OpenCraftWindow(5, "");
  ASSERT_TRUE(mosaic().DMosaic->Visible);
  for (int i = 1; i < 8; ++i) EXPECT_FALSE(mosaic().DMosaicSlots[i]->Visible) << i;
  // Equipment without sockets stays in the hand.
  Hold(Gear(7000, 5, 0));
  mosaic().DMosaicSlotClick(0);
  EXPECT_TRUE(HoldingItem);
  Hold(Gear(7001, 5, 3));
  mosaic().DMosaicSlotClick(0);
  EXPECT_EQ(MosaicItems[0].MakeIndex, 7001);
  int xs[3] = {94, 134, 174};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(mosaic().DMosaicSlots[i + 1]->Visible);
    EXPECT_EQ(mosaic().DMosaicSlots[i + 1]->GLeft, xs[i]);
    EXPECT_EQ(mosaic().DMosaicSlots[i + 1]->GTop, 99);
  }
  EXPECT_FALSE(mosaic().DMosaicSlots[4]->Visible);
  // Only equipment and no gem: nothing is sent.
  mosaic().DMosaicOKClick();
  EXPECT_TRUE(requests.sent.empty());

  // A gem with an attack value is not for a weapon; a plain one is.
  Hold(Gem(7101, 28));
  mosaic().DMosaicSlotClick(1);
  EXPECT_TRUE(HoldingItem);
  EXPECT_EQ(overlay.chat, (std::vector<std::string>{Chat("[失败]:不允许使用此宝石镶嵌,请使用其他宝石！")}));
  EXPECT_TRUE(GemAllowedIn(Gem(7101, 28), 10));
  EXPECT_FALSE(GemAllowedIn(Gem(7102, 30), 10));
  Hold(MakeItem("石头", 3, 7103));  // not a gem: refused silently
  mosaic().DMosaicSlotClick(1);
  EXPECT_TRUE(HoldingItem);
  Hold(Gem(7104));
  mosaic().DMosaicSlotClick(2);
  EXPECT_EQ(MosaicItems[2].MakeIndex, 7104);

  // Taking the equipment out gives the gems back and hides the sockets.
  mosaic().DMosaicSlotClick(0);
  EXPECT_EQ(HeldItemSource, -47);
  EXPECT_TRUE(ItemIsEmpty(MosaicItems[2]));
  EXPECT_GE(FindBagItem(Gem(7104)), 0);
  EXPECT_FALSE(mosaic().DMosaicSlots[1]->Visible);
  // The held-item return lays them out again.
  ReturnHeldItem();
  EXPECT_EQ(MosaicItems[0].MakeIndex, 7001);
  EXPECT_TRUE(mosaic().DMosaicSlots[3]->Visible);

  // A gem without equipment sends "0" first; the copies stay until the answer.
  ZeroItem(MosaicItems[0]);
  MosaicItems[3] = Gem(7105);
  Later();
  mosaic().DMosaicOKClick();
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"mosaic 0/0/0/7105/0/0/0/0"}));
  MosaicItems[1] = Gem(7106);
  Later();
  mosaic().DMosaicOKClick();
  EXPECT_EQ(requests.sent.size(), 1u);
  TGameItem answer[8] = {};
  answer[0] = Gear(7001, 5, 3);
  mosaic().ServerItems(8, answer);
  EXPECT_EQ(mosaic().MosaicAnimFrame, 1);
  EXPECT_EQ(MosaicItems[0].MakeIndex, 7001);
  EXPECT_GE(FindBagItem(Gem(7106)), 0);
}

TEST_F(CraftWindowsTest, AnItemFromTheLastGemSlotsComesBackToItsSlot) {
  for (int slot : {6, 7}) {
    ResetClientState();
    MosaicItems[slot] = Gem(7200 + slot);
    Hold(MosaicItems[slot], -47 - slot);
    EmptyItem(MosaicItems[slot]);
    ReturnHeldItem();
    EXPECT_EQ(MosaicItems[slot].MakeIndex, 7200 + slot) << slot;
    EXPECT_FALSE(HoldingItem);
  }
}

// The inlay window's equipment taken out or swapped with all seven gems set:
// every gem goes back to the bag, the last one included, and no gem slot
// keeps one.
TEST_F(CraftWindowsTest, TheEquipmentTakenOutOrSwappedGivesBackAllSevenGems) {
  for (bool swap : {false, true}) {
    SCOPED_TRACE(swap ? "swapped" : "taken out");
    ResetClientState();
    PlayerActor = &player;
    f->OpenCraftWindow(5, "");
    MosaicItems[0] = Gear(7300, 5, 7);
    for (int i = 1; i < 8; ++i) MosaicItems[i] = Gem(7300 + i);
    if (swap) Hold(Gear(7310, 5, 3));
    mosaic().DMosaicSlotClick(0);
    EXPECT_EQ(HeldItem.MakeIndex, 7300);
    EXPECT_EQ(HeldItemSource, -47);
    if (swap) {
      EXPECT_EQ(MosaicItems[0].MakeIndex, 7310);
    } else {
      EXPECT_TRUE(ItemIsEmpty(MosaicItems[0]));
    }
    for (int i = 1; i < 8; ++i) {
      EXPECT_TRUE(ItemIsEmpty(MosaicItems[i])) << i;
      EXPECT_GE(FindBagItem(Gem(7300 + i)), 0) << i;
    }
  }
}

// A window's item given back to a bag that already shows it: the slot is
// emptied and the bag shows it once; the first and the last slot of each
// window, closed by its close button.
TEST_F(CraftWindowsTest, ASlotItemTheBagAlreadyShowsLeavesTheSlot) {
  struct Case {
    const char* name;
    TGameItem* slot;
    std::function<void()> close;
  };
  const Case cases[] = {
      {"refine 0", &RefineItems[0], [&] { refine().DaysCloseClick(); }},
      {"refine 5", &RefineItems[5], [&] { refine().DaysCloseClick(); }},
      {"merge 0", &MergeItems[0], [&] { merge().DFitintoCloseClick(); }},
      {"merge 2", &MergeItems[2], [&] { merge().DFitintoCloseClick(); }},
      {"inlay 0", &MosaicItems[0], [&] { mosaic().DMosaicCloseClick(); }},
      {"inlay 7", &MosaicItems[7], [&] { mosaic().DMosaicCloseClick(); }},
      {"listing", &AuctionSellItem, [&] { f->Auction.DButtonSellItemCloseClick(); }},
  };
  const TGameItem item = Gear(7320);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetClientState();
    PlayerActor = &player;
    AuctionListingPending = false;
    BagItems[30] = item;
    *c.slot = item;
    c.close();
    EXPECT_TRUE(ItemIsEmpty(*c.slot));
    int shown = 0;
    for (int i = 0; i <= kBagGridLast; ++i) shown += !ItemIsEmpty(BagItems[i]) && BagItems[i].MakeIndex == 7320;
    EXPECT_EQ(shown, 1);
  }
}

TEST_F(CraftWindowsTest, LeavingTheGameDropsWhatTheCraftWindowsHeldWithoutTheBag) {
  f->OpenCraftWindow(1, "");
  RefineItems[0] = Gear(8001);
  RefineItems[1] = MakeItem("石", 3, 8002);
  refine().DaysOkClick();
  MergeItems[1] = MakeItem("主", 3, 8003);
  MosaicItems[0] = Gear(8004, 5, 2);
  f->CloseWindows();
  EXPECT_FALSE(refine().Dayswere->Visible);
  EXPECT_TRUE(ItemIsEmpty(refine().DaysSentItems[0]));
  EXPECT_FALSE(refine().DaysAwaiting);
  EXPECT_TRUE(ItemIsEmpty(MergeItems[1]));
  EXPECT_TRUE(ItemIsEmpty(MosaicItems[0]));
  EXPECT_EQ(FindBagItem(Gear(8001)), -1);
  EXPECT_EQ(FindBagItem(MakeItem("主", 3, 8003)), -1);
}

// An empty refine slot names what it takes: the gear in slot 0, the stone
// in the others (to the last, 5), by the mode.
TEST_F(CraftWindowsTest, EmptyRefineSlotsNameWhatTheyTakeInEachMode) {
  const struct {
    int mode, slot;
    const char* text;
  } cases[] = {{0, 0, "可放置精练装备"}, {0, 1, "可放置玄天神石"}, {0, 5, "可放置玄天神石"},
               {1, 0, "可放置重铸装备"}, {1, 1, "可放置补天神石"}, {1, 5, "可放置补天神石"}};
  for (const auto& c : cases) {
    for (TGameItem& i : RefineItems) ZeroItem(i);
    refine().DaysMode = c.mode;
    refine().DaysItemsMouseMove(c.slot);
    ASSERT_EQ(overlay.hints.size(), 1u) << c.mode << "," << c.slot;
    EXPECT_EQ(overlay.hints[0].text, c.text) << c.mode << "," << c.slot;
  }
}

// An empty inlay slot names what it takes: the equipment in slot 0; in a
// gem slot the gem already set in that socket (kind the low byte, level the
// high byte), to the last socket, else any gem.
TEST_F(CraftWindowsTest, EmptyInlaySlotsNameTheirSocketsGem) {
  auto set = [](uint8_t Kind, uint8_t Level) {
    std::string gem;
    GetGemText(Kind, Level, gem);
    return "已经镶嵌宝石\\" + gem + "\\可以放置宝石替代";
  };
  const struct {
    bool equipment;
    int slot;
    std::string text;
  } cases[] = {{false, 0, "可放置带插孔的装备"}, {true, 1, set(3, 7)},          {true, 2, "可放置宝石系列"},
               {true, 7, set(251, 2)},           {false, 1, "可放置宝石系列"}};
  for (const auto& c : cases) {
    for (TGameItem& i : MosaicItems) ZeroItem(i);
    if (c.equipment) {
      MosaicItems[0] = MakeItem("宝甲", 10, 8100);
      MosaicItems[0].Def.Gems[0] = 3 | 7 << 8;
      MosaicItems[0].Def.Gems[6] = 251 | 2 << 8;
    }
    mosaic().DMosaicSlotMouseMove(c.slot);
    ASSERT_EQ(overlay.hints.size(), 1u) << c.slot;
    EXPECT_EQ(overlay.hints[0].text, c.text) << c.slot;
  }
  for (TGameItem& i : MosaicItems) ZeroItem(i);
}

// Each opener group places the close button and the six slots; the wash
// shows its first three slots only.
TEST_F(CraftWindowsTest, TheRefineSlotsStandWhereTheirGroupPlacesThem) {
  struct P {
    int x, y;
  };
  const struct {
    int32_t recog;
    P close;
    P slots[6];  // {-1, -1}: hidden
  } cases[] = {
      {1, {238, 32}, {{105, 208}, {139, 152}, {73, 152}, {164, 96}, {46, 96}, {105, 59}}},
      {3, {218, 38}, {{104, 204}, {138, 148}, {72, 148}, {163, 92}, {45, 92}, {104, 55}}},
      {12, {235, 38}, {{115, 95}, {42, 65}, {188, 65}, {-1, -1}, {-1, -1}, {-1, -1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recog);
    f->CloseWindows();
    f->OpenCraftWindow(c.recog, "");
    ASSERT_TRUE(refine().Dayswere->Visible);
    EXPECT_EQ(refine().DaysClose->GLeft, c.close.x);
    EXPECT_EQ(refine().DaysClose->GTop, c.close.y);
    for (int i = 0; i < 6; ++i) {
      const TDButton& slot = *refine().DaysItems[i];
      EXPECT_EQ(slot.Visible, c.slots[i].x >= 0) << i;
      if (!slot.Visible) continue;
      EXPECT_EQ(slot.GLeft, c.slots[i].x) << i;
      EXPECT_EQ(slot.GTop, c.slots[i].y) << i;
    }
  }
}

// Refining needs the equipment and a stone in any slot to the last; each
// mode sends its number and starts its flash.
TEST_F(CraftWindowsTest, RefiningTakesAStoneFromAnySlotToTheLastAndEachModeItsFlash) {
  const struct {
    int32_t recog;
    int mode, kind;
  } modes[] = {{1, 0, 1}, {2, 1, 2}, {9, 7, 1}};
  for (const auto& m : modes) {
    for (int stone : {1, 5}) {
      SCOPED_TRACE(std::to_string(m.recog) + " stone in " + std::to_string(stone));
      f->CloseWindows();
      f->OpenCraftWindow(m.recog, "");
      requests.sent.clear();
      RefineItems[0] = Gear(5001);
      RefineItems[stone] = MakeItem("玄天神石", 3, 5009);
      Later();
      refine().DaysOkClick();
      std::string ids = "5001/0/0/0/0/0";
      ids.replace(2 * static_cast<std::size_t>(stone) + 3, 1, "5009");
      EXPECT_EQ(requests.sent, (std::vector<std::string>{"days " + std::to_string(m.mode) + " " + ids}));
      EXPECT_EQ(refine().DaysAnimKind, m.kind);
      EXPECT_EQ(refine().DaysAnimState, 1);
    }
  }
}

// Each merge opener names its kind, sends its mode and places the slots.
TEST_F(CraftWindowsTest, EachMergeOpenerNamesItsKindSendsItsModeAndPlacesTheSlots) {
  const struct {
    int32_t recog;
    const char* hint;
    int mode;
  } cases[] = {{10, "赤焰灯合成", 0}, {11, "宝石融合", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recog);
    f->CloseWindows();
    requests.sent.clear();
    f->OpenCraftWindow(c.recog, "");
    ASSERT_TRUE(merge().DFitinto->Visible);
    EXPECT_EQ(merge().DFitintoOK->Hint, c.hint);
    MergeItems[1] = MakeItem("主", 3, 6501);
    MergeItems[2] = MakeItem("副", 3, 6502);
    Later();
    merge().DFitintoOKClick();
    EXPECT_EQ(requests.sent, (std::vector<std::string>{"fit " + std::to_string(c.mode) + " 0/6501/6502/"}));
  }
  const std::tuple<TDButton*, int, int> places[] = {
      {merge().DFitintoSlots[0], 123, 99}, {merge().DFitintoSlots[1], 55, 42}, {merge().DFitintoSlots[2], 185, 42},
      {merge().DFitintoOK, 114, 170},      {merge().DFitintoClose, 269, 37}};
  for (auto [button, x, y] : places) {
    EXPECT_EQ(button->GLeft, x) << button->Name;
    EXPECT_EQ(button->GTop, y) << button->Name;
  }
}

// Each equipment kind refuses a gem whose value at its own byte of the item
// record is set, from the first to the last kind of each rule; other kinds
// and other bytes take it.
TEST_F(CraftWindowsTest, EachEquipmentKindRefusesTheGemOfItsOwnByte) {
  const struct {
    std::vector<uint8_t> kinds;
    int offset;
  } rules[] = {{{5, 6}, 28},     {{10, 11}, 30},         {{30}, 32}, {{19, 20, 21}, 34}, {{15, 16}, 36},
               {{24, 26}, 38},   {{22, 23}, 40},         {{54, 64}, 42}, {{52, 62}, 44},
               {{53, 55, 56, 63}, 46}, {{61}, 48}};
  for (const auto& r : rules) {
    const int other = r.offset == 28 ? 30 : 28;
    for (uint8_t kind : r.kinds) {
      SCOPED_TRACE(std::to_string(kind) + " at " + std::to_string(r.offset));
      EXPECT_FALSE(GemAllowedIn(Gem(7300, r.offset), kind));
      EXPECT_TRUE(GemAllowedIn(Gem(7301, other), kind));
      EXPECT_TRUE(GemAllowedIn(Gem(7302), kind));
    }
  }
  for (uint8_t kind : {uint8_t{0}, uint8_t{7}, uint8_t{45}, uint8_t{65}})
    EXPECT_TRUE(GemAllowedIn(Gem(7303, 28), kind)) << int{kind};
}

// A gem in the last slot alone is enough to send; only the answer with
// Param 8 starts the inlay flash.
TEST_F(CraftWindowsTest, AGemInTheLastSlotIsSentAndOnlyParam8StartsTheFlash) {
  f->OpenCraftWindow(5, "");
  MosaicItems[7] = Gem(7407);
  Later();
  mosaic().DMosaicOKClick();
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"mosaic 0/0/0/0/0/0/0/7407"}));
  for (auto [param, frame] : {std::pair{7, 0}, std::pair{8, 1}, std::pair{9, 0}}) {
    mosaic().MosaicAnimFrame = 0;
    TGameItem answer[8] = {};
    mosaic().ServerItems(static_cast<uint16_t>(param), answer);
    EXPECT_EQ(mosaic().MosaicAnimFrame, frame) << param;
    EXPECT_FALSE(mosaic().MosaicAwaiting) << param;
  }
}

// An equipment hint has a box for each socket, from the first to the last
// kind of each range; any other kind has the plain box.
TEST_F(CraftWindowsTest, EquipmentHintsHaveABoxPerSocketForEachEquipmentKind) {
  const std::pair<uint8_t, bool> kinds[] = {
      {0, false},   {4, false},   {5, true},    {6, true},    {7, false},   {10, true},   {11, true},  {15, true},
      {16, true},   {18, false},  {19, true},   {24, true},   {25, false},  {26, true},   {30, true},  {45, false},
      {51, false},  {52, true},   {55, true},   {56, false},  {60, false},  {61, true},   {64, true},  {65, false},
      {105, true},  {106, true},  {110, true},  {111, true},  {115, true},  {116, true},  {118, false}, {119, true},
      {124, true},  {125, false}, {126, true},  {130, true},  {151, false}, {152, true},  {155, true}, {156, false},
      {160, false}, {161, true},  {164, true},  {165, false}};
  for (auto [kind, equipment] : kinds) EXPECT_EQ(ItemHintBoxKind(Gear(1, kind, 3)), equipment ? 5 : 2) << int{kind};
}

}  // namespace
