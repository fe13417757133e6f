// The main window as the program makes it: every service, host and hook the
// product code calls through is set. A window or family whose code calls a
// hook adds a row to the table (TBarRequests::OnOpenVyrAssistant joins it
// with the assistant window).

#include <functional>
#include <string>
#include <vector>

#include "client/main/client_program.h"
#include "client/main/main_services_dialogs.h"
#include "client/main/main_window.h"
#include "client/main/window_requests_bar.h"
#include "client/scenes/draw_screen.h"
#include "client/scenes/login_scene.h"
#include "client/scenes/select_chr_scene.h"
#include "client/widgets/layout_editor.h"
#include "client/widgets/widget_host.h"
#include "client/windows/bar_family.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/bar_requests.h"
#include "client/windows/chat_board_view.h"
#include "client/windows/character/character_family.h"
#include "client/windows/character/character_requests.h"
#include "client/windows/features/browser_window.h"
#include "client/windows/features/feature_requests.h"
#include "client/windows/features/mini_map_window.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/frm_dlg_bar_windows.h"
#include "client/windows/character/bag_family.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/npc_social/trade_windows.h"
#include "client/windows/npc_social/npc_game_windows.h"
#include "client/world/actor_host.h"
#include "client/world/auto_play_host.h"
#include "client/world/magic_eff_factory.h"
#include "client/world/map.h"
#include "client/world/monster_host.h"
#include "client/world/path_finder.h"
#include "client/world/play_scene.h"
#include "client/world/play_scene_effects.h"
#include "client/world/scene_draw_host.h"
#include "client/world/world_host.h"
#include "tests/client/main/main_fixture.h"

using namespace main_test;

namespace {

// The dialog form's family of that type; nullptr when there is none.
template <class T>
T* Family() {
  if (!FrmDlg) return nullptr;
  for (const auto& f : FrmDlg->Families)
    if (auto* t = dynamic_cast<T*>(f.get())) return t;
  return nullptr;
}

struct HookCheck {
  const char* name;
  std::function<bool()> set;
};

// Every row names what product code calls; the test lists the empty ones.
std::vector<HookCheck> ProgramHooks(TfrmMain& m) {
  return {
      // The main window's services.
      {"TfrmMain.Services.Overlay", [&] { return m.Services.Overlay != nullptr; }},
      {"TfrmMain.Services.World", [&] { return m.Services.World != nullptr; }},
      {"TfrmMain.Services.Scenes", [&] { return m.Services.Scenes != nullptr; }},
      {"TfrmMain.Services.Dialogs", [&] { return m.Services.Dialogs != nullptr; }},
      {"TfrmMain.Services.Input", [&] { return m.Services.Input != nullptr; }},
      {"TfrmMain.SystemMessageBox", [&] { return static_cast<bool>(m.SystemMessageBox); }},
      {"TBarRequests.OnOpenVyrAssistant", [&] { return m.BarRequests && m.BarRequests->OnOpenVyrAssistant; }},
      // Hosts that lower folders call up through.
      {"WidgetHost", [] { return WidgetHost != nullptr; }},
      {"BarRequestsHost", [] { return BarRequestsHost != nullptr; }},
      {"BarOverlayHost", [] { return BarOverlayHost != nullptr; }},
      {"FeatureRequestsHost", [] { return FeatureRequestsHost != nullptr; }},
      {"ChatBoardHost", [] { return ChatBoardHost != nullptr; }},
      {"LabelHost", [] { return LabelHost != nullptr; }},
      {"NpcDialogHost", [] { return NpcDialogHost != nullptr; }},
      {"SceneDrawHost", [] { return SceneDrawHost != nullptr; }},
      {"WorldWindow", [] { return WorldWindow != nullptr; }},
      {"ActorWindow", [] { return ActorWindow != nullptr; }},
      {"ActorScene", [] { return ActorScene != nullptr; }},
      {"MonsterScene", [] { return MonsterScene != nullptr; }},
      {"SceneEvents", [] { return SceneEvents != nullptr; }},
      {"SceneEffectFactory", [] { return SceneEffectFactory != nullptr; }},
      {"AutoPlayHost", [] { return AutoPlayHost != nullptr; }},
      {"GameMap", [] { return GameMap != nullptr; }},
      {"PathFinder", [] { return PathFinder != nullptr; }},
      {"PlayScene", [] { return PlayScene != nullptr; }},
      {"StartMagicCoolDown", [] { return StartMagicCoolDown != nullptr; }},
      // Scenes.
      {"LoginScene.Requests", [] { return LoginScene && LoginScene->Requests; }},
      {"SelectChrScene.Requests", [] { return SelectChrScene && SelectChrScene->Requests; }},
      {"DrawScreen.OnClearLinkAreas", [] { return DrawScreen && DrawScreen->OnClearLinkAreas; }},
      {"DrawScreen.OnChatThumb", [] { return DrawScreen && DrawScreen->OnChatThumb; }},
      // The dialog form and its families.
      {"FrmDlg", [] { return FrmDlg != nullptr; }},
      {"TBottomBar.ChatEditText", [] { return FrmDlg && FrmDlg->BarFamily && FrmDlg->BarFamily->Bar.ChatEditText; }},
      {"TServerIconButtons.ParentByCode",
       [] { return FrmDlg && FrmDlg->BarFamily && FrmDlg->BarFamily->IconButtons.ParentByCode; }},
      {"TFrmDlgBarWindows.RankingToggle", [] { return FrmDlg && FrmDlg->BarWindows && FrmDlg->BarWindows->RankingToggle; }},
      {"TFrmDlgBarWindows.ShopToggle", [] { return FrmDlg && FrmDlg->BarWindows && FrmDlg->BarWindows->ShopToggle; }},
      {"TFrmDlgBarWindows.BoothOpen", [] { return FrmDlg && FrmDlg->BarWindows && FrmDlg->BarWindows->BoothOpen; }},
      {"TItemBag.TakeBacks", [] { return Family<TBagFamily>() && Family<TBagFamily>()->ItemBag.TakeBacks; }},
      {"THeroItemBag.TakeBacks", [] { return Family<TBagFamily>() && Family<TBagFamily>()->HeroItemBag.TakeBacks; }},
      {"TradeWindows", [] {
         return TradeWindows.Deal && TradeWindows.Booth && TradeWindows.SellOff && TradeWindows.Shop;
       }},
      {"TFrmDlgBarWindows.ActivityBarRelayout",
       [] { return FrmDlg && FrmDlg->BarWindows && FrmDlg->BarWindows->ActivityBarRelayout; }},
      {"FeatureForm", [] { return FeatureForm() != nullptr; }},
      {"TFrmDlgBarWindows.QuestToggle", [] { return FrmDlg && FrmDlg->BarWindows && FrmDlg->BarWindows->QuestToggle; }},
      {"TFrmDlgBarWindows.GuideToggle", [] { return FrmDlg && FrmDlg->BarWindows && FrmDlg->BarWindows->GuideToggle; }},
      {"NpcGameWindows.Quest", [] { return NpcGameWindows.Quest != nullptr; }},
      {"NpcGameWindows.Box", [] { return NpcGameWindows.Box != nullptr; }},
      {"NpcGameWindows.Notes", [] { return NpcGameWindows.Notes != nullptr; }},
      {"NpcGameWindows.Drink", [] { return NpcGameWindows.Drink != nullptr; }},
      {"TNpcDialog.OnFreeGoods", [] { return FrmDlg && FrmDlg->NpcDialog && FrmDlg->NpcDialog->OnFreeGoods; }},
      {"TFrmDlgBarWindows.AssistantSave", [] { return FrmDlg && FrmDlg->BarWindows && FrmDlg->BarWindows->AssistantSave; }},
      {"TFrmDlgBarWindows.AssistantGroupBox",
       [] { return FrmDlg && FrmDlg->BarWindows && FrmDlg->BarWindows->AssistantGroupBox; }},
      {"TFrmDlgBarWindows.AssistantSoundBox",
       [] { return FrmDlg && FrmDlg->BarWindows && FrmDlg->BarWindows->AssistantSoundBox; }},
      {"TFrmDlgBarWindows.AssistantPopupsHide",
       [] { return FrmDlg && FrmDlg->BarWindows && FrmDlg->BarWindows->AssistantPopupsHide; }},
      {"AssistantWindow", [] { return AssistantWindow() != nullptr; }},
      {"TMiniMapWindow.WalkTo", [] { return MiniMapWindow() && MiniMapWindow()->WalkTo; }},
      {"TfrmBrowser.StartBrowser", [] { return Family<TfrmBrowser>() && Family<TfrmBrowser>()->StartBrowser; }},
      {"CharacterRequestsHost", [] { return CharacterRequestsHost != nullptr; }},
      {"TUsePromptWindow.EquipFromBag", [] { return CharacterFamily() && CharacterFamily()->UsePrompt.EquipFromBag; }},
      {"TPulsePanel.ShowMessage", [] { return CharacterFamily() && CharacterFamily()->Pulse.ShowMessage; }},
      {"TPulsePanel.ShowMessage (hero)", [] { return CharacterFamily() && CharacterFamily()->HeroPulse.ShowMessage; }},
      // The layout editor (made when the settings ask for it).
      {"TfrmDlgConfig.PasswordBox", [&] { return m.LayoutEditor && m.LayoutEditor->PasswordBox; }},
      {"TfrmDlgConfig.InformationBox", [&] { return m.LayoutEditor && m.LayoutEditor->InformationBox; }},
      {"TfrmDlgConfig.PlaceMainWindow", [&] { return m.LayoutEditor && m.LayoutEditor->PlaceMainWindow; }},
      {"TfrmDlgConfig.FocusMainWindow", [&] { return m.LayoutEditor && m.LayoutEditor->FocusMainWindow; }},
  };
}

class ProgramHooksTest : public MainWindowTest {};

TEST_F(ProgramHooksTest, TheProgramsMainWindowLeavesNoHookEmpty) {
  Write("Client.ini", "[Setup]\r\nFullDlgConfig=1\r\n");
  plat::fs::SetRoot(game.path());
  TClientProgram program(game.path());
  program.CreateMainWindow();
  ASSERT_NE(program.MainWindow(), nullptr);
  std::vector<std::string> empty;
  for (const HookCheck& c : ProgramHooks(*program.MainWindow()))
    if (!c.set()) empty.push_back(c.name);
  EXPECT_EQ(empty, std::vector<std::string>{});
}

}  // namespace
