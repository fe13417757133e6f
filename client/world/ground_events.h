#pragma once

// Ground events: animated pictures the server places on map cells (burning
// ground, fire walls, clouds, portals). The one manager (global EventManager)
// owns them in list order and serves the play scene as its SceneEvents.

#include <cstdint>
#include <memory>
#include <vector>

#include "client/world/play_scene_effects.h"

class TDXTexture;

class TClEvent {
 public:
  TClEvent(int32_t Id, int32_t X, int32_t Y, int32_t Kind);
  virtual ~TClEvent() = default;

  int32_t X = 0;
  int32_t Y = 0;
  int32_t Param = 0;
  int32_t OffsetX = 0;
  int32_t OffsetY = 0;
  int32_t Kind = 0;
  int32_t Level = 0;
  int32_t ServerId = 0;
  TDXTexture* Texture = nullptr;
  bool Blend = false;
  uint32_t AnimTick = 0;
  uint32_t FrameTick = 0;
  uint32_t AnimCount = 0;
  uint32_t Frame = 0;
  int32_t HasLight = 0;

  // (X, Y) is the screen point of the event's cell.
  virtual void DrawEvent(TDXTexture* Surface, int X, int Y);
  virtual void DrawEventLight(TDXTexture* Surface, int X, int Y);
  // Picks this frame's picture.
  virtual void Run();
};

class TClEventManager final : public ISceneEvents {
 public:
  // Installs itself as SceneEvents; the destructor uninstalls it.
  TClEventManager();
  ~TClEventManager() override;

  std::vector<std::unique_ptr<TClEvent>> Events;

  void ClearEvents();
  // Takes Event; nullptr (Event freed) when its ServerId is listed already.
  TClEvent* AddEvent(std::unique_ptr<TClEvent> Event);
  void DelEventById(int32_t Id);
  TClEvent* GetEvent(int32_t X, int32_t Y, int32_t Kind);

  // ISceneEvents
  void Execute() override;
  int32_t Count() override { return static_cast<int32_t>(Events.size()); }
  void EventCell(int32_t Index, int32_t& X, int32_t& Y) override;
  void FreeEvent(int32_t Index) override;
  void RaiseEventLevel(int32_t X, int32_t Y, int32_t Kind) override;
  void DrawEvent(int32_t Index, TDXTexture* Surface, int X, int Y) override;
  bool EventHasLight(int32_t Index) override;
  void DrawEventLight(int32_t Index, TDXTexture* Surface, int X, int Y) override;

 private:
  TClEvent* At(int32_t Index) const;
};
extern std::unique_ptr<TClEventManager> EventManager;
