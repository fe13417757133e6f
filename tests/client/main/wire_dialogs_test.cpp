// The dialog forms behind the main window: windows found by their names,
// the widgets the server's settings change, the in-game windows closed.

#include <gtest/gtest.h>

#include "client/main/main_services_dialogs.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/frm_dlg_game_windows.h"
#include "client/windows/npc_dialog.h"
#include "platform/clock/clock.h"

namespace {

class WireDialogsTest : public ::testing::Test {
 protected:
  WireDialogsTest() {
    FrmDlg = std::make_unique<TFrmDlg>(nullptr);
    FrmDlg->FormCreate();
    AddMainSocialWindows();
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

// The server's question about NPC requests lifts the dialog's click guard.
TEST_F(WireDialogsTest, UnlockingNpcRequestsEndsTheClickGuard) {
  const uint32_t before = plat::clock::GetTickCount();
  FrmDlg->NpcDialog->NpcClickGuardUntil = before + 2000;
  dialogs.UnlockNpcRequests();
  EXPECT_GE(FrmDlg->NpcDialog->NpcClickGuardUntil, before);
  EXPECT_LE(FrmDlg->NpcDialog->NpcClickGuardUntil, plat::clock::GetTickCount());
}

}  // namespace
