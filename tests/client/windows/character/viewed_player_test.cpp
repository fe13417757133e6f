/*
 * Exercises the window that shows another player's equipment out of a single TUserStateRecord.
 * Receive stores the record in the global ViewedPlayer, goes back to page 0 and opens the window;
 * the tabs, the mouse handlers and the jewelry and zodiac windows then work from that record.
 * Hints and the chat line are read back to see which item or name was picked. The last test covers
 * the step before all this, filling a record from raw bytes.
 */
#include <gtest/gtest.h>

#include "client/widgets/d_edit.h"
#include "tests/client/windows/character/character_fixture.h"

namespace {

class ViewedPlayerTest : public CharacterTest {
 protected:
  // Every item has a name of its own, so the text of a hint tells which array and slot it was read
  // from.
  ViewedPlayerTest() {
    rec = TUserStateRecord{};
    rec.Name.Assign("abc");
    rec.GuildName.Assign("龙门");
    rec.GuildRankName.Assign("掌门");
    rec.Equip[0] = MakeItem("布衣", 10, 1);
    rec.Equip[1] = MakeItem("木剑", 5, 2);
    rec.Equip[4] = MakeItem("头盔", 15, 3);
    rec.Fashion[0] = MakeItem("时装", 110, 4);
    rec.Jewelry[5] = MakeItem("宝石", 19, 5);
    rec.Zodiac[11] = MakeItem("猪", 61, 6);
  }
  // These globals outlive the fixture, so they are put back for whichever test runs next.
  ~ViewedPlayerTest() override {
    ViewedPage = ViewedFashionView = ViewedNameHot = ViewedPlayerMode = 0;
    ViewedLinePressed = false;
    ViewedPlayer = TUserStateRecord{};
  }
  TViewedPlayerWindow& V() { return family->Viewed; }
  TUserStateRecord rec;
};

TEST_F(ViewedPlayerTest, ARecordOpensTheWindowOnTheEquipmentPageEvenFromAnotherPage) {
  SetConfigByte(36, 1);
  V().Receive(0, rec);
  EXPECT_TRUE(V().DUserState1->Visible);
  EXPECT_EQ(ViewedPage, 0);
  EXPECT_TRUE(V().Slots[13]->Visible && V().ClickProps[0]->Visible && V().Tabs[2]->Visible);
  V().TabClick(V().Tabs[1]);
  EXPECT_EQ(ViewedPage, 1);
  EXPECT_FALSE(V().Slots[0]->Visible);
  V().Receive(1, rec);  // a hero: no beast tab
  EXPECT_EQ(ViewedPage, 0);
  EXPECT_FALSE(V().Tabs[2]->Visible);
  // The handler is called directly although the tab is hidden; it goes by the option, which is
  // still on.
  V().TabClick(V().Tabs[2]);
  EXPECT_EQ(ViewedPage, 2);
  SetConfigByte(36, 0);
  V().TabClick(V().Tabs[2]);
  EXPECT_EQ(ViewedPage, 2) << "without the option the tab only hides the buttons";
  V().CloseClick();
  EXPECT_FALSE(V().DUserState1->Visible);
  EXPECT_EQ(ItemName(ViewedPlayer.Equip[1]), "木剑") << "the record stays for the jewelry and zodiac windows";
}

// The figure areas overlap: later tests win.
TEST_F(ViewedPlayerTest, TheFigureAndSlotHintsShowTheViewedItemsOnTheirSides) {
  GameScreenHeight = 768;
  V().Receive(0, rec);
  TDWindow& w = *V().DUserState1;
  // 370 lies between the two limits, 364 for slot hints and 384 for figure hints, so the same
  // window position sends them to opposite sides.
  w.GLeft = 370, w.GTop = 0;
  const std::pair<int, const char*> spots[] = {{130, "布衣"}, {160, "木剑"}};
  for (auto [x, name] : spots) {
    V().WinMouseMove(0, x, 200);
    ASSERT_EQ(overlay.hints.size(), 1u) << name;
    EXPECT_NE(overlay.hints[0].text.find(name), std::string::npos) << overlay.hints[0].text;
    EXPECT_EQ(overlay.hints[0].x, 370 + 245) << "370 is below 384: the figure hint goes right";
  }
  V().WinMouseMove(0, 150, 160);
  ASSERT_FALSE(overlay.hints.empty());
  EXPECT_NE(overlay.hints.at(0).text.find("头盔"), std::string::npos);
  // The set names both the dress and the sword, so the missing box for the sword further down
  // comes from its kind, not from the set.
  EqualSuitDescs = {"0,3,布衣套装,布衣,木剑"};
  V().SlotMouseMove(V().Slots[0]);
  ASSERT_EQ(overlay.hints.size(), 1u);
  EXPECT_EQ(overlay.hints[0].x, 370 - 135) << "370 is not below 364: the slot hint goes left";
  ASSERT_EQ(overlay.second.size(), 1u) << "the dress is of a set-hint kind";
  // The set box stands another 154 pixels left of the hint: the hint is at 235, the box at 81.
  EXPECT_EQ(overlay.second[0].x, 370 - 135 - 154);
  V().SlotMouseMove(V().Slots[1]);
  EXPECT_EQ(overlay.hints.size(), 1u);
  EXPECT_TRUE(overlay.second.empty()) << "a weapon (kind 5) shows no set box";
  EqualSuitDescs.clear();
  // In the fashion view slot 0 reads Fashion[0] instead of Equip[0].
  ViewedFashionView = 1;
  V().SlotMouseMove(V().Slots[0]);
  ASSERT_FALSE(overlay.hints.empty());
  EXPECT_NE(overlay.hints.at(0).text.find("时装"), std::string::npos);
  V().SlotMouseMove(V().Beast);
  EXPECT_TRUE(overlay.hints.empty());
  // The viewed jewelry box and zodiac window read the same record.
  EXPECT_EQ(ItemName(*TJewelryZodiacWindows::SlotItem(TJewelryZodiacWindows::Viewed, false, 5)), "宝石");
  EXPECT_EQ(ItemName(*TJewelryZodiacWindows::SlotItem(TJewelryZodiacWindows::Viewed, true, 11)), "猪");
  // Index 11 is the last zodiac slot; 12 is out of range and gives null.
  EXPECT_EQ(TJewelryZodiacWindows::SlotItem(TJewelryZodiacWindows::Viewed, true, 12), nullptr);
}

TEST_F(ViewedPlayerTest, DraggingOverTheNameFillsTheChatLineWithAWhisper) {
  V().Receive(0, rec);
  V().WinMouseDown(100, 40);
  EXPECT_EQ(ViewedNameHot, 3);
  // Moving with the left button down after a press on the name writes the whisper prefix into the
  // chat line.
  V().WinMouseMove(plat::app::ssLeft, 100, 40);
  EXPECT_EQ(ViewedNameHot, 3) << "held while pressed";
  auto* say = dynamic_cast<TDEdit*>(form->FindControl("DEditsay"));
  ASSERT_NE(say, nullptr);
  EXPECT_EQ(say->GetText(), "/abc ");
  V().WinMouseUp();
  // After the release the hot line follows the mouse again, so a lower point gives 2.
  V().WinMouseMove(0, 100, 55);
  EXPECT_EQ(ViewedNameHot, 2);
  ViewedFashionView = 1;
  V().WinMouseDown(100, 40);
  EXPECT_EQ(ViewedNameHot, 2) << "presses do nothing in the fashion view";
}

TEST_F(ViewedPlayerTest, RecordBytesAreSizeCheckedAndCountedStringsClamped) {
  // Each counted string is a length byte followed by its characters: the name's length is at 9,
  // the guild's at 36 with text from 37, the first item's at 76. Lengths of 200 and 99 must come
  // out as 22 and 14.
  std::string bytes(sizeof(TUserStateRecord), '\0');
  bytes[9] = static_cast<char>(200);  // name length past its 22 bytes
  bytes[36] = 5;
  bytes.replace(37, 5, "guild");
  bytes[76] = static_cast<char>(99);  // first item's name length
  TUserStateRecord r;
  r.PetLevel = 77;  // stale
  // 100 bytes are fewer than a record, so the result is false, yet the fields inside those bytes
  // are still filled and clamped.
  EXPECT_FALSE(UserStateFromBytes(bytes.data(), 100, r));
  EXPECT_EQ(r.Name.Size(), 22u);
  EXPECT_EQ(r.GuildName.Str(), "guild");
  EXPECT_EQ(r.Equip[0].Def.Name.Length, 14);
  EXPECT_EQ(r.PetLevel, 0) << "a short record leaves zeros";
  EXPECT_TRUE(UserStateFromBytes(bytes.data(), bytes.size(), r));
}

}  // namespace
