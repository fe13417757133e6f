// Automatic play's host: the main window's casting, moves, auto-walk and
// requests, the server's free-supply flags and the hero's gauge.

#include "client/main/action_pipeline.h"
#include "client/main/main_services_input.h"
#include "client/main/main_window.h"
#include "client/main/mouse_input.h"
#include "client/main/walk_to.h"
#include "client/state/client_globals.h"
#include "client/windows/features/assistant_settings.h"
#include "client/state/server_config.h"
#include "client/state/world_values.h"
#include "client/main/server_dispatch.h"
#include "client/state/palette.h"
#include "client/windows/bar_family.h"
#include "client/windows/bar_state.h"
#include "client/windows/frm_dlg.h"
#include "client/world/actor.h"
#include "client/world/auto_play.h"

TMainAutoPlayHost::TMainAutoPlayHost(TfrmMain& Main) : main_(Main) { AutoPlayHost = this; }

TMainAutoPlayHost::~TMainAutoPlayHost() {
  if (AutoPlayHost == this) AutoPlayHost = nullptr;
}

bool TMainAutoPlayHost::MagicKeyPending() { return main_.PendingMagicKey != 0; }

void TMainAutoPlayHost::UseMagic(int ScreenX, int ScreenY, const TSkillEntry* Magic) {
  main_.UseMagic(ScreenX, ScreenY, Magic);
}

void TMainAutoPlayHost::SetCastPoint(int ScreenX, int ScreenY) {
  MouseX = ScreenX;
  MouseY = ScreenY;
}

void TMainAutoPlayHost::SetMoveTarget(int X, int Y, bool Run) {
  main_.DropPressedStep("automatic play");
  MoveRun = Run ? 1 : 0;
  MoveTargetX = X;
  MoveTargetY = Y;
}

void TMainAutoPlayHost::AutoGotoXY(int X, int Y, uint8_t Mode) { main_.ClientAutoGotoXY(X, Y, Mode, MapTitle); }

int TMainAutoPlayHost::PickupItemIndex() { return ::PickupItemIndex; }
void TMainAutoPlayHost::SetPickupItemIndex(int Index) { ::PickupItemIndex = Index; }
void TMainAutoPlayHost::SendPickup() { main_.SendPickup(); }

void TMainAutoPlayHost::SendQueryUserName(int32_t ActorId, int X, int Y) { main_.SendQueryUserName(ActorId, X, Y); }

void TMainAutoPlayHost::SendHeroTarget(int32_t ActorId, int X, int Y) { main_.SendHeroTarget(ActorId, X, Y); }

void TMainAutoPlayHost::AddChatLine(const std::string& Text, uint32_t Fore, uint32_t Back) {
  if (main_.Services.Overlay) main_.Services.Overlay->AddChatLine(Text, Fore, Back);
}

// The free-supply flags are the low bytes of the settings message's Tag
// (amulets) and Series (powder).
int TMainAutoPlayHost::FreeSupply(int Supply) {
  return Supply == 1 ? AutoPlayOption1 : Supply == 2 ? AutoPlayOption2 : 0;
}

// The rage message keeps the gauge's top in HeroRage and its fill in
// HeroRageState.
void TMainAutoPlayHost::HeroGauge(int32_t& Rage, int32_t& RageMax, int32_t& MP) {
  Rage = HeroRageState;
  RageMax = HeroRage;
  MP = HeroActor ? HeroActor->Stats.MP : 0;
}

// The assistant window with its saved options is not built: every option is
// off.
bool TMainAutoPlayHost::AssistantOption(const std::string& Key) {
  for (const TAssistantBoolOption& o : AssistantDisplayOptions())
    if (Key == o.Key) return *o.Live;
  for (const TAssistantBoolOption& o : AssistantSkillOptions())
    if (Key == o.Key) return *o.Live;
  return false;
}

void ClientAutoGoto(TfrmMain& Main, const TServerMessage& Msg) {
  const std::string text(Msg.Body);
  PendingNpcCommand.clear();
  PendingNpcName.clear();
  // Automatic play: whole-map flag off; any other text than the two starts
  // stops it and empties its names; the starts toggle it; "#..." fills the
  // names.
  if (GuaJiInstance) {
    GuaJiInstance->ServerControl(text);
  } else if (text == "#关闭挂机") {
    ::PickupItemIndex = -1;
  }
  if (text == "#开启地图挂机" || text == "#关闭挂机") return;
  if (!text.empty() && text[0] == '@') {
    PendingNpcCommand = text;
  } else if (!text.empty() && text[0] == '$') {
    PendingNpcName = text.substr(1);
  } else if (!text.empty() && text[0] != '#' && text != MapTitle) {
    if (Main.Services.Overlay)
      Main.Services.Overlay->AddChatLine("[提示] 到达[" + text + "]才可使用...", PaletteColor(178, 0), 0xFFFFFF);
    return;
  }
  ::PickupItemIndex = -1;
  Main.ClientAutoGotoXY(Msg.Header.Param, Msg.Header.Tag, 0, MapTitle);
  // The small mini map asked for and opened, as by the map button while it
  // is off (the button keeps its own 3 s wait).
  if (!MiniMapShown && FrmDlg && FrmDlg->BarFamily) FrmDlg->BarFamily->Bar.DBotMiniMapClick();
}
