/*
 * Turns the server's messages about actors, spells, ground events, doors and daylight into changes
 * of the client's world. The binding table at the end maps each identifier to a handler, which
 * decodes the body, finds the actor by the header's Recog and then either hands the actor a
 * message to play out or sets its fields directly. A body that must hold a record and doesn't
 * decode drops the message, in most handlers before anything has changed. The handlers share
 * PlayerActor, since many messages about the player's own character are skipped, and the spell
 * functions clear MagicTarget.
 */
#include "client/main/world_messages.h"

#include <algorithm>
#include <memory>
#include <string>

#include "client/main/dispatch_host.h"
#include "client/main/ground_item_messages.h"
#include "client/main/map_messages.h"
#include "client/main/message_records.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/state/friend_lists.h"
#include "client/state/map_geometry.h"
#include "client/state/palette.h"
#include "client/state/screen_globals.h"
#include "client/state/server_config.h"
#include "client/world/actor_host.h"
#include "client/world/ground_events.h"
#include "client/world/hum_actor.h"
#include "client/world/map.h"
#include "platform/clock/clock.h"
#include "platform/text/text.h"
#include "shared/number_helpers.h"
#include "shared/string_helpers.h"

// Stamped with the clock by MoveOfAnyone when a dash message arrives, whichever actor dashed; 0
// until the first one.
uint32_t DashTick = 0;

namespace {
namespace world_messages {

using M = TServerMessage;

// Joins two 16-bit header fields into one 32-bit value with Param as the low half: Param 0x5678
// and Tag 0x1234 give 0x12345678. The shift is done unsigned so that a Tag with its top bit set
// yields a negative result without overflowing a signed shift.
int32_t ParamTag(const TMessageHeader& h) {
  return static_cast<int32_t>(static_cast<uint32_t>(h.Param) | static_cast<uint32_t>(h.Tag) << 16);
}

// The mask keeps the index within the 256 palette entries: 300 becomes 44.
uint32_t Palette(int index) { return static_cast<uint32_t>(PaletteColor(static_cast<uint8_t>(index & 0xFF), 0)); }

// False while there is no player, so handlers then treat a message as being about somebody else.
bool IsPlayerId(int32_t id) { return PlayerActor != nullptr && PlayerActor->RecogId == id; }

IActorRouter& Actors(IDispatchHost& host) { return host.Actors(); }

// SendMsg with the descriptor of the body (state and feature).
void SendWithDescriptor(IDispatchHost& host, const M& m, int32_t ident, const TActorDescriptor& d) {
  const TMessageHeader& h = m.Header;
  Actors(host).SendMsg(ident, h.Recog, h.Param, h.Tag, h.Series, 0, static_cast<int32_t>(d.Status), d.Feature, "");
}

// The identifier is a parameter because some callers send the message on under another one than it
// came with.
void SendDescriptor(IDispatchHost& host, const M& m, int32_t ident) {
  TActorDescriptor d{};
  if (DecodeDescriptor(m.Body, d, "actor message")) SendWithDescriptor(host, m, ident, d);
}

// SendMsg with the cell only (no direction, state or feature).
void SendCell(IDispatchHost& host, const M& m, int32_t ident, int32_t dir) {
  const TMessageHeader& h = m.Header;
  Actors(host).SendMsg(ident, h.Recog, h.Param, h.Tag, dir, 0, 0, TFeature{}, "");
}

// Queue (I): the message's fields on the actor found by Recog.
void Queue(IDispatchHost& host, const M& m, int32_t ident) {
  const TMessageHeader& h = m.Header;
  // QueueMsg takes the actor id before the identifier, the reverse of SendMsg; both are integers,
  // so the compiler won't catch a swap.
  Actors(host).QueueMsg(h.Recog, ident, h.Param, h.Tag, h.Series, 0, 0, "", 0, TFeature{});
}

TActor* Find(IDispatchHost& host, int32_t id) { return Actors(host).FindActor(id); }

// Moves of others: the player's own moves are predicted by the client.
void MoveOfOther(IDispatchHost& host, const M& m) {
  if (IsPlayerId(m.Header.Recog)) return;
  SendDescriptor(host, m, m.Header.Ident);
}

// Unlike MoveOfOther this also applies to the player: the dash and the run step bound to it aren't
// filtered by id.
void MoveOfAnyone(IDispatchHost& host, const M& m) {
  SendDescriptor(host, m, m.Header.Ident);
  if (m.Header.Ident == SC_ACTOR_DASH) DashTick = plat::clock::GetTickCount();
}

// The turn and back-step carry a name tail.
void MoveWithName(IDispatchHost& host, const M& m) {
  TActorDescriptor d{};
  TNameTail tail;
  // The descriptor and the name are decoded together, so a bad body drops the move as well as the
  // name.
  if (!DecodeDescriptorWithName(m.Body, d, tail, "actor move")) return;
  SendWithDescriptor(host, m, m.Header.Ident, d);
  // An empty name leaves the actor's present name and colour as they are.
  if (tail.Name.empty()) return;
  TActor* actor = Find(host, m.Header.Recog);
  if (actor == nullptr) return;
  ApplyNameTail(*actor, tail.Name, tail.Color);
  // Servants are looked for on turns of other actors; the back-step shares this handler but stops
  // here.
  if (m.Header.Ident != SC_ACTOR_TURN || PlayerActor == nullptr || actor == PlayerActor) return;
  // "(owner)" in the name: the player's own servant joins the player's list once.
  std::string owner;
  // A name that holds "(Kim)" gives the owner Kim, which must equal the player's whole name.
  // ApplyNameTail has to run first, because the search reads the name it has just stored.
  CaptureBetween(actor->Name, '(', ')', owner);
  if (owner.empty() || owner != PlayerActor->Name) return;
  if (auto* player = dynamic_cast<THumActor*>(PlayerActor)) {
    // A servant turns many times, so its id is added when it isn't in the list yet.
    if (std::find(player->Servants.begin(), player->Servants.end(), actor->RecogId) == player->Servants.end())
      player->Servants.push_back(actor->RecogId);
  }
}

void MoveRefused(IDispatchHost& host, const M& m) {
  host.MoveFailed();
  // A refused move must not leave the player locked out of further actions.
  host.ClearActionLock();
  // The server's cell and direction are applied as a turn, whatever identifier came in. This comes
  // after the unlock, so a body that doesn't decode still leaves the player able to act.
  SendDescriptor(host, m, SC_ACTOR_TURN);
}

// The three identifiers bound here are sent on as one, SC_ACTOR_LEAVES. The player's own is
// ignored, so the player's actor isn't removed this way.
void Leaves(IDispatchHost& host, const M& m) {
  if (IsPlayerId(m.Header.Recog)) return;
  SendCell(host, m, SC_ACTOR_LEAVES, 0);
}

void Dies(IDispatchHost& host, const M& m) {
  TActorDescriptor d{};
  if (!DecodeDescriptor(m.Body, d, "actor death")) return;
  const TMessageHeader& h = m.Header;
  if (TActor* actor = Find(host, h.Recog)) {
    // A known actor gets the message under the identifier it came with, so the two kinds of death
    // stay distinct; an unknown one goes to the router below as SC_ACTOR_DIES in both cases.
    actor->QueueMsg(h.Ident, h.Param, h.Tag, h.Series, 0, static_cast<int32_t>(d.Status), "", 0, d.Feature);
    // Health drops to zero now, not when the queued death is played.
    actor->Stats.HP = 0;
    return;
  }
  SendWithDescriptor(host, m, SC_ACTOR_DIES, d);
}

void TeleportOut(IDispatchHost& host, const M& m) {
  if (IsPlayerId(m.Header.Recog)) return;
  // Keeps the incoming identifier, unlike Leaves, so the two teleport kinds remain distinct for
  // the actor.
  SendCell(host, m, m.Header.Ident, 0);
}

void TeleportIn(IDispatchHost& host, const M& m) {
  TActorDescriptor d{};
  TNameTail tail;
  if (!DecodeDescriptorWithName(m.Body, d, tail, "actor arrival")) return;
  const TMessageHeader& h = m.Header;
  // Others are created at the arrival cell before the message is sent to them; the player's actor
  // exists already and must not be made a second time.
  if (!IsPlayerId(h.Recog)) Actors(host).NewActor(h.Recog, h.Param, h.Tag, h.Series, d.Feature, static_cast<int32_t>(d.Status));
  SendWithDescriptor(host, m, h.Ident, d);
  if (tail.Name.empty()) return;
  // The actor is looked up again by id, which also covers the player, for whom no actor was
  // created above.
  if (TActor* actor = Find(host, h.Recog)) ApplyNameTail(*actor, tail.Name, tail.Color);
}

void HeroAppears(IDispatchHost& host, const M& m) {
  SendDescriptor(host, m, SC_HERO_APPEAR);
  TActor* actor = Find(host, m.Header.Recog);
  if (actor == nullptr) return;
  // The arrival effect needs a positive id, while the sound plays for any actor that was found.
  if (m.Header.Recog > 0) StartHeroArrival(*actor);
  host.WorldMsgs().PlaySound("wav\\HeroLogin.wav");
}

// Undoes what MoveWithName adds. Erasing one entry is enough because that method keeps the ids
// unique; an id not in the list changes nothing.
void ServantRemoved(IDispatchHost&, const M& m) {
  auto* player = dynamic_cast<THumActor*>(PlayerActor);
  if (player == nullptr) return;
  auto it = std::find(player->Servants.begin(), player->Servants.end(), m.Header.Recog);
  if (it != player->Servants.end()) player->Servants.erase(it);
}

void NewLook(IDispatchHost& host, const M& m) {
  TActorDescriptor d{};
  if (!DecodeDescriptor(m.Body, d, "actor look")) return;
  TActor* actor = Find(host, m.Header.Recog);
  if (actor == nullptr) return;
  // The new look is stored on the actor beside its present one; no message is queued for it here.
  // Param and Tag together form the 32-bit replacement id, which is then also added to the pending
  // face ids.
  actor->ReplacementId = ParamTag(m.Header);
  actor->ReplacementFeature = d.Feature;
  actor->ReplacementState = static_cast<int32_t>(d.Status);
  AddPendingFaceId(actor->ReplacementId);
}

void HitOfOther(IDispatchHost& host, const M& m) {
  if (IsPlayerId(m.Header.Recog)) return;
  Queue(host, m, m.Header.Ident);
  // For this one identifier the presence of a body is the signal: its content isn't read, and an
  // empty body leaves DigPending untouched.
  if (m.Header.Ident == SC_ACTOR_HIT_WAR && !m.Body.empty()) {
    if (TActor* actor = Find(host, m.Header.Recog)) actor->DigPending = 1;
  }
}

void ShowEx(IDispatchHost& host, const M& m) {
  TActorRecord28 r{};
  if (!DecodeWholeRecord(m.Body, r, "SC_ACTOR_SHOW_EX")) return;
  const TMessageHeader& h = m.Header;
  TActor* actor = Find(host, h.Recog);
  // An actor not seen before is created from the same message, so this one can introduce an actor,
  // unlike the value messages below. Creation can still yield nothing, hence the second null test.
  if (actor == nullptr) actor = Actors(host).NewActor(h.Recog, h.Param, h.Tag, h.Series, r.Feature, static_cast<int32_t>(r.Status));
  if (actor == nullptr) return;
  // The record's values take two routes: Value2 is set on the actor at once, Value1 travels with
  // the queued message.
  actor->MsgValue5 = r.Value2;
  actor->QueueMsg(SC_ACTOR_SHOW_EX, h.Param, h.Tag, h.Series, r.Value1, static_cast<int32_t>(r.Status), "", 0, r.Feature);
}

void Values8(IDispatchHost& host, const M& m) {
  TActorValues8 r{};
  // Decoded before the actor is touched, so a malformed body changes neither its queue nor its
  // values.
  if (!DecodeWholeRecord(m.Body, r, "SC_ACTOR_VALUES")) return;
  TActor* actor = Find(host, m.Header.Recog);
  if (actor == nullptr) return;
  Queue(host, m, m.Header.Ident);
  actor->MsgValue1 = r.Value1;
  actor->MsgValue2 = r.Value2;
  actor->MsgValue3 = r.Value3;
}

void Values28(IDispatchHost& host, const M& m) {
  TActorRecord28 r{};
  if (!DecodeWholeRecord(m.Body, r, "SC_ACTOR_VALUES2")) return;
  const TMessageHeader& h = m.Header;
  TActor* actor = Find(host, h.Recog);
  if (actor == nullptr) return;
  actor->QueueMsg(h.Ident, h.Param, h.Tag, h.Series, 0, 0, "", 0, r.Feature);
  actor->MsgValue1 = r.Value1;
  // Status sits between the record's values here: the four fields receive Value1, Status, Value2
  // and Value3 in that order. Value2 therefore lands in MsgValue3, not in MsgValue2 as with
  // Values8.
  actor->MsgValue2 = static_cast<int32_t>(r.Status);
  actor->MsgValue3 = r.Value2;
  actor->MsgValue4 = r.Value3;
}

// Names, looks and marks.

void SetNameColor(TActor& actor, int32_t param) {
  // The colour uses the low byte of the parameter, while the index below keeps it whole.
  actor.NameColour = Palette(param);
  actor.NameColorIndex = param;
}

void ActorName(IDispatchHost& host, const M& m) {
  TActor* actor = Find(host, m.Header.Recog);
  if (actor == nullptr) return;
  const std::string text = DecodeString(m.Body);
  // The backslash divides the text between Name and NameLine2; both are written in this one
  // statement.
  actor->NameLine2 = SplitAtChar(text, actor->Name, '\\');
  SetNameColor(*actor, m.Header.Param);
  // The window caption follows the player's own name, and it uses the name after the split, so the
  // second line stays out of it.
  if (actor == PlayerActor) {
    host.WorldMsgs().SetCaption(EngineName + " " + ServerName + " " + actor->Name + " " + VersionText, actor->Name);
  }
}

void FloatText(IDispatchHost& host, const M& m) {
  TActor* actor = Find(host, m.Header.Recog);
  if (actor == nullptr) return;
  auto text = std::make_unique<TDamageNumber>();
  text->Value = ParamTag(m.Header);
  text->Kind = plat::text::CutGbk(DecodeString(m.Body), 10);
  text->Step = 1;
  text->Tick = plat::clock::GetTickCount();
  text->Active = true;
  auto& list = actor->DamageNumbers;
  // Makes room for the one text added below by dropping the oldest. With a limit of 5 and 5 in the
  // list, 5 - 5 + 1 = 1 goes, and the list ends at 5 again. The test before it keeps the unsigned
  // subtraction from wrapping.
  if (list.size() >= kMaxFloatTexts) list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - kMaxFloatTexts + 1));
  list.push_back(std::move(text));
}

void Speech(IDispatchHost& host, const M& m) {
  // Decoded into one buffer kept between messages; its users copy it.
  static std::string text;
  // The buffer is overwritten by the next speech, so nothing may keep a reference to it past this
  // call.
  DecodeStringInto(m.Body, text);
  // One parameter carries both colours: 0xFF38 gives 56 for the text and 255 for its background.
  const int fore = m.Header.Param & 0xFF;
  const int back = m.Header.Param >> 8;
  TActor* actor = Find(host, m.Header.Recog);
  bool blocked = false;
  if (actor != nullptr) {
    // Colour 0 is replaced by white over the actor's head, but the chat line below still uses
    // palette entry 0.
    actor->SpeechColour = fore == 0 ? 0xFFFFFF : Palette(fore);
    // The black list works by name, so a speaker whose actor isn't known here can't be matched and
    // the line is treated as not blocked.
    blocked = IsBlackListed(actor->Name);
    if (!blocked) actor->SetSpeech(text);
  }
  IWorldMsgHost& w = host.WorldMsgs();
  // Refusing public chat holds back the chat line alone; the speech over the actor was already set
  // above.
  if (!blocked && !w.RefusePublicChat()) w.AddChatLine(text, Palette(fore), Palette(back));
}

// The world.

void Daylight(IDispatchHost&, const M& m) {
  // A parameter outside 0 to 3 keeps the present tint.
  switch (m.Header.Param) {
    case 0: SceneTint = 0xFF64646E; break;
    case 1: SceneTint = 0xFFFFFFFF; break;
    case 2: SceneTint = 0xFF3C3232; break;
    case 3: SceneTint = 0xFF000000; break;
    default: break;
  }
  // Darkness needs a nonzero Tag and one of two grounds: the configured window option or a Recog
  // of 1. Tag 1 with the option at 0 and Recog 0 leaves it off.
  DarknessOn = m.Header.Tag != 0 && (ServerConfig.WindowOption != 0 || m.Header.Recog == 1);
}

void GroundEventOn(IDispatchHost& host, const M& m) {
  const TMessageHeader& h = m.Header;
  uint8_t value[4] = {};
  // The body must decode as four bytes, although just the first two are used.
  if (!DecodeWholeRecord(m.Body, value, "ground event")) return;
  if (EventManager) {
    auto event = std::make_unique<TClEvent>(h.Recog, h.Tag, h.Series, h.Param);
    event->Param = 0;
    // Low byte first: 0x34 followed by 0x12 gives 0x1234, which is 4660.
    event->Level = value[0] | value[1] << 8;
    EventManager->AddEvent(std::move(event));
  }
  // The sound is chosen by the event's kind and doesn't depend on the event manager; kinds outside
  // these cases are silent.
  const char* sound = nullptr;
  if (h.Param >= 7 && h.Param <= 14) sound = "wav\\newysound-mix.wav";
  else if (h.Param == 15) sound = "wav\\spring.wav";
  else if (h.Param == 16) sound = "wav\\powerup.wav";
  else if (h.Param == 5003) sound = "wav\\HeroLogout.wav";
  if (sound != nullptr) host.WorldMsgs().PlaySound(sound);
}

// One row ties an identifier to its phase and handler. Where several rows share a handler, it
// reads the identifier from the header if it needs to tell them apart, so check that before
// binding another message to it. The lambdas capture nothing: whatever they need arrives through
// the host, the message or the globals.
constexpr THandlerBinding kBindings[] = {
    // Movement and presence.
    {SC_ACTOR_RIDE, TDispatchPhase::Game, MoveOfOther},
    {SC_ACTOR_RUN, TDispatchPhase::Game, MoveOfOther},
    {SC_ACTOR_WALK, TDispatchPhase::Game, MoveOfOther},
    {SC_ACTOR_DASH, TDispatchPhase::Game, MoveOfAnyone},
    {SC_ACTOR_RUN_STEP, TDispatchPhase::Game, MoveOfAnyone},
    {SC_ACTOR_BACK_STEP, TDispatchPhase::Game, MoveWithName},
    {SC_ACTOR_TURN, TDispatchPhase::Game, MoveWithName},
    {SC_ACTOR_REVIVED, TDispatchPhase::Game, [](IDispatchHost& h, const M& m) { SendDescriptor(h, m, SC_ACTOR_REVIVED); }},
    {SC_MOVE_REFUSED, TDispatchPhase::Game, MoveRefused},
    {SC_ACTOR_LEAVES, TDispatchPhase::Game, Leaves},
    {SC_ACTOR_LEAVES2, TDispatchPhase::Game, Leaves},
    {SC_TELEPORT_REMOVE, TDispatchPhase::Game, Leaves},
    {SC_ACTOR_DIES, TDispatchPhase::Game, Dies},
    {SC_ACTOR_DIES2, TDispatchPhase::Game, Dies},
    {SC_ACTOR_CORPSE, TDispatchPhase::Game, [](IDispatchHost& h, const M& m) { SendDescriptor(h, m, SC_ACTOR_CORPSE); }},
    {SC_ACTOR_ACTION21, TDispatchPhase::Game, [](IDispatchHost& h, const M& m) { SendCell(h, m, SC_ACTOR_ACTION21, 0); }},
    {SC_TELEPORT_OUT, TDispatchPhase::Game, TeleportOut},
    {SC_TELEPORT_OUT2, TDispatchPhase::Game, TeleportOut},
    {SC_TELEPORT_IN, TDispatchPhase::Game, TeleportIn},
    {SC_TELEPORT_IN2, TDispatchPhase::Game, TeleportIn},
    {SC_TELEPORT_IN3, TDispatchPhase::Game, TeleportIn},
    {SC_HERO_APPEAR, TDispatchPhase::Game, HeroAppears},
    {SC_PET_REMOVED, TDispatchPhase::Game, ServantRemoved},
    {SC_ACTOR_NEW_LOOK, TDispatchPhase::Game, NewLook},
    // Attacks and actions.
    {SC_FIR_HIT, TDispatchPhase::Game, HitOfOther},
    {SC_ACTOR_HIT, TDispatchPhase::Game, HitOfOther},
    {SC_ACTOR_HIT_WAR, TDispatchPhase::Game, HitOfOther},
    {SC_ACTOR_HIT_BIG, TDispatchPhase::Game, HitOfOther},
    {SC_PWR_HIT, TDispatchPhase::Game, HitOfOther},
    {SC_LNG_HIT, TDispatchPhase::Game, HitOfOther},
    {SC_WID_HIT, TDispatchPhase::Game, HitOfOther},
    {SC_CRS_HIT, TDispatchPhase::Game, HitOfOther},
    {SC_TWN_HIT, TDispatchPhase::Game, HitOfOther},
    {SC_QTWN_HIT, TDispatchPhase::Game, HitOfOther},
    {SC_CID_HIT, TDispatchPhase::Game, HitOfOther},
    {SC_WID_HIT1, TDispatchPhase::Game, HitOfOther},
    {SC_WID_HIT2, TDispatchPhase::Game, HitOfOther},
    {SC_WID_HIT3, TDispatchPhase::Game, HitOfOther},
    {SC_LNG_HIT1, TDispatchPhase::Game, HitOfOther},
    {SC_LNG_HIT2, TDispatchPhase::Game, HitOfOther},
    {SC_LNG_HIT3, TDispatchPhase::Game, HitOfOther},
    {SC_PWR_HIT1, TDispatchPhase::Game, HitOfOther},
    {SC_PWR_HIT2, TDispatchPhase::Game, HitOfOther},
    {SC_PWR_HIT3, TDispatchPhase::Game, HitOfOther},
    {SC_FIR_HIT1, TDispatchPhase::Game, HitOfOther},
    {SC_FIR_HIT2, TDispatchPhase::Game, HitOfOther},
    {SC_FIR_HIT3, TDispatchPhase::Game, HitOfOther},
    {SC_FOURFIR_HIT, TDispatchPhase::Game, HitOfOther},
    {SC_CSY_HIT, TDispatchPhase::Game, HitOfOther},
    {SC_DRAGON_HIT, TDispatchPhase::Game, HitOfOther},
    {SC_CHLKU_HIT, TDispatchPhase::Game, HitOfOther},
    {SC_CSY_HIT1, TDispatchPhase::Game, HitOfOther},
    {SC_CSY_HIT2, TDispatchPhase::Game, HitOfOther},
    {SC_CSY_HIT3, TDispatchPhase::Game, HitOfOther},
    {SC_DRAGON_HIT1, TDispatchPhase::Game, HitOfOther},
    {SC_DRAGON_HIT2, TDispatchPhase::Game, HitOfOther},
    {SC_DRAGON_HIT3, TDispatchPhase::Game, HitOfOther},
    {SC_CHLKU_HIT1, TDispatchPhase::Game, HitOfOther},
    {SC_CHLKU_HIT2, TDispatchPhase::Game, HitOfOther},
    {SC_CHLKU_HIT3, TDispatchPhase::Game, HitOfOther},
    {SC_QHCHLKU_HIT, TDispatchPhase::Game, HitOfOther},
    {SC_DAILY_HIT, TDispatchPhase::Game, HitOfOther},
    {SC_DAILY_HIT1, TDispatchPhase::Game, HitOfOther},
    {SC_DAILY_HIT2, TDispatchPhase::Game, HitOfOther},
    {SC_DAILY_HIT3, TDispatchPhase::Game, HitOfOther},
    {SC_BUTCHER_ANIM, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) { if (!IsPlayerId(m.Header.Recog)) Queue(h, m, SC_BUTCHER_ANIM); }},
    {SC_BUTCHER_SHOW, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) { if (!IsPlayerId(m.Header.Recog)) Queue(h, m, SC_BUTCHER_ANIM); }},
    {SC_ACTOR_ACTION14, TDispatchPhase::Game, [](IDispatchHost& h, const M& m) { Queue(h, m, SC_ACTOR_HIT); }},
    {SC_ACTOR_ACTION_20096, TDispatchPhase::Game, [](IDispatchHost& h, const M& m) { Queue(h, m, m.Header.Ident); }},
    // 20098 also reaches the game table as the login's verify answer, before there is a world.
    {SC_ACTOR_ACTION_20098, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       if (PlayerActor != nullptr) Queue(h, m, m.Header.Ident);
     }},
    {SC_ACTOR_ACTION_20100, TDispatchPhase::Game, [](IDispatchHost& h, const M& m) { Queue(h, m, m.Header.Ident); }},
    {SC_ACTOR_SHOW_EX, TDispatchPhase::Game, ShowEx},
    {SC_ACTOR_VALUES, TDispatchPhase::Game, Values8},
    {SC_ACTOR_VALUES2, TDispatchPhase::Game, Values28},
    {SC_ACTOR_VALUES3, TDispatchPhase::Game, Values28},
    // Spells.
    {SC_ACTOR_SPELL, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       // The magic id is the body's text, 0 if it isn't a number; Series is the effect, Param and
       // Tag are the target cell.
       ActorStartSpell(h, m.Header.Recog, m.Header.Series, ParseIntDef(m.Body, 0), m.Header.Param, m.Header.Tag);
     }},
    {SC_ACTOR_SPELL2, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       ActorStartSpellEx(h, m.Header.Recog, m.Header.Series, ParseIntDef(m.Body, 0), m.Header.Param, m.Header.Tag);
     }},
    {SC_SPELL_LAUNCH, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       int32_t target = 0;
       // The body is the target's id. If it doesn't decode, the launch is skipped altogether and
       // MagicTarget keeps its value.
       if (DecodeWholeRecord(m.Body, target, "SC_SPELL_LAUNCH")) ActorSpellLaunch(h, m.Header, target);
     }},
    {SC_SPELL_CANCEL, TDispatchPhase::Game, [](IDispatchHost& h, const M& m) { ActorSpellCancel(h, m.Header.Recog); }},
    {SC_WEAPON_BROKEN, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       // The cast gives null both for an unknown actor and for one that isn't human, and the
       // message is then ignored.
       if (auto* human = dynamic_cast<THumActor*>(Find(h, m.Header.Recog))) human->StartOverlayAnim();
     }},
    // Names, looks and marks.
    {SC_ACTOR_FEATURE, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       TFeature f{};
       if (!DecodeWholeRecordTwice(m.Body, f, "SC_ACTOR_FEATURE")) return;
       // The cell and direction go out as zeros because the message has none; Param and Tag form a
       // single value instead.
       Actors(h).SendMsg(SC_ACTOR_FEATURE, m.Header.Recog, 0, 0, 0, ParamTag(m.Header), m.Header.Series, f, "");
     }},
    {SC_ACTOR_STATE2, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       // The header fields change places: Param travels where a move has its direction, and Series
       // where it has its state.
       Actors(h).SendMsg(SC_ACTOR_STATE2, m.Header.Recog, 0, 0, m.Header.Param, m.Header.Tag, m.Header.Series,
                         TFeature{}, "");
     }},
    {SC_ACTOR_STATUS, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       Actors(h).SendMsg(SC_ACTOR_STATUS, m.Header.Recog, 0, 0, 0, ParamTag(m.Header), m.Header.Series, TFeature{},
                         DecodeString(m.Body));
     }},
    {SC_ACTOR_NAME, TDispatchPhase::Game, ActorName},
    {SC_ACTOR_NAME_COLOUR, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       if (TActor* a = Find(h, m.Header.Recog)) SetNameColor(*a, m.Header.Param);
     }},
    {SC_ACTOR_LIGHT, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       if (TActor* a = Find(h, m.Header.Recog)) a->Light = m.Header.Param;
     }},
    {SC_HEALTH_BAR_OFF, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       if (TActor* a = Find(h, m.Header.Recog)) a->HealthBarVisible = false;
     }},
    {SC_MARK_EXPLORABLE, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       if (TActor* a = Find(h, m.Header.Recog)) a->Name = "(可探索)\\" + a->Name;
     }},
    {SC_ACTOR_TITLE, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       TActor* a = Find(h, m.Header.Recog);
       if (a == nullptr) return;
       // The body selects the meaning of the header: this word, "window", fills the three window
       // values, and any other text, even an empty one, sets the title.
       if (DecodeString(m.Body) == "窗口") {
         a->WindowValue1 = m.Header.Param;
         a->WindowValue2 = m.Header.Tag;
         a->WindowValue3 = m.Header.Series;
       } else {
         a->TitleKind = m.Header.Param;
         // Keeps the low byte: a Tag of 0x0102 stores 2.
         a->TitleByte = static_cast<uint8_t>(m.Header.Tag & 0xFF);
       }
     }},
    {SC_STALL_TEXT, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       if (TActor* a = Find(h, m.Header.Recog)) a->StallName = DecodeString(m.Body);
     }},
    {SC_ACTOR_TEXT2, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       if (TActor* a = Find(h, m.Header.Recog)) a->ExtraText = DecodeString(m.Body);
     }},
    {SC_ACTOR_FLAG, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       // A value other than 1 clears the mark.
       if (TActor* a = Find(h, m.Header.Recog)) a->Marked = m.Header.Param == 1;
     }},
    {SC_ACTOR_FLOAT_TEXT, TDispatchPhase::Game, FloatText},
    {SC_ACTOR_SPEECH, TDispatchPhase::Game, Speech},
    // The world.
    {SC_DAYLIGHT, TDispatchPhase::Game, Daylight},
    {SC_DOOR_OPENED, TDispatchPhase::Game,
     [](IDispatchHost&, const M& m) {
       // Without a loaded map the door message is dropped, not kept for later.
       if (GameMap) GameMap->OpenDoor(m.Header.Param, m.Header.Tag);
     }},
    {SC_DOOR_CLOSED, TDispatchPhase::Game,
     [](IDispatchHost&, const M& m) {
       if (GameMap) GameMap->CloseDoor(m.Header.Param, m.Header.Tag);
     }},
    {SC_GROUND_EVENT_ON, TDispatchPhase::Game, GroundEventOn},
    {SC_GROUND_EVENT_OFF, TDispatchPhase::Game,
     [](IDispatchHost&, const M& m) {
       if (EventManager) EventManager->DelEventById(m.Header.Recog);
     }},
};

}  // namespace world_messages
}  // namespace

// Replaces both name lines and the colour. The colour comes as text; one that isn't a number falls
// back to index 0, so "12" selects entry 12 and "x" selects entry 0.
void ApplyNameTail(TActor& Actor, const std::string& Name, const std::string& ColorText) {
  Actor.NameLine2 = SplitAtChar(Name, Actor.Name, '\\');
  Actor.NameColorIndex = ParseIntDef(ColorText, 0);
  Actor.NameColour = world_messages::Palette(Actor.NameColorIndex);
}

namespace {
namespace world_messages {

// Shared by the two spell starts, which differ in the last argument alone. An unknown caster drops
// the spell, and no record is made for it.
void QueueSpell(IDispatchHost& host, int32_t ActorId, int32_t Effect, int32_t Magic, int32_t X, int32_t Y,
                bool KeepHighMagicFacing) {
  TActor* actor = Find(host, ActorId);
  if (actor == nullptr) return;
  auto spell = std::make_unique<TSpellRecord>();
  spell->MagicId = Magic;
  spell->EffectNumber = Effect;
  // The caster normally turns toward the target cell. With the flag set, a magic id of 60001 or
  // more keeps the present facing; 60000 still turns.
  const int dir = KeepHighMagicFacing && Magic >= 60001 ? actor->Dir : GetDirectionByAngle(actor->X, actor->Y, X, Y);
  // The record is moved into the queue along with the message, so spell is empty after this and
  // must not be used.
  actor->QueueMsg(SC_ACTOR_SPELL, X, Y, dir, 0, 0, "", 0, TFeature{}, std::move(spell));
}

}  // namespace world_messages
}  // namespace

void ActorStartSpell(IDispatchHost& host, int32_t ActorId, int32_t Effect, int32_t Magic, int32_t X, int32_t Y) {
  world_messages::QueueSpell(host, ActorId, Effect, Magic, X, Y, false);
}

void ActorStartSpellEx(IDispatchHost& host, int32_t ActorId, int32_t Effect, int32_t Magic, int32_t X, int32_t Y) {
  world_messages::QueueSpell(host, ActorId, Effect, Magic, X, Y, true);
}

// Fills in the target once the server has settled it, then clears MagicTarget whether or not the
// caster was found.
void ActorSpellLaunch(IDispatchHost& host, const TMessageHeader& Msg, int32_t TargetId) {
  if (TActor* actor = world_messages::Find(host, Msg.Recog)) {
    // Series is split into two bytes: 0x0203 passes 3 and then 2. The target id takes the place a
    // move uses for its first coordinate, and the cell follows in the later fields.
    actor->ReplaceMsg(SC_SPELL_LAUNCH, TargetId, Msg.Series & 0xFF, Msg.Series >> 8, Msg.Param, Msg.Tag, "", 0,
                      TFeature{});
    // Has the actor handle its urgent messages now, so it must come after the launch message has
    // been put in.
    actor->ProcessHurryMsgs();
  }
  MagicTarget = nullptr;
}

// The cancel is queued with no data beyond its identifier; MagicTarget is cleared even for an
// unknown actor.
void ActorSpellCancel(IDispatchHost& host, int32_t ActorId) {
  if (TActor* actor = world_messages::Find(host, ActorId)) actor->QueueMsg(SC_SPELL_CANCEL, 0, 0, 0, 0, 0, "", 0, TFeature{});
  MagicTarget = nullptr;
}

// The span points into the constant table, which lives as long as the program, so callers may keep
// it.
std::span<const THandlerBinding> WorldMessageBindings() { return world_messages::kBindings; }
