// Castle doors, fences, walls and flag poles.

#include "client/world/monster_castle.h"

#include <algorithm>
#include <array>

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/state/world_values.h"
#include "client/world/actor_host.h"
#include "client/world/map.h"
#include "client/world/monster_common.h"
#include "client/world/monster_host.h"
#include "client/world/play_scene.h"
#include "shared/delphi/ticks.h"

namespace {


// A cell as an offset from the structure's own (X, Y).
struct TCell {
  int8_t DX, DY;
};
// The door of appearance 904, and of every other appearance.
constexpr std::array<TCell, 9> kDoor904Cells = {{{0, 0}, {1, 0}, {2, 0}, {1, 1}, {-1, -1}, {0, -1}, {0, -2}, {0, -3}, {-1, -2}}};
// Contains the three kDoorFrameCells as well, so SetDoorCells has to block those again after
// freeing this list.
constexpr std::array<TCell, 9> kDoorCells = {{{0, 0}, {0, -1}, {0, -2}, {1, -1}, {1, -2}, {-1, -1}, {-1, 0}, {-1, 1}, {-2, 0}}};
// Cells an open door of the other appearances keeps blocked.
constexpr std::array<TCell, 3> kDoorFrameCells = {{{0, -2}, {1, -1}, {1, -2}}};

void Walkable(int X, int Y, bool W) {
  if (GameMap) GameMap->SetCellWalkable(X, Y, W);
}

// The map window moved to another block since Last; remembers the new one.
bool BlockChanged(int32_t& LastX, int32_t& LastY) {
  // A refill copies cells afresh from the whole map, and marks left of or above the window were
  // dropped when they were made. Doors and fences therefore mark their cells again whenever this
  // answers true.
  if (!GameMap || (GameMap->BlockX == LastX && GameMap->BlockY == LastY)) return false;
  LastX = GameMap->BlockX;
  LastY = GameMap->BlockY;
  return true;
}

// Flat range: the frames start at the record's Start whatever Dir is, because Dir is a state or
// damage look here and not a facing.
void Range(TActor& A, const TActionRecord& r) { SetMonsterRange(A, r, true); }

// Holds a single frame. Callers that pass the actor's own FrameTime leave its timing as it was.
void Still(TActor& A, int Frame, uint32_t FrameTime) {
  A.StartFrame = A.EndFrame = Frame;
  A.FrameTime = FrameTime;
  A.FrameTick = plat::clock::GetTickCount();
  A.IdleFrames = 0;
}

// Begins an action: no layer, no frame, the appearance's base and table.
const TRaceActionTable* Begin(TActor& A) {
  // When the table is null the callers return at once, with these fields already reset but the
  // frame range and the map cells untouched.
  A.UseEffect = false;
  A.CurrentFrame = -1;
  A.BodyOffset = GetMonsterImageBase(A.Appearance);
  A.ActionTable = GetRaceActionTable(A.Race, A.Appearance);
  return A.ActionTable;
}

// Ignores Dir, so every look ends in the same wreck: Start 80 with 10 frames gives 89.
int LastDie(const TRaceActionTable& t) { return t[6].Start + t[6].Frames - 1; }

// The breaking layer of doors and fences: an absolute image of the
// appearance's library.
void LoadBreakLayer(TActor& A, TDXTexture*& Out, int32_t& PX, int32_t& PY) {
  // The first frame of the range shows image 120, the fourth 123. Without UseEffect the old
  // texture stays in Out, which is why DrawChr tests the flag again.
  if (A.UseEffect)
    Out = AsDXTexture(GetLibImageXY(GetMonsterLibrary(A.Appearance), 120 + A.CurrentFrame - A.StartFrame, PX, PY));
}

void DrawLayer(TActor& A, TDXTexture* Surface, int X, int Y, TDXTexture* T, int PX, int PY) {
  if (T) DrawBlend(Surface, X + PX + A.ShiftX, Y + PY + A.ShiftY, T, true);
}

}  // namespace

TCastleDoor::TCastleDoor() {
  Dir = 0;
  EffectTexture = nullptr;
  DrawLevel = 1;
}

// State 1 blocks the whole list and state 2 frees it. State 0 frees it and then blocks the frame
// cells again: an open door at (50, 60) leaves (50, 60) free but (50, 58), (51, 59) and (51, 58)
// blocked. Appearance 904 has no frame cells, so its states 0 and 2 mark the map alike.
void TCastleDoor::SetDoorCells(uint8_t S) {
  const bool walk = S != 1;
  if (Appearance == 904) {
    for (const TCell& c : kDoor904Cells) Walkable(X + c.DX, Y + c.DY, walk);
    return;
  }
  for (const TCell& c : kDoorFrameCells) Walkable(X + c.DX, Y + c.DY, true);
  for (const TCell& c : kDoorCells) Walkable(X + c.DX, Y + c.DY, walk);
  if (S == 0)
    for (const TCell& c : kDoorFrameCells) Walkable(X + c.DX, Y + c.DY, false);
}

// Turns the current action into a frame range and keeps the map cells and the Open and Shown flags
// in step with it. Without an action table nothing is marked.
void TCastleDoor::CalcActorFrame() {
  const TRaceActionTable* t = Begin(*this);
  if (!t) return;
  Name = " ";
  switch (CurrentAction) {
    case 20:
      // The cells open as soon as the action starts, but Open and Shown change only in
      // OnActionEnd, after the opening frames.
      Range(*this, (*t)[2]);
      SetDoorCells(0);
      break;
    case 21:
      // Closing sets flags and cells at once, unlike opening.
      Range(*this, (*t)[3]);
      Open = false;
      Shown = true;
      SetDoorCells(1);
      break;
    case 32:
      // The frames depend on Dir here, and their time comes from record 0 instead of record 5. The
      // cells stay as they are.
      StartFrame = FirstFrame((*t)[5], Dir);
      EndFrame = StartFrame + (*t)[5].Frames - 1;
      FrameTime = (*t)[0].FrameTime;
      FrameTick = plat::clock::GetTickCount();
      CalcMoveShift(Dir, 0, 0, 1);
      break;
    case 33:
      Still(*this, LastDie(*t), FrameTime);
      SetDoorCells(2);
      break;
    case 35:
      // UseEffect, cleared by Begin, turns on the breaking layer that LoadSurface picks and
      // DrawChr blends over the body.
      Range(*this, (*t)[6]);
      CalcMoveShift(Dir, 0, 0, 1);
      UseEffect = true;
      SetDoorCells(2);
      break;
    default:
      // With no listed action, Dir carries the state: above 2 is an open door, held on the first
      // frame of the closing record; 0 to 2 are looks of a closed one.
      if (Dir > 2) {
        Still(*this, (*t)[3].Start, FrameTime);
        Open = true;
        Shown = false;
        SetDoorCells(0);
      } else {
        Still(*this, FirstFrame((*t)[0], Dir), (*t)[0].FrameTime);
        CalcMoveShift(Dir, 0, 0, 1);
        Open = false;
        Shown = true;
        SetDoorCells(1);
      }
      break;
  }
}

void TCastleDoor::OnActionEnd() {
  if (CurrentAction == 20) {
    Open = true;
    Shown = false;
  }
}

int TCastleDoor::GetIdleFrame(bool) {
  BodyOffset = GetMonsterImageBase(Appearance);
  const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
  if (!t) return 0;
  // Dead is tested before Open, so a door broken while open shows its wreck. DrawLevel is set
  // along the way: 2 for a broken or open door, 1 for a closed one.
  if (Dead) {
    DrawLevel = 2;
    return LastDie(*t);
  }
  if (Open) {
    DrawLevel = 2;
    return (*t)[3].Start;
  }
  DrawLevel = 1;
  return FirstFrame((*t)[0], Dir);
}

void TCastleDoor::Run() {
  // Marks the cells again after a window refill, with Dead again taking precedence over Open.
  if (BlockChanged(LastBlockX, LastBlockY)) SetDoorCells(Dead ? 2 : Open ? 0 : 1);
  TActor::Run();
}

void TCastleDoor::LoadSurface() {
  TActor::LoadSurface();
  LoadBreakLayer(*this, EffectTexture, EffectPX, EffectPY);
}

void TCastleDoor::DrawChr(TDXTexture* Surface, int X_, int Y_, bool Blend, bool MainPass) {
  TActor::DrawChr(Surface, X_, Y_, Blend, MainPass);
  if (UseEffect && !Blend) DrawLayer(*this, Surface, X_, Y_, EffectTexture, EffectPX, EffectPY);
}

// Only state 1 blocks. The cells above and below are marked; the fence's own cell is not touched
// here.
void TCastlefence::SetFenceCells(uint8_t S) {
  Walkable(X, Y - 1, S != 1);
  Walkable(X, Y + 1, S != 1);
}

void TCastlefence::CalcActorFrame() {
  const TRaceActionTable* t = Begin(*this);
  if (!t) return;
  Name = " ";
  switch (CurrentAction) {
    case 32: {
      int back = 0;
      // The image base decides how far before record 5's Start the struck frames begin: with base
      // 40 and a Start of 100 they begin at 68. Bases not listed use Start itself.
      switch (BodyOffset) {
        case 20: back = 8; break;
        case 30: back = 16; break;
        case 40: back = 32; break;
        case 50: back = 40; break;
        case 60: back = 48; break;
        case 70: back = 56; break;
        default: break;
      }
      StartFrame = (*t)[5].Start - back;
      EndFrame = StartFrame + (*t)[5].Frames - 1;
      FrameTime = (*t)[0].FrameTime;
      FrameTick = plat::clock::GetTickCount();
      CalcMoveShift(Dir, 0, 0, 1);
      SetFenceCells(1);
      break;
    }
    case 33:
      Still(*this, LastDie(*t), FrameTime);
      SetFenceCells(0);
      break;
    case 35:
      Range(*this, (*t)[6]);
      CalcMoveShift(Dir, 0, 0, 1);
      UseEffect = true;
      SetFenceCells(0);
      break;
    default:
      // Range leaves IdleFrames alone, so it is cleared separately here; Still does that by
      // itself.
      Range(*this, (*t)[0]);
      IdleFrames = 0;
      CalcMoveShift(Dir, 0, 0, 1);
      Shown = true;
      SetFenceCells(1);
      break;
  }
}

int TCastlefence::GetIdleFrame(bool) {
  BodyOffset = GetMonsterImageBase(Appearance);
  const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
  if (!t) return 0;
  return Dead ? LastDie(*t) : (*t)[0].Start;
}

void TCastlefence::Run() {
  if (BlockChanged(LastBlockX, LastBlockY)) SetFenceCells(Dead ? 0 : 1);
  TActor::Run();
}

void TCastlefence::LoadSurface() {
  TActor::LoadSurface();
  LoadBreakLayer(*this, EffectTexture, EffectPX, EffectPY);
}

void TCastlefence::DrawChr(TDXTexture* Surface, int X_, int Y_, bool Blend, bool MainPass) {
  TActor::DrawChr(Surface, X_, Y_, Blend, MainPass);
  if (UseEffect && !Blend) DrawLayer(*this, Surface, X_, Y_, EffectTexture, EffectPX, EffectPY);
}

// CellBlocked starts false, so the first Run of a standing wall blocks its cell.
TWallStructure::TWallStructure() {
  Dir = 0;
  EffectTexture = TopTexture = nullptr;
  CellBlocked = false;
}

void TWallStructure::CalcActorFrame() {
  const TRaceActionTable* t = Begin(*this);
  if (!t) return;
  Name = " ";
  // Zero lets the base class load the body. The two breaking actions set it to the standing image,
  // so the wall stays in view while the frame range drives only the effect layer.
  BodyImage = 0;
  switch (CurrentAction) {
    case 20:
      Range(*this, (*t)[6]);
      BodyImage = (*t)[0].Start + Dir;
      UseEffect = true;
      break;
    case 33:
      Still(*this, LastDie(*t), FrameTime);
      break;
    case 35:
      Range(*this, (*t)[6]);
      BodyImage = (*t)[0].Start + Dir;
      CalcMoveShift(Dir, 0, 0, 1);
      UseEffect = true;
      break;
    default:
      // Dir picks the damage look directly: a Start of 0 and Dir 2 hold frame 2.
      Still(*this, (*t)[0].Start + Dir, (*t)[0].FrameTime);
      CalcMoveShift(Dir, 0, 0, 1);
      Shown = true;
      break;
  }
}

int TWallStructure::GetIdleFrame(bool) {
  BodyOffset = GetMonsterImageBase(Appearance);
  const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
  return t ? (*t)[0].Start + Dir : 0;
}

void TWallStructure::LoadSurface() {
  THGImages* lib = GetMonsterLibrary(Appearance);
  if (BodyImage <= 0)
    TActor::LoadSurface();
  else
    Body = AsDXTexture(GetLibImageXY(lib, BodyOffset + BodyImage, BodyPX, BodyPY));
  // The top piece lies eight images after the look's own offset: Dir 2 gives BodyOffset + 10. The
  // effect images below are absolute and do not add BodyOffset.
  TopTexture = AsDXTexture(GetLibImageXY(lib, BodyOffset + Dir + 8, TopPX, TopPY));
  if (UseEffect)
    EffectTexture = AsDXTexture(
        GetLibImageXY(lib, CurrentFrame - StartFrame + (Appearance == 901 ? 224 : 240), EffectPX, EffectPY));
}

void TWallStructure::Run() {
  // CellBlocked remembers what this wall last wrote, so the map is touched only when Dead and the
  // mark disagree, not on every Run.
  if (Dead && CellBlocked) {
    Walkable(X, Y, true);
    CellBlocked = false;
  } else if (!Dead && !CellBlocked) {
    Walkable(X, Y, false);
    CellBlocked = true;
  }
  if (PlayScene) PlayScene->SetActorDrawLevel(this, 0);
  TActor::Run();
}

void TWallStructure::DrawChr(TDXTexture* Surface, int X_, int Y_, bool Blend, bool MainPass) {
  TActor::DrawChr(Surface, X_, Y_, Blend, MainPass);
  // The top piece goes over the body and the effect over both; a blended pass draws the body
  // alone.
  if (Blend) return;
  if (TopTexture)
    DrawImage(Surface, X_ + TopPX + ShiftX, Y_ + TopPY + ShiftY, TopTexture->GetClientRect(), TopTexture, true);
  if (UseEffect) DrawLayer(*this, Surface, X_, Y_, EffectTexture, EffectPX, EffectPY);
}

TCastleDoorflags::TCastleDoorflags() {
  FlagTexture = nullptr;
  Dir = 0;
  FlagSet = 0;
  UseEffect = false;
}

void TCastleDoorflags::CalcActorFrame() {
  BodyOffset = GetMonsterImageBase(Appearance);
  const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
  ActionTable = t;
  if (!t) return;
  // A pole without a guild name is nobody's, never the player's own.
  FlagSet = !Name.empty() && Name == GuildName ? 30 : 0;
  // Nothing in this class sets EffectNumber back, so the value 100 also steers later calls and
  // GetIdleFrame.
  if (Dir == 7) EffectNumber = 100;
  const int a = CurrentAction;
  // The map effect is added at the pole's cell whichever frame range is chosen below; the action
  // only selects the first argument.
  if ((a == 20 || a == 14 || a == 20018) && ActorScene)
    ActorScene->AddMapEffect(a == 20 ? 500 : a == 14 ? 520 : 540, 18, 100, X, Y, LibraryByName("dbsj"));
  UseEffect = false;
  CurrentFrame = -1;
  if (EffectNumber == 100) {
    const TActionRecord& r = (*t)[0];
    // The flag frames start 30 after Start, or 60 after it for the player's own guild.
    StartFrame = r.Start + 30 + FlagSet;
    EndFrame = StartFrame + r.Frames - 1;
    FrameTime = r.FrameTime;
  } else {
    const TActionRecord& r = (*t)[2];
    StartFrame = r.Start;
    // Ends one frame before the record does: Start 0 with 10 frames plays 0 to 8.
    EndFrame = r.Start + r.Frames - 2;
    FrameTime = r.FrameTime;
    if (a == 23 && EffectNumber > 0) UseEffect = true;
  }
  FrameTick = plat::clock::GetTickCount();
}

int TCastleDoorflags::GetIdleFrame(bool) {
  BodyOffset = GetMonsterImageBase(Appearance);
  const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
  if (!t) return 0;
  return EffectNumber == 100 ? (*t)[0].Start + FlagSet + 30 : (*t)[2].Start;
}

void TCastleDoorflags::Run() {
  if (UseEffect) {
    const int h = EffectNumber;
    // The step: h up to 7, then h less the start of its band of seven
    // (8, 15, ... 78), and h - 85 from 85 on.
    int k = h;
    // For h = 20 the band is 12 / 7 = 1, so k = 20 - 8 - 7 = 5 and the image is 205, or 235 for
    // the own guild. The cap of 11 makes h = 90 give 5 as well.
    if (h >= 8) k = h - 8 - std::min((h - 8) / 7, 11) * 7;
    FlagTexture = AsDXTexture(GetLibImageXY(LibraryByName("dbsj"), (h <= 38 ? 200 : 210) + k + FlagSet, FlagPX, FlagPY));
  }
  TActor::Run();
}

void TCastleDoorflags::DrawChr(TDXTexture* Surface, int X_, int Y_, bool Blend, bool MainPass) {
  TActor::DrawChr(Surface, X_, Y_, Blend, MainPass);
  // The flag is raised by EffectNumber + 40, so number 20 draws it 60 higher than its image offset
  // alone would.
  if (UseEffect && !Blend && FlagTexture)
    DrawImage(Surface, X_ + FlagPX + ShiftX, Y_ + FlagPY + ShiftY - EffectNumber - 40, FlagTexture->GetClientRect(),
              FlagTexture, true);
}
