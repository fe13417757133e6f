/*
 * Stands between the main window and the game world: it passes drawing, clearing and map-change
 * orders to PlayScene and the world's globals, and answers what the scene and the actors ask of
 * the window. The constructor creates the event manager and the effect factory and installs the
 * object as three hosts; the destructor undoes both. Device objects have their own span, from
 * InitializeDevice to ReleaseDevice, which can end while the world itself stays. Most calls test
 * their global first, so they may come before the scene, player or window exists.
 */
#include "client/main/main_services_world.h"

#include <climits>

#include "client/engine/debug_out.h"
#include "client/engine/draw_canvas.h"
#include "client/engine/dx_texture.h"
#include "client/main/main_dispatch_host.h"
#include "client/main/main_window.h"
#include "client/main/map_messages.h"
#include "client/main/world_messages.h"
#include "client/state/client_globals.h"
#include "client/state/screen_globals.h"
#include "client/state/library_lookups.h"
#include "client/state/server_config.h"
#include "client/world/ground_events.h"
#include "client/world/hum_actor.h"
#include "client/world/magic_eff.h"
#include "client/world/magic_eff_factory.h"
#include "client/world/map.h"
#include "client/world/auto_play.h"
#include "client/world/play_scene.h"
#include "client/state/world_values.h"
#include "client/windows/bar_family.h"
#include "client/windows/bar_state.h"
#include "client/windows/frm_dlg.h"
#include "platform/clock/clock.h"

// Not owned. ClearGroundItems resets it together with the list. TMainWorld has a method of the
// same name, so its code reaches this variable with ::.
TDropItem* FocusItem = nullptr;
bool MouseOverPlayer = false;
namespace {

// Gives an empty target while the surface does not exist, so the callers need to test only
// PlayScene.
TovikTargetPtr TargetOf(const std::unique_ptr<TDXRenderTargetTexture>& Surface) {
  return Surface ? Surface->Target : nullptr;
}

}  // namespace

TMainWorld::TMainWorld() {
  // Both objects are made before the host pointers are set, so whoever reaches this object through
  // a host finds them in place.
  EventManager = std::make_unique<TClEventManager>();
  MagicEffFactory = std::make_unique<TMagicEffFactory>();
  SceneDrawHost = this;
  WorldWindow = this;
  ActorWindow = this;
}

TMainWorld::~TMainWorld() {
  // The hosts are taken out first, each only if it is still this object; then the two objects go
  // in reverse order of their making.
  if (SceneDrawHost == this) SceneDrawHost = nullptr;
  if (WorldWindow == this) WorldWindow = nullptr;
  if (ActorWindow == this) ActorWindow = nullptr;
  MagicEffFactory.reset();
  EventManager.reset();
}

// ---------------------------------------------------------------------------
// Device objects and drawing

void TMainWorld::InitializeDevice() {
  // Without scene, window or canvas nothing is made and deviceReady_ keeps its value, so the call
  // can be repeated later.
  if (!PlayScene || !frmMain || !frmMain->DrawCanvas) return;
  TDXCanvas* canvas = frmMain->DrawCanvas.get();
  // The scene gets its canvas before it restores its resources, and deviceReady_ is set last, when
  // all device objects are there.
  PlayScene->Canvas = canvas;
  PlayScene->RestoreResources();
  barOverlay_ = MakeBarOverlay(canvas, GameScreenWidth, GameScreenHeight);
  deviceReady_ = true;
}

void TMainWorld::ReleaseDevice() {
  // The reverse of InitializeDevice: the flag falls before the objects go. The bar overlay is
  // freed even when there is no scene.
  deviceReady_ = false;
  barOverlay_.reset();
  if (PlayScene) PlayScene->ReleaseResources();
}

void TMainWorld::UpdateScene() {
  if (PlayScene) PlayScene->UpdateScene();
}

bool TMainWorld::PlayerAlive() { return PlayerActor && !PlayerActor->Dead; }

bool TMainWorld::PlayerCell(int& X, int& Y) {
  // On false, X and Y are left as the caller had them.
  if (!PlayerActor) return false;
  X = PlayerActor->X;
  Y = PlayerActor->Y;
  return true;
}

uint32_t TMainWorld::SceneTintColor() { return SceneTint; }

TovikTargetPtr TMainWorld::LightTarget() { return PlayScene ? TargetOf(PlayScene->LightSurface) : nullptr; }
TovikTargetPtr TMainWorld::TileTarget() { return PlayScene ? TargetOf(PlayScene->MapSurface) : nullptr; }
TovikTargetPtr TMainWorld::FrameTarget() { return PlayScene ? TargetOf(PlayScene->SceneSurface) : nullptr; }
TDXTexture* TMainWorld::FrameTexture() { return PlayScene ? PlayScene->SceneSurface.get() : nullptr; }
TDXTexture* TMainWorld::LightTexture() { return PlayScene ? PlayScene->LightSurface.get() : nullptr; }

void TMainWorld::DrawLighting() {
  if (PlayScene) PlayScene->DrawLighting();
}

bool TMainWorld::MapViewMoved() { return PlayScene && PlayScene->MapViewMoved(); }

void TMainWorld::DrawTileLayer() {
  if (PlayScene) PlayScene->DrawTileLayer();
}

void TMainWorld::DrawWorld() {
  if (PlayScene) PlayScene->DrawWorld();
}

int TMainWorld::ShakeOffset() { return PlayScene ? PlayScene->ShakeOffset : 0; }

void TMainWorld::ResetDrawnMapRect() {
  // No real view has these edges, so the last drawn rectangle cannot match the next one.
  if (GameMap) GameMap->LastDrawnRect = TRect{INT_MIN, INT_MIN, INT_MIN, INT_MIN};
}

// ---------------------------------------------------------------------------
// Clearing

void TMainWorld::ClearActors() {
  if (PlayScene) PlayScene->ClearActors();
}

void TMainWorld::ClearOtherActors() {
  if (PlayScene) PlayScene->ClearOtherActors();
}

void TMainWorld::ClearEvents() {
  if (EventManager) EventManager->ClearEvents();
}

void TMainWorld::ClearGroundItems() {
  ::FocusItem = nullptr;
  GroundItems.clear();
}

void TMainWorld::ClearPlayerActor() {
  if (!PlayerActor) return;
  // Only a THumActor has Servants, hence the cast; the list is emptied while the actor can still
  // be reached. The actor itself is not deleted here, only the pointer to it is dropped.
  if (auto* human = dynamic_cast<THumActor*>(PlayerActor)) human->Servants.clear();
  PlayerActor = nullptr;
}

// The map change and the clearing of the game state end automatic play.
void TMainWorld::StopAutoWalk() {
  if (GuaJiInstance) GuaJiInstance->SetActive(false);
}

void TMainWorld::SetPlayerDigPending() {
  if (PlayerActor) PlayerActor->DigPending = 1;
}

void TMainWorld::UndoPredictedMove() {
  if (PlayerActor) PlayerActor->UndoMove();
}

bool TMainWorld::PlayerReadyForMapChange() { return PlayerActor && PlayerActor->ActionFinished(); }

void TMainWorld::EnterMapChange(const TMessageHeader& Msg, const std::string& Body) {
  // Whether the player's action has finished is not tested here; PlayerReadyForMapChange answers
  // that.
  if (!PlayerActor || !PlayScene) return;
  // The logical and the drawn cell are set together, so no half-made step is left over. With Param
  // 330 and Tag 268, X and DrawX become 330, Y and DrawY 268, and the scene's message carries the
  // same cell.
  PlayerActor->X = PlayerActor->DrawX = Msg.Param;
  PlayerActor->Y = PlayerActor->DrawY = Msg.Tag;
  PlayScene->SendMsg(634, 0, Msg.Param, Msg.Tag, Msg.Series, 0, 0, TFeature{}, Body);
}

// ---------------------------------------------------------------------------
// Drawing host

bool TMainWorld::GateReconnect() { return frmMain && frmMain->GateReconnect; }
TDropItem* TMainWorld::FocusItem() { return ::FocusItem; }
bool TMainWorld::MouseOverPlayer() { return ::MouseOverPlayer; }
int TMainWorld::DeathFilterKind() { return SceneDrawOption; }

// ---------------------------------------------------------------------------
// Window services

void TMainWorld::SetBottomBarVisible(bool Visible) {
  if (FrmDlg && FrmDlg->BarFamily) FrmDlg->BarFamily->Bar.SetBottomBarVisible(Visible);
}

void TMainWorld::HideChatEdit() {
  if (frmMain && frmMain->Services.Dialogs) frmMain->Services.Dialogs->HideChatEdit();
}

void TMainWorld::SetAttributeMarkVisible(bool Visible) {
  // The mark is looked up by name at each call; without the form or the control nothing changes.
  if (TDControl* mark = FrmDlg ? FrmDlg->FindControl("Clewattribute") : nullptr) mark->SetVisible(Visible);
}

void TMainWorld::ResizeScreen(int Width, int Height, int BPP) {
  if (GameEngine) GameEngine->ResizeScreen(Width, Height, BPP);
}

void TMainWorld::RefreshMiniMap() {
  // A hidden map sends no query. For a shown one the old index is dropped before the new one is
  // asked for.
  if (!MiniMapShown) return;
  MiniMapIndex = -1;
  if (frmMain) frmMain->SendQueryMiniMap();
}

// ---------------------------------------------------------------------------
// Actor services

bool TMainWorld::CanSendAction() { return !frmMain || !frmMain->ActionLocked; }

void TMainWorld::StartActorEffect(TActor* Actor, int Kind, int Value) {
  // Calls the free function of the same name, which needs the host of the window's ServerIntake;
  // until that exists the effect is skipped.
  if (Actor && frmMain && frmMain->ServerIntake) ::StartActorEffect(frmMain->ServerIntake->Host, *Actor, Kind, Value);
}

uint8_t TMainWorld::ServerSpeedPercent() { return SpeedPercent; }
