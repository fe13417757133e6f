#pragma once

// The human actor: the player, the hero and other players, drawn from up to
// six layers (body, hair, weapons, dress effect, mount or stall sign).

#include <array>
#include <cstdint>
#include <vector>

#include "client/world/action_table.h"
#include "client/world/actor.h"

// The human motion table: 0 stand and turn, 1 walk and back step, 2 run,
// 3 and 4 the two dash frame sets, 5 war pose, 6 attack, 7 war hit, 8 big
// hit, 9 unused, 10 cast, 11 butcher, 12 struck, 13 die.
using THumActionTable = std::array<TActionRecord, 14>;

// Table 2 for job 3, else table 1.
void GetHumActionTable(int Job, THumActionTable& Table);

// 1 when the weapon is drawn after the body and hair at that frame (0..599)
// and sex, else 0.
uint8_t WeaponDrawnAfter(int Frame, int Sex);

// The picture of a frame of an appearance in the human libraries, with its
// draw offsets (the sex argument is not used).
class TDXTexture;
TDXTexture* GetHumImage(int Appearance, int Sex, int Frame, int& PX, int& PY);
TDXTexture* GetHumEffectImage(int Appearance, int Sex, int Frame, int& PX, int& PY);
TDXTexture* GetWeaponImage(int Appearance, int Sex, int Frame, int& PX, int& PY);
TDXTexture* GetWeaponLeftImage(int Appearance, int Sex, int Frame, int& PX, int& PY);
TDXTexture* GetWeaponRightImage(int Appearance, int Sex, int Frame, int& PX, int& PY);

class THumActor : public TActor {
 public:
  THumActor();
  ~THumActor() override;

  TDXTexture* HairTexture = nullptr;
  TDXTexture* WeaponTexture = nullptr;
  TDXTexture* Weapon2Texture = nullptr;
  TDXTexture* EffectTexture = nullptr;
  TDXTexture* MountTexture = nullptr;
  bool OverlayAnim = false;
  int32_t OverlayCounter = 0;
  int32_t StruckMarkCounter = 0;
  int32_t StruckMarkWord = 0;
  uint32_t StruckMarkTick = 0;
  int32_t LastLoadedFrame = 0;
  uint32_t OverlayTick = 0;
  int32_t MountEffectCounter = 0;
  uint32_t MountEffectTick = 0;
  uint32_t MountEffectEnd = 0;
  bool MountEffectOn = false;
  int32_t DressEffectCounter = 0;
  uint32_t DressEffectTick = 0;
  uint32_t HumFrameTime = 150;
  bool CustomCastPending = false;
  bool AuraMark = false;
  std::vector<int32_t> Servants;
  // The animation tick that paces AnimCounter, StruckMarkCounter and the
  // overlay animation.
  uint32_t AnimTick = 0;
  // The state animation of State bit 29: when the bit was last seen, the
  // time of its last step, and whether it runs.
  uint32_t StateAnimBitTick = 0;
  uint32_t StateAnimStepTick = 0;
  bool StateAnimActive = false;

  void CalcActorFrame() override;
  void ResetToIdle() override;
  int GetIdleFrame(bool WarPose) override;
  void Run() override;
  void OnFrame(int FrameOffset) override;
  int GetLightLevel() override;
  void LoadSurface() override;
  void DrawChr(TDXTexture* Surface, int X, int Y, bool Blend, bool MainPass) override;

  void StartOverlayAnim();
  void DrawWeaponEffectLayer(TDXTexture* Surface, int X, int Y, int Frame);
  void DrawMountEffect(TDXTexture* Surface, int X, int Y);

 private:
  // The dress effect picture of the current frame; nullptr when none.
  TDXTexture* DressEffectImage(bool FromResetToIdle);
  void StartCast(const THumActionTable& Table);
  void DrawWeapons(TDXTexture* Surface, int X, int Y, bool Blend);
  void DrawDressEffect(TDXTexture* Surface, int X, int Y, bool Blend, bool MainPass, uint8_t Tint);
  void DrawCastEffects(TDXTexture* Surface, int X, int Y);
  void DrawHumanMarks(TDXTexture* Surface, int X, int Y);
};
