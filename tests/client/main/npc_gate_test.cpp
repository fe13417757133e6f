#include "client/main/action_pipeline.h"
#include "client/main/client_idents.h"
#include "client/state/client_globals.h"
#include "client/main/main_services_dialogs.h"
#include "client/main/npc_messages_form.h"
#include "client/windows/npc_dialog.h"
#include "client/world/actor.h"
#include "tests/client/main/main_fixture.h"
#include "tests/support/gate_server.h"

using namespace main_test;
using test_support::Gate;

namespace {

// The demo NPC through the window's intake and the dialog form: the click on
// the NPC, its dialog, a click on a link and the gate's answer to it.
class NpcGateTest : public GateWindowTest {
 protected:
  ~NpcGateTest() override {
    FreeDialogForms();
    PlayerActor = nullptr;
  }
  // A whole actor: the window's mouse timer reads it while the test pumps.
  TActor player;
};

TEST_F(NpcGateTest, ALinkOfTheDemoDialogSendsItsCommandToTheNpc) {
  WriteServerSettings(gate.port(Gate::Game));
  TfrmMain& m = MakeWithServices();
  CreateDialogForms();
  ASSERT_NE(FormNpcDialog(), nullptr);
  TNpcDialog& dlg = *FormNpcDialog();
  TDControl& background = *dlg.DMerchantDlg->DParent;
  m.FormShow();
  ASSERT_TRUE(Pump([&] { return m.SocketConnected; }));
  PlayerActor = &player;

  m.SendNpcClick(test_support::demo::kNpcId);
  ASSERT_TRUE(Pump([&] { return dlg.DMerchantDlg->Visible; }));
  // No engine runs here, so no picture gives the dialog its size.
  dlg.DMerchantDlg->GWidth = 416;
  dlg.DMerchantDlg->GHeight = 176;
  EXPECT_EQ(CurMerchantId, test_support::demo::kNpcId);
  EXPECT_EQ(dlg.NpcName, "村长");
  EXPECT_EQ(NpcDialogOriginX, 20);  // the player's cell
  EXPECT_EQ(NpcDialogOriginY, 21);
  dlg.DMerchantDlg->DirectPaint(nullptr);  // the first frame lays the links out
  ASSERT_EQ(dlg.NpcClickPoints.size(), 2u);

  const TClickPoint& exit = dlg.NpcClickPoints[1];
  background.MouseDown(plat::app::mbLeft, plat::app::ssLeft, exit.Left + 2, exit.Top + 2);
  background.MouseUp(plat::app::mbLeft, 0, exit.Left + 2, exit.Top + 2);
  ASSERT_TRUE(gate.WaitFor(Gate::Game, CS_NPC_DIALOG_SELECT));
  const auto sent = gate.Messages().back();
  EXPECT_EQ(sent.header.Recog, test_support::demo::kNpcId);
  EXPECT_EQ(sent.text, "@exit");
  // The gate answers with the dialog's close.
  ASSERT_TRUE(Pump([&] { return !dlg.DMerchantDlg->Visible; }));
}

}  // namespace
