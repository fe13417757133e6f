/*
 * Applies the server's messages about the player and the hero to the global client state and to
 * PlayerActor and HeroActor. kBindings ties message ids to handlers, and PlayerStateBindings gives
 * the table out. Handlers take single numbers from the header and records or text from the body,
 * and reach windows, chat lines and the scene's actors through host. Either actor may be nullptr,
 * so it is tested before its fields are written. Records are decoded into a local first, so a cut
 * one leaves the stored record as it was; only ClientEnterGame goes on with zeros instead.
 */
#include "client/main/player_state_messages.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <string>

#include "client/main/dispatch_host.h"
#include "client/main/main_services.h"
#include "client/main/message_records.h"
#include "client/state/client_globals.h"
#include "client/state/server_config.h"
#include "client/state/world_values.h"
#include "client/windows/bar_state.h"
#include "client/world/actor.h"
#include "platform/clock/clock.h"

namespace {
namespace player_state_messages {

using M = TServerMessage;

// Both halves are widened before the shift, because a uint16_t would be promoted to a signed int.
// lo 1 and hi 2 give 131073.
uint32_t Long(uint16_t lo, uint16_t hi) { return static_cast<uint32_t>(lo) | static_cast<uint32_t>(hi) << 16; }

// The first billing kind with a value, as a chat line; empty when none.
std::string BillingLine(const TMessageHeader& paid) {
  // Recog carries two kinds in its 16-bit halves, the low one tested first and the high one last.
  // With several kinds set, the earlier test wins; a Recog of 65536 with Param and Tag at 0
  // reaches the last line.
  const auto recog = static_cast<uint32_t>(paid.Recog);
  if ((recog & 0xFFFF) != 0) return "您当前通过包月帐号充值.";
  if (paid.Param != 0) return "您当前通过包月IP 充值.";
  if (paid.Tag != 0) return "您当前通过计时IP 充值.";
  if ((recog >> 16) != 0) return "您当前通过计时帐号充值.";
  return {};
}

// Experience gains: a chat line or a left-side message, small gains hidden
// when the assistant filters them.
void ShowExpGain(IDispatchHost& host, uint32_t gain, bool hero) {
  IWorldMsgHost& w = host.WorldMsgs();
  // With the filter on, a gain of 2000 is hidden and 2001 is shown. Only the message is left out:
  // the callers have stored the new experience before this.
  if (w.ExpFilterOn() && gain <= 2000) return;
  const std::string n = std::to_string(gain);
  if (ServerConfig.SelectOption != 0) {
    w.AddChatLine(n + (hero ? " 英雄经验值增加." : " 经验值增加."), 0xFFFFFF, 0xFF);
  } else {
    w.AddLeftMessage((hero ? "[英雄]经验值 +" : "经验值 +") + n, 56, 11, 3);
  }
}

// Recog is wider than the weight, so only its low 16 bits are kept.
void SetWeights(TActor& actor, const TMessageHeader& h) {
  actor.Stats.Weight = static_cast<uint16_t>(h.Recog & 0xFFFF);
  actor.Stats.WearWeight = h.Param;
  actor.Stats.HandWeight = h.Tag;
}

// A rebirth experience value: the whole text a 64-bit decimal, kept as 32 bits.
std::optional<int32_t> RebirthValue(const std::string& text) {
  int64_t v = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars takes a leading "-" but no "+", so the plus is skipped by hand.
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, v);
  // Refuses an empty text or a lone "+", a value beyond 64 bits, and anything left behind the
  // digits, such as "12a".
  if (ec != std::errc() || end != last || first == last) return std::nullopt;
  // Keeps the low 32 bits: 4294967297 becomes 1. The steps through unsigned types make the cut
  // plain.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

// The rebirth row: both values are read first, so a text that is not a
// number changes nothing at all.
void RebirthState(IDispatchHost& host, const M& m, bool hero) {
  const std::string text = DecodeString(m.Body);
  std::optional<int32_t> current, next;
  if (!text.empty()) {
    // "500/1000" gives both values and "/1000" only the next one. Without a slash, substr(0, npos)
    // takes the whole text as the current value and the next one stays unset.
    const size_t slash = text.find('/');
    const std::string a = text.substr(0, slash);
    const std::string b = slash == std::string::npos ? std::string() : text.substr(slash + 1);
    if (!a.empty() && !(current = RebirthValue(a))) return;
    if (!b.empty() && !(next = RebirthValue(b))) return;
  }
  (hero ? HeroRebirthCount : RebirthCount) = static_cast<uint8_t>(m.Header.Tag & 0xFF);
  (hero ? HeroRebirthLevel : RebirthLevel) = m.Header.Series;
  // A value missing from the text keeps its old content, while count and level above are stored
  // even with an empty text.
  if (current) (hero ? HeroRebirthExp : RebirthExp) = *current;
  if (next) (hero ? HeroRebirthNextExp : RebirthNextExp) = *next;
  IWorldMsgHost& w = host.WorldMsgs();
  if (hero) {
    // If the image is missing the window keeps the one it has; the page flag is set in either
    // case.
    if (w.UiImageExists(130)) w.SetWindowImage(TWorldWindow::DStateHero, 2444);
    HeroRebirthPageFlag = true;
  } else {
    if (w.UiImageExists(100)) w.SetWindowImage(TWorldWindow::DStateWin, 2440);
    RebirthPageFlag = true;
  }
}

void PlayerStats(IDispatchHost&, const M& m) {
  if (PlayerActor == nullptr) return;
  // The header's values stand without the record; a cut record is dropped.
  PlayerActor->Gold = m.Header.Recog;
  PlayerActor->Job = static_cast<uint8_t>(m.Header.Param & 0xFF);
  PlayerActor->SecondMoney = static_cast<int32_t>(Long(m.Header.Tag, m.Header.Series));
  TCharStats stats{};
  // Replaces the stats as a whole, including fields that other messages set singly, such as Exp,
  // Level and the weights.
  if (DecodeWholeRecord(m.Body, stats, "SC_PLAYER_STATS")) PlayerActor->Stats = stats;
}

void GoldUpdate(IDispatchHost& host, const M& m) {
  IWorldMsgHost& w = host.WorldMsgs();
  // The sound plays even without a player actor; the message and the amounts need one.
  w.PlaySoundByIndex(106);
  if (PlayerActor == nullptr) return;
  // Compared with the old amount, so the new one may be stored only afterwards. From 100 to 250
  // the line names 150; a loss gives no line. The difference is taken in 64 bits so that it cannot
  // overflow.
  if (m.Header.Recog > PlayerActor->Gold) {
    w.AddSystemMessage(std::to_string(static_cast<int64_t>(m.Header.Recog) - PlayerActor->Gold) + " " + GoldName +
                       "增加.");
  }
  PlayerActor->Gold = m.Header.Recog;
  // The second currency is in Param and Tag here, but in Tag and Series in PlayerStats, where
  // Param carries the job.
  PlayerActor->SecondMoney = static_cast<int32_t>(Long(m.Header.Param, m.Header.Tag));
}

void LampDura(IDispatchHost&, const M& m) {
  TGameItem& lamp = EquipItems[2];
  // An empty name means that nothing is worn in this slot, so there is no durability to update.
  if (lamp.Def.Name.Empty()) return;
  lamp.Dura = static_cast<uint16_t>(m.Header.Recog & 0xFFFF);
  // A Tag of 0 leaves the known maximum in place.
  if (m.Header.Tag != 0) lamp.DuraMax = m.Header.Tag;
}

// The 60-byte title record: four currency names and four amounts.
void PlayerTitles(IDispatchHost&, const M& m) {
  uint8_t r[60] = {};
  if (!DecodeWholeRecord(m.Body, r, "SC_PLAYER_TITLES")) return;
  // Each name takes 11 bytes, a length and up to 10 characters. The length is capped at 10, so a
  // larger one cannot run into the next field.
  auto name = [&](size_t at) {
    const size_t len = r[at] > 10 ? 10 : r[at];
    return std::string(reinterpret_cast<const char*>(r + at + 1), len);
  };
  // The names are global and are stored even without a player actor; the amounts below need one.
  YuanbaoName = name(0);
  DiamondName = name(11);
  LingfuName = name(22);
  GamePointName = name(33);
  if (PlayerActor == nullptr) return;
  // The amounts lie behind the four names, from byte 44 on, in another order than CurrencyValues:
  // entry 0 comes from byte 56 and entry 2 from byte 44. memcpy reads them without any demand on
  // alignment.
  const size_t at[4] = {56, 52, 44, 48};
  for (int i = 0; i < 4; ++i) std::memcpy(&PlayerActor->CurrencyValues[i], r + at[i], 4);
}

// Works on the tables passed by reference, so the player's and the hero's message share this code.
// A cut record returns before either table is touched.
void Pulse(const M& m, uint8_t (&points)[9][9][9], int32_t (&values)[4]) {
  TPulseRecord r{};
  if (!DecodeWholeRecord(m.Body, r, "pulse table")) return;
  TPulseValues v;
  StorePulseRecord(r, points, v);
  values[0] = v.Value1;
  values[1] = v.Value2;
  values[2] = v.Value3;
  values[3] = v.Value4;
}

// Hero rows.

void HeroSummoned(IDispatchHost& host, const M& m) {
  // Goes to the scene before HeroActor is tested, so the test sees the state that the scene's
  // handling leaves. Without a hero after that, neither window nor settings are touched.
  host.Actors().SendMsg(SC_HERO_SUMMONED, m.Header.Recog, 0, 0, 0, 0, 0, TFeature{}, "");
  if (HeroActor == nullptr) return;
  HeroTribeName = m.Header.Param == 1 ? "秘  族" : "晨曦门";
  IWorldMsgHost& w = host.WorldMsgs();
  w.SetWindowVisible(TWorldWindow::DHeroIcon, true);
  // Each setting is sent only when it is on; nothing is sent for one that is off.
  if (w.HeroShieldOn()) w.SendHeroAutoDefence(1);
  if (w.HeroHalfMoonOn()) w.SendHeroHalfMoon(1);
}

// Lets HeroLogout and HeroGone ignore a message that names any actor but the present hero, or that
// comes when there is none.
bool IsHero(int32_t id) { return HeroActor != nullptr && HeroActor->RecogId == id; }

void HideHeroWindows(IWorldMsgHost& w) {
  for (TWorldWindow win : {TWorldWindow::DHeroIcon, TWorldWindow::DStateHero, TWorldWindow::DHeroItemBag,
                           TWorldWindow::DHeroSpleen, TWorldWindow::DHeroSoul})
    w.SetWindowVisible(win, false);
}

void HeroLogout(IDispatchHost& host, const M& m) {
  if (!IsHero(m.Header.Recog)) return;
  HideHeroWindows(host.WorldMsgs());
  // Only the pointer is dropped: unlike HeroGone, this does not delete the actor from the scene,
  // and the hero's items, magic and rebirth values stay.
  HeroActor = nullptr;
}

void HeroGone(IDispatchHost& host, const M& m) {
  if (!IsHero(m.Header.Recog)) return;
  host.Actors().DeleteActor(m.Header.Recog);
  // Dropped right after the scene is told to delete the actor, so that later code does not reach
  // the hero through an outdated pointer.
  HeroActor = nullptr;
  HideHeroWindows(host.WorldMsgs());
  HeroRebirthLevel = 0;
  HeroRebirthExp = HeroRebirthNextExp = 0;
  HeroRebirthPageFlag = false;
  HeroStatePage = 0;
  // Worn items, bag, extra stats and magic are global and outlive the actor, so they are emptied
  // by hand; otherwise they would still be there for the next hero.
  for (TGameItem& i : HeroEquipItems) i = TGameItem{};
  for (TGameItem& i : HeroFashionItems) i = TGameItem{};
  for (TGameItem& i : HeroZodiacItems) i = TGameItem{};
  for (TGameItem& i : HeroJewelryItems) i = TGameItem{};
  for (TGameItem& i : HeroBagItems) i = TGameItem{};
  std::memset(HeroExtraStats60, 0, sizeof HeroExtraStats60);
  HeroMagicList.clear();
}

void HeroStats(IDispatchHost&, const M& m) {
  if (HeroActor == nullptr) return;
  // The header is laid out differently from the player's: Recog is the sex and Tag the job. These
  // stand even when the record below is cut.
  HeroActor->Sex = static_cast<uint8_t>(m.Header.Recog & 0xFF);
  HeroActor->Job = static_cast<uint8_t>(m.Header.Tag & 0xFF);
  HeroSeries = m.Header.Series;
  TCharStats stats{};
  if (DecodeWholeRecord(m.Body, stats, "SC_HERO_STATS")) HeroActor->Stats = stats;
}

void ExtraStats60Row(IDispatchHost&, const M& m) {
  // The hero's record when the high word of Param:Tag is 1.
  uint8_t r[sizeof ExtraStats60] = {};
  // One buffer of this size is copied into either array, so the two must stay equally long.
  static_assert(sizeof ExtraStats60 == sizeof HeroExtraStats60);
  if (DecodeWholeRecord(m.Body, r, "SC_EXTRA_STATS60"))
    std::memcpy(m.Header.Tag == 1 ? HeroExtraStats60 : ExtraStats60, r, sizeof r);
}

// Series 1 is the player's count and 3 the hero's; others are ignored. A count of 0 is stored but
// leaves the old tick, so only a nonzero count starts the time anew.
void TimedValue(IDispatchHost&, const M& m) {
  const uint32_t now = plat::clock::GetTickCount();
  if (m.Header.Series == 1) {
    StateF1Count = m.Header.Param;
    if (m.Header.Param != 0) StateF1Tick = now;
  } else if (m.Header.Series == 3) {
    HeroF1Count = m.Header.Param;
    if (m.Header.Param != 0) HeroF1Tick = now;
  }
}

void ClearValue(IDispatchHost&, const M& m) {
  // The odd numbers empty the whole item and the even ones replace only its Value: 1 and 2 for the
  // player, 3 and 4 for the hero.
  switch (m.Header.Series) {
    case 1: StateF1Item = TGameItem{}; break;
    case 2: StateF1Item.Value = static_cast<uint32_t>(m.Header.Recog); break;
    case 3: HeroF1Item = TGameItem{}; break;
    case 4: HeroF1Item.Value = static_cast<uint32_t>(m.Header.Recog); break;
    default: break;
  }
}

// Takes messages that need no action here; their content is not read.
void Accepted(IDispatchHost&, const M&) {}

// Every row runs in the Game phase. The lambdas capture nothing, so they can stand beside plain
// functions in a constexpr table; what a handler needs has to come from its two arguments or from
// globals.
constexpr THandlerBinding kBindings[] = {
    {SC_ENTER_GAME, TDispatchPhase::Game, ClientEnterGame},
    {SC_EXP_GAIN, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       // Recog is the new total and replaces the old one; Param and Tag hold the gain, which is
       // only shown. The line appears even without a player actor, while the hero's row does
       // nothing without a hero.
       if (PlayerActor) PlayerActor->Stats.Exp = static_cast<uint32_t>(m.Header.Recog);
       ShowExpGain(h, Long(m.Header.Param, m.Header.Tag), false);
     }},
    {SC_HERO_EXP_GAIN, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       if (HeroActor == nullptr) return;
       HeroActor->Stats.Exp = static_cast<uint32_t>(m.Header.Recog);
       ShowExpGain(h, Long(m.Header.Param, m.Header.Tag), true);
     }},
    {SC_NEW_LEVEL, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       if (PlayerActor) PlayerActor->Stats.Level = m.Header.Param;
       h.WorldMsgs().AddSystemMessage("升级!");
     }},
    {SC_HERO_NEW_LEVEL, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       if (HeroActor == nullptr) return;
       HeroActor->Stats.Level = m.Header.Param;
       h.WorldMsgs().AddSystemMessage("英雄升级!");
     }},
    {SC_PLAYER_STATS, TDispatchPhase::Game, PlayerStats},
    {SC_HERO_STATS, TDispatchPhase::Game, HeroStats},
    {SC_GOLD_UPDATE, TDispatchPhase::Game, GoldUpdate},
    {SC_WEIGHT_VALUES, TDispatchPhase::Game,
     [](IDispatchHost&, const M& m) {
       if (PlayerActor) SetWeights(*PlayerActor, m.Header);
     }},
    {SC_HERO_WEIGHT_VALUES, TDispatchPhase::Game,
     [](IDispatchHost&, const M& m) {
       if (HeroActor) SetWeights(*HeroActor, m.Header);
     }},
    {SC_LAMP_DURA, TDispatchPhase::Game, LampDura},
    {SC_AREA_STATE, TDispatchPhase::Game, [](IDispatchHost&, const M& m) { AreaState = m.Header.Recog; }},
    {SC_EXTRA_STATS, TDispatchPhase::Game,
     [](IDispatchHost&, const M& m) {
       TExtraStatsRecord r{};
       if (DecodeWholeRecord(m.Body, r, "SC_EXTRA_STATS")) StoreExtraStats(m.Header, r, ExtraStats);
     }},
    {SC_HERO_EXTRA_STATS, TDispatchPhase::Game,
     [](IDispatchHost&, const M& m) {
       TExtraStatsRecord r{};
       if (DecodeWholeRecord(m.Body, r, "SC_HERO_EXTRA_STATS")) StoreHeroExtraStats(m.Header, r, HeroExtraStats);
     }},
    {SC_EXTRA_STATS60, TDispatchPhase::Game, ExtraStats60Row},
    {SC_PLAYER_TITLES, TDispatchPhase::Game, PlayerTitles},
    {SC_PULSE_TABLE, TDispatchPhase::Game, [](IDispatchHost&, const M& m) { Pulse(m, PulsePoints, PulseValues); }},
    {SC_HERO_PULSE_TABLE, TDispatchPhase::Game,
     [](IDispatchHost&, const M& m) { Pulse(m, HeroPulsePoints, HeroPulseValues); }},
    {SC_REBIRTH_STATE, TDispatchPhase::Game, [](IDispatchHost& h, const M& m) { RebirthState(h, m, false); }},
    {SC_HERO_REBIRTH_STATE, TDispatchPhase::Game, [](IDispatchHost& h, const M& m) { RebirthState(h, m, true); }},
    {SC_REBIRTH_EXP, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       // Only shown: RebirthExp is not raised here, its value comes with SC_REBIRTH_STATE.
       h.WorldMsgs().AddLeftMessage("转生经验 +" + std::to_string(Long(m.Header.Param, m.Header.Tag)), 213, 11, 3);
     }},
    {SC_HERO_REBIRTH_EXP, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       h.WorldMsgs().AddLeftMessage("[英雄]转生经验 +" + std::to_string(Long(m.Header.Param, m.Header.Tag)), 213, 11,
                                    3);
     }},
    {SC_TIMED_VALUE, TDispatchPhase::Game, TimedValue},
    {SC_CLEAR_VALUE, TDispatchPhase::Game, ClearValue},
    {SC_TIMER_B, TDispatchPhase::Game,
     [](IDispatchHost&, const M& m) {
       // The seconds count from the arrival of the message, so the tick is stored along with them.
       ReviveSeconds = m.Header.Recog;
       ReviveTick = plat::clock::GetTickCount();
     }},
    {SC_TIMER_A, TDispatchPhase::Game,
     [](IDispatchHost&, const M& m) {
       HeroReviveSeconds = m.Header.Recog;
       HeroReviveTick = plat::clock::GetTickCount();
     }},
    {SC_TWO_FLAGS, TDispatchPhase::Game,
     [](IDispatchHost&, const M& m) {
       // Series is the player's flag and Tag the hero's. Both are set by each message, and any
       // value but 1 turns the flag off.
       FashionShown = m.Header.Series == 1;
       HeroFashionShown = m.Header.Tag == 1;
     }},
    {SC_FLAG20195, TDispatchPhase::Game, [](IDispatchHost&, const M&) { StatePageRefresh = true; }},
    {SC_FLAG20197, TDispatchPhase::Game, [](IDispatchHost&, const M&) { HeroStatePageRefresh = true; }},
    {SC_FLAG20201, TDispatchPhase::Game, [](IDispatchHost&, const M&) { ReturnToSelectionFlag = true; }},
    {SC_FLAG20203, TDispatchPhase::Game, [](IDispatchHost&, const M&) { NameBarFlag = true; }},
    {SC_THREE_BYTES, TDispatchPhase::Game,
     [](IDispatchHost&, const M& m) {
       MountSkillStates[0] = static_cast<uint8_t>(m.Header.Recog & 0xFF);
       MountSkillStates[1] = static_cast<uint8_t>(m.Header.Param & 0xFF);
       MountSkillStates[2] = static_cast<uint8_t>(m.Header.Tag & 0xFF);
     }},
    {SC_TEXT_VALUE, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) { h.WorldMsgs().SetAttackModeCaption(DecodeString(m.Body)); }},
    {SC_MAGIC81_POINT, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       Magic81Max = m.Header.Param;
       Magic81Points = m.Header.Recog;
       // A maximum of 0 hides the window, whatever the points are.
       h.WorldMsgs().SetWindowVisible(TWorldWindow::DMagic81Point, m.Header.Param != 0);
     }},
    {SC_HEAT_DISPLAY, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) { h.WorldMsgs().SetHeatDisplay(std::string(m.Body), m.Header.Series == 1); }},
    {SC_VALUE20066, TDispatchPhase::Game, Accepted},
    {SC_HERO_VALUE, TDispatchPhase::Game, Accepted},
    // The hero.
    {SC_HERO_SUMMONED, TDispatchPhase::Game, HeroSummoned},
    {SC_HERO_LOGOUT, TDispatchPhase::Game, HeroLogout},
    {SC_HERO_GONE, TDispatchPhase::Game, HeroGone},
    {SC_HERO_RAGE, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       HeroRage = m.Header.Param;
       HeroRageState = m.Header.Recog;
       // Visibility follows the state in Recog, not the amount: 0 or a negative state hides the
       // window even with rage left.
       h.WorldMsgs().SetWindowVisible(TWorldWindow::DHeroSpleen, m.Header.Recog >= 1);
     }},
    {SC_HERO_READY, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       HeroReady = true;
       h.WorldMsgs().SetWindowVisible(TWorldWindow::DHeroIconOk, true);
       ReadyHeroLevel = m.Header.Recog;
       ReadyHeroSex = m.Header.Param;
       ReadyHeroJob = m.Header.Tag;
     }},
    {SC_HERO_READY_END, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       // Level, sex and job of the ready hero keep their last values, so they count only while
       // HeroReady is set.
       HeroReady = false;
       h.WorldMsgs().SetWindowVisible(TWorldWindow::DHeroIconOk, false);
       HeroAttackMode = m.Header.Recog;
     }},
};

}  // namespace player_state_messages
}  // namespace

void ClientEnterGame(IDispatchHost& host, const TServerMessage& Msg) {
  // The header carries where the player stands; a record cut short is
  // logged and read as zeros, so the player still gets into the game and
  // can leave it again.
  TActorRecord28 r{};
  // Set to zeros again after a failure, so that nothing a failed decode may have left in r is
  // used.
  if (!DecodeWholeRecord(Msg.Body, r, "SC_ENTER_GAME")) r = TActorRecord28{};
  const TMessageHeader& h = Msg.Header;
  // Recog is the actor's id, and Param, Tag and Series go in as X, Y and direction.
  host.Actors().SendMsg(SC_ENTER_GAME, h.Recog, h.Param, h.Tag, h.Series, r.Value1, static_cast<int32_t>(r.Status),
                        r.Feature, "");
  IWorldMsgHost& w = host.WorldMsgs();
  w.SwitchScene(stPlayGame);
  w.SendBagContents();
  // Only the low byte of Value2 counts: 257 allows groups, 256 does not. The window is told the
  // same value, so that both agree from the start.
  AllowGroup = (r.Value2 & 0xFF) == 1;
  w.SetAllowGroup(AllowGroup);
  w.ClearGateReconnect();
  const std::string billing = player_state_messages::BillingLine(w.PaidTime());
  if (!billing.empty()) w.AddChatLine(billing, 0x8000, 0xFFFFFF);
  w.LoadEnterGameData();
}

// The span refers to a table of static lifetime, so callers may keep it.
std::span<const THandlerBinding> PlayerStateBindings() { return player_state_messages::kBindings; }
