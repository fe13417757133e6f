#pragma once

// The custom monster (race 168): frames, libraries, attached animations,
// its bolt and its sounds come from the definition file of its appearance.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "client/state/short_string.h"
#include "client/world/actor.h"

#pragma pack(push, 1)
struct TCustomActionBlock {
  int32_t Start;
  uint16_t Frames;
  uint16_t Skip;
  uint16_t FrameTime;
  uint8_t PerDirection;
  TShortString<63> BodyLibrary;
  int32_t LayerStart;  // below 0: no effect layer
  TShortString<63> LayerLibrary;
};

// What the variant of action 23 launches: an animation on the monster at
// the start, a bolt and an animation on the target at the fifth frame.
struct TCustomLaunchBlock {
  int32_t SelfAnimStart;
  uint16_t SelfAnimLast;
  uint8_t SelfAnimMode;
  uint8_t Unread7;
  uint16_t SelfAnimFrameTime;
  TShortString<63> SelfAnimLibrary;
  uint8_t SelfAnimLayer;
  int32_t BoltStart;
  uint16_t BoltFrames;
  uint16_t BoltSkip;
  uint16_t BoltExtra;
  uint8_t Unread85;
  TShortString<63> BoltLibrary;
  uint8_t BoltFullDirections;
  uint8_t BoltBlend;
  int32_t ExplosionStart;
  uint16_t ExplosionFrames;
  uint16_t BoltFrameTime;
  uint8_t Unread160;
  uint8_t ExplosionBlend;
  int32_t TargetAnimStart;
  uint16_t TargetAnimLast;
  uint8_t TargetAnimMode;
  uint8_t Unread169;
  uint16_t TargetAnimFrameTime;
  TShortString<63> TargetAnimLibrary;
  uint8_t TargetAnimLayer;
};

struct TCustomMonsterDef {
  TCustomActionBlock Actions[13];
  TCustomLaunchBlock Launches[6];
  TShortString<20> Sounds[11];  // 0 idle voice, 7 struck, 8 die
  uint8_t Unread3512;
  uint8_t LayerBehind;
  uint8_t LayerBlend;
};
#pragma pack(pop)
static_assert(sizeof(TCustomActionBlock) == 143);
static_assert(offsetof(TCustomActionBlock, LayerStart) == 75);
static_assert(sizeof(TCustomLaunchBlock) == 237);
static_assert(offsetof(TCustomLaunchBlock, BoltStart) == 75);
static_assert(offsetof(TCustomLaunchBlock, BoltLibrary) == 86);
static_assert(offsetof(TCustomLaunchBlock, ExplosionStart) == 152);
static_assert(offsetof(TCustomLaunchBlock, TargetAnimStart) == 162);
static_assert(offsetof(TCustomLaunchBlock, TargetAnimLibrary) == 172);
static_assert(sizeof(TCustomMonsterDef) == 3515);
static_assert(offsetof(TCustomMonsterDef, Launches) == 1859);
static_assert(offsetof(TCustomMonsterDef, Sounds) == 3281);
static_assert(offsetof(TCustomMonsterDef, LayerBehind) == 3513);

enum class TCustomDefState { Missing, Malformed, Good };

// The definition of an appearance, its text length bytes clamped. Malformed:
// a block whose image numbers run outside the int32 range.
TCustomDefState LoadCustomMonsterDef(uint16_t Appearance, TCustomMonsterDef& Def);

class TCustomMonster : public TActor {
 public:
  explicit TCustomMonster(uint16_t Appearance);

  std::unique_ptr<const TCustomMonsterDef> Def;  // nullptr without a file
  std::string BodyLib;
  std::string LayerLib;
  int32_t LayerIndex = -1;
  TDXTexture* LayerSurface = nullptr;
  int32_t LayerPX = 0, LayerPY = 0;
  int32_t PendingVariant = -1;

  void CalcActorFrame() override;
  int GetIdleFrame(bool WarPose) override;
  void Run() override;
  void PlayActionSound() override;
  void PlayFrameSound(int FrameOffset) override;
  void LoadSurface() override;
  void DrawChr(TDXTexture* Surface, int X, int Y, bool Blend, bool MainPass) override;

 private:
  // The frames, timing and libraries of an action block; with Adjacent the
  // directions' images lie next to each other (one image a direction).
  void TakeBlock(const TCustomActionBlock& B, bool Adjacent = false);
  void Launch(int Variant);
  void PlaySlot(int Slot);
};
