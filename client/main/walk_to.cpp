// Walking to a chosen cell: the path finder plans the route, the path timer
// hands it to the action pipeline one stride at a time, re-plans a stride
// that does not arrive and gives up after the third failure.

#include "client/main/walk_to.h"

#include <cstdlib>

#include "client/main/action_pipeline.h"
#include "client/main/client_idents.h"
#include "client/main/main_window.h"
#include "client/main/server_dispatch.h"
#include "client/state/client_globals.h"
#include "client/state/map_geometry.h"
#include "client/state/palette.h"
#include "client/world/actor.h"
#include "client/world/map.h"
#include "client/world/path_finder.h"
#include "client/world/play_scene.h"
#include "shared/delphi/format.h"
#include "shared/delphi/ticks.h"

TPendingNpcClick PendingNpcClick;
std::string PendingNpcCommand;
std::string PendingNpcName;
int32_t PickupItemIndex = -1;
uint32_t PathTickLast = 0;

void ClearPendingNpcClick() { PendingNpcClick = TPendingNpcClick{}; }

namespace {

constexpr uint32_t kPathStepMs = 100;
constexpr uint32_t kStrideTimeoutMs = 2000;
constexpr int kMaxStrideRetries = 3;
// The longest stride of a path (a mounted run). A refused stride puts the
// player back at most two strides from the one handed over; a player farther
// away was moved by the server.
constexpr int kLongestStride = 3;
constexpr int kMovedAway = 2 * kLongestStride;

// The map the current goal was set on; the walk ends when another opens.
std::string GoalMapName;

void WalkLine(TfrmMain& M, const std::string& Text) {
  if (M.Services.Overlay) M.Services.Overlay->AddChatLine(Text, PaletteColor(178, 0), 0xFFFFFF);
}

void Unreachable(TfrmMain& M, int X, int Y, uint8_t Mode) {
  if (M.Checkwhethertheneedtoprompt() && Mode == 0)
    WalkLine(M, Format("自动移动坐标点(%d:%d)不可到达", {X, Y}));
  if (M.Services.Input) M.Services.Input->AutoPlayForgetTarget();
  PathFinder->ResetPath();
}

void PickUpOnArrival(TfrmMain& M) {
  if (PickupItemIndex < 0) return;
  M.SendPickup();
  plat::clock::Sleep(1);
}

std::string CurrentMapName() { return GameMap ? GameMap->MapName : std::string(); }

}  // namespace

void TfrmMain::ClientAutoGotoXY(int X, int Y, int Mode, const std::string& /*Text*/) {
  TActor* p = PlayerActor;
  if (!p || p->Dead || !PathFinder) return;
  if (p->X != X || p->Y != Y) {
    if (PathFinder->Searching && PathFinder->WalkTargetX == X && PathFinder->WalkTargetY == Y) return;
    PathFinder->ResetPath();
    PathFinder->WalkTargetX = X;
    PathFinder->WalkTargetY = Y;
    PathFinder->Quiet = static_cast<uint8_t>(Mode);
    GoalMapName = CurrentMapName();
    if (PickupItemIndex < 0 && Mode == 0)
      WalkLine(*this, Format("自动移动至坐标(%d:%d)，点击鼠标任意键停止...", {X, Y}));
    return;
  }
  PathFinder->ResetPath();
  if (Checkwhethertheneedtoprompt() && Mode == 0) WalkLine(*this, Format("自动移动坐标点(%d:%d)已到达", {X, Y}));
  PickUpOnArrival(*this);
}

bool TfrmMain::FindPathTimerIdle() const {
  const TActor* p = PlayerActor;
  if (!PathFinder || !p) return true;
  const bool walking = PathFinder->WalkTargetX > 0 && PathFinder->WalkTargetY > 0;
  return !walking && MoveTargetX < 0 && p->LastClientMsg.Ident <= 0;
}

void TfrmMain::FindPathTimerTimer() {
  TActor* p = PlayerActor;
  if (!PathFinder) return;
  if (!p) {
    PathFinder->ResetPath();
    return;
  }
  ProcessPlayerAction();
  TTarselMap& finder = *PathFinder;
  if (p->Dead) finder.ResetPath();
  if (finder.WalkTargetX <= 0 || finder.WalkTargetY <= 0) return;
  // A map change ends the walk, as does a move of the player by the server.
  if (MapChangePending || CurrentMapName() != GoalMapName ||
      (finder.LastStepX >= 0 && CellDistance(p->X, p->Y, finder.LastStepX, finder.LastStepY) > kMovedAway)) {
    finder.ResetPath();
    return;
  }
  const uint8_t mode = finder.Quiet;
  if (p->X == finder.WalkTargetX && p->Y == finder.WalkTargetY) {
    const int x = p->X, y = p->Y;
    finder.ResetPath();
    if (Checkwhethertheneedtoprompt() && mode == 0) WalkLine(*this, Format("自动移动坐标点(%d:%d)已到达", {x, y}));
    PickUpOnArrival(*this);
    return;
  }
  if (!MoreThanElapsed(PathTickLast, kPathStepMs)) return;
  PathTickLast = plat::clock::GetTickCount();
  if (finder.Searching) return;
  finder.StrideValue = p->Mount;
  if (finder.WalkPath.empty() && !finder.Running && finder.SearchCount == 0) {
    finder.FindPath(p->X, p->Y, finder.WalkTargetX, finder.WalkTargetY);
    return;
  }
  if (finder.WalkPath.empty()) {
    Unreachable(*this, finder.WalkTargetX, finder.WalkTargetY, mode);
    return;
  }
  // Once the last stride is handed over the next index stands at the path's
  // end: that stride is still asked for again and timed out like the others.
  if (finder.NextStep < 0 || static_cast<size_t>(finder.NextStep) > finder.WalkPath.size()) return;
  // The step cell seeded from the player's own cell (at the start or after a
  // re-plan) is no arrival: the failures counted so far stay, so a walk
  // whose strides never arrive ends after the third.
  bool seeded = false;
  if (finder.LastStepX < 0) {
    finder.LastStepX = p->X;
    finder.LastStepY = p->Y;
    seeded = true;
  }
  if (p->X == finder.LastStepX && p->Y == finder.LastStepY) {
    if (static_cast<size_t>(finder.NextStep) == finder.WalkPath.size()) return;
    finder.StepTick = plat::clock::GetTickCount();
    if (!seeded) finder.StuckCount = 0;
    const TPathPoint next = finder.WalkPath[static_cast<size_t>(finder.NextStep)];
    finder.LastStepX = next.X;
    finder.LastStepY = next.Y;
    MoveTargetX = next.X;
    MoveTargetY = next.Y;
    ++finder.NextStep;
    MoveRun = std::abs(next.X - p->X) > 1 || std::abs(next.Y - p->Y) > 1 ? 1 : 0;
    return;
  }
  MoveTargetX = finder.LastStepX;
  MoveTargetY = finder.LastStepY;
  if (!MoreThanElapsed(finder.StepTick, kStrideTimeoutMs)) return;
  finder.StepTick = plat::clock::GetTickCount();
  finder.LastStepX = finder.LastStepY = -1;
  ++finder.StuckCount;
  if (finder.StuckCount >= kMaxStrideRetries) {
    Unreachable(*this, finder.WalkTargetX, finder.WalkTargetY, mode);
    return;
  }
  finder.FindPath(p->X, p->Y, finder.WalkTargetX, finder.WalkTargetY);
  finder.NextStep = 0;
}

bool TfrmMain::Checkwhethertheneedtoprompt() {
  if (!PendingNpcCommand.empty()) {
    SendMenuCommand(PendingNpcCommand);
    PendingNpcCommand.clear();
    return false;
  }
  if (!PendingNpcName.empty()) {
    if (TActor* npc = PlayScene ? PlayScene->FindActorByName(PendingNpcName) : nullptr) {
      ClearPendingNpcClick();
      SendNpcClick(npc->RecogId);
    }
    PendingNpcName.clear();
  }
  if (Services.Input && Services.Input->AutoPlayHasTasks()) {
    Services.Input->AutoPlaySetActive(true);
    return false;
  }
  return PickupItemIndex < 0;
}
