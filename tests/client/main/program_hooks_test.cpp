// The main window as the program makes it: every hook the client's headers
// declare (found by reading them, see header_hooks.h) is set, and the objects
// the program makes behind the main window exist. A hook added later fails
// here until it has its check below, and then until the program sets it.

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/main/client_program.h"
#include "client/main/main_services_dialogs.h"
#include "client/main/main_window.h"
#include "client/main/server_dispatch.h"
#include "client/main/main_dispatch_host.h"
#include "client/main/window_requests_bar.h"
#include "client/state/held_item_services.h"
#include "client/state/item_hint.h"
#include "client/widgets/d_win_manager.h"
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
#include "tests/client/main/header_hooks.h"
#include "tests/client/main/main_fixture.h"

using namespace main_test;

namespace {

// The dialog form's family of that type; nullptr when there is none.
template <class T>
T* Family() {
  if (!FrmDlg) return nullptr;
  // The form keeps its families under a common base type, so dynamic_cast tells them apart. The
  // first one that is a T wins, and the pointer is only borrowed: the form's list goes on owning
  // the object.
  for (const auto& f : FrmDlg->Families)
    if (auto* t = dynamic_cast<T*>(f.get())) return t;
  return nullptr;
}

using Check = std::function<bool()>;

TFrmDlgBarWindows* BarWindows() { return FrmDlg ? FrmDlg->BarWindows.get() : nullptr; }

// How the real program's setting of each declared hook is seen, by its key.
std::map<std::string, Check> HookChecks(TfrmMain& m) {
  // Each key must be spelled just as the scan spells it: the bare name for a global or a setter,
  // and type, dot, member for a field. The values are lambdas, so nothing is read while the map is
  // built; a check looks at the program's state when it is called. Some hold the main window by
  // reference, so the window must outlive the map. Rows that reach through FrmDlg or a scene test
  // that pointer first, so a missing owner yields false, not a null dereference.
  return {
      // Hosts that lower folders call up through.
      {"ActorScene", [] { return ActorScene != nullptr; }},
      {"ActorWindow", [] { return ActorWindow != nullptr; }},
      {"AutoPlayHost", [] { return AutoPlayHost != nullptr; }},
      {"BarOverlayHost", [] { return BarOverlayHost != nullptr; }},
      {"BarRequestsHost", [] { return BarRequestsHost != nullptr; }},
      {"CharacterRequestsHost", [] { return CharacterRequestsHost != nullptr; }},
      {"ChatBoardHost", [] { return ChatBoardHost != nullptr; }},
      {"FeatureRequestsHost", [] { return FeatureRequestsHost != nullptr; }},
      {"LabelHost", [] { return LabelHost != nullptr; }},
      {"MonsterScene", [] { return MonsterScene != nullptr; }},
      {"NpcDialogHost", [] { return NpcDialogHost != nullptr; }},
      {"SceneDrawHost", [] { return SceneDrawHost != nullptr; }},
      {"SceneEffectFactory", [] { return SceneEffectFactory != nullptr; }},
      {"SceneEvents", [] { return SceneEvents != nullptr; }},
      {"StartMagicCoolDown", [] { return StartMagicCoolDown != nullptr; }},
      {"WidgetHost", [] { return WidgetHost != nullptr; }},
      {"WorldWindow", [] { return WorldWindow != nullptr; }},
      // Registrations.
      {"SetHeldItemRequests", [] { return HeldItemRequestsSet() != nullptr; }},
      {"SetMosaicSocketButtons", [] { return MosaicSocketButtonsSet() != nullptr; }},
      {"SetItemHintSources", [] { return ItemHintSourcesSet().EqualSuitDescs != nullptr; }},
      {"ItemHintSources.ReadActor", [] { return ItemHintSourcesSet().ReadActor != nullptr; }},
      // The main window.
      {"TMainServices.Overlay", [&] { return m.Services.Overlay != nullptr; }},
      {"TMainServices.World", [&] { return m.Services.World != nullptr; }},
      {"TMainServices.Scenes", [&] { return m.Services.Scenes != nullptr; }},
      {"TMainServices.Dialogs", [&] { return m.Services.Dialogs != nullptr; }},
      {"TMainServices.Input", [&] { return m.Services.Input != nullptr; }},
      {"TfrmMain.SystemMessageBox", [&] { return static_cast<bool>(m.SystemMessageBox); }},
      {"TServerDispatcher.Report", [&] { return m.ServerIntake && m.ServerIntake->Dispatcher.Report; }},
      {"TBarRequests.OnOpenVyrAssistant", [&] { return m.BarRequests && m.BarRequests->OnOpenVyrAssistant; }},
      // Scenes.
      {"TLoginScene.Requests", [] { return LoginScene && LoginScene->Requests; }},
      {"TSelectChrScene.Requests", [] { return SelectChrScene && SelectChrScene->Requests; }},
      {"TDrawScreen.OnClearLinkAreas", [] { return DrawScreen && DrawScreen->OnClearLinkAreas; }},
      {"TDrawScreen.OnChatThumb", [] { return DrawScreen && DrawScreen->OnChatThumb; }},
      {"TDrawScreen.Painter", [] { return DrawScreen && DrawScreen->Painter; }},
      // The dialog form and its families.
      {"TBottomBar.ChatEditText", [] { return FrmDlg && FrmDlg->BarFamily && FrmDlg->BarFamily->Bar.ChatEditText; }},
      {"TServerIconButtons.ParentByCode",
       [] { return FrmDlg && FrmDlg->BarFamily && FrmDlg->BarFamily->IconButtons.ParentByCode; }},
      {"TFrmDlgBarWindows.RankingToggle", [] { return BarWindows() && BarWindows()->RankingToggle; }},
      {"TFrmDlgBarWindows.ShopToggle", [] { return BarWindows() && BarWindows()->ShopToggle; }},
      {"TFrmDlgBarWindows.BoothOpen", [] { return BarWindows() && BarWindows()->BoothOpen; }},
      {"TFrmDlgBarWindows.QuestToggle", [] { return BarWindows() && BarWindows()->QuestToggle; }},
      {"TFrmDlgBarWindows.GuideToggle", [] { return BarWindows() && BarWindows()->GuideToggle; }},
      {"TFrmDlgBarWindows.StateWindowToggle", [] { return BarWindows() && BarWindows()->StateWindowToggle; }},
      {"TFrmDlgBarWindows.HeroStateWindowToggle", [] { return BarWindows() && BarWindows()->HeroStateWindowToggle; }},
      {"TFrmDlgBarWindows.ActivityBarRelayout", [] { return BarWindows() && BarWindows()->ActivityBarRelayout; }},
      {"TFrmDlgBarWindows.AssistantSave", [] { return BarWindows() && BarWindows()->AssistantSave; }},
      {"TFrmDlgBarWindows.AssistantGroupBox", [] { return BarWindows() && BarWindows()->AssistantGroupBox; }},
      {"TFrmDlgBarWindows.AssistantSoundBox", [] { return BarWindows() && BarWindows()->AssistantSoundBox; }},
      {"TFrmDlgBarWindows.AssistantPopupsHide", [] { return BarWindows() && BarWindows()->AssistantPopupsHide; }},
      {"TItemBag.TakeBacks", [] { return Family<TBagFamily>() && Family<TBagFamily>()->ItemBag.TakeBacks; }},
      {"THeroItemBag.TakeBacks", [] { return Family<TBagFamily>() && Family<TBagFamily>()->HeroItemBag.TakeBacks; }},
      {"TNpcDialog.OnFreeGoods", [] { return FrmDlg && FrmDlg->NpcDialog && FrmDlg->NpcDialog->OnFreeGoods; }},
      {"TNpcDialog.OnHideConsignList",
       [] { return FrmDlg && FrmDlg->NpcDialog && FrmDlg->NpcDialog->OnHideConsignList; }},
      {"TMsgDlgWindow.OnHidden", [] { return FrmDlg && FrmDlg->DMsgDlg.OnHidden; }},
      {"TNpcDialogWindow.OnHidden",
       [] { return FrmDlg && FrmDlg->NpcDialog && FrmDlg->NpcDialog->DMerchantDlg->OnHidden; }},
      {"TMiniMapWindow.WalkTo", [] { return MiniMapWindow() && MiniMapWindow()->WalkTo; }},
      {"TfrmBrowser.StartBrowser", [] { return Family<TfrmBrowser>() && Family<TfrmBrowser>()->StartBrowser; }},
      {"TUsePromptWindow.EquipFromBag", [] { return CharacterFamily() && CharacterFamily()->UsePrompt.EquipFromBag; }},
      {"TPulsePanel.ShowMessage", [] {
         // One declaration, two panels: Pulse and HeroPulse each hold their own ShowMessage, so
         // the row is true only when both are set. Setting one of them alone shows up as an empty
         // hook.
         return CharacterFamily() && CharacterFamily()->Pulse.ShowMessage && CharacterFamily()->HeroPulse.ShowMessage;
       }},
      {"TStateWindow.ShowHeroSpleen", [] { return CharacterFamily() && CharacterFamily()->HeroState.ShowHeroSpleen; }},
      {"TKeySelWindow.OnEscape", [] { return CharacterFamily() && CharacterFamily()->KeyDialog.DKeySelDlg->OnEscape; }},
      // The layout editor (made when the settings ask for it).
      {"TfrmDlgConfig.PasswordBox", [&] { return m.LayoutEditor && m.LayoutEditor->PasswordBox; }},
      {"TfrmDlgConfig.InformationBox", [&] { return m.LayoutEditor && m.LayoutEditor->InformationBox; }},
      {"TfrmDlgConfig.PlaceMainWindow", [&] { return m.LayoutEditor && m.LayoutEditor->PlaceMainWindow; }},
      {"TfrmDlgConfig.FocusMainWindow", [&] { return m.LayoutEditor && m.LayoutEditor->FocusMainWindow; }},
      {"TDWinManager.OnControlDestroyed",
       [] { return TDWinManager::Instance() && TDWinManager::Instance()->OnControlDestroyed; }},
  };
}

// Declarations the scan finds that are no program hook, and why.
const std::map<std::string, std::string> kNoProgramHook = {
    {"TMonsterStepHooks.Advance", "filled for each frame step by the monster class that steps"},
    {"TMonsterStepHooks.BeforeBody", "filled for each frame step by the monster class that steps"},
    {"TMonsterStepHooks.End", "filled for each frame step by the monster class that steps"},
    {"TMonsterStepHooks.FrameTime", "filled for each frame step by the monster class that steps"},
    {"TMonsterStepHooks.Stepped", "filled for each frame step by the monster class that steps"},
    {"TAttributeValues.Stat", "filled for each drawing by the window that draws the values"},
    {"SharedUnitMakers.MakeCheckCodeTexture", "an argument of SharedUnitStartup, read once at start"},
    {"SharedUnitMakers.MakeGuaJi", "an argument of SharedUnitStartup, read once at start"},
    {"TSplashForm.OnFinished", "set by the program's start around its splash window (Orv2Program runs it)"},
    {"TPathMap.Walkable", "nil reads the play scene; another walkability source replaces it"},
};

// Objects the program makes behind the main window that the hooks reach.
std::vector<std::pair<const char*, Check>> ProgramObjects() {
  // Lambdas again, so that the globals are read when the test asks, after the main window is made.
  // A row that covers several windows, such as TradeWindows, is true only when all of them exist,
  // so a failure names the group and not the single window.
  return {
      {"FrmDlg", [] { return FrmDlg != nullptr; }},
      {"GameMap", [] { return GameMap != nullptr; }},
      {"PathFinder", [] { return PathFinder != nullptr; }},
      {"PlayScene", [] { return PlayScene != nullptr; }},
      {"FeatureForm", [] { return FeatureForm() != nullptr; }},
      {"AssistantWindow", [] { return AssistantWindow() != nullptr; }},
      {"TradeWindows",
       [] { return TradeWindows.Deal && TradeWindows.Booth && TradeWindows.SellOff && TradeWindows.Shop; }},
      {"NpcGameWindows",
       [] { return NpcGameWindows.Quest && NpcGameWindows.Box && NpcGameWindows.Notes && NpcGameWindows.Drink; }},
  };
}

// Adds nothing to MainWindowTest; it only gives the test below a suite name of its own.
class ProgramHooksTest : public MainWindowTest {};

// Compares two lists in both directions: the hooks the headers declare and the ones known here,
// through a check or an excuse in kNoProgramHook. An unknown hook, a hook left unset and a known
// key that is declared nowhere go into separate lists, which are judged at the end, so one run
// names all that is wrong.
TEST_F(ProgramHooksTest, TheProgramsMainWindowLeavesNoDeclaredHookEmpty) {
  // The layout editor exists only when the settings ask for it, and four TfrmDlgConfig rows read
  // its hooks. The file has to be in place before the main window is made; without it those four
  // would be listed as empty.
  Write("Client.ini", "[Setup]\r\nFullDlgConfig=1\r\n");
  plat::fs::SetRoot(game.path());
  // The program is declared before the checks and so is destroyed after them, which keeps the
  // window their lambdas refer to alive for the whole test.
  TClientProgram program(game.path());
  program.CreateMainWindow();
  ASSERT_NE(program.MainWindow(), nullptr);
  // The headers are read from the source tree while the test runs, from the client folder found
  // three levels up from the tests' source folder, so the sources must be present on the machine
  // that runs it.
  const std::vector<DeclaredHook> declared =
      FindDeclaredHooks(std::filesystem::path(ORV_TEST_SOURCE_DIR) / ".." / ".." / ".." / "client");
  // With no headers found, unchecked would stay empty and gone would fill with every known key;
  // stopping here names the real cause. The bound is a floor and not the exact count, so hooks may
  // come and go without a change here.
  ASSERT_GT(declared.size(), 60u) << "the headers were not read";
  const std::map<std::string, Check> checks = HookChecks(*program.MainWindow());
  std::vector<std::string> unchecked, empty, gone;
  std::set<std::string> keys;
  for (const DeclaredHook& h : declared) {
    // Taken before the skip below, so that an excused hook counts as declared too; otherwise the
    // search for stale excuses would list every one of them.
    keys.insert(h.key);
    // An excuse goes before a check: a key that stood in both maps would be passed over here and
    // its check never run.
    if (kNoProgramHook.contains(h.key)) continue;
    const auto c = checks.find(h.key);
    if (c == checks.end()) {
      unchecked.push_back(h.key + " (" + h.header + ")");
    } else if (!c->second()) {
      empty.push_back(h.key);
    }
  }
  // The other direction: a key that no header declares belongs to a hook that was renamed or
  // removed. Its row would otherwise stay behind unnoticed, since the loop above looks up declared
  // keys only.
  for (const auto& [key, check] : checks)
    if (!keys.contains(key)) gone.push_back(key);
  for (const auto& [key, why] : kNoProgramHook)
    if (!keys.contains(key)) gone.push_back(key);
  for (const auto& [name, made] : ProgramObjects())
    if (!made()) empty.push_back(name);
  // Compared with an empty vector and not tested with empty(), so that a failure prints the names.
  // EXPECT and not ASSERT, so the other two lists are still shown after this one fails.
  EXPECT_EQ(unchecked, std::vector<std::string>{}) << "declared hooks without a check: set them in the program and add their checks";
  EXPECT_EQ(empty, std::vector<std::string>{}) << "hooks the real program leaves empty";
  EXPECT_EQ(gone, std::vector<std::string>{}) << "checks of hooks no header declares any more";
}

// The scan sees each kind of declaration it is meant to find.
TEST(HeaderHooks, FindsEachKindOfDeclaration) {
  // Scans the same folder as the test above but makes no main window, as it is about the scanner
  // alone. If the scanner stopped seeing one kind of declaration, the test above would miss new
  // hooks of that kind, so known samples are looked up here.
  const std::vector<DeclaredHook> declared =
      FindDeclaredHooks(std::filesystem::path(ORV_TEST_SOURCE_DIR) / ".." / ".." / ".." / "client");
  std::set<std::string> keys;
  for (const DeclaredHook& h : declared) keys.insert(h.key);
  // The samples are plain globals, registration functions and members keyed by their type.
  // ItemHintSources.ReadActor stands for a type whose name has no leading T.
  for (const char* key : {"WidgetHost", "StartMagicCoolDown", "SetHeldItemRequests", "SetItemHintSources",
                          "TFrmDlgBarWindows.StateWindowToggle", "TLoginScene.Requests", "ItemHintSources.ReadActor"})
    EXPECT_TRUE(keys.contains(key)) << key;
  // Members are keyed with their type in front, so a bare OnClick in the set would mean that a
  // member was taken for a global.
  EXPECT_FALSE(keys.contains("OnClick"));
}

}  // namespace
