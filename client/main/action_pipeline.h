#pragma once

// The player's action pipeline: the one-step move request, the timing gates
// of moves, hits and casts, the special hits the server arms, and the values
// a cast reads from a skill record.

#include <array>
#include <cstdint>

#include "client/state/skill_entry.h"

class TActor;

// The one-step move request: MoveTargetX -1 means none. ProcessPlayerAction
// clears it after every look, so whoever wants to keep moving sets it again.
extern int32_t MoveTargetX;
extern int32_t MoveTargetY;
extern uint8_t MoveRun;  // 0 walk, 1 run

// Casting.
extern int32_t MagicDelayExtra;
extern uint32_t LastSpellTick;
extern TActor* LockedMagicTarget;
// Starts of the 60 s cool-downs of magics 79, 96, 97, 98 and 99.
extern std::array<uint32_t, 5> MagicCooldownStart;

// Stamps of the pipeline and of combat.
extern uint32_t LastStepTick;         // a walk, run or mounted run queued
extern uint32_t LastAttackTick;       // a hit queued
extern uint32_t LastAttackTryTick;    // a hit tried (queued or refused by the gates)
extern uint32_t LastSpellAttackTick;  // an attacking spell cast
extern uint32_t LastStruckTick;       // the player struck

// Where the open NPC dialog was opened (-1: none); moving 8 cells away closes it.
extern int32_t NpcDialogOriginX;
extern int32_t NpcDialogOriginY;

// The values above as at program start: no move request, no ticks stamped
// (each main window starts with them).
void ResetActionPipeline();

// Indexes into SpecialHitArmed, in the order of the server's keywords.
enum TSpecialHit : int {
  shPWR = 0, shPWR1, shPWR2, shPWR3,
  shLNG, shLNG1, shLNG2, shLNG3,
  shWID, shWID1, shWID2, shWID3,
  shCSY, shCSY1, shCSY2, shCSY3,
  shCRS, shTWN, shQTWN, shCID,
  shCHLKU, shCHLKU1, shCHLKU2, shCHLKU3, shQHCHLKU,
  shFIR, shFIR1, shFIR2, shFIR3, sh4FIR,
  shDAILY, shDAILY1, shDAILY2, shDAILY3,
  shDRAGON, shDRAGON1, shDRAGON2, shDRAGON3,
  shCount
};
static_assert(shCount == 38);

// One armed hit: its flag, the action code it queues, the MP it needs next
// to a target (0: none) and whether queuing it clears the flag.
struct TSpecialHitRow {
  TSpecialHit Flag;
  uint16_t Code;
  uint8_t MinMp;
  bool OneShot;
};
extern const TSpecialHitRow kSpecialHits[shCount];

// The player's hit interval in ms from the server's base, the attack speed
// and the server's speed percentage (never below 0).
int32_t HitInterval(int32_t Base, int8_t AttackSpeed, uint8_t Percent);
// Interval - Round(Percent x Interval / 100) when Percent > 0, never below 0.
int32_t ApplySpeedPercent(int32_t Interval, uint8_t Percent);

// Values of a skill record that the cast reads from the record's bytes the
// skill list leaves free: effect type at byte 28 (0: a self magic), spell
// cost at 29, extra cost at 30, the cast delay (ms, 32-bit) at 56 and the
// 16-bit effect value at 26..27.
uint8_t SkillEffectType(const TSkillEntry& Skill);
int32_t SkillSpellCost(const TSkillEntry& Skill);
int32_t SkillDelay(const TSkillEntry& Skill);
uint16_t SkillEffectValue(const TSkillEntry& Skill);
// Writes the same values into a record (the demo server and tests).
void SetSkillCastValues(TSkillEntry& Skill, uint8_t EffectType, uint8_t Cost, uint8_t ExtraCost, int32_t Delay);
