/*
 * Turns server messages about the map, its titles, the mini map, the guild title, ground items and
 * effects into client state. A table pairs message codes with small lambdas, which unpack header
 * and body and either set globals directly or call the functions below. Effects take one of two
 * routes: animation fields stored on an actor, or objects created through PlayScene at a cell. The
 * actor starters only record library, frames and a start tick and reset the counter. The revive
 * count-downs and the timer steps are driven by their callers rather than by the table, and the
 * count-downs keep their state in globals.
 */
#include "client/main/map_messages.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "client/engine/effect_drawing.h"
#include "client/engine/image_font.h"
#include "client/engine/music.h"
#include "client/main/dispatch_host.h"
#include "client/main/ground_item_messages.h"
#include "client/main/message_records.h"
#include "client/state/client_globals.h"
#include "client/state/data_loaders.h"
#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/state/palette.h"
#include "client/state/world_values.h"
#include "client/world/magic_eff.h"
#include "client/windows/bar_family.h"
#include "client/windows/bar_state.h"
#include "client/windows/frm_dlg.h"
#include "client/world/play_scene.h"
#include "platform/clock/clock.h"
#include "shared/number_helpers.h"
#include "shared/string_helpers.h"

namespace {
namespace map_messages {

using M = TServerMessage;

// The record of the overlay message.
#pragma pack(push, 1)
struct TActorOverlayRecord {
  uint8_t LibraryName[64];  // counted string, at most 63 bytes
  int32_t FirstFrame;
  int32_t FrameCount;
  int32_t FrameTime;
  int32_t Kind;
};
#pragma pack(pop)
// The packed layout has to match the message byte for byte: 64 bytes of name plus four 4-byte
// integers make 80. A changed field fails here at compile time instead of shifting the values
// after it.
static_assert(sizeof(TActorOverlayRecord) == 80 && offsetof(TActorOverlayRecord, FirstFrame) == 64);

// One kind of the actor effect animation.
struct TEffectKind {
  int Kind;
  const char* Library;  // nullptr: no animation
  int First;
  int DirStep;  // added per direction; 0: no direction term
  int Frames;
  int FrameTime;
  int SoundIndex;         // 0: none
  const char* SoundFile;  // nullptr: none
};

// Kind is the lookup key and should stay unique, since StartActorEffect keeps the last matching
// row. Kind 13 has no row because it ends a state instead of starting an animation.
constexpr TEffectKind kEffectKinds[] = {
    {1, "Magic2", 746, 20, 9, 50, 0, nullptr},
    {2, "Magic5", 555, 10, 5, 150, 0, nullptr},
    {3, "Magic5", 715, 10, 5, 150, 0, nullptr},
    {4, "Magic4", 170, 0, 4, 150, 0, nullptr},
    {5, "Magic4", 460, 0, 10, 80, 0, nullptr},
    {6, "Magic4", 420, 0, 16, 120, 0, nullptr},
    {7, "Prguse2_16", 630, 0, 5, 80, 0, nullptr},
    {8, "Prguse2_16", 640, 0, 9, 80, 0, nullptr},
    {9, "Prguse2_16", 650, 0, 14, 80, 0, nullptr},
    {10, "Prguse2_16", 670, 0, 17, 80, 108, nullptr},
    {11, "Magic2", 1090, 0, 9, 50, 10485, nullptr},
    {12, "SuitMagic", 310, 0, 16, 120, 0, nullptr},
    {14, "magic_ck", 1360, 0, 7, 120, 0, nullptr},
    {15, "magic_ck", 1587, 20, 6, 50, 0, nullptr},
    {16, "Magic4_16", 130, 10, 8, 80, 0, nullptr},
    {17, "Magic4_16", 50, 10, 6, 80, 0, nullptr},
    {18, "Magic4_16", 10, 0, 7, 80, 0, nullptr},
    {19, "Magic4_16", 240, 0, 6, 80, 0, nullptr},
    {20, "Magic4_16", 260, 10, 8, 120, 0, nullptr},
    {21, "magic_ck", 2357, 20, 6, 50, 0, nullptr},
    {22, "magic_ck", 2527, 20, 6, 50, 0, nullptr},
    {23, "magic_ck", 2697, 20, 6, 50, 0, nullptr},
    {24, "magic_ck", 687, 20, 8, 50, 0, nullptr},
    {25, "Magic9-16", 20, 0, 17, 50, 10485, nullptr},
    {26, "Magic9-16", 80, 0, 15, 50, 10485, nullptr},
    {27, "Magic9-16", 140, 0, 14, 50, 10485, nullptr},
    {20024, "Magic5", 790, 0, 10, 140, 0, "wav\\hero-shield.wav"},
    {20025, "Magic6", 470, 0, 5, 140, 0, "wav\\hero-shield.wav"},
    {20040, "Prguse2_16", 110, 0, 14, 80, 0, "wav\\powerup.wav"},
    {20054, "Prguse2_16", 30, 0, 24, 140, 0, "wav\\dare-win.wav"},
    {20055, "Prguse2_16", 710, 0, 18, 80, 0, nullptr},
};

// Kinds whose overlay stands on the message's cell rather than the actor's.
bool OverlayOnMessageCell(int kind) { return kind == 2 || kind == 8 || kind == 13; }

// Runs on each map entry, but the loaded flag ends it early after the first load. The settings are
// applied last, after both they and the item filter names have been loaded.
void LoadAssistantOnce(IDispatchHost& host) {
  if (host.Forms().AssistantSettingsLoaded()) return;
  host.Forms().LoadAssistantSettings();
  LoadFilterItemNames("(全部分类)", [&host] { host.Forms().LoadItemFilter(); });
  host.Forms().ApplyAssistantSettings();
}

// Creates a magic that has no target actor, only a start and an end cell. The flies variable is
// there to satisfy the call and its result is dropped. Without a play scene nothing happens.
void NewFixedMagic(int MagicId, int EffectNumber, uint8_t Type, int FromX, int FromY, int X, int Y) {
  if (!PlayScene) return;
  bool flies = false;
  PlayScene->NewMagic(nullptr, MagicId, EffectNumber, FromX, FromY, X, Y, 0, Type, false, 0, flies);
}

// A missing library or play scene drops the effect quietly, so callers can pass a lookup result
// unchecked. Ownership moves into the scene's Effects list, so the local pointer must not be used
// after the push.
void AddDrawnEffect(THGImages* Library, int X, int Y, int First, int Frames, uint32_t FrameTime) {
  if (!PlayScene || Library == nullptr) return;
  auto effect = std::make_unique<TNormalDrawEffect>(X, Y, Library, First, Frames, FrameTime, true);
  effect->Owner = PlayerActor;
  PlayScene->Effects.push_back(std::move(effect));
}

constexpr THandlerBinding kBindings[] = {
    {SC_MAP_ENTER, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) { ClientGetMapEnter(h, m.Header, DecodeString(m.Body)); }},
    {SC_MAP_TITLE, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) { ClientGetMapTitle(h, m.Header, DecodeString(m.Body)); }},
    {SC_MINIMAP_OK, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       QueryCmdTick = plat::clock::GetTickCount();
       // Param is the map index plus one, which leaves 0 free to mean no map: Param 5 selects
       // index 4. The query tick above is stamped in either case.
       if (m.Header.Param == 0) return;
       MiniMapAvailable = true;
       MiniMapIndex = m.Header.Param - 1;
       h.WorldMsgs().SetWindowVisible(TWorldWindow::DWMiniMap, true);
     }},
    {SC_MINIMAP_NONE, TDispatchPhase::Game,
     [](IDispatchHost& h, const M&) {
       QueryCmdTick = plat::clock::GetTickCount();
       h.WorldMsgs().AddChatLine("没有可用的地图.", 0xFFFFFF, 0xFF);
       MiniMapShown = false;
       MiniMapSize = 0;
       MiniMapView = 0;
       h.WorldMsgs().SetWindowVisible(TWorldWindow::DWMiniMap, false);
       // The bar is laid out again only after the mini map window has been hidden and its size and
       // view reset.
       h.Forms().RelayoutActivityBar();
     }},
    {SC_OPEN_URL, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       if (!m.Body.empty()) h.WorldMsgs().ShowUrl(std::string(m.Body));
     }},
    {SC_GUILD_TITLE, TDispatchPhase::Game,
     [](IDispatchHost&, const M& m) {
       // The part before the slash becomes the guild name and the remainder the rank, so "Wolves/
       // Leader " gives "Wolves" and "Leader".
       std::string rest = SplitAtChar(DecodeString(m.Body), GuildName, '/');
       const size_t first = rest.find_first_not_of(" \t\r\n");
       const size_t last = rest.find_last_not_of(" \t\r\n");
       // A blank remainder has no first character, and substr would throw on npos, hence the
       // separate empty result. For " Leader " first is 1 and last is 6, giving a length of 6.
       GuildRankName = first == std::string::npos ? std::string() : rest.substr(first, last - first + 1);
     }},
    {SC_GROUND_ITEM_SHOW, TDispatchPhase::Game,
     [](IDispatchHost&, const M& m) {
       ClientGetShowItem(m.Header.Recog, m.Header.Param, m.Header.Tag, m.Header.Series, DecodeString(m.Body));
     }},
    {SC_GROUND_ITEM_HIDE, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       ClientGetHideItem(h, m.Header.Recog, m.Header.Param, m.Header.Tag, ParseIntDef(DecodeString(m.Body), 0));
     }},
    {SC_HERO_EFFECT, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       if (TActor* a = h.Actors().FindActor(m.Header.Recog)) StartActorEffect(h, *a, 4, 0);
     }},
    {SC_ACTOR_EFFECT, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       // Series carries the effect kind and Param its value. A message for an actor that is not
       // found is ignored.
       if (TActor* a = h.Actors().FindActor(m.Header.Recog)) StartActorEffect(h, *a, m.Header.Series, m.Header.Param);
     }},
    {SC_ACTOR_OVERLAY, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) { StartActorOverlay(h, m.Header, m.Body); }},
    {SC_NORMAL_EFFECT, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       ClientGetNormalEffect(h, m.Header.Recog, m.Header.Series, m.Header.Param, m.Header.Tag,
                             ParseIntDef(DecodeString(m.Body), 0));
     }},
};

}  // namespace map_messages
}  // namespace

void ClientGetMapEnter(IDispatchHost& host, const TMessageHeader& Msg, const std::string& MapName) {
  // Removes the previous map's title, which stays empty until ClientGetMapTitle fills it in.
  MapTitle.clear();
  // The map reads only a plain file name inside its folder; any other name
  // leaves no map loaded.
  host.Actors().SendMsg(SC_MAP_ENTER, Msg.Recog, Msg.Param, Msg.Tag, Msg.Series, 0, 0, TFeature{}, MapName);
  map_messages::LoadAssistantOnce(host);
}

void ClientGetMapTitle(IDispatchHost& host, const TMessageHeader& Msg, const std::string& Text) {
  // Text before the carriage return goes to MapTitle and the rest to MapSubTitle.
  MapSubTitle = SplitAtChar(Text, MapTitle, '\r');
  // Must be set before PlayMapMusic, which receives no number as an argument.
  MapMusicNumber = Msg.Recog;
  host.WorldMsgs().PlayMapMusic();
}

// An actor holds one such effect at a time. The flags are cleared before the lookup, so a new kind
// replaces the running effect and an unknown kind simply stops it.
void StartActorEffect(IDispatchHost& host, TActor& Actor, int Kind, int Value) {
  Actor.ActorEffectActive = false;
  Actor.ActorEffectFollowsDir = false;
  Actor.ActorEffectValueShown = false;
  const uint32_t now = plat::clock::GetTickCount();
  // Kind 13 ends the rage display that kind 12 switches on, and hides its window.
  if (Kind == 13) {
    Actor.RageDisplay = false;
    host.WorldMsgs().SetWindowVisible(TWorldWindow::DHeroSpleen, false);
    return;
  }
  const map_messages::TEffectKind* row = nullptr;
  for (const map_messages::TEffectKind& k : map_messages::kEffectKinds) {
    if (k.Kind == Kind) row = &k;
  }
  if (row == nullptr) return;
  Actor.ActorEffectLibrary = LibraryByName(row->Library);
  // Each direction has its own block of frames. Kind 1 with Dir 3 starts at 746 + 20 * 3 = 806; a
  // DirStep of 0 gives the same first frame for every direction.
  Actor.ActorEffectFirst = row->First + row->DirStep * Actor.Dir;
  // Kinds 16, 17 and 20 use the direction for their first frame only and are not marked as
  // following later turns.
  Actor.ActorEffectFollowsDir = row->DirStep != 0 && Kind != 16 && Kind != 17 && Kind != 20;
  Actor.ActorEffectFrames = row->Frames;
  Actor.ActorEffectFrameTime = row->FrameTime;
  Actor.ActorEffectCounter = 0;
  Actor.ActorEffectTick = now;
  Actor.ActorEffectActive = true;
  if (Kind == 12) {
    Actor.RageDisplay = true;
    Actor.RageTick = now;
  }
  // Only this kind uses Value; the others ignore it.
  if (Kind == 14) {
    Actor.ActorEffectValue = Value;
    Actor.ActorEffectValueTick = now;
    Actor.ActorEffectValueShown = true;
  }
  if (row->SoundIndex != 0) host.WorldMsgs().PlaySoundByIndex(row->SoundIndex);
  if (row->SoundFile != nullptr) host.WorldMsgs().PlaySound(row->SoundFile);
}

// Nothing on the actor changes until the record has decoded and the library is found, so a bad
// message leaves a running overlay as it was.
void StartActorOverlay(IDispatchHost& host, const TMessageHeader& Msg, std::string_view Body) {
  TActor* actor = host.Actors().FindActor(Msg.Recog);
  if (actor == nullptr) return;
  map_messages::TActorOverlayRecord r{};
  if (!DecodeWholeRecord(Body, r, "actor overlay")) return;
  // The first byte is the text length. It is capped at 63 so that a length byte of 200 cannot read
  // past the 64-byte field.
  const size_t len = std::min<size_t>(r.LibraryName[0], sizeof r.LibraryName - 1);
  THGImages* library = LibraryByName(std::string(reinterpret_cast<const char*>(r.LibraryName + 1), len));
  if (library == nullptr) return;
  actor->AttachLibrary = library;
  // A looping overlay runs until another replaces it.
  actor->AttachDuration = Msg.Series == 1 ? std::numeric_limits<int32_t>::max() : 0;
  actor->AttachMode = static_cast<uint8_t>(r.Kind);
  actor->AttachActive = true;
  actor->AttachFirst = r.FirstFrame;
  // Holds the last frame as an offset from zero, without FirstFrame added: a FrameCount of 8 gives
  // 7.
  actor->AttachLast = r.FrameCount - 1;
  actor->AttachFrameTime = r.FrameTime;
  actor->AttachStart = actor->AttachTick = plat::clock::GetTickCount();
  actor->AttachCounter = 0;
  if (map_messages::OverlayOnMessageCell(r.Kind)) {
    actor->AttachCellX = Msg.Param;
    actor->AttachCellY = Msg.Tag;
  } else {
    // The actor's cell is copied once, at the start; later steps of the actor do not update this
    // copy here.
    actor->AttachCellX = actor->X;
    actor->AttachCellY = actor->Y;
  }
}

// Sets up frames 800 to 809. Calling it again during a flash restarts it from the first frame.
void StartHeroArrival(TActor& Actor) {
  Actor.ArrivalFlash = true;
  Actor.ArrivalFlashFirst = 800;
  Actor.ArrivalFlashFrames = 10;
  Actor.ArrivalFlashTick = plat::clock::GetTickCount();
  Actor.ArrivalFlashCounter = 0;
}

void ClientGetNormalEffect(IDispatchHost& host, int32_t ActorId, int32_t Kind, int32_t X, int32_t Y, int32_t) {
  IWorldMsgHost& w = host.WorldMsgs();
  // Covers the common case: one number serves as both magic id and effect number, the start and
  // end cells are the same, and sound 0 means silent.
  auto magic = [&](int number, uint8_t type, int sound) {
    map_messages::NewFixedMagic(number, number, type, X, Y, X, Y);
    if (sound != 0) w.PlaySoundByIndex(sound);
  };
  switch (Kind) {
    case 1: map_messages::AddDrawnEffect(MonLibs[13].get(), X, Y, 410, 6, 120); break;
    case 2: map_messages::AddDrawnEffect(LibraryByName("Magic2"), X, Y, 670, 10, 150); break;
    case 3:
      map_messages::AddDrawnEffect(LibraryByName("Magic2"), X, Y, 690, 10, 150);
      w.PlaySoundByIndex(48);
      break;
    case 4: magic(70, 7, 8301); break;
    case 5:
      // Two magics share the cell but only the second call brings a sound, so it plays once.
      map_messages::NewFixedMagic(71, 71, 7, X, Y, X, Y);
      magic(72, 7, 8302);
      break;
    case 6: magic(73, 7, 8207); break;
    case 7: magic(74, 7, 8226); break;
    case 10: magic(80, 17, 8301); break;
    case 11: magic(91, 18, 8302); break;
    case 12: magic(92, 18, 0); break;
    case 13:
      // The magic id and effect number differ here, so the helper above cannot be used.
      map_messages::NewFixedMagic(111, 215, 2, X, Y, X, Y);
      w.PlaySoundByIndex(10332);
      break;
    case 14: magic(94, 18, 0); break;
    case 15: magic(95, 18, 0); break;
    case 38: {
      TActor* from = host.Actors().FindActor(ActorId);
      // The one kind that travels: from the actor's cell to the message's cell. If the actor is
      // not found, it starts and ends on the message's cell.
      map_messages::NewFixedMagic(109, 248, 8, from ? from->X : X, from ? from->Y : Y, X, Y);
      break;
    }
    default: break;
  }
}

namespace {
namespace map_messages {

// Seconds and Tick are references to the caller's globals, so the count advances only when this is
// called to draw.
void DrawCountdown(TDXTexture* Surface, int X, int Y, int32_t& Seconds, uint32_t& Tick) {
  const uint32_t now = plat::clock::GetTickCount();
  // Unsigned subtraction stays correct when the tick counter wraps: Tick 0xFFFFFF00 and now 0x300
  // give 1024 ms. A call after a five-second gap still takes off only one second.
  if (now - Tick >= 1000) {
    Tick = now;
    if (Seconds > 0) --Seconds;
  }
  // Tested after the decrement, so the call that brings the count from 1 to 0 draws nothing.
  if (Seconds > 0) DrawString(Surface, X, Y, 0x232323, "复活剩余时间: " + std::to_string(Seconds) + " 秒", false);
}

}  // namespace map_messages
}  // namespace

void DrawReviveCountdown(TDXTexture* Surface, int X, int Y) {
  if (PlayerActor != nullptr) map_messages::DrawCountdown(Surface, X + 155, Y + 60, ReviveSeconds, ReviveTick);
}

void DrawHeroReviveCountdown(TDXTexture* Surface, int X, int Y) {
  if (HeroActor != nullptr) map_messages::DrawCountdown(Surface, X + 12, Y + 90, HeroReviveSeconds, HeroReviveTick);
}

void MinTimerWorldStep(uint32_t Now) {
  FreeRemovedActors(Now);
  TImageFont::Instance().Purge();
}

void MinTimerTimer(uint32_t Now) {
  // The form and its bar may not exist yet; the world step below runs regardless.
  if (FrmDlg && FrmDlg->BarFamily) FrmDlg->BarFamily->Bar.AutoShoutStep();
  MinTimerWorldStep(Now);
}

// The span refers to a constant table with static lifetime, so it may be kept.
std::span<const THandlerBinding> MapMessageBindings() { return map_messages::kBindings; }
