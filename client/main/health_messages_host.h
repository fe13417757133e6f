#pragma once

#include <cstdint>

// What the health and server-button messages ask of the main window beyond
// the dispatcher's host. Every call has a default that does nothing, so a
// host implements only what it has.
class IHealthMsgHost {
 public:
  virtual ~IHealthMsgHost() = default;
  // TPlayScene.StartShake.
  virtual void StartShake(int32_t /*Cycles*/) {}
  // The assistant's screen-shake switch.
  virtual bool ScreenShakeSwitchOn() { return false; }
  // The player was hit: LastStruckTick := now.
  virtual void StampStruckTick() {}
};

// The main window's side: the play scene shakes. The assistant's switch and
// the combat tick are not built yet (switch off, no stamp).
class TMainHealthMsgHost final : public IHealthMsgHost {
 public:
  void StartShake(int32_t Cycles) override;
};
