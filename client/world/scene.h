#pragma once

// The base of the scenes: exactly one is current at a time (the screen
// overlay holds it); each is one global instance created at start.

#include <cstdint>

class TDXTexture;

// Scene types: which global instance a scene is. 2, 4 and 5 do not exist.
inline constexpr uint8_t kSceneIntro = 0;
inline constexpr uint8_t kSceneLogin = 1;
inline constexpr uint8_t kSceneSelectChr = 3;
inline constexpr uint8_t kSceneNotice = 6;
inline constexpr uint8_t kScenePlay = 7;

class TScene {
 public:
  // The type only says which instance this is; it is not kept.
  explicit TScene(uint8_t /*SceneType*/) {}
  virtual ~TScene() = default;
  TScene(const TScene&) = delete;
  TScene& operator=(const TScene&) = delete;

  // Screen-size render targets: made after the device exists or the window
  // was resized, dropped before a resize or when the device goes.
  virtual void RestoreResources() {}
  virtual void ReleaseResources() {}
  // Per-entry work when the scene becomes current, undone when it stops.
  virtual void EnterScene() {}
  virtual void LeaveScene() {}
  // Input hooks nobody calls (input reaches the scenes' windows through the
  // widget manager); kept so the overridable set stays whole.
  virtual void KeyPressHook(int32_t /*Key*/, int32_t /*Shift*/) {}
  virtual void KeyDownHook(int32_t /*Key*/, int32_t /*Shift*/) {}
  virtual void MouseMoveHook(int32_t /*Shift*/, int32_t /*X*/, int32_t /*Y*/) {}
  virtual void MouseDownHook(int32_t /*Button*/, int32_t /*Shift*/, int32_t /*X*/, int32_t /*Y*/) {}
  // Draws everything the scene owns on Surface, once per drawn frame.
  virtual void PaintScene(TDXTexture* /*Surface*/) {}
};
