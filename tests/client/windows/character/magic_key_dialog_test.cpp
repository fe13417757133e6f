/*
 * Plays clicks and keys into the modal hot key dialog and checks the key requests and the skills'
 * stored keys. The click on a skill icon returns once the dialog has closed, so the input is
 * queued beforehand and fed in on the dialog's passes. Hero skills and the energy stone slot share
 * the same icon click but open no dialog: the first switch on and off, the second moves the stone
 * between hand and slot.
 */
#include <gtest/gtest.h>

#include "client/state/held_item.h"
#include "platform/app/keys.h"
#include "tests/client/windows/character/character_fixture.h"

namespace {

// Binding hot keys through the modal dialog, run from a click on a skill icon.
class MagicKeyDialogTest : public CharacterTest {
 protected:
  MagicKeyDialogTest() {
    // The keys cover three cases: '3' (51) is a plain function key, 0 means no key, and 'E' (69)
    // is a Ctrl key. The list is filled before the page is refreshed, so that the icons have
    // skills to show.
    MagicList.push_back(MakeSkill(1, "火球术", 0, '3'));
    MagicList.push_back(MakeSkill(2, "治愈术", 0, 0));
    MagicList.push_back(MakeSkill(3, "雷电术", 0, 'E'));
    StatePage = 3;
    family->State.Win->SetVisible(true);
    family->State.RefreshPage();
  }
  // Clicks the icon of row `row` and, on the dialog's passes, the buttons in order.
  void Bind(int row, std::vector<TDControl*> buttons) {
    // The callback is installed before the click because MagClick runs the dialog's loop itself.
    // One button is clicked per pass, and a null entry lets a pass go by without a click.
    OnPass([this, buttons](int pass) {
      if (pass == 0) {
        EXPECT_FALSE(dialogHost.timerOn);
      }
      if (pass < static_cast<int>(buttons.size()) && buttons[pass]) ClickOn(*buttons[pass]);
      // Escape on the pass after the last button ends a dialog that no button has closed; without
      // it the loop would have no input to end it.
      if (pass == static_cast<int>(buttons.size())) Key(plat::app::VK_ESCAPE);
    });
    family->State.MagClick(family->State.Mags[row]);
  }
  TMagicKeyDialog& dlg() { return family->KeyDialog; }
};

TEST_F(MagicKeyDialogTest, AChosenKeyMovesFromTheSkillThatHeldIt) {
  Bind(1, {dlg().DKsF[2], dlg().DKsOk});  // F3 for the healing skill
  EXPECT_FALSE(dlg().DKeySelDlg->Visible);
  EXPECT_TRUE(dialogHost.timerOn);
  EXPECT_GT(dialogHost.frames, 0);  // the game drew on while the dialog was open
  // The old holder is cleared before the new one is bound, so two skills do not share '3' in
  // between.
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"key 1 0", "key 2 51"}));
  EXPECT_EQ(MagicList[0]->HotKey, 0);
  EXPECT_EQ(MagicList[1]->HotKey, '3');
  EXPECT_EQ(KeyDlgMagicName, "治愈术");
}

TEST_F(MagicKeyDialogTest, NoneClearsEverySkillWithoutAKeyThenTheClickedOne) {
  Bind(0, {dlg().DKsNone, dlg().DKsOk});
  // None stands for key 0, and skill 2 already holds 0, so it is cleared as if it were the old
  // holder. Skill 3 keeps 'E' and is not sent.
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"key 2 0", "key 1 0"}));
  EXPECT_EQ(MagicList[0]->HotKey, 0);
}

TEST_F(MagicKeyDialogTest, ConfirmingTheSameKeySendsItAgainAndCtrlKeysWork) {
  Bind(2, {dlg().DKsConF[0], dlg().DKsOk});
  // The clicked skill counts as the holder of its own key, so it is cleared first and then bound
  // to 69 again.
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"key 3 0", "key 3 69"}));
  EXPECT_EQ(dlg().DKeySelDlg->GLeft, (GameScreenWidth - dlg().DKeySelDlg->GWidth) / 2);
}

TEST_F(MagicKeyDialogTest, EscapeCancelsWithoutARequest) {
  Bind(1, {dlg().DKsF[7]});  // F8 chosen, then Escape
  EXPECT_FALSE(dlg().DKeySelDlg->Visible);
  EXPECT_TRUE(dialogHost.timerOn);
  EXPECT_TRUE(requests.sent.empty());
  EXPECT_EQ(MagicList[1]->HotKey, 0);
  EXPECT_EQ(MagicList[0]->HotKey, '3');
}

TEST_F(MagicKeyDialogTest, HeroSkillsSwitchInsteadOfTakingKeys) {
  HeroActor = &hero;
  HeroMagicList.push_back(MakeSkill(5, "烈火", 0, 0));
  HeroMagicList.push_back(MakeSkill(60, "合击", 0, 0));
  HeroStatePage = 3;
  family->HeroState.RefreshPage();
  family->HeroState.MagClick(family->HeroState.Mags[0]);
  family->HeroState.MagClick(family->HeroState.Mags[1]);  // a fixed skill: nothing
  family->HeroState.MagClick(family->HeroState.Mags[0]);
  // The last number is the new switch position. The second click on skill 5 sends 0 because the
  // first one turned it on.
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"herokey 5 1", "herokey 5 0"}));
  EXPECT_FALSE(dlg().DKeySelDlg->Visible);
}

TEST_F(MagicKeyDialogTest, TheStoneSlotTakesOnlyAStoneFromTheBagOrItsSlot) {
  EnergyStoneSlotOn = true;
  family->State.RefreshPage();
  TStateWindow& w = family->State;
  Hold(MakeItem("宝石", 30, 8001));
  // With the slot switched on, the icon at index 4 is the stone's place and not a skill's.
  w.MagClick(w.Mags[4]);
  EXPECT_TRUE(ItemIsEmpty(EnergyStone));  // not a stone
  Hold(MakeItem("聚能石", 66, 8002), -5);
  w.MagClick(w.Mags[4]);
  EXPECT_TRUE(ItemIsEmpty(EnergyStone));  // not from the bag
  Hold(MakeItem("聚能石", 66, 8003));
  w.MagClick(w.Mags[4]);
  EXPECT_EQ(EnergyStone.MakeIndex, 8003);
  EXPECT_FALSE(HoldingItem);
  EXPECT_TRUE(requests.sent.empty());  // no skill holds the stone
  EnergyStoneMagicId = 7;
  w.MagClick(w.Mags[4]);
  EXPECT_EQ(HeldItemSource, kSourceEnergyStone);
  // Taking out a bound stone tells the server at once: skill 7 with make index 0, meaning no
  // stone.
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"stone 7 0 1"}));
}

}  // namespace
