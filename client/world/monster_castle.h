#pragma once

// Castle structures: doors, fence pieces, wall pieces and flag poles. The
// direction byte is a state or damage look; doors, fences and walls mark
// the map cells they cover as blocked while they stand.

#include <cstdint>

#include "client/world/actor.h"

class TCastleDoor : public TActor {
 public:
  TCastleDoor();
  TDXTexture* EffectTexture = nullptr;
  int32_t EffectPX = 0, EffectPY = 0;
  int32_t LastBlockX = -1, LastBlockY = -1;
  bool Open = false;

  void CalcActorFrame() override;
  int GetIdleFrame(bool WarPose) override;
  void Run() override;
  void OnActionEnd() override;
  void LoadSurface() override;
  void DrawChr(TDXTexture* Surface, int X, int Y, bool Blend, bool MainPass) override;
  // State: 0 open, 1 closed, 2 broken.
  void SetDoorCells(uint8_t State);
};

class TCastlefence : public TActor {
 public:
  TDXTexture* EffectTexture = nullptr;
  int32_t EffectPX = 0, EffectPY = 0;
  int32_t LastBlockX = -1, LastBlockY = -1;

  void CalcActorFrame() override;
  int GetIdleFrame(bool WarPose) override;
  void Run() override;
  void LoadSurface() override;
  void DrawChr(TDXTexture* Surface, int X, int Y, bool Blend, bool MainPass) override;
  void SetFenceCells(uint8_t State);
};

class TWallStructure : public TActor {
 public:
  TWallStructure();
  TDXTexture* EffectTexture = nullptr;
  TDXTexture* TopTexture = nullptr;
  int32_t EffectPX = 0, EffectPY = 0;
  int32_t TopPX = 0, TopPY = 0;
  int32_t BodyImage = 0;
  bool CellBlocked = false;

  void CalcActorFrame() override;
  int GetIdleFrame(bool WarPose) override;
  void Run() override;
  void LoadSurface() override;
  void DrawChr(TDXTexture* Surface, int X, int Y, bool Blend, bool MainPass) override;
};

class TCastleDoorflags : public TActor {
 public:
  TCastleDoorflags();
  TDXTexture* FlagTexture = nullptr;
  int32_t FlagPX = 0, FlagPY = 0;
  int32_t FlagSet = 0;  // 30 for a flag of the player's guild

  void CalcActorFrame() override;
  int GetIdleFrame(bool WarPose) override;
  void Run() override;
  void DrawChr(TDXTexture* Surface, int X, int Y, bool Blend, bool MainPass) override;
};
