// The main window's mouse: clicks that walk, run, turn, attack, talk, pick
// up, dig and butcher; the attack decision against a target; the 50 ms mouse
// timer with the automatic attack, digging, pick-up, buffs, potions,
// durability warnings, practice and the supplement slot.

#include "client/main/mouse_input.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/engine/debug_out.h"
#include "client/main/action_pipeline.h"
#include "client/main/client_idents.h"
#include "client/main/main_services_world.h"
#include "client/main/main_window.h"
#include "client/main/packet_intake.h"
#include "client/main/walk_to.h"
#include "client/main/window_sight.h"
#include "client/state/assistant_options.h"
#include "client/state/client_globals.h"
#include "client/state/data_loaders.h"
#include "client/state/held_item.h"
#include "client/state/map_geometry.h"
#include "client/state/server_config.h"
#include "client/widgets/d_control.h"
#include "client/widgets/d_win_manager.h"
#include "client/widgets/layout_editor.h"
#include "client/world/actor.h"
#include "client/world/actor_host.h"
#include "client/world/map.h"
#include "client/world/path_finder.h"
#include "client/world/play_scene.h"
#include "client/world/world_host.h"
#include "shared/delphi/random.h"
#include "shared/delphi/rounding.h"
#include "shared/delphi/ticks.h"

using plat::app::MouseButton;
using plat::app::ShiftState;
using plat::app::ssAlt;
using plat::app::ssCtrl;
using plat::app::ssLeft;
using plat::app::ssRight;
using plat::app::ssShift;

// The last pointer position, and the map cell last worked out from one. The timer's spells aim at
// MouseX and MouseY, so they follow the pointer and not the last click.
int32_t MouseX = 0;
int32_t MouseY = 0;
int32_t MouseCellX = 0;
int32_t MouseCellY = 0;
// Handed to the scene's actor search to choose among actors under the pointer. It goes back to 0
// when the search counts a different number or finds nobody.
int32_t PickCycle = 0;
// Set by a press that digs and cleared by the next press; in between MouseTimerTimer repeats the
// swing.
bool DigRepeat = false;
TDropItem* GroundItemHint = nullptr;

namespace {

constexpr uint32_t kHoldRepeatMs = 300;
// Holds back walking by a left press after an attack try, so presses during a fight do not turn
// into steps at once.
constexpr uint32_t kWalkAfterAttackTryMs = 900;
constexpr uint32_t kViewPlayerAfterStepMs = 1000;
constexpr uint32_t kNameQueryMs = 10000;
// Shorter than the 50 ms timer that tests it, so the real pace of picking up comes from the action
// gates in AutoPickup.
constexpr uint32_t kAutoPickupMs = 10;
constexpr uint32_t kSelfMagicMs = 500;
constexpr uint32_t kDuraWarningMs = 60000;
constexpr int kWeaponSlot = 1;
constexpr int kPickaxeShape = 19;

uint32_t AutoPickupTick = 0;
// Set while a held press is repeated by a mouse move: the repeat walks and
// attacks again, but sends none of the one-off requests of a press.
bool PressRepeating = false;
uint32_t SelfMagicTick = 0;
uint32_t DuraWarningTick = 0;
uint32_t AutoMagicTick = 0;
// The automatic buff sets: 85, 87, fire, 74.
uint32_t BuffTicks[4] = {};
// When each actor's name was last asked for.
std::vector<std::pair<const TActor*, uint32_t>> NameQueries;

bool IsHumanRace(int Race) { return Race == 0 || Race == 1 || Race == 150; }

// Races a plain click or the automatic attack leaves alone unless told.
bool IsPeacefulRace(int Race) { return IsHumanRace(Race) || Race == 12 || Race == 50 || Race == 122; }

// A bracket in the name takes an actor out of the creatures that a plain click attacks; Shift,
// name colour 69 or an escort cart's name still lets the attack through.
bool NameHasBracket(const TActor& A) { return A.Name.find('(') != std::string::npos; }
bool IsEscortCart(const TActor& A) { return A.Name.find("镖车") != std::string::npos; }

// Kept actor pointers can outlive their actor, so the scene is asked about the pointer before
// anything is read through it.
bool InScene(TActor* A) { return A && PlayScene && PlayScene->IsValidActor(A); }

bool Armed(int Flag) { return SpecialHitArmed[Flag] != 0; }

// The first armed flag of a family (given strongest first) with its code.
int FirstArmed(std::initializer_list<TSpecialHit> Flags, bool Clear) {
  // The list order is the priority. Only the flag that is chosen gets cleared, and only if it is a
  // one-shot; weaker flags of the family stay armed for a later hit.
  for (TSpecialHit f : Flags) {
    if (!Armed(f)) continue;
    if (Clear && kSpecialHits[f].OneShot) SpecialHitArmed[f] = 0;
    return kSpecialHits[f].Code;
  }
  return 0;
}

bool AnyArmed(std::initializer_list<TSpecialHit> Flags) {
  for (TSpecialHit f : Flags)
    if (Armed(f)) return true;
  return false;
}

// The highest skill of Ids (given highest first) the player knows: the code
// of the same position in Codes, or 0.
int HighestKnown(TfrmMain& M, std::array<int, 4> Ids, std::array<int, 4> Codes) {
  // The two lists are matched by position: with {118, 117, 116, 25}, a player who knows 116 and 25
  // gets the third code, 3060.
  for (size_t i = 0; i < Ids.size(); ++i)
    if (M.FindMagic(Ids[i], 1)) return Codes[i];
  return 0;
}

int Distance(int A, int B) { return std::abs(A - B); }

// These line tests take absolute distances per axis. Here (2, 0) and (2, 2) pass while (2, 1)
// fails, as no one direction leads there.
bool IsTwoCellsInLine(int Dx, int Dy) { return (Dx == 2 && Dy == 0) || (Dx == 0 && Dy == 2) || (Dx == 2 && Dy == 2); }
bool IsInLineWithin4(int Dx, int Dy) {
  // (4, 0) and (3, 3) pass, (4, 3) does not. The diagonal starts at 2 because AttackTarget deals
  // with living neighbours before it asks.
  return (Dx <= 4 && Dy == 0) || (Dx == 0 && Dy <= 4) || (Dx == Dy && Dx >= 2 && Dx <= 4);
}
bool IsInLineWithin3(int Dx, int Dy) {
  return (Dx <= 3 && Dy == 0) || (Dx == 0 && Dy <= 3) || (Dx == Dy && Dx >= 2 && Dx <= 3);
}

// Queues the action at the player's own cell without testing anything; callers check the action
// gates first.
void QueueHit(TActor& P, int Ident, int Dir) { P.QueueMsg(Ident, P.X, P.Y, Dir, 0, 0, "", 0, TFeature{}); }

// The living actor on (X, Y), or nullptr.
TActor* LivingAt(int X, int Y) {
  TActor* a = PlayScene ? PlayScene->FindActorXY(X, Y) : nullptr;
  return a && !a->Dead ? a : nullptr;
}

bool NameAskedRecently(const TActor* A) {
  const uint32_t now = plat::clock::GetTickCount();
  // Pruning comes first, so whatever is left was asked about within the last 10 seconds and a
  // plain pointer comparison is enough. It also keeps departed actors from piling up in the list.
  std::erase_if(NameQueries, [&](const auto& q) { return !InScene(const_cast<TActor*>(q.first)) ||
                                                      plat::clock::TicksSince(now, q.second) > kNameQueryMs; });
  for (const auto& q : NameQueries)
    if (q.first == A) return true;
  return false;
}

// The input lines of the debug output: what the mouse did, when it was
// made (as the window system stamped it; "?" when it did not), when the
// client read it and when it last drew a frame.
void LogInput(const std::string& What, std::optional<uint32_t> Made, uint32_t Read) {
  DebugOut("input: " + What + " made " + (Made ? std::to_string(*Made) : std::string("?")) + " read " +
           std::to_string(Read) + " drawn " + std::to_string(LastDrawTick));
}

const char* ButtonName(MouseButton Button) {
  return Button == plat::app::mbLeft ? "left" : Button == plat::app::mbRight ? "right" : "middle";
}

std::string At(int X, int Y) { return " at " + std::to_string(X) + "," + std::to_string(Y); }

}  // namespace

// Puts the pointer state and the timers of the automatic steps back to zero. NameQueries has to be
// emptied too, because it knows actors by address and a later actor could get the same one.
void ResetMouseInput() {
  MouseX = MouseY = MouseCellX = MouseCellY = 0;
  PickCycle = 0;
  DigRepeat = false;
  GroundItemHint = nullptr;
  AutoPickupTick = SelfMagicTick = DuraWarningTick = AutoMagicTick = 0;
  PressRepeating = false;
  for (uint32_t& t : BuffTicks) t = 0;
  NameQueries.clear();
}

// ---------------------------------------------------------------------------
// Geometry of the special hits

bool TfrmMain::CanLongHit(int Dir) {
  TActor* p = PlayerActor;
  if (!p) return false;
  int x = p->X, y = p->Y;
  GetNextPos2(static_cast<uint8_t>(Dir), x, y);
  // At least one axis must have moved the full two cells. From (10, 10) the result (12, 10)
  // counts, while (11, 10) means there was no room for the second step and is refused.
  if (Distance(x, p->X) != 2 && Distance(y, p->Y) != 2) return false;
  return LivingAt(x, y) != nullptr;
}

namespace {

bool WideHitAround(int Dir, bool AnyRace) {
  TActor* p = PlayerActor;
  if (!p) return false;
  // Adding 8 before the remainder keeps the direction in 0..7; direction 9, for example, becomes
  // 1.
  auto holds = [&](int D) {
    int x = p->X, y = p->Y;
    GetNextPos(static_cast<uint8_t>((D + 8) % 8), x, y);
    TActor* a = LivingAt(x, y);
    return a && (AnyRace || a->Race != 1);
  };
  if (!holds(Dir)) return false;
  // The cell in front must hold a living target, and then one cell beside it decides. For
  // direction 7 the cells tried are 0, 1 and 6. The first occupied one settles the answer, so a
  // corpse there gives false even if a later cell holds a living actor.
  for (int add : {1, 2, 7}) {
    int x = p->X, y = p->Y;
    GetNextPos(static_cast<uint8_t>((Dir + add) % 8), x, y);
    if (!PlayScene || !PlayScene->FindActorXY(x, y)) continue;
    return holds(Dir + add);
  }
  return false;
}

}  // namespace

// The two tests differ in race 1 alone: an actor of that race does not count as a target here, but
// does for CanCrossHit.
bool TfrmMain::CanWideHit(int Dir) { return WideHitAround(Dir, false); }
bool TfrmMain::CanCrossHit(int Dir) { return WideHitAround(Dir, true); }

// ---------------------------------------------------------------------------
// Events

void TfrmMain::FormMouseDown(MouseButton Button, ShiftState Shift, int X, int Y) {
  const std::optional<uint32_t> made = plat::app::InputMadeTick();
  const uint32_t now = plat::clock::GetTickCount();
  // A hold counts from when the press was made, however late it is read.
  MouseDownTick = made.value_or(now);
  const std::string press = std::string("press ") + ButtonName(Button) + At(X, Y);
  // Made before a window under it was drawn, the press was meant for what
  // lay there then: it takes no part, nor do its repeats and its release.
  pressUnseen_ = PressOnUnseenWindow(X, Y);
  if (pressUnseen_) {
    DropPressedStep("a press");
    // Noted as off the map so that the second press of a double click is kept off it as well.
    lastPressOnMap_[Button] = false;
    LogInput(press + " on a window drawn after it, left alone", made, now);
    return;
  }
  // The second press of a double click reaches the map only when the first
  // did: a first click, or the double click itself, that hid a window bares
  // the map under a press meant for the window.
  pressKeptOffMap_ = (Shift & plat::app::ssDouble) && !lastPressOnMap_[Button];
  // Cleared before the call because GameMouseDown stops at this flag; left over from an earlier
  // press, it would keep the new one from the map.
  heldOffMap_ = false;
  GameMouseDown(Button, X, Y, Shift);
  // Held, a press that did not reach the map (it dropped the held item, a
  // window took it or it hid one) keeps repeating to the windows only.
  heldOffMap_ = !lastPressOnMap_[Button];
  LogInput(press + (heldOffMap_ ? " off the map" : " on the map"), made, now);
}

bool TfrmMain::PressOnUnseenWindow(int X, int Y) const {
  const std::optional<uint32_t> made = plat::app::InputMadeTick();
  // Without a stamp from the window system there is no time to compare, so the press is treated as
  // an ordinary one.
  return made && WinManager && windowSight_.UnseenAt(*WinManager, X, Y, *made);
}

void TfrmMain::GameMouseDown(MouseButton Button, int X, int Y, ShiftState Shift) {
  const bool Repeat = PressRepeating;
  IInputServices* in = Services.Input;
  // A press cancels a magic key that still waits for the timer.
  PendingMagicKey = 0;
  MouseX = X;
  MouseY = Y;
  DigRepeat = false;
  // Starts as off the map and turns true only after the held-item, window and layout checks, so
  // each early return before that point leaves the right answer for FormMouseDown.
  lastPressOnMap_[Button] = false;
  if (!Repeat) DropPressedStep("a press");
  // With an item in hand a right press only puts it back, the player's before the hero's, and goes
  // no further to windows or map.
  if (Button == plat::app::mbRight && (HoldingItem || HeroHoldingItem)) {
    if (HoldingItem) ReturnHeldItem();
    else ReturnHeroHeldItem();
    return;
  }
  if (WinManager && WinManager->MouseDown(Button, Shift, X, Y)) {
    return;
  } else if (WinManager) {
    // A press inside a shown window that no widget took (a label, a gap
    // between buttons) is not a press on the map.
    for (TDControl* w : WinManager->Windows())
      if (OnShownWidget(w, X, Y)) return;
  }
  if (LayoutEditMode || pressKeptOffMap_ || heldOffMap_) return;
  lastPressOnMap_[Button] = true;
  // A press on the map takes over from a path being followed.
  if (PathFinder) PathFinder->ResetPath();
  TActor* p = PlayerActor;
  if (!p || !PlayScene || !Services.Overlay || !Services.Overlay->PlaySceneCurrent()) return;
  if (in && in->PlayerStallOpen()) return;
  const uint32_t now = plat::clock::GetTickCount();

  if (Shift & ssRight) {
    // Only a right button with nothing else held moves on to the next actor. With Ctrl or Alt the
    // count stays, so the look or the whisper goes to the actor already chosen.
    if ((Shift & (ssRight | ssLeft | ssShift | ssAlt | ssCtrl)) == ssRight) ++PickCycle;
    int count = 0;
    TActor* actor = PlayScene->GetAttackFocusCharacter(X, Y, false, count, PickCycle);
    if (count != PickCycle || !actor) PickCycle = 0;
    if (actor && (Shift & ssCtrl)) {
      // The request is limited to one a press and waits until a second after the last step; the
      // return below applies either way, so Ctrl on an actor does not also move the player.
      if (!Repeat && MoreThanElapsed(LastStepTick, kViewPlayerAfterStepMs) && IsHumanRace(actor->Race))
        SendViewPlayer(actor->RecogId, actor->X, actor->Y);
      return;
    }
    if (actor && (Shift & ssAlt) && IsHumanRace(actor->Race)) {
      if (in) in->OpenChatEdit("/" + actor->Name + " ");
      return;
    }
    PlayScene->ScreenToCell(X, Y, MouseCellX, MouseCellY);
    // From (10, 10), a press on (12, 10) runs there, while one on (11, 11) is a neighbouring cell
    // and only turns the player.
    if (Distance(MouseCellX, p->X) > 1 || Distance(MouseCellY, p->Y) > 1) {
      MoveRun = 1;
      MoveTargetX = MouseCellX;
      MoveTargetY = MouseCellY;
      // Marks the step as asked by the press itself, so that a quick release does not cancel it.
      // Steps of a repeat are not marked.
      if (!Repeat) PressStep();
      return;
    }
    if (CanActNow() && CanSendAction())
      QueueHit(*p, CS_TURN, GetDirection(p->X, p->Y, MouseCellX, MouseCellY));
    return;
  }
  if (!(Shift & ssLeft)) return;

  int count = 0;
  TActor* actor = PlayScene->GetAttackFocusCharacter(X, Y, true, count, PickCycle);
  PlayScene->ScreenToCell(X, Y, MouseCellX, MouseCellY);
  // Each left press that gets this far forgets the old target; it is set again below only for a
  // living actor that can be fought.
  AutoAttackTarget = nullptr;
  const int dir = GetDirection(p->X, p->Y, MouseCellX, MouseCellY);
  const TGameItem& weapon = EquipItems[kWeaponSlot];

  if (!ItemIsEmpty(weapon) && weapon.Def.Shape == kPickaxeShape && !actor && p->Mount < 50) {
    int fx = 0, fy = 0;
    GetFrontPos(p->X, p->Y, static_cast<uint8_t>(dir), fx, fy);
    // Digging needs a cell in front that cannot be walked on, or Shift to force it. Otherwise the
    // press goes on as a normal click, so a player holding the pickaxe can still walk.
    if (!(GameMap && GameMap->CanMove(fx, fy)) || (Shift & ssShift)) {
      if (CanActNow() && CanSendAction() && CanHitNow()) QueueHit(*p, CS_HIT_WAR, dir);
      // Set even when the gates were shut, so the timer makes the first swing once they open.
      DigRepeat = true;
      return;
    }
  }
  if ((Shift & ssAlt) && p->Mount < 50) {
    if (CanActNow() && CanSendAction()) {
      // With a corpse at the cell the request is sent along with the motion; without one the
      // motion is played alone.
      if (TActor* corpse = PlayScene->ButchAnimal(MouseCellX, MouseCellY)) {
        SendButch(MouseCellX, MouseCellY, dir, corpse->RecogId);
        QueueHit(*p, CS_BUTCHER_ACTION, dir);
        return;
      }
      QueueHit(*p, CS_BUTCHER_ACTION, dir);
    }
    MoveTargetX = -1;
    return;
  }
  if (actor || (Shift & ssShift)) {
    // A target or a swing in place cancels walking; -1 in MoveTargetX stands for no destination.
    MoveTargetX = -1;
    if (actor) {
      // A talk or a look is sent once a press; holding does not repeat it.
      const bool oneOff =
          !actor->StallName.empty() || actor->Race == 50 || (actor->Race == 150 && actor->FeatureExtra != 0);
      if (Repeat && oneOff) return;
      // The order matters: an open stall wins over the actor's race, and race 122 takes the click
      // without doing anything, so it does not become an attack target.
      if (!actor->StallName.empty()) {
        // Emptied before asking, so nothing of a stall viewed earlier stays while the answer is on
        // its way.
        for (TViewStallEntry& e : ViewStallEntries) e = TViewStallEntry{};
        SendViewStall(actor->RecogId, actor->X, actor->Y);
      } else if (actor->Race == 122) {
      } else if (actor->Race == 50) {
        ClearPendingNpcClick();
        SendNpcClick(actor->RecogId);
      } else if (actor->Race == 150 && actor->FeatureExtra != 0) {
        SendClickRace150(actor->RecogId, actor->X, actor->Y);
      } else if (!actor->Dead && p->Mount < 50) {
        // Remembered even if this press does not attack: the timer looks at it again and starts
        // attacking once Shift is held or the option that replaces Shift is on.
        AutoAttackTarget = actor;
        const bool creature = !IsPeacefulRace(actor->Race) && !NameHasBracket(*actor);
        if (creature || (Shift & ssShift) || IsEscortCart(*actor) || actor->NameColour == 69) {
          AttackTarget(actor);
          LastAttackTick = now;
        }
      }
      return;
    }
    if (p->Mount >= 50) return;
    if (CanActNow() && CanSendAction() && CanHitNow()) {
      // A swing with no target picks one of three plain motions, 3014 to 3016. The checks below
      // run from weakest claim to strongest, each overwriting the one before, and they pass false
      // to FirstArmed so that a swing without a chosen target does not use up a one-shot.
      int ident = 3014 + Random(3);
      if (CanLongHit(dir)) {
        if (const int c = FirstArmed({shLNG3, shLNG2, shLNG1, shLNG}, false)) ident = c;
      }
      if (p->Stats.MP > 2 && CanWideHit(dir)) {
        if (const int c = FirstArmed({shWID3, shWID2, shWID1, shWID}, false)) ident = c;
      }
      if (p->Stats.MP > 2 && CanWideHit(dir)) {
        if (const int c = FirstArmed({shCSY3, shCSY2, shCSY1, shCSY}, false)) ident = c;
      }
      if (Armed(shCRS) && p->Stats.MP > 5 && CanCrossHit(dir)) ident = kSpecialHits[shCRS].Code;
      QueueHit(*p, ident, dir);
    }
    // Stamped whether or not a swing was queued; this is what holds back walking for the next 900
    // ms.
    LastAttackTryTick = now;
    return;
  }
  if (MouseCellX == p->X && MouseCellY == p->Y) {
    // Pressing the player's own cell picks up what lies there, one request a press and none while
    // holding.
    if (!Repeat && CanActNow() && CanSendAction()) SendPickup();
    return;
  }
  if (MoreThanElapsed(LastAttackTryTick, kWalkAfterAttackTryMs)) {
    MoveRun = (Shift & ssCtrl) ? 1 : 0;
    MoveTargetX = MouseCellX;
    MoveTargetY = MouseCellY;
    if (!Repeat) PressStep();
  }
}

// Called after MoveRun and the target cell are set, since the debug line reports them. FormMouseUp
// reads the flag to decide whether the release may clear the destination.
void TfrmMain::PressStep() {
  pressedStep_ = true;
  pressedStepTick_ = plat::clock::GetTickCount();
  DebugOut("input: step asked to " + std::to_string(MoveTargetX) + "," + std::to_string(MoveTargetY) +
           (MoveRun ? " running" : " walking") + " at " + std::to_string(pressedStepTick_));
}

void TfrmMain::FormMouseMove(ShiftState Shift, int X, int Y) {
  IInputServices* in = Services.Input;
  MouseX = X;
  MouseY = Y;
  if (in) in->ResetHoverState();
  if (WinManager && WinManager->MouseMove(Shift, X, Y)) {
    // While the minimap is being dragged the map hover below is updated too, although a window
    // took the move.
    if (!(in && in->MiniMapDragging())) return;
  }
  TActor* p = PlayerActor;
  if (!p || !PlayScene || !Services.Overlay || !Services.Overlay->PlaySceneCurrent()) return;
  ::MouseOverPlayer = PlayScene->IsPlayerAt(X, Y);
  int count = 0;
  TActor* actor = PlayScene->GetAttackFocusCharacter(X, Y, false, count, PickCycle);
  if (count != PickCycle || !actor) PickCycle = 0;
  // Names arrive on request. The query list keeps a pointer resting on a nameless actor from
  // sending a new request with each move.
  if (actor && actor->Name.empty() && !NameAskedRecently(actor)) {
    NameQueries.emplace_back(actor, plat::clock::GetTickCount());
    SendQueryUserName(actor->RecogId, actor->X, actor->Y);
  }
  FocusActor = actor;
  std::string names;
  GroundItemHint = PlayScene->GetDropItemsAt(X, Y, names);
  if (in) {
    if (GroundItemHint) {
      int sx = 0, sy = 0;
      PlayScene->CellToScreen(GroundItemHint->X, GroundItemHint->Y, sx, sy);
      // (The hint box adds lines: the last move's names go first.)
      in->ClearHintText();
      in->ShowHintText(sx - 20, sy - 10, names, 0xFFFFFF);
    } else {
      in->ClearHintText();
    }
  }
  PlayScene->ScreenToCell(X, Y, MouseCellX, MouseCellY);
  EmptyItem(MouseItem);
  EmptyItem(HintItem);
  EmptyItem(HeroHintItem);
  // A held press repeats once it has been held long enough by the move's
  // own time: a move made early in a short click and read late does not.
  const uint32_t moveTick = plat::app::InputMadeTick().value_or(plat::clock::GetTickCount());
  // The signed difference survives the tick counter's wrap and a move stamped before the press:
  // press 1000 and move 990 give -10, not a huge number. A move at 1300 is not yet a hold, one at
  // 1301 is.
  const bool heldLong = static_cast<int32_t>(moveTick - MouseDownTick) > static_cast<int32_t>(kHoldRepeatMs);
  if ((Shift & (ssLeft | ssRight)) && heldLong && !pressUnseen_) {
    // A guard object, so the flag is cleared however GameMouseDown is left; if it stayed set, real
    // presses would be taken for repeats and lose their one-off requests.
    struct Repeating {
      Repeating() { PressRepeating = true; }
      ~Repeating() { PressRepeating = false; }
    } repeating;
    // The button is given as left for either hold. The map part goes by Shift, so a held right
    // button still runs, but it does not trigger the put-back of a held item.
    GameMouseDown(plat::app::mbLeft, X, Y, Shift);
  }
}

void TfrmMain::FormMouseUp(MouseButton Button, ShiftState Shift, int X, int Y) {
  LogInput(std::string("release ") + ButtonName(Button) + At(X, Y), plat::app::InputMadeTick(),
           plat::clock::GetTickCount());
  // Both flags belong to one press, so its release reads and clears them together. The release of
  // an unseen press is kept from the windows too, while that of a kept-off double click may still
  // reach them.
  const bool offMap = std::exchange(pressKeptOffMap_, false);
  if (std::exchange(pressUnseen_, false)) return;
  if (WinManager && WinManager->MouseUp(Button, Shift, X, Y)) return;
  if (offMap) return;
  // The release ends a hold; a step the press asked for still goes.
  if (!pressedStep_) MoveTargetX = -1;
  if (LayoutEditor && LayoutEditor->Form().Window().Visible()) {
    LayoutEditor->SelectCurrentControl();
    window_->SetFocus();
  }
}

void TfrmMain::FormMouseWheel(bool Down, ShiftState Shift, int X, int Y) {
  if (!WinManager) return;
  if (Down) WinManager->MouseWheelDown(Shift, TPoint{X, Y});
  else WinManager->MouseWheelUp(Shift, TPoint{X, Y});
}

// ---------------------------------------------------------------------------
// The attack decision

void TfrmMain::AttackTarget(TActor* Actor) {
  // Makes one decision per call by distance: hit a neighbour, use a special hit within two or four
  // cells if it lines up, otherwise set a destination. The timer calls again while the target is
  // kept, so approach and attack follow from repeated calls.
  TActor* p = PlayerActor;
  if (!p || !Actor || !PlayScene) return;
  // An attack replaces a step the press had asked for.
  DropPressedStep("an attack");
  const uint32_t now = plat::clock::GetTickCount();
  const int dir = GetDirection(p->X, p->Y, Actor->X, Actor->Y);
  const TGameItem& weapon = EquipItems[kWeaponSlot];
  int ident = !ItemIsEmpty(weapon) && weapon.Def.Kind == 6 ? CS_HIT_WAR : CS_HIT;
  const int dx = Distance(p->X, Actor->X), dy = Distance(p->Y, Actor->Y);
  const int mp = p->Stats.MP;
  const bool warrior = p->Job == 0;
  auto gatesOpen = [&] { return CanActNow() && CanSendAction() && CanHitNow(); };
  auto queue = [&](int Ident) {
    QueueHit(*p, Ident, dir);
    LastAttackTick = now;
    LastAttackTryTick = now;
  };

  if (dx <= 1 && dy <= 1 && !Actor->Dead) {
    // Checked before any flag is looked at, so a blocked attempt does not spend a one-shot hit.
    if (!gatesOpen()) {
      LastAttackTryTick = now;
      return;
    }
    int code = 0;
    // The families are tried in a fixed order and the first armed one the mana allows wins. With 8
    // mana the first family and the dragon one can fire while the daily one, needing 10, is passed
    // over with its flag still armed.
    if (mp >= 7) code = FirstArmed({sh4FIR, shFIR3, shFIR2, shFIR1, shFIR}, true);
    if (!code && mp >= 10) code = FirstArmed({shDAILY3, shDAILY2, shDAILY1, shDAILY}, true);
    if (!code && mp >= 7) code = FirstArmed({shDRAGON3, shDRAGON2, shDRAGON1, shDRAGON}, true);
    if (!code) code = FirstArmed({shPWR3, shPWR2, shPWR1, shPWR}, true);
    if (!code && mp >= 10)
      code = FirstArmed({shTWN, shQTWN, shCID, shCHLKU3, shCHLKU2, shCHLKU1, shCHLKU, shQHCHLKU}, true);
    bool settled = code != 0;
    if (!settled && DCheckVyrAutoWideHit && warrior && CanWideHit(dir) && mp >= 3) {
      code = HighestKnown(*this, {118, 117, 116, 25}, {3062, 3061, 3060, 3024});
      // Settled is kept apart from the code: when none of the four skills is known the code is 0,
      // yet later families are skipped and the plain hit chosen at the top is used.
      settled = true;
    }
    if (!settled && mp >= 3) settled = (code = FirstArmed({shWID3, shWID2, shWID1, shWID}, true)) != 0;
    if (!settled && DCheckVyrAuto83Hit && p->Job == 3 && CanWideHit(dir) && mp >= 3) {
      code = HighestKnown(*this, {160, 159, 158, 83}, {3048, 3047, 3046, 3043});
      settled = true;
    }
    if (!settled && mp >= 3) settled = (code = FirstArmed({shCSY3, shCSY2, shCSY1, shCSY}, true)) != 0;
    if (!settled && mp >= 6 && Armed(shCRS)) {
      code = kSpecialHits[shCRS].Code;
      settled = true;
    }
    if (!settled) {
      // Without the automatic long hit, an armed flag is used only if a living actor stands two
      // cells away in this direction. With it, a warrior uses the best known skill without that
      // test.
      if (!DCheckVyrLongHit || !warrior) {
        if (CanLongHit(dir)) code = FirstArmed({shLNG3, shLNG2, shLNG1, shLNG}, true);
      } else {
        code = HighestKnown(*this, {115, 114, 113, 12}, {3065, 3064, 3063, 3019});
      }
    }
    if (code) ident = code;
    // Each set checks the job and its own interval, so these calls send nothing most of the time.
    // What they do send goes out ahead of the hit.
    if (DCheckVyrAuto85Hit) AutoCastSet85();
    if (DCheckVyrAuto87Hit) AutoCastSet87();
    if (DCheckVyrAutoFireHit) AutoCastFireSet();
    if (DCheckVyrZhuri) AutoCastSet74();
    queue(ident);
    return;
  }

  auto moveTarget = [&](uint8_t Run) {
    MoveRun = Run;
    int bx = 0, by = 0;
    GetBackPos(Actor->X, Actor->Y, static_cast<uint8_t>(dir), bx, by);
    // With this option a warrior aims for the spot two cells off the target, from where the long
    // hit reaches, but only if that cell can be walked on; otherwise the cell found above stays.
    if (warrior && DCheckVyrPosLongHit) {
      int tx = p->X, ty = p->Y;
      GetPosTowards2(Actor->X, Actor->Y, tx, ty);
      if (PlayScene->CanWalkStrict(tx, ty)) bx = tx, by = ty;
    }
    MoveTargetX = bx;
    MoveTargetY = by;
  };
  // A special hit from a distance: queued (its one-shot flag cleared) when
  // the gates allow; either way the decision ends.
  auto rangedHit = [&](int Code, int Flag) {
    // With the gates shut nothing is queued, no flag is spent and no destination is set: the
    // player holds position and the next call tries again. A Flag of -1 means there is no flag to
    // clear.
    if (!gatesOpen()) return;
    if (Flag >= 0 && kSpecialHits[Flag].OneShot) SpecialHitArmed[Flag] = 0;
    queue(Code);
  };
  auto firstFlag = [](std::initializer_list<TSpecialHit> Flags) -> int {
    // Returns the flag and not its code, because rangedHit needs both; nothing is cleared while
    // looking.
    for (TSpecialHit f : Flags)
      if (Armed(f)) return f;
    return -1;
  };

  // Here the order decides between hits that are ready together. A target at (2, 1) fails the line
  // tests, so unless the long hit applies the player walks one step closer, not runs.
  if (dx <= 2 && dy <= 2 && !Actor->Dead) {
    const int daily = firstFlag({shDAILY3, shDAILY2, shDAILY1, shDAILY});
    const int dragon = firstFlag({shDRAGON3, shDRAGON2, shDRAGON1, shDRAGON});
    if (Armed(shQTWN) && mp >= 10 && IsTwoCellsInLine(dx, dy)) return rangedHit(kSpecialHits[shQTWN].Code, shQTWN);
    if (daily >= 0 && mp >= 10 && IsInLineWithin4(dx, dy)) return rangedHit(kSpecialHits[daily].Code, daily);
    if (DCheckVyrPosLongHit && (AnyArmed({shLNG, shLNG1, shLNG2, shLNG3}) || DCheckVyrLongHit) && CanLongHit(dir)) {
      const int code = HighestKnown(*this, {115, 114, 113, 12}, {3065, 3064, 3063, 3019});
      // If no long-hit skill is known the plain hit is sent in its place.
      return rangedHit(code ? code : ident, -1);
    }
    if (dragon >= 0 && mp >= 10 && IsInLineWithin3(dx, dy)) return rangedHit(kSpecialHits[dragon].Code, dragon);
    moveTarget(0);
    return;
  }
  // The same pattern further out, with shTWN in the place of shQTWN and running in place of
  // walking. At (4, 4) the daily hits still reach, the dragon ones stop at 3.
  if (dx <= 4 && dy <= 4 && !Actor->Dead) {
    const int daily = firstFlag({shDAILY3, shDAILY2, shDAILY1, shDAILY});
    const int dragon = firstFlag({shDRAGON3, shDRAGON2, shDRAGON1, shDRAGON});
    if (Armed(shTWN) && mp >= 10 && IsInLineWithin4(dx, dy)) return rangedHit(kSpecialHits[shTWN].Code, shTWN);
    if (daily >= 0 && mp >= 10 && IsInLineWithin4(dx, dy)) return rangedHit(kSpecialHits[daily].Code, daily);
    if (dragon >= 0 && mp >= 10 && IsInLineWithin3(dx, dy)) return rangedHit(kSpecialHits[dragon].Code, dragon);
    moveTarget(1);
    return;
  }
  // Dead actors end up here at whatever distance, since each branch above asks for a living one.
  moveTarget(1);
}

// ---------------------------------------------------------------------------
// Automatic steps

namespace {

// Sends a spell at the player's cell for every known magic of Set when the
// buff's interval has passed.
void CastBuffSet(TfrmMain& M, int Job, uint32_t& Tick, uint32_t IntervalMs, std::array<int, 4> Set) {
  TActor* p = PlayerActor;
  if (!p || p->Job != Job || !MoreThanElapsed(Tick, IntervalMs)) return;
  // The loop does not stop at the first match: each known magic of the set is sent in the same
  // pass, in the order of MagicList. The tick moves only when something was sent, so a player who
  // knows none is simply checked again next time.
  for (const auto& s : MagicList) {
    if (!s || std::find(Set.begin(), Set.end(), s->MagicId) == Set.end()) continue;
    M.SendSpellMsg(CS_SPELL, p->X, p->Y, s->MagicId, 0);
    Tick = plat::clock::GetTickCount();
  }
}

}  // namespace

// Each set has a tick of its own, so casting one does not delay another. The first two are for job
// 3, the last two for job 0.
void TfrmMain::AutoCastSet85() { CastBuffSet(*this, 3, BuffTicks[0], 11000, {85, 161, 162, 163}); }
void TfrmMain::AutoCastSet87() { CastBuffSet(*this, 3, BuffTicks[1], 8000, {87, 164, 165, 166}); }
void TfrmMain::AutoCastFireSet() { CastBuffSet(*this, 0, BuffTicks[2], 8000, {26, 143, 144, 145}); }
void TfrmMain::AutoCastSet74() { CastBuffSet(*this, 0, BuffTicks[3], 10000, {172, 171, 170, 74}); }

void TfrmMain::AutoPickup() {
  TActor* p = PlayerActor;
  if (!p || !PlayScene || !CanActNow() || !CanSendAction()) return;
  std::vector<TDropItem*> items;
  PlayScene->ListDropItemsAtCell(p->X, p->Y, items);
  // The pick-up request names no item, so the filter only decides whether to ask at all: one
  // wanted item on the cell is enough, and one request is sent a call. An item without a filter
  // entry counts as wanted.
  for (TDropItem* item : items) {
    if (!DCheckVyrAutoPickItems) {
      const TShowItem* filter = FindFilterItem(item->Name);
      if (filter && !filter->AutoPickup) continue;
    }
    SendPickup();
    return;
  }
}

void TfrmMain::AutoSelfMagic() {
  TActor* p = PlayerActor;
  if (!p || p->Dead || p->Mount >= 50) return;
  if (!MoreThanElapsed(SelfMagicTick, kSelfMagicMs)) return;
  const TSkillEntry* skill = nullptr;
  // Bit 20 of State holds back this cast and bit 23 the one below; skill 66 is preferred and 31
  // used when it is not known.
  if (p->Job == 1 && DCheckVyrAutoShield && !((p->State >> 20) & 1u)) {
    skill = FindMagic(66, 1);
    if (!skill) skill = FindMagic(31, 1);
  } else if (p->Job == 2 && DCheckVyrAutoHide && !((p->State >> 23) & 1u)) {
    skill = FindMagic(18, 1);
  }
  if (!skill) return;
  // Stamped only when there is a skill to use, so the half-second wait does not start for nothing.
  SelfMagicTick = plat::clock::GetTickCount();
  UseMagic(MouseX, MouseY, skill);
}

namespace {

// One owner's durability warnings: equipment slots 13 down to 0.
void WarnDurability(TfrmMain& M, TGameItem (&Equip)[15], bool Hero) {
  for (int slot = 13; slot >= 0; --slot) {
    const TGameItem& item = Equip[slot];
    if (ItemIsEmpty(item) || slot == 9) continue;
    if (slot == 5 && item.Def.Kind == 25) continue;
    if (item.Def.Kind == 30 && item.Def.Shape >= 51 && item.Def.Shape <= 100) continue;
    // Skips items without a maximum, which also keeps the division below from dividing by zero.
    if (item.DuraMax == 0) continue;
    // Rounded before comparing: 2900 of 10000 gives 29 and warns, while 2960 gives 29.6, rounds to
    // 30 and does not.
    const int percent = Round(static_cast<double>(item.Dura) / item.DuraMax * 100);
    if (percent >= 30) continue;
    const std::string who = Hero ? "提示:英雄的[" : "提示:您的[";
    IMainOverlay* overlay = M.Services.Overlay;
    if (slot == 12 && item.Def.Shape >= 1 && item.Def.Shape <= 3) {
      if (overlay) overlay->AddChatLine(who + ItemName(item) + "]持久力低于30%,建议重新在商铺购买!", 0xFF, 0xFFFFFF);
      // These items get the advice to buy a new one, and no repair item is spent on them.
      continue;
    }
    if (overlay) overlay->AddChatLine(who + ItemName(item) + "]持久力低于30%,请及时进行修理!", 0xFF, 0xFFFFFF);
    if (!(Hero ? DBtnYXRepairCost : DBtnVyrRepairCost)) continue;
    TGameItem* bag = Hero ? HeroBagItems : BagItems;
    // The hero's bag size is clamped before it bounds the search, so the loop stays inside the
    // array.
    const int size = Hero ? std::clamp(HeroBagSize, 0, kBagSlots) : kBagSlots;
    int found = -1;
    for (int i = 0; i < size && found < 0; ++i)
      if (!ItemIsEmpty(bag[i]) && bag[i].Def.Kind == 2 && bag[i].Def.Shape == 9) found = i;
    if (found >= 0) {
      if (Hero) M.HeroEatItem(found);
      else M.EatItem(found);
    } else if (overlay) {
      overlay->AddChatLine(Hero ? "提示:(英雄)的[修复神水]没了,请及时补充!" : "提示:您的[修复神水]没了,请及时补充!", 0xFF,
                           0xFFFFFF);
    }
  }
}

}  // namespace

void TfrmMain::MouseTimerTimer() {
  IInputServices* in = Services.Input;
  window_->RepeatMouseMove();
  if (AutoAttackTarget) {
    TActor* target = AutoAttackTarget;
    // A waiting magic key takes this tick in place of the attack. After that the scene is asked
    // about the target before its Dead field is read, because the pointer may no longer belong to
    // an actor.
    if (PendingMagicKey != 0) {
      ProcessMagicKey();
    } else if (!InScene(target)) {
      AutoAttackTarget = nullptr;
    } else if (target->Dead) {
      AutoAttackTarget = nullptr;
    } else {
      const bool creature = !IsPeacefulRace(target->Race) && !NameHasBracket(*target);
      // Shift pressed while the chat line is open belongs to typing and must not start an attack.
      const bool shiftHeld = (plat::app::App().CurrentShiftState() & ssShift) && !(in && in->ChatEditVisible());
      if (creature || target->NameColour == 69 || IsEscortCart(*target) || shiftHeld || DCheckVyrAvoidShift)
        AttackTarget(target);
    }
  }
  // Repeats in the direction the player faces now, and only when the gates are open, so holding
  // DigRepeat does not flood the queue.
  if (DigRepeat && PlayerActor && CanActNow() && CanSendAction() && CanHitNow())
    QueueHit(*PlayerActor, CS_HIT_WAR, PlayerActor->Dir);
  if (PlayerActor && MoreThanElapsed(AutoPickupTick, kAutoPickupMs)) {
    AutoPickupTick = plat::clock::GetTickCount();
    AutoPickup();
  }
  AutoSelfMagic();
  if (PlayerActor && !PlayerActor->Dead) AutoUsePotions();
  if (DCheckVyrDuraWarning && MoreThanElapsed(DuraWarningTick, kDuraWarningMs)) {
    // One tick serves both owners, so the player's and the hero's warnings come together, at most
    // once a minute.
    DuraWarningTick = plat::clock::GetTickCount();
    WarnDurability(*this, EquipItems, false);
    WarnDurability(*this, HeroEquipItems, true);
  }
  if (DCheckVyrAutoMagic && AutoMagicSkill > 0) {
    TActor* p = PlayerActor;
    // AutoMagicSkill counts from 1: the value 1 means MagicList[0], and a number past the end
    // gives no skill.
    const size_t index = static_cast<size_t>(AutoMagicSkill - 1);
    const TSkillEntry* skill = index < MagicList.size() ? MagicList[index].get() : nullptr;
    const int id = skill ? skill->MagicId : 0;
    // Leaves out the skills that AttackTarget uses for its long hits (12, 113 to 115) and wide
    // hits (25, 116 to 118), which go with a weapon hit and not with a cast.
    const bool practised = skill && id != 12 && id != 25 && !(id >= 113 && id <= 118);
    // Two seconds is the shortest interval: a setting of 0.5 waits 2000 ms, 3.5 waits 3500 ms.
    const double seconds = std::max(AutoMagicInterval, 2.0);
    if (practised && p && !p->Dead && p->Mount < 50 &&
        MoreThanElapsed(AutoMagicTick, static_cast<uint32_t>(Round(seconds * 1000)))) {
      UseMagic(MouseX, MouseY, FindMagic(id, 1));
      AutoMagicTick = plat::clock::GetTickCount();
    }
  }
  if (SupplementEnabled && DCheckSupplement) {
    auto supply = [&](TGameItem& Slot, int32_t Magic, TGameItem* Bag, int Size, uint16_t Owner) {
      if (!ItemIsEmpty(Slot)) return false;
      for (int i = 0; i < Size; ++i) {
        if (ItemIsEmpty(Bag[i]) || Bag[i].Def.Kind != 66) continue;
        // The stone is copied before its bag slot is emptied, and the message then takes MakeIndex
        // from the filled slot. Without a magic id the stone is still moved, but no message is
        // sent.
        Slot = Bag[i];
        EmptyItem(Bag[i]);
        if (Magic > 0) SendMagicItemSlot(Magic, Slot.MakeIndex, Owner);
        return true;
      }
      return false;
    };
    // A stone moved for the player ends the tick, so the hero's slot and the automatic play step
    // wait for the next one. A slot already filled returns false and lets the hero's turn come.
    if (supply(EnergyStone, EnergyStoneMagicId, BagItems, kBagSlots, 1)) return;
    supply(HeroEnergyStone, HeroEnergyStoneMagicId, HeroBagItems, std::clamp(HeroBagSize, 0, kBagSlots), 2);
  }
  if (in && Services.Overlay && Services.Overlay->PlaySceneCurrent()) in->AutoPlayTick();
}
