/*
 * Fills, selects, creates, deletes and starts characters in the selection scene, then checks the
 * slot flags, the message boxes and the logged sends. The flags of a slot tell whether it is
 * taken, chosen, being created or in mid-animation; calls set them and PaintScene moves the
 * animations on with the manual clock. Tests that need an animation finished therefore paint
 * through Run, while others look at the state right after a call.
 */
#include "client/scenes/select_chr_scene.h"

#include <gtest/gtest.h>

#include <string>

#include "client/state/client_globals.h"
#include "client/state/screen_globals.h"
#include "client/widgets/d_edit.h"
#include "client/widgets/d_window.h"
#include "platform/clock/clock.h"
#include "tests/client/scenes/login_requests_double.h"

namespace {

class SelectChrSceneTest : public ::testing::Test {
 protected:
  SelectChrSceneTest() {
    GameScreenWidth = 800;
    GameScreenHeight = 600;
    scene.Requests = &requests;
    scene.Forms = {&selectChr, &createChr, &name};
    scene.ClearSlots();
  }
  ~SelectChrSceneTest() override {
    // The name edit belongs to this fixture, so the global focus must not keep pointing at it.
    FocusedControl = nullptr;
    GameScreenWidth = 1024;
    GameScreenHeight = 768;
  }

  // Characters named in order into the first free slots (job 1, level 7).
  void Fill(std::initializer_list<const char*> Names) {
    for (const char* n : Names) scene.SetCharSlot(n, 1, 0, 7, 0);
  }
  // Paints until Ms milliseconds have passed, one paint per millisecond step.
  void Run(int Ms) {
    for (int i = 0; i < Ms; ++i) {
      // Steps of one millisecond let timers that run side by side each fire close to their own
      // time.
      clock.Advance(1);
      scene.PaintScene(nullptr);
    }
  }

  plat::clock::ManualClock clock{5000};
  RecordingPregameRequests requests;
  TDWindow selectChr, createChr;
  TDEdit name;
  TSelectChrScene scene;
};

// Names are cut to 20 bytes, and the fourth character finds no free slot.
TEST_F(SelectChrSceneTest, SlotsFillInOrderAndIgnoreAFourth) {
  Fill({"a", "b", "c", "d"});
  EXPECT_EQ(scene.Slots[2].Name, "c");
  scene.ClearSlots();
  scene.SetCharSlot(std::string(24, 'x'), 2, 1, 1234, 1);
  EXPECT_EQ(scene.Slots[0].Name.size(), 20u);
  EXPECT_TRUE(scene.Slots[0].Selected && !scene.Slots[0].IdlePose);
  EXPECT_TRUE(!scene.Slots[1].Selected && scene.Slots[1].IdlePose);
  // The cut never splits a two-byte character.
  scene.ClearSlots();
  // After 19 letters a two-byte character would need bytes 20 and 21, so it is dropped whole;
  // after 18 it just fits and only the second one goes.
  scene.SetCharSlot(std::string(19, 'x') + "道长", 2, 1, 1, 1);
  scene.SetCharSlot(std::string(18, 'x') + "道长", 2, 1, 1, 1);
  EXPECT_EQ(scene.Slots[0].Name, std::string(19, 'x'));
  EXPECT_EQ(scene.Slots[1].Name, std::string(18, 'x') + "道");
}

TEST_F(SelectChrSceneTest, ClicksOnEmptySelectedOrWhileCreatingChangeNothing) {
  Fill({"a", "b"});
  scene.SelectSlot(2);  // empty
  scene.SelectSlot(0);  // already selected
  EXPECT_FALSE(scene.Slots[0].Selecting || scene.Slots[2].Selected);
  scene.SelectSlot(1);
  EXPECT_TRUE(scene.Slots[1].Selected && scene.Slots[1].Selecting);
  EXPECT_FALSE(scene.Slots[0].Selected);
  EXPECT_EQ(scene.SelectedIndex, 1);
  scene.NewCharacter();  // slot 2 is created
  // Slot 0 is taken but not selected, so only the creation in progress can make this click do
  // nothing.
  scene.SelectSlot(0);
  EXPECT_FALSE(scene.Slots[0].Selected);
}

TEST_F(SelectChrSceneTest, CreateWindowTakesTheFreeSlotOrShowsTheLimit) {
  const struct {
    std::initializer_list<const char*> names;
    int slot;
  } cases[] = {{{}, 0}, {{"a"}, 1}, {{"a", "b"}, 2}};
  for (const auto& c : cases) {
    scene.ClearSlots();
    Fill(c.names);
    scene.NewCharacter();
    EXPECT_EQ(scene.CreatingIndex, c.slot);
    EXPECT_TRUE(scene.Slots[static_cast<size_t>(c.slot)].Creating && createChr.Visible && name.Visible);
    EXPECT_EQ(FocusedControl, &name);
    EXPECT_EQ(createChr.GLeft, 400 - 301);
    scene.CancelCreate();
    // Cancelling frees the slot again, which is why the next "c" can take it.
    EXPECT_FALSE(scene.Slots[static_cast<size_t>(c.slot)].Valid || createChr.Visible);
  }
  // The last case left "a" and "b" in place, so this fills the third slot and the next request
  // meets the limit.
  Fill({"c"});
  scene.NewCharacter();
  EXPECT_EQ(requests.boxes, std::vector<std::string>{
                                "你最多可以为每个单独的帐户创建三个角色。\\你可以先删除已有的角色再创建新的角色。"});
  EXPECT_FALSE(createChr.Visible);
}

TEST_F(SelectChrSceneTest, NewCharacterIsRequestedWithHairOneAndItsJobAndSex) {
  Fill({"a"});
  scene.NewCharacter();
  // Out of range, so the job stays at 0.
  scene.SetNewJob(4);  // ignored
  EXPECT_EQ(scene.CreatingSlot().Job, 0);
  scene.SetNewJob(2);
  scene.SetNewSex(1);
  name.SetText("   ");
  scene.SubmitNewCharacter();  // empty name: nothing
  EXPECT_TRUE(createChr.Visible);
  name.SetText("bad/name");
  // A refused name leaves the creation open; the next submit goes through without opening the
  // window again.
  scene.SubmitNewCharacter();
  EXPECT_EQ(requests.boxes, std::vector<std::string>{kFieldSeparatorRefusal});
  EXPECT_TRUE(requests.calls.empty());
  name.SetText(" 道长 ");
  scene.SubmitNewCharacter();
  EXPECT_EQ(requests.calls, std::vector<std::string>{"SendNewChr 道长/1/2/1"});
  // The slot used for creating is released on submit and slot 0 is selected again: the new
  // character is not entered here.
  EXPECT_FALSE(createChr.Visible || scene.Slots[1].Valid);
  EXPECT_TRUE(scene.Slots[0].Selected && !scene.Slots[0].IdlePose);
}

TEST_F(SelectChrSceneTest, TheCreateWindowOpensWithAnEmptyNameHoweverItWasLastClosed) {
  Fill({"a"});
  // Runs both ways of closing through member pointers; each leaves "newmage" typed in the edit.
  for (const auto close : {&TSelectChrScene::CancelCreate, &TSelectChrScene::SubmitNewCharacter}) {
    scene.NewCharacter();
    EXPECT_EQ(name.GetText(), "");
    name.SetText("newmage");
    (scene.*close)();
    ASSERT_FALSE(createChr.Visible);
  }
  scene.NewCharacter();
  EXPECT_EQ(name.GetText(), "");
}

TEST_F(SelectChrSceneTest, StartSendsTheLastValidSelectedSlot) {
  scene.StartGame();
  EXPECT_EQ(requests.boxes.size(), 1u);
  Fill({"a", "b"});
  // Slot 0 is selected as well, so two slots qualify and the later one is sent.
  scene.Slots[1].Selected = true;
  scene.StartGame();
  EXPECT_EQ(requests.calls, std::vector<std::string>{"SendSelChr b"});
}

// A question is asked only about a slot that is taken, selected and out of its idle pose, and only
// a Yes sends the request.
TEST_F(SelectChrSceneTest, DeleteAsksAboutTheSelectedCharacter) {
  scene.DeleteCharacter();  // slot 0 empty: nothing asked
  EXPECT_TRUE(requests.boxes.empty());
  Fill({"a", "b"});
  scene.Slots[0].Selected = false;
  scene.Slots[1].Selected = true;
  scene.DeleteCharacter();  // slot 1 selected but still idle: nothing
  EXPECT_TRUE(requests.boxes.empty());
  // Selects the slot and takes it out of its idle pose, which setting the flag above did not do.
  scene.MarkSelected(1);
  requests.answers = {7, 6};  // No, then Yes
  scene.DeleteCharacter();
  scene.DeleteCharacter();
  ASSERT_EQ(requests.boxes.size(), 2u);
  // Three bytes cover the two-byte opening quote and the name "b".
  EXPECT_EQ(requests.boxes[0].substr(0, 3), "“b");
  EXPECT_EQ(requests.boxButtons[0], kBoxYes | kBoxNo);
  EXPECT_EQ(requests.calls, std::vector<std::string>{"SendDelChr b"});
}

// A slot still running its selecting frames already counts as chosen, unlike one that is selected
// but idle.
TEST_F(SelectChrSceneTest, DeleteRightAfterPickingAsksAboutThePickedCharacter) {
  Fill({"a", "b"});
  scene.SelectSlot(1);  // its selecting frames have not run yet
  ASSERT_TRUE(scene.Slots[1].Selecting);
  requests.answers = {7};
  scene.DeleteCharacter();
  ASSERT_EQ(requests.boxes.size(), 1u);
  EXPECT_EQ(requests.boxes[0].substr(0, 3), "“b");
}

TEST_F(SelectChrSceneTest, FigureSelectsThenStandsAndFadesIn) {
  Fill({"a", "b"});
  scene.SelectSlot(1);
  // A frame lasts until more than 50 ms have passed, so 51. After 15 of them the figure is still
  // selecting; the sixteenth ends it and the frame count returns to 0.
  Run(15 * 51);
  EXPECT_TRUE(scene.Slots[1].Selecting);
  Run(51);
  EXPECT_FALSE(scene.Slots[1].Selecting || scene.Slots[1].IdlePose);
  EXPECT_EQ(scene.Slots[1].Frame, 0);
  Run(2);
  // Slot 0 left its pose when slot 1 was chosen: it ran its deselect frames.
  EXPECT_TRUE(scene.Slots[0].IdlePose && !scene.Slots[0].Deselecting);

  scene.NewCharacter();  // slot 2: fade from 30 in 25 ms steps
  EXPECT_EQ(scene.Slots[2].Fade, 30);
  // Thirty steps of 26 ms take 780 ms. One millisecond earlier some fade is left, and 30 ms later
  // it is gone.
  Run(30 * 26 - 1);
  EXPECT_GT(scene.Slots[2].Fade, 0);
  Run(30);
  EXPECT_EQ(scene.Slots[2].Fade, 0);
}

// Job 9 has no entry in the table. The point is that 300 paints return normally with the slot
// kept.
TEST_F(SelectChrSceneTest, AJobPastTheTableDrawsWithoutFault) {
  scene.SetCharSlot("x", 9, 0, 1, 5);
  scene.MarkSelected(0);
  Run(300);
  EXPECT_TRUE(scene.Slots[0].Valid);
}

}  // namespace
