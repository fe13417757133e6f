// The dialog forms behind the main window: windows found by their names,
// the widgets the server's settings change, the in-game windows closed.

#include <gtest/gtest.h>

#include "client/main/main_services_dialogs.h"
#include "client/windows/character/character_family.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/frm_dlg_game_windows.h"
#include "client/windows/npc_dialog.h"
#include "platform/clock/clock.h"
#include "tests/client/widgets/widget_fixture.h"

namespace {

class WireDialogsTest : public ::testing::Test {
 protected:
  WireDialogsTest() {
    FrmDlg = std::make_unique<TFrmDlg>(nullptr);
    FrmDlg->FormCreate();
    AddMainSocialWindows();
    FrmDlg->AddFamily(std::make_unique<TCharacterFamily>(*FrmDlg));
  }
  ~WireDialogsTest() override { FrmDlg.reset(); }

  // A window of that name under the form's background, made for the test.
  TDWindow& Window(const std::string& Name) {
    auto w = std::make_unique<TDWindow>();
    w->Name = Name;
    w->SetDParent(&FrmDlg->DBackground);
    made.push_back(std::move(w));
    return *made.back();
  }

  TMainDialogs dialogs;
  std::vector<std::unique_ptr<TDWindow>> made;
};

TEST_F(WireDialogsTest, ServerWidgetsAreFoundByTheirNames) {
  const std::pair<TServerWidget, const char*> names[] = {
      {TServerWidget::DBooth, "DBooth"},
      {TServerWidget::DActivities0, "DActivities0"},
      {TServerWidget::DActivities1, "DActivities1"},
      {TServerWidget::DActivities10, "DActivities10"},
      {TServerWidget::DBrwu1, "DBrwu1"},
      {TServerWidget::DBrwu4, "DBrwu4"},
      {TServerWidget::DWCheckNum, "DWCheckNum"},
  };
  for (const auto& [w, name] : names) EXPECT_STREQ(ServerWidgetName(w), name);

  // The stall button of the bottom bar's family.
  ASSERT_NE(FrmDlg->FindControl("DBooth"), nullptr);
  TDControl& booth = *FrmDlg->FindControl("DBooth");
  booth.Visible = false;
  dialogs.SetWidgetVisible(TServerWidget::DBooth, true);
  dialogs.MoveWidget(TServerWidget::DBooth, 30, 40);
  dialogs.SetWidgetHint(TServerWidget::DBooth, "摆摊");
  EXPECT_TRUE(dialogs.WidgetVisible(TServerWidget::DBooth));
  EXPECT_EQ(dialogs.WidgetLeft(TServerWidget::DBooth), 30);
  EXPECT_EQ(dialogs.WidgetTop(TServerWidget::DBooth), 40);
  EXPECT_EQ(booth.Hint, "摆摊");
  // A widget that is not built is neither shown nor found.
  dialogs.SetWidgetVisible(TServerWidget::DWPandaWin, true);
  EXPECT_FALSE(dialogs.WidgetVisible(TServerWidget::DWPandaWin));
}

TEST_F(WireDialogsTest, ClosingTheGameWindowsHidesEveryInGameWindow) {
  ASSERT_TRUE(FrmDlg->GameWindows);
  for (const auto& w : FrmDlg->GameWindows->Windows) w->SetVisible(true);
  TDWindow& activity = Window("DActivities3");
  activity.Visible = true;
  const char* social[] = {"DGroupDlg", "DGuildDlg", "DGuildEditNotice", "DFriendDlg", "DLevelOrder", "DWiGetHero"};
  for (const char* name : social) {
    ASSERT_NE(FrmDlg->FindControl(name), nullptr) << name;
    FrmDlg->FindControl(name)->Visible = true;
  }
  dialogs.CloseGameWindows();
  for (const auto& w : FrmDlg->GameWindows->Windows) EXPECT_FALSE(w->Visible) << w->Name;
  EXPECT_FALSE(activity.Visible);
  for (const char* name : social) EXPECT_FALSE(FrmDlg->FindControl(name)->Visible) << name;

  // The sign button of the bottom bar, shown and hidden by the server.
  ASSERT_NE(FrmDlg->FindControl("DSighIcon"), nullptr);
  dialogs.ShowSignIcon();
  EXPECT_TRUE(FrmDlg->FindControl("DSighIcon")->Visible);
  dialogs.HideSignIcon();
  EXPECT_FALSE(FrmDlg->FindControl("DSighIcon")->Visible);

  ASSERT_TRUE(FrmDlg->FindControl("DWCheckNum"));  // the login windows' check-code window
  EXPECT_FALSE(dialogs.CheckCodeVisible());
  dialogs.ShowCheckCode();
  EXPECT_TRUE(dialogs.CheckCodeVisible());
  dialogs.HideCheckCode();
  EXPECT_FALSE(dialogs.CheckCodeVisible());
}

// The state windows get their default pictures back where their library has
// the probe picture (100 for the player's, 130 for the hero's); the hero icon
// goes back to the corner.
TEST_F(WireDialogsTest, ClosingTheGameWindowsResetsTheStatePicturesAndTheHeroIcon) {
  FakeHost host;
  WidgetHost = &host;
  THGImages* lib = host.AddLibrary("ui");
  host.AddPicture(lib, 100, {1, 1});
  TDControl* state = FrmDlg->FindControl("DStateWin");
  TDControl* heroState = FrmDlg->FindControl("DStateHero");
  TDControl* icon = FrmDlg->FindControl("DHeroIcon");
  ASSERT_TRUE(state && heroState && icon);
  state->ImageLibrary = heroState->ImageLibrary = lib;
  state->ImageIndex = heroState->ImageIndex = 7;
  icon->GLeft = 300;
  icon->GTop = 40;
  icon->Visible = true;
  dialogs.CloseGameWindows();
  EXPECT_EQ(state->ImageIndex, 2440);
  EXPECT_EQ(heroState->ImageIndex, 7);  // no picture 130
  EXPECT_FALSE(icon->Visible);
  EXPECT_EQ(icon->GLeft, 0);
  EXPECT_EQ(icon->GTop, 0);
  host.AddPicture(lib, 130, {1, 1});
  dialogs.CloseGameWindows();
  EXPECT_EQ(heroState->ImageIndex, 2444);
  WidgetHost = nullptr;
}

// After a modal loop the chat edit takes the focus back, only while shown.
TEST_F(WireDialogsTest, TheChatEditTakesTheFocusOnlyWhileShown) {
  TDControl* say = FrmDlg->FindControl("DEditsay");
  ASSERT_NE(say, nullptr);
  FocusedControl = nullptr;
  say->Visible = false;
  dialogs.FocusChatEdit();
  EXPECT_EQ(FocusedControl, nullptr);
  say->Visible = true;
  dialogs.FocusChatEdit();
  EXPECT_EQ(FocusedControl, say);
  FocusedControl = nullptr;
}

// The server's question about NPC requests lifts the dialog's click guard.
TEST_F(WireDialogsTest, UnlockingNpcRequestsEndsTheClickGuard) {
  const uint32_t before = plat::clock::GetTickCount();
  FrmDlg->NpcDialog->NpcClickGuardUntil = before + 2000;
  dialogs.UnlockNpcRequests();
  EXPECT_GE(FrmDlg->NpcDialog->NpcClickGuardUntil, before);
  EXPECT_LE(FrmDlg->NpcDialog->NpcClickGuardUntil, plat::clock::GetTickCount());
}

}  // namespace
