#pragma once

// The NPC actor (race 50): built-in appearances from the Npc libraries and
// custom appearances (10000 and above) from their definition files.

#include <cstddef>
#include <cstdint>

#include "client/state/short_string.h"
#include "client/world/actor.h"

#pragma pack(push, 1)
// One animation of a custom NPC direction; a library name that is empty or
// "(空)" leaves the animation undefined.
struct TCustomNpcAnim {
  int32_t Start;
  uint16_t Frames;
  uint16_t FrameTime;
  TShortString<63> Library;
};

struct TCustomNpcDir {
  TCustomNpcAnim Stand;
  TCustomNpcAnim StandEffect;
  TCustomNpcAnim Attack;
  TCustomNpcAnim AttackEffect;
};

// The definition file of a custom NPC appearance.
struct TCustomNpcDef {
  uint8_t Unread[83];
  uint8_t StandAdditive;  // 1: additive, else plain with transparency
  uint8_t StandEffectAdditive;
  uint8_t AttackAdditive;
  uint8_t AttackEffectAdditive;
  uint8_t DirEnabled[8];
  TCustomNpcDir Dirs[8];
};
#pragma pack(pop)
static_assert(sizeof(TCustomNpcAnim) == 72);
static_assert(sizeof(TCustomNpcDir) == 288);
static_assert(sizeof(TCustomNpcDef) == 2399);
static_assert(offsetof(TCustomNpcDef, StandAdditive) == 83);
static_assert(offsetof(TCustomNpcDef, DirEnabled) == 87);
static_assert(offsetof(TCustomNpcDef, Dirs) == 95);
static_assert(offsetof(TCustomNpcDir, Attack) == 144);
static_assert(offsetof(TCustomNpcAnim, Library) == 8);

// The animation's library name, or empty when it is not defined.
std::string CustomNpcLibraryName(const TCustomNpcAnim& Anim);
// A copy of the definition of an appearance, its library length bytes
// clamped; false when there is none.
bool LoadCustomNpcDef(uint16_t Appearance, TCustomNpcDef& Def);

// First picture of a built-in appearance in Npc or Npc2.
int GetNpcImageBase(uint16_t Appearance);
// The first defined direction from Dir on (wrapping 7 to 0), -1 when none.
int NextCustomNpcDir(const TCustomNpcDef& Def, uint8_t Dir);

class TNpcActor : public TActor {
 public:
  TNpcActor();
  ~TNpcActor() override;

  int32_t EffectPX = 0, EffectPY = 0;
  bool TimedEffect = false;
  bool CustomAttack = false;
  uint32_t TimedEffectEnd = 0;
  TDXTexture* EffectTexture = nullptr;

  void CalcActorFrame() override;
  int GetIdleFrame(bool WarPose) override;
  void Run() override;
  void LoadSurface() override;
  void DrawChr(TDXTexture* Surface, int X, int Y, bool Blend, bool MainPass) override;
  void DrawEff(TDXTexture* Surface, int X, int Y) override;

 private:
  bool IsCustom() const { return Appearance >= 10000; }
  // The definition and its direction block for the current Dir (stored back
  // into Dir); nullptr without a definition or a defined direction.
  const TCustomNpcDir* CustomDir(TCustomNpcDef& Def);
  void StartEffect(int Start, int Frames, uint32_t FrameTime);
};
