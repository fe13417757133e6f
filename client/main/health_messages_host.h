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

// The main window's side: the play scene shakes, the assistant's switch is
// read and the combat tick is stamped.
class TMainHealthMsgHost final : public IHealthMsgHost {
 public:
  void StartShake(int32_t Cycles) override;
  bool ScreenShakeSwitchOn() override;
  void StampStruckTick() override;
};
