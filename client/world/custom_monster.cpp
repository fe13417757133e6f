// The custom monster: every frame range, library and launch from the
// definition file of its appearance.

#include "client/world/custom_monster.h"

#include <climits>
#include <exception>

#include "client/engine/debug_out.h"
#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/sound_list.h"
#include "client/state/data_loaders.h"
#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/state/map_geometry.h"
#include "client/state/record_bytes.h"
#include "client/world/actor_host.h"
#include "client/world/monster_common.h"
#include "client/world/monster_host.h"
#include "platform/fs/fs.h"
#include "shared/delphi/random.h"
#include "shared/delphi/ticks.h"

namespace {


// The library name that stands for the appearance's own library.
constexpr const char* kAppearanceLibrary = "根据Appr计算";

bool IsAppearanceLibrary(const std::string& Name) { return Name.empty() || Name == kAppearanceLibrary; }

// Image numbers are a start plus at most 8 x (frames + skip) of 16-bit
// values: a start this close to the int32 limit would run past it.
constexpr int64_t kStartLimit = INT32_MAX - (int64_t{1} << 21);
// The longest run is 8 x (65535 + 65535) = 1048560 images, which stays under the 2097152 kept free
// below INT32_MAX. A start of -1, which marks an absent part, passes.
bool StartFits(int32_t Start) { return Start <= kStartLimit && Start >= -kStartLimit; }

}  // namespace

// Looks the record up by the number as decimal text, so appearance 300 asks for "300". Missing
// leaves Def untouched, while Malformed leaves it filled with the rejected data, so a caller has
// to test the result before reading Def.
TCustomDefState LoadCustomMonsterDef(uint16_t Appearance, TCustomMonsterDef& Def) {
  const TCustomMonsterData* data = FindCustomMonster(std::to_string(Appearance));
  if (!data) return TCustomDefState::Missing;
  CopyRecordFromBytes(Def, data->data(), data->size());
  bool good = true;
  // The clamps stand apart from the range check, so they run for every block even after good has
  // turned false.
  for (TCustomActionBlock& b : Def.Actions) {
    b.BodyLibrary.ClampLength();
    b.LayerLibrary.ClampLength();
    good = good && StartFits(b.Start) && StartFits(b.LayerStart);
  }
  for (TCustomLaunchBlock& l : Def.Launches) {
    l.SelfAnimLibrary.ClampLength();
    l.BoltLibrary.ClampLength();
    l.TargetAnimLibrary.ClampLength();
    good = good && StartFits(l.SelfAnimStart) && StartFits(l.BoltStart) && StartFits(l.ExplosionStart) &&
           StartFits(l.TargetAnimStart);
  }
  for (auto& s : Def.Sounds) s.ClampLength();
  return good ? TCustomDefState::Good : TCustomDefState::Malformed;
}

// Keeps the definition when it is Good. Missing and Malformed both leave Def null; the methods
// that read it test for that, and Launch relies on the test in Run.
TCustomMonster::TCustomMonster(uint16_t Appearance_) {
  auto def = std::make_unique<TCustomMonsterDef>();
  if (LoadCustomMonsterDef(Appearance_, *def) == TCustomDefState::Good) Def = std::move(def);
}

// Direction ranges stand Frames + Skip apart. With Start 100, Frames 6, Skip 4 and Dir 3, d is 30
// and the range is 130 to 135. Adjacent replaces that distance by 1.
void TCustomMonster::TakeBlock(const TCustomActionBlock& B, bool Adjacent) {
  const int d = B.PerDirection ? (Adjacent ? 1 : B.Frames + B.Skip) * Dir : 0;
  StartFrame = B.Start + d;
  EndFrame = StartFrame + B.Frames - 1;
  FrameTime = B.FrameTime;
  FrameTick = plat::clock::GetTickCount();
  BodyLib = B.BodyLibrary.Str();
  LayerLib = B.LayerLibrary.Str();
  // The layer moves by the same d as the body, so both libraries need the same direction layout. A
  // negative LayerStart leaves the old index, which is why CalcActorFrame resets it first.
  if (B.LayerStart >= 0) LayerIndex = B.LayerStart + d;
}

namespace {

// The library a definition names; FromAppearance tells it is the
// appearance's own.
THGImages* DefLibrary(const std::string& Name, uint16_t Appearance, bool& FromAppearance) {
  // Depends on the name alone and is set even if the lookup gives null, which the callers test
  // for.
  FromAppearance = IsAppearanceLibrary(Name);
  return FromAppearance ? GetMonsterLibrary(Appearance) : LibraryByName(Name);
}

// Starts an attached animation on A from a launch block's fields.
void StartAttached(TActor& A, THGImages* Lib, bool FromAppearance, uint8_t Layer, int32_t First, uint16_t Last,
                   uint16_t FrameTime, uint8_t Mode) {
  // A null Lib is stored and the start ends there, leaving the other attachment fields as they
  // were.
  A.AttachLibrary = Lib;
  if (!Lib) return;
  // The layer number is read the opposite way for the two sources: 1 means front with the
  // appearance's own library, 0 means front with a named one.
  A.AttachFront = FromAppearance ? Layer == 1 : Layer == 0;
  A.AttachActive = true;
  A.AttachFirst = First;
  A.AttachLast = Last;
  A.AttachFrameTime = FrameTime;
  A.AttachTick = plat::clock::GetTickCount();
  A.AttachCounter = 0;
  A.AttachMode = Mode;
}

}  // namespace

void TCustomMonster::CalcActorFrame() {
  LayerSurface = nullptr;
  CurrentFrame = -1;
  Casting = false;
  if (!Def) return;
  // LoadSurface adds this base to image numbers of the appearance's own library, so it has to be
  // set before pictures are fetched.
  BodyOffset = GetMonsterImageBase(Appearance);
  LayerIndex = -1;
  const TCustomMonsterDef& def = *Def;
  switch (CurrentAction) {
    case 6: case 7: case 9: case 11:
      TakeBlock(def.Actions[1]);
      MoveSteps = 1;
      MoveCount = 0;
      // Action 9 keeps the frames of Dir but shifts the opposite way, so the monster moves
      // backwards while facing ahead.
      CalcMoveShift(CurrentAction == 9 ? ReverseDirection(Dir) : Dir, 1, 0, EndFrame - StartFrame + 1);
      break;
    case 10:
      TakeBlock(def.Actions[0]);
      IdleFrames = def.Actions[0].Frames;
      CalcMoveShift(Dir, 0, 0, 1);
      break;
    case 14:
      TakeBlock(def.Actions[2]);
      AttackTick = plat::clock::GetTickCount();
      CalcMoveShift(Dir, 0, 0, 1);
      break;
    case 23: {
      const int v = EffectNumber;
      // Launches holds six variants, and their body blocks are Actions[2] to Actions[7], so
      // variant 0 shares its block with action 14. Another number leaves the previous range in
      // place.
      if (v < 0 || v > 5) break;
      TakeBlock(def.Actions[2 + v]);
      AttackTick = plat::clock::GetTickCount();
      CalcMoveShift(Dir, 0, 0, 1);
      const TCustomLaunchBlock& l = def.Launches[v];
      if (l.SelfAnimStart >= 0) {
        bool fromAppearance = false;
        THGImages* lib = DefLibrary(l.SelfAnimLibrary.Str(), Appearance, fromAppearance);
        StartAttached(*this, lib, fromAppearance, l.SelfAnimLayer, l.SelfAnimStart, l.SelfAnimLast,
                      l.SelfAnimFrameTime, l.SelfAnimMode);
      }
      // The launch waits here until the Stepped hook in Run sees the fifth frame.
      if (l.BoltStart >= 0 || l.ExplosionStart >= 0 || l.TargetAnimStart >= 0) PendingVariant = v;
      break;
    }
    case 32:
      TakeBlock(def.Actions[8]);
      FrameTime = static_cast<uint32_t>(StruckFrameTime);
      CalcMoveShift(Dir, 0, 0, 1);
      break;
    case 33:
      TakeBlock(def.Actions[9]);
      // Action 35 plays this block in full, while 33 holds its last image: 200 to 209 shrinks to
      // 209 alone. TakeBlock must come first because it computes EndFrame.
      StartFrame = EndFrame;
      break;
    case 34:
      // The corpse images of the directions lie next to each other.
      TakeBlock(def.Actions[10], true);
      break;
    case 35:
      TakeBlock(def.Actions[9]);
      break;
    default:
      TActor::CalcActorFrame();
      break;
  }
}

// Besides returning the body image it sets the libraries and the layer index, so that LoadSurface
// fetches from the matching block. The war pose argument is ignored.
int TCustomMonster::GetIdleFrame(bool) {
  if (!Def) return 0;
  if (Dead) {
    const TCustomActionBlock& b = Def->Actions[10];
    BodyLib = b.BodyLibrary.Str();
    LayerLib = b.LayerLibrary.Str();
    const int d = b.PerDirection ? (b.Frames + b.Skip) * Dir : 0;
    // A dead monster shows the last image of its direction, a corpse the first image of the block.
    // With Start 500, Frames 10, Skip 0, PerDirection set and Dir 2, the body image below is 529
    // against 500.
    if (b.LayerStart >= 0) LayerIndex = Corpse ? b.LayerStart : b.LayerStart + b.Frames - 1 + d;
    return Corpse ? b.Start : b.Start + b.Frames - 1 + d;
  }
  const TCustomActionBlock& b = Def->Actions[0];
  BodyLib = b.BodyLibrary.Str();
  IdleFrames = b.Frames;
  const int n = IdleCounter < 0 || IdleCounter >= b.Frames ? 0 : IdleCounter;
  const int d = b.PerDirection ? (b.Frames + b.Skip) * Dir : 0;
  LayerLib = b.LayerLibrary.Str();
  if (b.LayerStart >= 0) LayerIndex = b.LayerStart + d + n;
  return b.Start + d + n;
}

void TCustomMonster::Run() {
  const int a = CurrentAction;
  if (a == 5 || a == 6 || a == 7 || a == 9 || a == 11 || a == 13) return;
  try {
    TMonsterStepHooks hooks;
    hooks.BeforeBody = [this] { StepEffectCounter(*this); };
    hooks.End = [this] { CurrentAction = 0; };
    hooks.Stepped = [this] {
      // Offset 4 is the fifth frame: a range from 130 launches at 134, so a launching block needs
      // at least five frames. Resetting PendingVariant afterwards keeps the launch from repeating.
      if (CurrentFrame - StartFrame != 4 || PendingVariant < 0) return;
      if (Def && PendingVariant <= 5) Launch(PendingVariant);
      PendingVariant = -1;
    };
    MonsterFrameStep(*this, true, hooks);
  } catch (...) {
    DebugOut("TCustomMonster.Run");
  }
}

void TCustomMonster::Launch(int Variant) {
  const TCustomLaunchBlock& l = Def->Launches[Variant];
  TActor* target = ActorScene ? ActorScene->FindActor(TargetId) : nullptr;
  // The explosion travels with the bolt, so a block with an ExplosionStart but no BoltStart shows
  // none.
  if (l.BoltStart >= 0) {
    bool fromAppearance = false;
    THGImages* lib = DefLibrary(l.BoltLibrary.Str(), Appearance, fromAppearance);
    if (lib && target && MonsterScene) {
      TDirBolt bolt;
      ActorScene->CellToScreen(X, Y, bolt.StartX, bolt.StartY);
      ActorScene->CellToScreen(target->X, target->Y, bolt.TargetX, bolt.TargetY);
      bolt.EffectBase = l.BoltStart;
      bolt.Extra = l.BoltExtra;
      bolt.FrameCount = l.BoltFrames;
      bolt.FrameSkip = l.BoltSkip;
      bolt.FullDirections = l.BoltFullDirections != 0;
      bolt.BlendFlight = l.BoltBlend != 0;
      bolt.BlendExplosion = l.ExplosionBlend != 0;
      bolt.Target = target;
      bolt.ExplosionBase = l.ExplosionStart;
      bolt.FrameTime = l.BoltFrameTime;
      bolt.ExplosionFrames = l.ExplosionFrames;
      bolt.Images = lib;
      MonsterScene->AddDirBolt(this, bolt);
    }
  }
  // Looked up again so that the pointer is not carried across the AddDirBolt call.
  target = ActorScene ? ActorScene->FindActor(TargetId) : nullptr;
  if (target && l.TargetAnimStart >= 0) {
    bool fromAppearance = false;
    THGImages* lib = DefLibrary(l.TargetAnimLibrary.Str(), Appearance, fromAppearance);
    StartAttached(*target, lib, fromAppearance, l.TargetAnimLayer, l.TargetAnimStart, l.TargetAnimLast,
                  l.TargetAnimFrameTime, l.TargetAnimMode);
  }
}

void TCustomMonster::LoadSurface() {
  try {
    auto fetch = [&](const std::string& Lib, int Index, TDXTexture*& Out, int32_t& PX, int32_t& PY) {
      bool fromAppearance = false;
      THGImages* lib = DefLibrary(Lib, Appearance, fromAppearance);
      if (!lib) return;
      // Reverse mirrors the index inside the range: with 130 to 135, image 131 becomes 134.
      const int n = Reverse ? EndFrame - (Index - StartFrame) : Index;
      Out = AsDXTexture(GetLibImageXY(lib, fromAppearance ? BodyOffset + n : n, PX, PY));
    };
    fetch(BodyLib, CurrentFrame, Body, BodyPX, BodyPY);
    if (LayerIndex >= 0) fetch(LayerLib, LayerIndex, LayerSurface, LayerPX, LayerPY);
  } catch (const std::exception& e) {
    DebugOut(std::string("TCustomMonster.LoadSurface Code: ") + e.what());
  }
}

// Draws from back to front: rear attachment, body and layer in the order LayerBehind gives, front
// attachment, status marks. The step number goes into the log when something throws; 3 covers the
// first attachment, the body and the layer.
void TCustomMonster::DrawChr(TDXTexture* Surface, int X_, int Y_, bool Blend, bool) {
  int step = 1;
  try {
    if (!BeginMonsterDraw(*this) || !Def) return;
    step = 2;
    const uint8_t tint = GetStateTint();
    step = 3;
    DrawAttachedAnim(Surface, X_, false, Y_);
    auto layer = [&] {
      if (!LayerSurface) return;
      const int lx = X_ + LayerPX + ShiftX, ly = Y_ + LayerPY + ShiftY;
      if (Def->LayerBlend)
        DrawBlend(Surface, lx, ly, LayerSurface, true);
      else
        DrawImage(Surface, lx, ly, LayerSurface->GetClientRect(), LayerSurface, true);
    };
    auto body = [&] {
      if (Body) DrawBody(Surface, Body, X_ + BodyPX + ShiftX, Y_ + BodyPY + ShiftY, Blend, tint, false);
    };
    if (Def->LayerBehind) {
      layer();
      body();
    } else {
      body();
      layer();
    }
    step = 6;
    DrawAttachedAnim(Surface, X_, true, Y_);
    DrawStatusMarks(Surface, X_, Y_);
  } catch (...) {
    DebugOut("TMonActor.DrawChr:" + std::to_string(step));
  }
}

void TCustomMonster::PlaySlot(int Slot) {
  if (!Def) return;
  std::string name = Def->Sounds[Slot].Str();
  if (name.size() > 24) name.resize(24);
  // Names come from a data file: only plain names directly below wav.
  if (!name.empty() && plat::fs::IsSafeName(name)) MyPlaySound("wav\\" + name);
}

void TCustomMonster::PlayActionSound() {
  SelectSounds();
  // Rearms the idle voice, which PlayFrameSound then plays at most once until the next call here.
  FrameSoundPending = true;
  if (CurrentAction == 32) {
    if (StruckSound2 >= 0) PlaySoundByIndex(StruckSound2);
    if (StruckSound >= 0) PlaySoundByIndex(StruckSound);
    PlaySlot(7);
  } else if (CurrentAction == 35) {
    PlaySlot(8);
  }
}

void TCustomMonster::PlayFrameSound(int FrameOffset) {
  if (!FrameSoundPending || (CurrentAction != 10 && CurrentAction != 11) || FrameOffset != 1) return;
  // One chance in eight, as Random(8) gives 0 to 7. A failed roll leaves the flag set, so another
  // call at the same offset rolls again.
  if (Random(8) != 1) return;
  PlaySlot(0);
  FrameSoundPending = false;
}
