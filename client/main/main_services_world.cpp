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
#include "client/world/play_scene.h"
#include "platform/clock/clock.h"

TDropItem* FocusItem = nullptr;
bool MouseOverPlayer = false;
namespace {

TovikTargetPtr TargetOf(const std::unique_ptr<TDXRenderTargetTexture>& Surface) {
  return Surface ? Surface->Target : nullptr;
}

}  // namespace

TMainWorld::TMainWorld() {
  EventManager = std::make_unique<TClEventManager>();
  MagicEffFactory = std::make_unique<TMagicEffFactory>();
  SceneDrawHost = this;
  WorldWindow = this;
  ActorWindow = this;
  MonsterScene = this;
}

TMainWorld::~TMainWorld() {
  if (SceneDrawHost == this) SceneDrawHost = nullptr;
  if (WorldWindow == this) WorldWindow = nullptr;
  if (ActorWindow == this) ActorWindow = nullptr;
  if (MonsterScene == this) MonsterScene = nullptr;
  MagicEffFactory.reset();
  EventManager.reset();
}

// ---------------------------------------------------------------------------
// Device objects and drawing

void TMainWorld::InitializeDevice() {
  if (!PlayScene || !frmMain || !frmMain->DrawCanvas) return;
  TDXCanvas* canvas = frmMain->DrawCanvas.get();
  PlayScene->Canvas = canvas;
  PlayScene->RestoreResources();
  barOverlay_ = std::make_unique<TDXTexture>(canvas);
  barOverlay_->SetSize(TPoint{GameScreenWidth, GameScreenHeight});
  barOverlay_->SetFormat(kFormatA8R8G8B8);
  barOverlay_->SetActive(true);
  barOverlay_->Clear();
  deviceReady_ = true;
}

void TMainWorld::ReleaseDevice() {
  deviceReady_ = false;
  barOverlay_.reset();
  if (PlayScene) PlayScene->ReleaseResources();
}

void TMainWorld::UpdateScene() {
  if (PlayScene) PlayScene->UpdateScene();
}

bool TMainWorld::PlayerAlive() { return PlayerActor && !PlayerActor->Dead; }

bool TMainWorld::PlayerCell(int& X, int& Y) {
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
  if (auto* human = dynamic_cast<THumActor*>(PlayerActor)) human->Servants.clear();
  PlayerActor = nullptr;
}

void TMainWorld::StopAutoWalk() {
  if (StopAutoPlayWalk) StopAutoPlayWalk();
}

void TMainWorld::SetPlayerDigPending() {
  if (PlayerActor) PlayerActor->DigPending = 1;
}

void TMainWorld::UndoPredictedMove() {
  if (UndoMove) UndoMove();
}

bool TMainWorld::PlayerReadyForMapChange() { return PlayerActor && PlayerActor->ActionFinished(); }

void TMainWorld::EnterMapChange(const TMessageHeader& Msg, const std::string& Body) {
  if (!PlayerActor || !PlayScene) return;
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
  if (BottomBarVisible) BottomBarVisible(Visible);
}

void TMainWorld::HideChatEdit() {
  if (HideChat) HideChat();
  else if (frmMain && frmMain->Services.Dialogs) frmMain->Services.Dialogs->HideChatEdit();
}

void TMainWorld::SetAttributeMarkVisible(bool Visible) {
  if (AttributeMarkVisible) AttributeMarkVisible(Visible);
}

void TMainWorld::ResizeScreen(int Width, int Height, int BPP) {
  if (GameEngine) GameEngine->ResizeScreen(Width, Height, BPP);
}

void TMainWorld::RefreshMiniMap() {
  if (MiniMapRefresh) MiniMapRefresh();
}

// ---------------------------------------------------------------------------
// Actor services

bool TMainWorld::CanSendAction() { return !frmMain || !frmMain->ActionLocked; }

void TMainWorld::StartActorEffect(TActor* Actor, int Kind, int Value) {
  if (Actor && frmMain && frmMain->ServerIntake) ::StartActorEffect(frmMain->ServerIntake->Host, *Actor, Kind, Value);
}

uint8_t TMainWorld::ServerSpeedPercent() { return SpeedPercent; }

// ---------------------------------------------------------------------------
// The monsters' effects

bool TMainWorld::NewFlyObject(TActor* Owner, int X, int Y, int TargetX, int TargetY, int32_t TargetId, int Kind,
                              const TFlyLook& Look) {
  if (!PlayScene || !MagicEffFactory) return false;
  const size_t before = PlayScene->FlyObjects.size();
  MagicEffFactory->NewFlyObject(Owner, X, Y, TargetX, TargetY, TargetId, static_cast<uint8_t>(Kind));
  if (PlayScene->FlyObjects.size() == before) return false;
  auto* effect = dynamic_cast<TMagicEff*>(PlayScene->FlyObjects.back().get());
  if (!effect) return true;
  if (!Look.Library.empty()) {
    effect->Images = LibraryByName(Look.Library);
    if (auto* axe = dynamic_cast<TFlyingAxe*>(effect)) axe->FlyImageBase = Look.FirstImage;
    if (auto* bug = dynamic_cast<TFlyingBug*>(effect)) bug->FlyImageBase = Look.FirstImage;
  }
  if (Look.FrameTime > 0) effect->FrameTime = static_cast<uint32_t>(Look.FrameTime);
  if (Look.ExplosionImage >= 0) effect->ExplosionBase = Look.ExplosionImage;
  return true;
}

bool TMainWorld::NewMonsterMagic(TActor* Owner, int MagicId, int EffectNumber, int X, int Y, int TargetX, int TargetY,
                                 int32_t TargetId, uint8_t EffectType, bool Loop, int Extra) {
  if (!PlayScene || !MagicEffFactory) return false;
  const size_t before = PlayScene->Effects.size() + PlayScene->FlyObjects.size();
  bool done = false;
  MagicEffFactory->NewMagic(Owner, MagicId, EffectNumber, X, Y, TargetX, TargetY, TargetId, EffectType, Loop, Extra,
                            done);
  return PlayScene->Effects.size() + PlayScene->FlyObjects.size() != before;
}

void TMainWorld::AddDirBolt(TActor* Owner, const TDirBolt& Bolt) {
  if (!PlayScene) return;
  auto bolt = std::make_unique<TMagicEffDirX>(
      112, Bolt.EffectBase, Bolt.StartX, Bolt.StartY, Bolt.TargetX, Bolt.TargetY, 1, Bolt.Extra,
      static_cast<uint16_t>(Bolt.FrameCount), static_cast<uint16_t>(Bolt.FrameSkip), Bolt.FullDirections ? 1 : 0,
      Bolt.BlendFlight ? 1 : 0, Bolt.BlendExplosion ? 1 : 0);
  bolt->Owner = Owner;
  bolt->Target = Bolt.Target;
  bolt->ExplosionBase = Bolt.ExplosionBase;
  if (Bolt.FrameTime > 0) bolt->FrameTime = static_cast<uint32_t>(Bolt.FrameTime);
  bolt->ExplosionFrames = Bolt.ExplosionFrames;
  bolt->Images = Bolt.Images;
  PlayScene->Effects.push_back(std::move(bolt));
}

void TMainWorld::AddNormalDrawEffect(int X, int Y, const std::string& Library, int FirstImage, int Frames,
                                     int FrameTime, bool Blend) {
  if (!PlayScene) return;
  PlayScene->Effects.push_back(std::make_unique<TNormalDrawEffect>(
      X, Y, LibraryByName(Library), FirstImage, Frames, static_cast<uint32_t>(FrameTime < 0 ? 0 : FrameTime), Blend));
}

void TMainWorld::AddObjectEffect(TActor* Owner, const std::string& Library, int FirstImage, int Frames,
                                 int FrameTime, bool Blend) {
  if (!PlayScene || !Owner) return;
  PlayScene->Effects.push_back(std::make_unique<TObjectEffects>(
      Owner, LibraryByName(Library), FirstImage, Frames, static_cast<uint32_t>(FrameTime < 0 ? 0 : FrameTime), Blend));
}

void TMainWorld::AddGroundEvent(int32_t EventId, int X, int Y, int Kind, int Dir) {
  if (!EventManager) return;
  auto event = std::make_unique<TClEvent>(EventId, X, Y, Kind);
  event->Param = Dir;
  EventManager->AddEvent(std::move(event));
}
