#pragma once

// The main window's twelve actions (their shortcuts are assigned by the
// assistant window) and the game keys of the keyboard handler.

#include <cstdint>

enum class THotKeyAction : uint8_t {
  ActCallHeroKey,
  ActHeroAttackTargetKey,
  ActHeroGotethKey,
  ActHeroStateKey,
  ActHeroGuardKey,
  ActAttackModeKey,
  ActMinMapKey,
  ActShieldKey,
  ActHeroGroupKey,
  ActHorseKey,
  ActPetDeathKey,
  ActPetLockKey,
};
inline constexpr int kHotKeyActionCount = 12;

// What a game key does.
enum class TGameKeyEffect : uint8_t {
  MiniMap,          // Tab
  Rest,             // Ctrl+A: "@Rest"
  GroupAdd,         // Alt+A, Alt+W: the actor under the mouse into the group
  Shop,             // Ctrl+B
  HeroAttackMode,   // D
  HeroState,        // Ctrl+E
  GroupRemove,      // Alt+E
  PetDeath,         // F
  Horse,            // G: "@下马" / "@骑马"
  AttackMode,       // Ctrl+H: "@AttackMode"
  HeroGuard,        // Ctrl+Q
  ExitGame,         // Alt+Q
  ArrangeBag,       // Alt+R
  HeroJointSkill,   // Ctrl+S
  BlackList,        // Alt+S
  HeroTarget,       // Ctrl+W
  Logout,           // Alt+X
  StopAutoPlay,     // Ctrl+Z
  BagWindow,        // F9
  StateWindow,      // F10
  StateWindowPage3, // F11
  Assistant,        // F12
  Pickup,           // the key left of 1
};

// Which modifier a row needs: any state, Ctrl held, Alt held.
enum class TKeyModifier : uint8_t { Any, Ctrl, Alt };

struct TGameKeyRow {
  uint16_t Key;
  TKeyModifier Modifier;
  TGameKeyEffect Effect;
};

inline constexpr TGameKeyRow kGameKeys[] = {
    {9, TKeyModifier::Any, TGameKeyEffect::MiniMap},
    {'A', TKeyModifier::Ctrl, TGameKeyEffect::Rest},
    {'A', TKeyModifier::Alt, TGameKeyEffect::GroupAdd},
    {'B', TKeyModifier::Ctrl, TGameKeyEffect::Shop},
    {'D', TKeyModifier::Any, TGameKeyEffect::HeroAttackMode},
    {'E', TKeyModifier::Ctrl, TGameKeyEffect::HeroState},
    {'E', TKeyModifier::Alt, TGameKeyEffect::GroupRemove},
    {'F', TKeyModifier::Any, TGameKeyEffect::PetDeath},
    {'G', TKeyModifier::Any, TGameKeyEffect::Horse},
    {'H', TKeyModifier::Ctrl, TGameKeyEffect::AttackMode},
    {'Q', TKeyModifier::Ctrl, TGameKeyEffect::HeroGuard},
    {'Q', TKeyModifier::Alt, TGameKeyEffect::ExitGame},
    {'R', TKeyModifier::Alt, TGameKeyEffect::ArrangeBag},
    {'S', TKeyModifier::Ctrl, TGameKeyEffect::HeroJointSkill},
    {'S', TKeyModifier::Alt, TGameKeyEffect::BlackList},
    {'W', TKeyModifier::Ctrl, TGameKeyEffect::HeroTarget},
    {'W', TKeyModifier::Alt, TGameKeyEffect::GroupAdd},
    {'X', TKeyModifier::Alt, TGameKeyEffect::Logout},
    {'Z', TKeyModifier::Ctrl, TGameKeyEffect::StopAutoPlay},
    {120, TKeyModifier::Any, TGameKeyEffect::BagWindow},
    {121, TKeyModifier::Any, TGameKeyEffect::StateWindow},
    {122, TKeyModifier::Any, TGameKeyEffect::StateWindowPage3},
    {123, TKeyModifier::Any, TGameKeyEffect::Assistant},
    {192, TKeyModifier::Any, TGameKeyEffect::Pickup},
};
