#pragma once

// Automatic play: every 100 ms the client attacks the nearest suitable
// monster with the best skill the player has, walks to a ground item worth
// picking up, or walks to a random reachable point of the map. It acts
// through the main window (auto_play_host.h) as the player's input would.

#include <cstdint>
#include <string>
#include <vector>

#include "client/state/client_globals.h"

class TActor;
struct TDropItem;
struct TSkillEntry;

class TGuaJi {
 public:
  TGuaJi();

  TActor* Target = nullptr;
  bool NewTarget = false;
  int32_t WanderX = -1, WanderY = -1;
  std::vector<std::string> Names;  // monsters that may be chosen; empty: any
  uint32_t PoisonTick = 0, SummonTick = 0, Magic45Tick = 0;
  TActor* SkipTarget = nullptr;  // compared only, never read through
  int32_t LastHeroTargetId = -1;
  bool Active = false;
  uint32_t TickTime = 0, AttackTick = 0, IdleTick = 0;
  bool MapMode = false;
  TDropItem* PickupItem = nullptr;  // valid within one step only

  void Start();
  void Stop();
  void SetActive(bool On);
  // The 100 ms step; the main window calls it from its 50 ms mouse timer.
  void Tick();
  // The server's automatic-play text (SC_AUTO_GOTO).
  void ServerControl(const std::string& Text);

  // 1 attack, 2 pick up, 3 wander.
  int ChooseAction();
  TActor* FindTarget();
  bool IsAttackable(const TActor* Actor) const;
  bool IsAllowedName(const std::string& Name) const;
  TDropItem* FindItem();
  void Attack();
  // False when the hero would be swamped and the attack stops early.
  bool HeroTarget();
  const TSkillEntry* ChooseSkill();
  bool HasSupply(int Supply);
  void StepAway();
  bool CanReachInLine(int TX, int TY);
  bool NextStep(int X, int Y, int Dir, int Dist, int& NX, int& NY) const;
  bool CanWalkTwo(int X1, int Y1, int X2, int Y2);
  bool CanWalkEx(int X, int Y);
  bool CrashManEx(int X, int Y);
  bool RandomWalkPoint(int& X, int& Y);
  bool SearchWalkable(int& X, int& Y);

 private:
  // The target while the scene still holds it alive, else nullptr.
  TActor* LiveTarget() const;
  std::string StartMap_;  // the map automatic play was started on
};

// Makes the instance the shared unit keeps in GuaJiInstance.
OwnedGuaJi MakeGuaJi();
