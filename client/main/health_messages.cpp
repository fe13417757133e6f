/*
 * Handles server messages about actor health, hits, screen shake and icon buttons. The actor
 * handlers find the actor by Recog, stop when there is none, and copy a decoded health record into
 * its stats. Shakes and hit stamps go through the IHealthMsgHost that the dispatch host supplies,
 * whose main-window version reaches the play scene and the globals. The dispatcher gets the
 * handlers as one table of bindings.
 */
#include "client/main/health_messages.h"

#include <string>

#include "client/main/action_pipeline.h"
#include "client/main/dispatch_host.h"
#include "client/main/message_records.h"
#include "client/state/assistant_options.h"
#include "client/state/debug_out.h"
#include "client/state/client_globals.h"
#include "client/windows/server_icon_buttons.h"
#include "client/world/actor.h"
#include "client/world/play_scene.h"
#include "platform/clock/clock.h"

namespace {
namespace health_messages {

// The palette number of the name colour under which a hit counts for the
// leave keys.
constexpr int32_t kStruckNameColor = 249;

TActor* ActorOf(IDispatchHost& host, int32_t Id) { return host.Actors().FindActor(Id); }

void ClientGetHealth(IDispatchHost& host, const TServerMessage& m) {
  TActor* a = ActorOf(host, m.Header.Recog);
  if (!a) return;
  THealthRecord rec{};
  if (DecodeWholeRecord(m.Body, rec, "ClientGetHealth")) ApplyHealthRecord(rec, a->Stats);
}

void ClientGetHealthBarOn(IDispatchHost& host, const TServerMessage& m) {
  TActor* a = ActorOf(host, m.Header.Recog);
  if (!a) return;
  // For the player the body is ignored and the stats stay as they are.
  if (a != PlayerActor) {
    THealthRecord rec{};
    if (DecodeWholeRecord(m.Body, rec, "ClientGetHealthBarOn")) ApplyHealthRecord(rec, a->Stats);
  }
  // Set even when the record above failed to decode.
  a->HealthBarVisible = true;
}

void ClientGetStruck(IDispatchHost& host, const TServerMessage& m) {
  TActor* a = ActorOf(host, m.Header.Recog);
  if (!a) return;
  // The player's own action is not cancelled by a hit; the hit is stamped, and that only under
  // name colour 249. For another actor a plain attack is cut short, while a different action runs
  // on.
  if (a == PlayerActor) {
    if (a->NameColorIndex == kStruckNameColor) host.HealthMsgs().StampStruckTick();
  } else if (a->IsPlainAttack()) {
    a->CancelAction();
  }
  TStruckRecord rec{};
  // A record that fails to decode costs only the health update; the stamp or cancel above has
  // already happened.
  if (DecodeWholeRecord(m.Body, rec, "ClientGetStruck")) ApplyHealthRecord(rec.Health, a->Stats);
}

void ClientGetScreenShake(IDispatchHost& host, const TServerMessage& m) {
  IHealthMsgHost& h = host.HealthMsgs();
  // Only a shake with Tag 1 obeys the switch; with another Tag it starts regardless.
  if (m.Header.Tag == 1 && !h.ScreenShakeSwitchOn()) return;
  h.StartShake(m.Header.Param);
}

// A button record cut short is refused: its numbers would be zeros.
template <class T>
bool DecodeButtonRecord(const TServerMessage& m, T& rec) {
  // The null check here covers both callers, which use ServerIconButtons only after a true result.
  if (m.Body.empty() || !ServerIconButtons) return false;
  if (DecodeRecordBody(m.Body, rec)) return true;
  DebugOut("icon button record of " + std::to_string(m.Body.size()) + " characters refused");
  return false;
}

void ClientGetIconButtons(IDispatchHost&, const TServerMessage& m) {
  TIconButtonRecord rec{};
  if (DecodeButtonRecord(m, rec)) ServerIconButtons->ClientGetIconButtons(rec, m.Header.Param, m.Header.Tag, m.Header.Series);
}

void ClientGetIconButtons2(IDispatchHost&, const TServerMessage& m) {
  TIconButtonRecord2 rec{};
  if (DecodeButtonRecord(m, rec)) ServerIconButtons->ClientGetIconButtons2(rec, m.Header.Param, m.Header.Tag, m.Header.Series);
}

// Five message codes share ClientGetHealth, so a change there affects them all.
constexpr THandlerBinding kBindings[] = {
    {SC_ACTOR_HEALTH, TDispatchPhase::Game, ClientGetHealth},
    {SC_ACTOR_HEALTH_B, TDispatchPhase::Game, ClientGetHealth},
    {SC_ACTOR_HEALTH_C, TDispatchPhase::Game, ClientGetHealth},
    {SC_ACTOR_HEALTH_D, TDispatchPhase::Game, ClientGetHealth},
    {SC_ACTOR_HEALTH_E, TDispatchPhase::Game, ClientGetHealth},
    {SC_HEALTH_BAR_ON, TDispatchPhase::Game, ClientGetHealthBarOn},
    {SC_TAKES_DAMAGE, TDispatchPhase::Game, ClientGetStruck},
    {SC_SCREEN_SHAKE, TDispatchPhase::Game, ClientGetScreenShake},
    {SC_ICON_BUTTONS, TDispatchPhase::Game, ClientGetIconButtons},
    {SC_ICON_BUTTONS2, TDispatchPhase::Game, ClientGetIconButtons2},
};

}  // namespace health_messages
}  // namespace

void TMainHealthMsgHost::StartShake(int32_t Cycles) {
  if (PlayScene) PlayScene->StartShake(Cycles);
}

bool TMainHealthMsgHost::ScreenShakeSwitchOn() { return OptScreenShake; }

void TMainHealthMsgHost::StampStruckTick() { LastStruckTick = plat::clock::GetTickCount(); }

std::span<const THandlerBinding> HealthMessageBindings() { return health_messages::kBindings; }
