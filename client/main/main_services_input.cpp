/*
 * Answers the main window's questions about the interface and carries out the actions that keys
 * and the mouse start. Calls go to the screen overlay, the bar, the mini map, the assistant, the
 * chat edit or automatic play, each looked up again when needed. Where a button does the same
 * thing, its click handler is run, so a key and a click share one path. Without its target an
 * action does nothing, and a question is answered with false or 0.
 */
#include "client/windows/character/pulse_panel.h"
#include "client/main/main_services_input.h"

#include "client/main/item_use.h"
#include "client/main/main_services_dialogs.h"

#include <algorithm>

#include "client/engine/dx_texture.h"
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/state/social_state.h"
#include "client/widgets/d_control.h"
#include "client/widgets/d_edit.h"
#include "client/windows/bar_drawing.h"
#include "client/windows/bar_family.h"
#include "client/windows/bar_state.h"
#include "client/windows/features/assistant_window.h"
#include "client/windows/features/mini_map_window.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/frm_dlg_bar_windows.h"
#include "client/windows/login_windows.h"
#include "client/windows/npc_social/npc_game_windows.h"
#include "client/windows/npc_social/treasure_box_window.h"
#include "client/main/main_services_bag.h"
#include "client/windows/character/bag_family.h"
#include "client/scenes/draw_screen.h"
#include "client/state/bag_operations.h"
#include "client/world/actor.h"
#include "client/world/auto_play.h"

namespace {

TDControl* Find(const char* Name) { return FrmDlg ? FrmDlg->FindControl(Name) : nullptr; }

bool Shown(const char* Name) {
  const TDControl* c = Find(Name);
  return c && c->Visible;
}

TBarFamily* Bar() { return FrmDlg ? FrmDlg->BarFamily.get() : nullptr; }

// Reaches the chat edit through the bar family that owns it, not by a search for its name. The
// pointer is borrowed and is fetched for each call, so it should not be stored.
TDEdit* ChatEdit() {
  TBarFamily* bar = Bar();
  return bar ? bar->Chat.DEditsay.get() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Screen overlay

void TMainInput::AddSystemMessage(const std::string& Msg) {
  if (DrawScreen) DrawScreen->AddSystemMessage(Msg);
}

void TMainInput::ShowHintText(int X, int Y, const std::string& Text, uint32_t Colour) {
  if (DrawScreen) DrawScreen->ShowHintText(X, Y, Text, Colour, false, 0);
}

void TMainInput::ClearHintText() {
  if (DrawScreen) DrawScreen->ClearHintText();
}

void TMainInput::ScrollChatBoard(int Lines) {
  if (!DrawScreen) return;
  // The size is turned into an int before 1 is taken off, since an unsigned 0 would wrap to a huge
  // number. With 30 lines last is 29; with none, max lifts -1 to 0, which also keeps the bounds of
  // the clamp below in order.
  const int last = std::max(0, static_cast<int>(DrawScreen->ChatLines.size()) - 1);
  // Negative Lines scroll towards the oldest line. With last at 29, a top line of 27 moved by 5
  // stops at 29, and moved by -40 it stops at 0.
  DrawScreen->ChatTopLine = std::clamp(DrawScreen->ChatTopLine + Lines, 0, last);
  // The thumb is placed after the new top line is stored, because it has to show the new position.
  if (TBarFamily* bar = Bar()) bar->Chat.PlaceThumb();
}

// ---------------------------------------------------------------------------
// Windows

bool TMainInput::LoginWindowVisible() { return Shown("DLogIn"); }
bool TMainInput::LogoVisible() { return Shown("DLOGO"); }

void TMainInput::LoginEnter() {
  if (FrmDlg && FrmDlg->LoginWindows) FrmDlg->LoginWindows->EnterWithoutFocus();
}

void TMainInput::ClickLogo() {
  if (FrmDlg && FrmDlg->LoginWindows) FrmDlg->LoginWindows->DLOGOClick();
}

void TMainInput::ToggleMiniMap() {
  if (TBarFamily* bar = Bar()) bar->Bar.DBotMiniMapClick();
}

bool TMainInput::MiniMapDragging() {
  const TMiniMapWindow* m = MiniMapWindow();
  return m && m->Dragging();
}

bool TMainInput::ShopVisible() { return Shown("DShop"); }

void TMainInput::HideShop() {
  if (TDControl* w = Find("DShop")) w->SetVisible(false);
}

void TMainInput::ShopButtonClick() {
  if (TBarFamily* bar = Bar(); bar && bar->Bar.DBotMemo) bar->Bar.ButtonClick(bar->Bar.DBotMemo);
}

// The handler is given its own button as the sender, just as if the player had clicked it.
void TMainInput::ArrangeBag() {
  if (BagFamily) BagFamily->ItemBag.DArrangementClick(&BagFamily->ItemBag.DArrangement);
}

void TMainInput::ToggleBagWindow() {
  if (FrmDlg && FrmDlg->BarWindows) FrmDlg->BarWindows->ToggleBagWindow();
}

// The second argument is true only when both numbers are 0. Page 0 with SubPage 1 passes false,
// and so does any other page.
void TMainInput::ToggleStateWindow(int Page, int SubPage) {
  // F10 shows the equipment page with the worn items, F11 the skill page in the view it had.
  if (FrmDlg && FrmDlg->BarWindows) FrmDlg->BarWindows->ToggleStateWindow(Page, Page == 0 && SubPage == 0);
}

bool TMainInput::TreasureBoxVisible() { return Shown("DBoxs"); }

void TMainInput::ShowTreasureBox() {
  if (NpcGameWindows.Box) NpcGameWindows.Box->ShowClosedBox(EatingItem);
}

// There is no separate flag for an open stall: a stall name that is not empty counts as open.
bool TMainInput::PlayerStallOpen() { return PlayerActor && !PlayerActor->StallName.empty(); }

// ---------------------------------------------------------------------------
// The assistant window

bool TMainInput::AssistantVisible() {
  TAssistantWindow* a = AssistantWindow();
  return a && a->Visible();
}

void TMainInput::SetAssistantVisible(bool Visible) {
  if (TAssistantWindow* a = AssistantWindow()) a->SetVisible(Visible);
}

// Without the window the answer is 0, the same as for the first index, so check AssistantVisible
// where the difference matters.
int TMainInput::AssistantPageIndex() {
  TAssistantWindow* a = AssistantWindow();
  return a ? a->PageIndex() : 0;
}

void TMainInput::SetSupplementBoxVisible(bool Visible) {
  if (TAssistantWindow* a = AssistantWindow()) a->SetSupplementBoxVisible(Visible);
}

void TMainInput::UncheckAutoMagic() {
  if (TAssistantWindow* a = AssistantWindow()) a->UncheckAutoMagic();
}

void TMainInput::SaveAssistantSettings() {
  if (FrmDlg && FrmDlg->BarWindows) FrmDlg->BarWindows->SaveAssistantSettings();
}

void TMainInput::ClearWidgetFocus() {
  if (FocusedControl) FocusedControl->ClearFocus();
}

// ---------------------------------------------------------------------------
// The chat edit

bool TMainInput::ChatEditVisible() {
  const TDEdit* e = ChatEdit();
  return e && e->Visible;
}

// The edit is shown before it takes the focus. Text replaces whatever was typed there before, so
// an empty Text opens a blank line.
void TMainInput::OpenChatEdit(const std::string& Text) {
  TDEdit* e = ChatEdit();
  if (!e) return;
  e->SetVisible(true);
  e->SetText(Text);
  e->SetFocus();
}

// Reading the flag does not reset it. It stays set until ClearChatEditSkipEnter is called, so
// whoever acts on it has to clear it too.
bool TMainInput::ChatEditSkipsEnter() { return ChatSentFlag; }
void TMainInput::ClearChatEditSkipEnter() { ChatSentFlag = false; }

bool TMainInput::GuildChatMode() { return GuildState.GuildChatMode; }

// Drops everything that depends on where the mouse rests: the item under it, both hint items, the
// scrolling of the pulse strips and the mini map's hover. Anything new that is remembered from
// hovering belongs here as well, or it would outlive the reset.
void TMainInput::ResetHoverState() {
  EmptyItem(MouseItem);
  EmptyItem(HintItem);
  EmptyItem(HeroHintItem);
  // The pulse panoramas scroll only while the mouse rests on their strips.
  StopPulseScrolling();
  if (TMiniMapWindow* m = MiniMapWindow()) m->ForgetHover();
}

// ---------------------------------------------------------------------------
// Automatic play

void TMainInput::AutoPlaySetActive(bool Active) {
  if (GuaJiInstance) GuaJiInstance->SetActive(Active);
}

void TMainInput::AutoPlayTick() {
  if (GuaJiInstance) GuaJiInstance->Tick();
}

// The list of Names is the only sign of work to do, so AutoPlayClearTasks makes this false at
// once. Clearing does not switch automatic play off; that takes AutoPlaySetActive.
bool TMainInput::AutoPlayHasTasks() { return GuaJiInstance && !GuaJiInstance->Names.empty(); }

void TMainInput::AutoPlayClearTasks() {
  if (GuaJiInstance) GuaJiInstance->Names.clear();
}

// Both coordinates go to -1 together, so no half of an old target is left behind. The task list
// and the active state are not touched.
void TMainInput::AutoPlayForgetTarget() {
  if (!GuaJiInstance) return;
  GuaJiInstance->WanderX = -1;
  GuaJiInstance->WanderY = -1;
}
