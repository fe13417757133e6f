#pragma once

// The world as the main window uses it: the play scene with its targets and
// drawing passes, the ground events and the effect factory, and the main
// window's side of the services the world asks for (drawing host, window
// services, actor services). One object, made before the main window and
// freed after it; while it lives it is installed in SceneDrawHost,
// WorldWindow and ActorWindow and owns EventManager and MagicEffFactory (the
// monsters' effects go through MonsterScene, client/world/monster_host.h).

#include <cstdint>
#include <memory>

#include "client/main/main_services.h"
#include "client/main/play_scene_router.h"
#include "client/world/actor_host.h"
#include "client/world/scene_draw_host.h"
#include "client/world/world_host.h"

class TDXTexture;

// The ground item under the mouse and the mouse over the player, set by the
// main window's mouse move.
extern TDropItem* FocusItem;
extern bool MouseOverPlayer;

class TMainWorld final : public IMainWorld,
                         public ISceneDrawHost,
                         public IWorldWindow,
                         public IActorWindow {
 public:
  TMainWorld();
  ~TMainWorld() override;
  TMainWorld(const TMainWorld&) = delete;
  TMainWorld& operator=(const TMainWorld&) = delete;

  // IMainWorld
  void InitializeDevice() override;
  void ReleaseDevice() override;
  void UpdateScene() override;
  bool PlayerAlive() override;
  bool PlayerCell(int& X, int& Y) override;
  uint32_t SceneTintColor() override;
  TovikTargetPtr LightTarget() override;
  TovikTargetPtr TileTarget() override;
  TovikTargetPtr FrameTarget() override;
  TDXTexture* FrameTexture() override;
  TDXTexture* LightTexture() override;
  void DrawLighting() override;
  bool MapViewMoved() override;
  void DrawTileLayer() override;
  void DrawWorld() override;
  int ShakeOffset() override;
  void ResetDrawnMapRect() override;
  void ClearActors() override;
  void ClearOtherActors() override;
  void ClearEvents() override;
  void ClearGroundItems() override;
  void ClearPlayerActor() override;
  void StopAutoWalk() override;
  IActorRouter* Actors() override { return &router_; }
  void SetPlayerDigPending() override;
  void UndoPredictedMove() override;
  bool PlayerReadyForMapChange() override;
  void EnterMapChange(const TMessageHeader& Msg, const std::string& Body) override;

  // ISceneDrawHost
  bool GateReconnect() override;
  TDropItem* FocusItem() override;
  bool MouseOverPlayer() override;
  int DeathFilterKind() override;
  TDXTexture* BarOverlay() override { return barOverlay_.get(); }

  // IWorldWindow
  void SetBottomBarVisible(bool Visible) override;
  void HideChatEdit() override;
  void SetAttributeMarkVisible(bool Visible) override;
  void ResizeScreen(int Width, int Height, int BPP) override;
  void RefreshMiniMap() override;

  // IActorWindow
  bool CanSendAction() override;
  void StartActorEffect(TActor* Actor, int Kind, int Value) override;
  uint8_t ServerSpeedPercent() override;

 private:
  TPlaySceneRouter router_;
  std::unique_ptr<TDXTexture> barOverlay_;
  bool deviceReady_ = false;
};
