#pragma once

// The effect item list: per item, the animations drawn over it in the bag,
// in the character window and on the actor wearing it, read from
// ".\Notes\EffectItemList.txt" and looked up by item name or by a key made of
// the item's shape, the wearer's sex and a variant.

#include <cstdint>
#include <functional>
#include <string>

#include "client/engine/image_texture.h"
#include "client/state/item_record.h"

// One line of the list. Texts are cut to their capacities.
struct TEffectItem {
  static constexpr std::size_t kNameCapacity = 14;
  static constexpr std::size_t kLibCapacity = 63;
  static constexpr std::size_t kKeyCapacity = 11;
  std::string Name;
  int32_t BagStart = 0;
  int32_t BagFrames = 0;
  int32_t BagX = 0;
  int32_t BagY = 0;
  std::string BagLib;
  int32_t StateStart = 0;
  int32_t StateFrames = 0;
  int32_t StateX = 0;
  int32_t StateY = 0;
  std::string StateLib;
  int32_t ActorStart = -1;  // -1 in the empty record that stands for "not found"
  std::string ActorLib;     // a line of EffectResNames
  int32_t ActorFrames = 0;
  int32_t ActorDrawMode = 0;
  std::string Key;
  std::string AssassinActorLib;
};

// Animation state of one overlay, kept by its caller.
struct TEffectAnim {
  int32_t Frame = 0;
  uint32_t Tick = 0;
};

// The overlays of an actor's look; -1 means none. The ...Lib values are lines
// of EffectResNames.
struct TFeatureEffects {
  int32_t DressStart = -1;
  int32_t DressLib = -1;
  int32_t WeaponStart = -1;
  int32_t WeaponLib = -1;
  int32_t DressDrawMode = -1;
  int32_t WeaponDrawMode = -1;
  int32_t DressFrames = -1;
  int32_t WeaponFrames = -1;
  int32_t WeaponAssassinLib = -1;
};

// The key of two numbers: "A_B".
std::string EffectItemKey(int32_t A, int32_t B);

// Loads the list, replacing what was loaded; a missing file leaves it as it is.
void LoadEffectItemList();
// Empties both tables.
void ClearEffectItemList();

// Rec := a copy of the record of that name or key (the later line where two
// lines share one, ignoring case), else the empty record.
void FindEffectItemByName(const std::string& Name, TEffectItem& Rec);
void FindEffectItemByKey(const std::string& Key, TEffectItem& Rec);
// Key (Shape x 2 + Sex, V) with V 1 for kinds 5 and 6 and the item's Variant
// for kinds 10 and 11; other kinds give the empty record.
void FindItemEffect(const TGameItem& Item, int32_t Sex, TEffectItem& Rec);
// Key (Shape x 2 + Sex, Variant) for any kind.
void FindItemEffectVariant(const TGameItem& Item, int32_t Sex, int32_t Variant, TEffectItem& Rec);

// Advances a character-window animation of `frames` frames: one frame when
// more than 149 ms passed since Anim.Tick, wrapping to 0 after the last.
void StepItemEffectAnim(TEffectAnim& Anim, int32_t frames);

// Draws a library picture additively at (X, Y) on the caller's surface.
using TAdditiveDraw = std::function<void(IImageTexture* Texture, int32_t X, int32_t Y)>;
// Steps the item's character-window animation (FindItemEffect) and draws its
// current picture of StateLib at (X, Y) moved by the picture's offsets and
// StateX, StateY. False when the item has no such animation or its library
// or picture is missing.
bool DrawItemEffect(const TAdditiveDraw& Draw, int32_t X, int32_t Y, const TGameItem& Item, TEffectAnim& Anim,
                    uint8_t Sex);
// The same through FindItemEffectVariant.
bool DrawItemEffectVariant(const TAdditiveDraw& Draw, int32_t X, int32_t Y, const TGameItem& Item, TEffectAnim& Anim,
                           uint8_t Sex, int32_t Variant);

// Fills Fx for an actor's look; FramesPerLook is 888 for the assassin figure
// set (which also takes the draw modes and the second weapon library), 600
// for the others.
void GetFeatureEffects(TFeatureEffects& Fx, int32_t Weapon, int32_t Dress, int32_t DressVariant,
                       int32_t WeaponVariant, int32_t FramesPerLook);
