#pragma once
// The look of an actor and the turn message that shows it, as the demo
// gates send them.

#include <cstdint>
#include <string>

#include "shared/message_codec.h"
#include "tests/support/gate_script.h"

namespace test_support {

#pragma pack(push, 1)
struct Feature {
  int32_t Look;
  int32_t Kind;
  uint8_t Extra;
};
struct ActorDescriptor {
  uint32_t Status;
  Feature Look;
  uint8_t Reserved[3];
};
#pragma pack(pop)
static_assert(sizeof(Feature) == 9 && sizeof(ActorDescriptor) == 16);

// Look: low word dress (appearance of non-humans), high word weapon; Kind:
// byte 0 race, byte 2 hair, byte 3 job.
inline Feature MakeFeature(int race, int dress, int weapon, int hair, int job) {
  return Feature{static_cast<int32_t>((weapon << 16) | dress), static_cast<int32_t>(race | (hair << 16) | (job << 24)),
                 0};
}

// A demo character's look: dressed (dress 2, or 3 for a woman) with sword 1,
// the hair listed (the demo world draws hair 1 and 2) and the job.
inline Feature DemoCharacterLook(int sex, int hair, int job) {
  return MakeFeature(0, 2 + (sex & 1), 1, hair == 2 ? 2 : 1, job);
}

// The first demo character's look: a warrior.
inline Feature DemoPlayerLook() { return DemoCharacterLook(0, 1, 0); }

// Appearance, actor and name tail (name "/" colour) as the turn message carries them.
inline ServerMessage ActorAppears(int32_t id, int x, int y, int dir, const Feature& look, const std::string& name_tail) {
  constexpr uint16_t SC_ACTOR_TURN = 10;
  ActorDescriptor d{};
  d.Look = look;
  return RawMsg(SC_ACTOR_TURN, EncodeBuffer(&d, sizeof d) + EncodeString(name_tail), id, static_cast<uint16_t>(x),
                static_cast<uint16_t>(y), static_cast<uint16_t>(dir));
}

}  // namespace test_support
