#pragma once

// The world as the main window uses it: the play scene with its targets and
// drawing passes, the ground events and the effect factory, and the main
// window's side of the services the world asks for (drawing host, window
// services, actor services). One object, made before the main window and
// freed after it; while it lives it is installed in SceneDrawHost,
// WorldWindow and ActorWindow and owns EventManager and MagicEffFactory.

#include <cstdint>
#include <functional>
#include <memory>

#include "client/main/main_services.h"
#include "client/main/play_scene_router.h"
#include "client/world/actor_host.h"
#include "client/world/monster_host.h"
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
                         public IActorWindow,
                         public IMonsterScene {
 public:
  TMainWorld();
  ~TMainWorld() override;
  TMainWorld(const TMainWorld&) = delete;
  TMainWorld& operator=(const TMainWorld&) = delete;

  // Window services that live in the dialog forms; each is left undone
  // while it is empty.
  std::function<void(bool)> BottomBarVisible;
  std::function<void(bool)> AttributeMarkVisible;
  std::function<void()> HideChat;
  // The refused move undone; the automatic-play walk stopped.
  std::function<void()> UndoMove;
  std::function<void()> StopAutoPlayWalk;
  // A new map was entered: the mini map, when it is on, asks for it.
  std::function<void()> MiniMapRefresh;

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

  // IMonsterScene
  bool NewFlyObject(TActor* Owner, int X, int Y, int TargetX, int TargetY, int32_t TargetId, int Kind,
                    const TFlyLook& Look) override;
  bool NewMonsterMagic(TActor* Owner, int MagicId, int EffectNumber, int X, int Y, int TargetX, int TargetY,
                       int32_t TargetId, uint8_t EffectType, bool Loop, int Extra) override;
  void AddDirBolt(TActor* Owner, const TDirBolt& Bolt) override;
  void AddNormalDrawEffect(int X, int Y, const std::string& Library, int FirstImage, int Frames, int FrameTime,
                           bool Blend) override;
  void AddObjectEffect(TActor* Owner, const std::string& Library, int FirstImage, int Frames, int FrameTime,
                       bool Blend) override;
  void AddGroundEvent(int32_t EventId, int X, int Y, int Kind, int Dir) override;

 private:
  TPlaySceneRouter router_;
  std::unique_ptr<TDXTexture> barOverlay_;
  bool deviceReady_ = false;
};
