#pragma once

// An assistant host for drawing tests: a player named "勇士" who knows every
// magic, no hero, and no messages sent.

#include <string>

#include "client/windows/features/assistant_window.h"

struct QuietAssistantHost : IAssistantHost {
  std::string CharName() override { return "勇士"; }
  bool PlayerExists() override { return true; }
  bool KnowsMagic(int32_t) override { return true; }
  int32_t HeroJob() override { return -1; }
  bool HeroButtonShown() override { return true; }
  void SendAllowGroup(bool) override {}
  void SendHeroHalfMoon(int32_t) override {}
  void SendHeroAutoDefence(int32_t) override {}
  void ToggleAssistant() override {}
  void SoundSwitched() override {}
  uint16_t ActionShortcut(int32_t) override { return 0; }
  void SetActionShortcut(int32_t, uint16_t) override {}
  void SetActionsEnabled(bool) override {}
};
