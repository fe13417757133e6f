/*
 * Builds the dialog form with its window families, takes it down again and carries out what the
 * main window asks of it. CreateDialogForms makes the form and fills the borrowed family pointers
 * that the lookup functions hand out; FreeDialogForms clears them before the form is destroyed.
 * Requests reach a window either through its family or by its designed name, with server widgets
 * first turned into a name by ServerWidgetName. A window that is not found is skipped, so requests
 * made before or after the form's life have no effect.
 */
#include "client/main/main_services_dialogs.h"

#include <memory>
#include <string>
#include <tuple>

#include "client/main/main_services_bag.h"
#include "client/state/item_hint.h"
#include "client/state/social_state.h"
#include "client/widgets/d_edit.h"
#include "client/windows/character/character_family.h"
#include "client/widgets/widget_host.h"
#include "client/main/main_window.h"
#include "client/main/walk_to.h"
#include "client/state/world_values.h"
#include "client/windows/character/bag_family.h"
#include "client/windows/features/assistant_window.h"
#include "client/windows/features/browser_window.h"
#include "client/windows/features/frm_dlg1.h"
#include "client/windows/features/mini_map_window.h"
#include "client/world/actor.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/frm_dlg_bar_windows.h"
#include "client/windows/frm_dlg_game_windows.h"
#include "client/windows/frm_dlg_host.h"
#include "client/windows/login_windows.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/npc_social/sell_dialog.h"
#include "client/windows/npc_social/trade_windows.h"
#include "client/windows/npc_social/drink_window.h"
#include "client/windows/npc_social/npc_game_windows.h"
#include "client/windows/npc_social/quest_window.h"
#include "client/windows/npc_social/treasure_box_window.h"
#include "client/main/npc_messages_form.h"
#include "client/windows/select_chr_windows.h"
#include "platform/clock/clock.h"
#include "platform/process/process.h"

namespace {

// The form gets only a raw pointer to this host, so the host must be made before FrmDlg and freed
// after it.
std::unique_ptr<IDialogHost> g_host;
TMainBagServices g_bag_services;
// These three pointers are borrowed from families the form owns. Code outside reaches them through
// CharacterFamily, MiniMapWindow and FeatureForm, which also check that the form exists.
TCharacterFamily* g_character = nullptr;
TMiniMapWindow* g_miniMap = nullptr;
TFrmDlg1* g_frmDlg1 = nullptr;

// The base of the by-name helpers below: a missing form and an unknown name both end as nullptr,
// which Show ignores and Shown reports as not visible.
TDControl* Find(const std::string& Name) { return FrmDlg ? FrmDlg->FindControl(Name) : nullptr; }

void Show(const std::string& Name, bool Visible) {
  if (TDControl* c = Find(Name)) c->SetVisible(Visible);
}

bool Shown(const std::string& Name) {
  TDControl* c = Find(Name);
  return c && c->Visible;
}

// Gives nullptr for a missing control and also for one that is not an edit, so callers need just
// one test.
TDEdit* Edit(const std::string& Name) { return dynamic_cast<TDEdit*>(Find(Name)); }

// The in-game windows closed on leaving the game, by their designed Names
// (also those a window family owns).
constexpr const char* kInGameWindows[] = {
    "DWMiniMap",     "DWBotMiniMap",   "DMerchantDlg",   "DSighIcon",     "DStateWin",       "DItemBag",       "DAnimalWin",
    "DJewelryWin",   "DStateWindragon", "DUserState1",  "DAnimalWinck",    "DJewelryWinck",  "DStateHero",
    "DHeroItemBag",  "DAnimalWinyx",   "DJewelryWinyx", "DHeroWindrago",   "DKeySelDlg",     "DSellDlg",
    "DMenuDlg",      "DGroupDlg",      "DLevelOrder",   "DFriendDlg",      "DDealDlg",       "DDealRemoteDlg",
    "DGuildDlg",     "DGuildEditNotice", "DBrwuwj",     "DTaskWJ",         "DShop",          "DBoxs",
    "DWBooth",       "DWBoothS",       "DWSellOff",     "DWSellOffList",   "DStrengthen",    "DHorse",
    "DWiGetHero",    "DPlayDrink",     "DWPleaseDrink", "DHiddenDragon",   "DHiddenDragonNpc",
    // The hero's windows.
    "DHeroIcon",     "DHeroIconOk",    "DHeroSpleen",    "DHeroSoul",
    // The bottom bar's heat display, shown by the server.
    "DHEATVOLUMEDISPLAY",
};

}  // namespace

// The order matters: the host comes before the form that points to it, and FrmDlg must be set
// before families are added, since each is built over *FrmDlg. Calling this again without
// FreeDialogForms in between would replace the host while the old form still points to it.
void CreateDialogForms() {
  g_host = MakeMainDialogHost();
  FrmDlg = std::make_unique<TFrmDlg>(g_host.get());
  FrmDlg->FormCreate();
  BagFamily = &FrmDlg->AddFamily(std::make_unique<TBagFamily>(*FrmDlg, g_bag_services));
  // What the item hints read of the actors, the goods menu and the set table.
  ItemHintSources sources;
  // Returns false and leaves out untouched when there is no actor, so the result has to be checked
  // before out is used.
  sources.ReadActor = [](const TActor* actor, HintCharacter& out) {
    if (!actor) return false;
    out.Job = actor->Job;
    out.Stats = actor->Stats;
    return true;
  };
  // Only the address is handed over, so the hints see later changes to the table without being set
  // up again.
  sources.EqualSuitDescs = &EqualSuitDescs;
  SetItemHintSources(sources);
  AddNpcFamilies();
  g_miniMap = &FrmDlg->AddFamily(std::make_unique<TMiniMapWindow>(*FrmDlg));
  // The pending pickup is dropped before the walk begins, so a click on the map replaces a walk
  // towards an item. The target is taken on the current map, MapTitle.
  g_miniMap->WalkTo = [](int32_t X, int32_t Y) {
    PickupItemIndex = -1;
    if (frmMain) frmMain->ClientAutoGotoXY(X, Y, 0, MapTitle);
  };
  FrmDlg->AddFamily(std::make_unique<TfrmBrowser>(*FrmDlg)).StartBrowser = plat::process::OpenUrl;
  AddMainSocialWindows();
  AddMainTradeWindows();
  AddMainNpcGameWindows();
  g_character = &FrmDlg->AddFamily(std::make_unique<TCharacterFamily>(*FrmDlg));
  AddAssistantWindow();
  g_frmDlg1 = &FrmDlg->AddFamily(std::make_unique<TFrmDlg1>(*FrmDlg));
  // The callback reads g_frmDlg1 when it runs and does not test it. It is therefore installed
  // after the pointer is set, and it must not be called once FreeDialogForms has cleared that
  // pointer.
  if (FrmDlg->BarWindows) FrmDlg->BarWindows->ActivityBarRelayout = [] { g_frmDlg1->RelayoutActivityBar(); };
}

// The form is tested as well as the pointer, so the answer is nullptr whenever FrmDlg is empty,
// whatever the stored pointer holds. The two lookups below follow the same rule.
TCharacterFamily* CharacterFamily() { return FrmDlg ? g_character : nullptr; }

TMiniMapWindow* MiniMapWindow() { return FrmDlg ? g_miniMap : nullptr; }

TFrmDlg1* FeatureForm() { return FrmDlg ? g_frmDlg1 : nullptr; }

// Takes things down in reverse: first the hint sources and the borrowed pointers, then the form
// that owns the families, and last the host the form points to. Freeing the host earlier would
// leave the form with a dangling pointer during its own destruction.
void FreeDialogForms() {
  SetItemHintSources({});
  BagFamily = nullptr;
  g_miniMap = nullptr;
  g_character = nullptr;
  ForgetAssistantWindow();
  g_frmDlg1 = nullptr;
  FrmDlg.reset();
  g_host.reset();
}

// Turns a server widget into the name its control is searched by. The two numbered groups are
// looked up by their distance from the group's first value, so their enumerators must stay
// consecutive and in the order of the tables.
const char* ServerWidgetName(TServerWidget W) {
  static const char* const kActivities[] = {"DActivities1", "DActivities2", "DActivities3", "DActivities4",
                                            "DActivities5", "DActivities6", "DActivities7", "DActivities8",
                                            "DActivities9", "DActivities10"};
  static const char* const kQuests[] = {"DBrwu1", "DBrwu2", "DBrwu3", "DBrwu4"};
  const int w = static_cast<int>(W);
  // For DActivities3 the distance from DActivities1 is 2, and kActivities[2] is "DActivities3".
  // DActivities0 is not part of this table and is handled in the switch.
  if (w >= static_cast<int>(TServerWidget::DActivities1) && w <= static_cast<int>(TServerWidget::DActivities10))
    return kActivities[w - static_cast<int>(TServerWidget::DActivities1)];
  if (w >= static_cast<int>(TServerWidget::DBrwu1) && w <= static_cast<int>(TServerWidget::DBrwu4))
    return kQuests[w - static_cast<int>(TServerWidget::DBrwu1)];
  switch (W) {
    case TServerWidget::DBooth: return "DBooth";
    case TServerWidget::CallHero1: return "CallHero1";
    case TServerWidget::DBRWU: return "DBRWU";
    case TServerWidget::DBguaji: return "DBguaji";
    case TServerWidget::DActivities0: return "DActivities0";
    case TServerWidget::DButtonSell: return "DButtonSell";
    case TServerWidget::DButtonSellItem: return "DButtonSellItem";
    case TServerWidget::DBCallPanda: return "DBCallPanda";
    case TServerWidget::DWPandaWin1: return "DWPandaWin1";
    case TServerWidget::DWPandaWin: return "DWPandaWin";
    case TServerWidget::DWCheckNum: return "DWCheckNum";
    default: return "";
  }
}

// Input is overwritten with the box's text whichever button closed it, so the caller should look
// at the result first. Without the form the answer is mrCancel and Input stays as it was.
int TMainDialogs::RunMessageBox(const std::string& Text, int Buttons, std::string& Input) {
  if (!FrmDlg) return mrCancel;
  const int result = FrmDlg->RunMessageBox(Text, Buttons);
  Input = FrmDlg->MessageBoxInput;
  return result;
}

void TMainDialogs::PlaceLoginWindows() {
  if (FrmDlg) FrmDlg->PlaceLoginWindows();
}

// Each family is looked up separately, so a missing one does not keep the others from being laid
// out.
void TMainDialogs::PlaceGameWindows() {
  if (FrmDlg) FrmDlg->PlaceGameWindows();
  if (TMiniMapWindow* m = MiniMapWindow()) m->ApplyLayout();
  if (TAssistantWindow* a = AssistantWindow()) a->ApplyLayout();
  if (TFrmDlg1* f = FeatureForm()) {
    f->ApplyDlg1Layout();
    f->RelayoutActivityBar();
  }
}

void TMainDialogs::ShowServerButtons() {
  if (FrmDlg && FrmDlg->LoginWindows) FrmDlg->LoginWindows->ShowServerButtons();
}
void TMainDialogs::HideServerWindow() { Show("DSelServerDlg", false); }
void TMainDialogs::HideLogo() { Show("DLOGO", false); }
void TMainDialogs::ShowLogo() { Show("DLOGO", true); }
bool TMainDialogs::CheckCodeVisible() { return Shown("DWCheckNum"); }

// The window is made visible before its edit takes the focus, so that typing goes straight into
// the code field.
void TMainDialogs::ShowCheckCode() {
  Show("DWCheckNum", true);
  if (TDEdit* e = Edit("DEditCheckNum")) e->SetFocus();
}

void TMainDialogs::HideCheckCode() { Show("DWCheckNum", false); }
void TMainDialogs::ShowRecoverChr() {
  if (FrmDlg && FrmDlg->SelectChrWindows) FrmDlg->SelectChrWindows->ShowRecoverChr();
}

// Closes through the close button's own handler, so the program and the player's click take the
// same path.
void TMainDialogs::CloseRecoverChr() {
  if (FrmDlg && FrmDlg->SelectChrWindows) FrmDlg->SelectChrWindows->btnRecvChrCloseClick();
}

// Clears the game screen when the player leaves. Families with state of their own are told first,
// then the remaining windows are hidden by name. ReturnTradeItems runs before the deal windows in
// that list are hidden. The assistant is only told to leave here; its settings are saved by
// MarkAssistantSettingsUnloaded.
void TMainDialogs::CloseGameWindows() {
  if (!FrmDlg) return;
  if (FrmDlg->GameWindows)
    for (const auto& w : FrmDlg->GameWindows->Windows) w->SetVisible(false);
  if (TCharacterFamily* c = CharacterFamily()) c->CloseWindows();
  ReturnTradeItems();
  if (TFrmDlg1* f = FeatureForm()) f->CloseWindows();
  if (TAssistantWindow* a = AssistantWindow()) a->LeaveGame();
  if (TMiniMapWindow* m = MiniMapWindow()) m->ForgetHover();
  if (NpcGameWindows.Box) NpcGameWindows.Box->LeaveGame();
  // Some of these windows may already be closed or may not exist; Show passes over names it cannot
  // find, so the list needs no checks of its own. A new in-game window that no family closes has
  // to be added to it.
  for (const char* name : kInGameWindows) Show(name, false);
  // The upper bound is included, which gives eleven names, DActivities0 to DActivities10.
  for (int i = 0; i <= 10; ++i) Show("DActivities" + std::to_string(i), false);
  // The state windows' default pictures, where their library has them.
  for (const auto& [name, probe, image] : {std::tuple{"DStateWin", 100, 2440}, std::tuple{"DStateHero", 130, 2444}}) {
    TDControl* w = Find(name);
    int width = 0, height = 0;
    // The size itself is not used; the call only tells whether the library has the probe picture.
    // For DStateWin picture 100 is probed and picture 2440 is then set. If the probe fails, the
    // window keeps its present picture.
    if (w && w->ImageLibrary && WidgetHost && WidgetHost->PictureSize(w->ImageLibrary, probe, width, height))
      w->SetImage(w->ImageLibrary, image);
  }
  if (TDControl* icon = Find("DHeroIcon")) {
    icon->GLeft = 0;
    icon->GTop = 0;
  }
}

void TMainDialogs::HideHostEdits() {
  if (FrmDlg) FrmDlg->HideHostEdits();
}

void TMainDialogs::RestoreHostEdits() {
  if (FrmDlg) FrmDlg->RestoreHostEdits();
}

// A mask character of 0 shows the text as typed. The edit itself holds the state, and
// ChatPasswordMask reads it back from there, so no separate flag can drift from it.
void TMainDialogs::SetChatPasswordMask(bool On) {
  if (TDEdit* e = Edit("DEditsay")) e->PasswordChar = On ? '*' : 0;
}

bool TMainDialogs::ChatPasswordMask() {
  TDEdit* e = Edit("DEditsay");
  return e && e->PasswordChar != 0;
}

void TMainDialogs::HideChatEdit() { Show("DEditsay", false); }
// A hidden edit is left without focus, as keys would otherwise go to a field the player cannot
// see.
void TMainDialogs::FocusChatEdit() {
  if (TDEdit* e = Edit("DEditsay"); e && e->Visible) e->SetFocus();
}
void TMainDialogs::SetDrinkNpcText(int Kind, const std::string& Text) {
  if (NpcGameWindows.Drink) NpcGameWindows.Drink->SetDrinkNpcText(Kind, Text);
}
void TMainDialogs::TakeChosenDrinkCup() {
  if (NpcGameWindows.Drink) NpcGameWindows.Drink->TakeChosenCup();
}
void TMainDialogs::ClearQuestLog() {
  if (NpcGameWindows.Quest) NpcGameWindows.Quest->ClearQuestLog();
}
void TMainDialogs::SetWidgetVisible(TServerWidget W, bool Visible) { Show(ServerWidgetName(W), Visible); }
bool TMainDialogs::WidgetVisible(TServerWidget W) { return Shown(ServerWidgetName(W)); }

// A missing widget gives 0, which cannot be told from a real position of 0. WidgetTop and
// WidgetTag answer in the same way, so use them where 0 is a harmless default.
int TMainDialogs::WidgetLeft(TServerWidget W) {
  TDControl* c = Find(ServerWidgetName(W));
  return c ? c->GLeft : 0;
}

int TMainDialogs::WidgetTop(TServerWidget W) {
  TDControl* c = Find(ServerWidgetName(W));
  return c ? c->GTop : 0;
}

int TMainDialogs::WidgetTag(TServerWidget W) {
  TDControl* c = Find(ServerWidgetName(W));
  return c ? c->Tag : 0;
}

void TMainDialogs::MoveWidget(TServerWidget W, int Left, int Top) {
  if (TDControl* c = Find(ServerWidgetName(W))) {
    c->GLeft = Left;
    c->GTop = Top;
  }
}

void TMainDialogs::SetWidgetHint(TServerWidget W, const std::string& Hint) {
  if (TDControl* c = Find(ServerWidgetName(W))) c->Hint = Hint;
}

// Without a sell dialog the answer is 0, so callers cannot tell a missing dialog from one whose
// mode has that value.
int TMainDialogs::SellDlgMode() {
  const TSellDialog* sell = FormSellDialog();
  return sell ? static_cast<int>(sell->SellMode) : 0;
}
void TMainDialogs::HideSignIcon() { Show("DSighIcon", false); }
void TMainDialogs::ShowSignIcon() { Show("DSighIcon", true); }

// Moves the end of the click guard to the present tick, which drops any waiting time left. With
// the end at 12000 and the clock at 10000, it becomes 10000 and the remaining 2000 are gone.
void TMainDialogs::UnlockNpcRequests() {
  if (FrmDlg && FrmDlg->NpcDialog) FrmDlg->NpcDialog->NpcClickGuardUntil = plat::clock::GetTickCount();
}
void TMainDialogs::CloseMerchantDialog() { Show("DMerchantDlg", false); }
// The leading :: is needed: without it the method would call itself without end instead of the
// free function.
void TMainDialogs::AppendGuildChat(const std::string& Line) { ::AppendGuildChat(Line); }
void TMainDialogs::StepAuctionCountdown() {
  if (TFrmDlg1* f = FeatureForm()) f->Auction.StepCountdown();
}
void TMainDialogs::RelayoutActivityBar() {
  if (TFrmDlg1* f = FeatureForm()) f->RelayoutActivityBar();
}
