/*
 * Turns one packet into a handler call. Binding lists are merged at construction into two tables
 * indexed directly by identifier, while the sorted message rows supply the flags that steer a
 * packet before the player's actor exists. A packet passes the login stage, then the map-change
 * pause, then the game table, and may end at any of them. The stages share the globals PlayerActor
 * and MapChangePending, which handlers can change between one packet and the next.
 */
#include "client/main/server_dispatch.h"

#include <algorithm>
#include <string>

#include "client/main/character_messages.h"
#include "client/main/feature_messages.h"
#include "client/main/chat_messages.h"
#include "client/main/dispatch_host.h"
#include "client/main/health_messages.h"
#include "client/main/input_bindings.h"
#include "client/main/item_messages.h"
#include "client/main/login_answers.h"
#include "client/main/main_dispatch_host.h"
#include "client/main/map_messages.h"
#include "client/main/npc_game_messages.h"
#include "client/main/npc_messages.h"
#include "client/main/player_state_messages.h"
#include "client/main/world_messages.h"
#include "client/main/message_records.h"
#include "client/main/packet_intake.h"
#include "client/main/server_settings_messages.h"
#include "client/main/social_messages.h"
#include "client/main/trade_messages.h"
#include "client/state/client_globals.h"
#include "client/state/debug_out.h"
#include "client/state/server_config.h"

uint8_t MapChangePending = 0;

size_t BodyRecordSize(TBodyRecord record) {
  switch (record) {
    case TBodyRecord::Unstated: return 0;
    case TBodyRecord::Descriptor:
    case TBodyRecord::DescriptorName: return sizeof(TActorDescriptor);
    case TBodyRecord::ActorRecord28: return sizeof(TActorRecord28);
    case TBodyRecord::ActorValues8: return sizeof(TActorValues8);
    case TBodyRecord::Health: return sizeof(THealthRecord);
    case TBodyRecord::Struck: return sizeof(TStruckRecord);
    case TBodyRecord::TargetId:
    case TBodyRecord::GroundEvent: return 4;
    case TBodyRecord::ExtraStats: return sizeof(TExtraStatsRecord);
    case TBodyRecord::Pulse: return sizeof(TPulseRecord);
    case TBodyRecord::IconButton: return 344;
    case TBodyRecord::IconButton2: return 356;
    case TBodyRecord::ServerConfig: return sizeof(TServerConfig);
    case TBodyRecord::PetButton: return 1;
    case TBodyRecord::AccountRecord: return 156;
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler can
  // warn when a new enumerator is left out.
  return 0;
}

namespace {

constexpr size_t kIdentCount = 65536;
constexpr size_t kHeaderChars = 16;

// A box with the OK button.
void Box(IDispatchHost& host, const char* text) { host.RunMessageBox(text, 4); }

// Used after a character is created, deleted or restored: the page being shown is asked for again,
// so the list comes from the server instead of being edited locally.
void QueryCharacterPageAgain(IDispatchHost& host, const TServerMessage&) { host.SendQueryChr(0, host.CharListPage()); }

// The login-phase table: only while the player's actor does not exist.
constexpr THandlerBinding kLoginPhaseBindings[] = {
    {SC_LOGIN_ACCEPTED, TDispatchPhase::Login,
     [](IDispatchHost& host, const TServerMessage& m) { host.ClientGetLoginAccepted(m.Header, m.Body); }},
    {SC_ACCOUNT_CREATED, TDispatchPhase::Login,
     [](IDispatchHost& host, const TServerMessage&) {
       Box(host, "帐号已创建成功,请保管好您的帐号和密码.\\如有问题请咨询游戏的官方网站.\\");
     }},
    {SC_PASSWORD_CHANGED, TDispatchPhase::Login,
     [](IDispatchHost& host, const TServerMessage&) { Box(host, "密码已修改成功。"); }},
    {SC_PASSWORD_CHANGE_REFUSED, TDispatchPhase::Login,
     [](IDispatchHost& host, const TServerMessage& m) { host.ClientChgPasswdFail(m.Header.Recog); }},
    {SC_CHARACTER_PAGE, TDispatchPhase::Login,
     [](IDispatchHost& host, const TServerMessage& m) { host.ClientGetCharacterPage(m.Header, m.Body); }},
    {SC_CHARACTER_CREATED, TDispatchPhase::Login, QueryCharacterPageAgain},
    {SC_CHARACTER_CREATE_REFUSED, TDispatchPhase::Login,
     [](IDispatchHost& host, const TServerMessage& m) { host.ClientNewChrFail(m.Header.Recog); }},
    {SC_CHARACTER_DELETED, TDispatchPhase::Login, QueryCharacterPageAgain},
    {SC_CHARACTER_DELETE_REFUSED, TDispatchPhase::Login,
     [](IDispatchHost& host, const TServerMessage&) { Box(host, "[错误] 删除游戏人物时出现错误"); }},
    {SC_GAME_GATE, TDispatchPhase::Login,
     [](IDispatchHost& host, const TServerMessage& m) { host.ClientGetGameGate(m.Body); }},
    {SC_SERVER_FULL, TDispatchPhase::Login,
     [](IDispatchHost& host, const TServerMessage&) {
       Box(host, "此服务器满员！");
       host.ReturnToServerSelection();
     }},
    {SC_CHARACTER_QUERY_REFUSED, TDispatchPhase::Login,
     [](IDispatchHost& host, const TServerMessage& m) { host.ClientQueryChrFail(m.Header.Series); }},
    {SC_PAID_TIME, TDispatchPhase::Login,
     [](IDispatchHost& host, const TServerMessage& m) { host.ClientGetPaidTime(m.Header); }},
    {SC_SELECTION_GATE, TDispatchPhase::Login,
     [](IDispatchHost& host, const TServerMessage& m) { host.ClientGetSelectionGate(m.Body); }},
    {SC_ACCOUNT_RECORD, TDispatchPhase::Login,
     [](IDispatchHost& host, const TServerMessage& m) { host.ClientGetAccountRecord(m.Body); }},
    {SC_ACCOUNT_UPDATED, TDispatchPhase::Login,
     [](IDispatchHost& host, const TServerMessage&) {
       Box(host, "帐号信息更新成功。\\");
       host.ReturnToServerSelection();
     }},
    {SC_ACCOUNT_UPDATE_REFUSED, TDispatchPhase::Login,
     [](IDispatchHost& host, const TServerMessage&) {
       Box(host, "更新帐号失败。");
       host.ReturnToServerSelection();
     }},
    {SC_DELETED_CHARACTERS, TDispatchPhase::Login,
     [](IDispatchHost& host, const TServerMessage& m) { host.ClientGetReceiveDelChrs(m.Body, m.Header.Recog); }},
    {SC_NO_DELETED_CHARACTER, TDispatchPhase::Login,
     [](IDispatchHost& host, const TServerMessage&) { Box(host, "[失败] 没有找到被删除的角色"); }},
    {SC_CHARACTER_RESTORED, TDispatchPhase::Login, QueryCharacterPageAgain},
    {SC_RESTORE_LIMIT, TDispatchPhase::Login,
     [](IDispatchHost& host, const TServerMessage&) { Box(host, "[失败] 你最多只能为一个帐号设置三个角色。"); }},
    {SC_RESTORE_FORBIDDEN, TDispatchPhase::Login,
     [](IDispatchHost& host, const TServerMessage&) { Box(host, "[失败] 服务器上设置禁止恢复人物。"); }},
    {SC_VERIFY_CODE, TDispatchPhase::Login,
     [](IDispatchHost& host, const TServerMessage& m) { host.ClientGetRandomCode(m.Body); }},
    {SC_VERIFY_CODE_OK, TDispatchPhase::Login,
     [](IDispatchHost& host, const TServerMessage&) {
       host.Forms().SetWidgetVisible(TServerWidget::DWCheckNum, false);
       host.ClearCheckCodePicture();
     }},
};

// The map-change pause begins: the other actors go, then only the map change is taken.
constexpr THandlerBinding kMapChangeBindings[] = {
    {SC_MAP_CHANGE_BEGIN, TDispatchPhase::Game,
     [](IDispatchHost& host, const TServerMessage&) {
       host.ClearOtherActors();
       // From the next packet on, DecodeMessagePacket drops game messages other than
       // SC_MAP_CHANGE. Nothing in the dispatcher clears this flag.
       MapChangePending = 1;
     }},
};

// Server values that size tables are clamped to the table.
constexpr THandlerBinding kClampedValueBindings[] = {
    {SC_HERO_BAG_SIZE, TDispatchPhase::Game,
     [](IDispatchHost&, const TServerMessage& m) { HeroBagSize = ClampHeroBagSize(m.Header.Recog); }},
};

}  // namespace

// The spans made from this file's tables point at static arrays, so they stay valid after the
// return. The order of the lists matters only when two of them bind the same identifier in the
// same phase: the later list then wins.
std::vector<std::span<const THandlerBinding>> ProductHandlerBindings() {
  return {kLoginPhaseBindings, kMapChangeBindings, kClampedValueBindings, LoginAnswerBindings(),
          ServerSettingsBindings(), WorldMessageBindings(), MapMessageBindings(), PlayerStateBindings(),
          HealthMessageBindings(), ChatMessageBindings(), ItemMessageBindings(), NpcMessageBindings(), SocialMessageBindings(),
          CharacterMessageBindings(), TradeMessageBindings(), NpcGameMessageBindings(), FeatureMessageBindings(),
          InputBindings(), ConnectionBindings()};
}

const TServerMessageRow* TServerDispatcher::FindRow(uint16_t ident) {
  // The rows are sorted by identifier.
  const TServerMessageRow* first = kServerMessageRows;
  const TServerMessageRow* last = kServerMessageRows + kServerMessageRowCount;
  const TServerMessageRow* it =
      std::lower_bound(first, last, ident, [](const TServerMessageRow& r, uint16_t v) { return r.Ident < v; });
  // lower_bound gives the first row that is not less than ident, which may be a different one.
  // With rows 5 and 9, looking for 7 stops at 9, and the comparison turns that into nullptr;
  // looking for 10 stops at last, which must not be read.
  return it != last && it->Ident == ident ? it : nullptr;
}

TServerDispatcher::TServerDispatcher(IDispatchHost& host) : TServerDispatcher(host, ProductHandlerBindings()) {}

// Each table has 65536 entries, one for every uint16_t value, so an identifier taken from a packet
// can index them without a bounds check.
TServerDispatcher::TServerDispatcher(IDispatchHost& host,
                                     const std::vector<std::span<const THandlerBinding>>& bindings)
    : Report(DebugOut), host_(host), login_(kIdentCount, nullptr), game_(kIdentCount, nullptr), reported_(kIdentCount, 0) {
  for (std::span<const THandlerBinding> list : bindings) Bind(list);
}

void TServerDispatcher::Bind(std::span<const THandlerBinding> bindings) {
  for (const THandlerBinding& b : bindings) {
    std::vector<TServerHandler>& table = b.Phase == TDispatchPhase::Login ? login_ : game_;
    // Duplicates are judged within one table, so binding an identifier once for Login and once for
    // Game is allowed. A repeated binding is recorded and still replaces the earlier handler.
    if (table[b.Ident] != nullptr) duplicates_.push_back(b.Ident);
    table[b.Ident] = b.Handler;
  }
}

TServerHandler TServerDispatcher::HandlerOf(uint16_t ident, TDispatchPhase phase) const {
  return phase == TDispatchPhase::Login ? login_[ident] : game_[ident];
}

// Checks each row against the tables its flags name. A row that lacks both handlers is listed
// once, and a handler bound without a row is not noticed here.
std::vector<uint16_t> TServerDispatcher::UnboundIdents() const {
  std::vector<uint16_t> idents;
  for (size_t i = 0; i < kServerMessageRowCount; ++i) {
    const TServerMessageRow& row = kServerMessageRows[i];
    const bool loginMissing = (row.Flags & kInLoginTable) && login_[row.Ident] == nullptr;
    const bool gameMissing = (row.Flags & kInGameTable) && game_[row.Ident] == nullptr;
    if (loginMissing || gameMissing) idents.push_back(row.Ident);
  }
  return idents;
}

// Sorts a packet by its form first and by its identifier second. Action results and short packets
// leave before the login and pause checks, so they are handled during a map change too.
void TServerDispatcher::DecodeMessagePacket(std::string_view packet) {
  if (packet.empty()) return;
  if (packet[0] == '+') {
    HandleActionResult(host_, packet.substr(1));
    return;
  }
  // A packet of exactly 16 characters is a header with an empty body; one of 15 goes to the
  // short-packet handler.
  if (packet.size() < kHeaderChars) {
    HandleShortPacket(host_, packet);
    return;
  }
  // Body is a view into the packet, not a copy, so a handler that needs the text later must store
  // its own.
  TServerMessage msg{DecodeMessageHeader(packet.substr(0, kHeaderChars)), packet.substr(kHeaderChars)};
  const uint16_t ident = msg.Header.Ident;

  if (PlayerActor == nullptr) {
    const TServerMessageRow* row = FindRow(ident);
    // Before the player exists, an identifier with no row, or with neither of these two flags, is
    // dropped without a report.
    if (row == nullptr || (row->Flags & (kInLoginTable | kPassesLogin)) == 0) return;
    if (row->Flags & kInLoginTable) {
      if (TServerHandler handler = login_[ident]) handler(host_, msg);
      // Without kEndsAfterLogin the same packet goes on to the pause check and the game table. A
      // row with flags 3 (login 1 + game 2) can therefore run two handlers, while one with flags 9
      // (login 1 + ends 8) stops here.
      if (row->Flags & kEndsAfterLogin) return;
    }
  }

  // Messages other than the map change are discarded during the pause, not queued. Login handlers
  // have already run by this point. A second map change would overwrite the held one.
  if (MapChangePending) {
    if (ident == SC_MAP_CHANGE) {
      HeldMsg = msg.Header;
      // Decoded now into an owned string, because msg.Body refers to packet text that need not
      // outlast this call.
      HeldMsgBody = DecodeString(msg.Body);
      DecodeHeld = 1;
      // Started last, when the header, the body and DecodeHeld are all in place for the timer to
      // read.
      host_.EnableWaitMsgTimer();
    }
    return;
  }
  DispatchGame(msg);
}

void TServerDispatcher::DispatchGame(const TServerMessage& msg) {
  if (TServerHandler handler = game_[msg.Header.Ident]) {
    handler(host_, msg);
    return;
  }
  ReportUnhandled(msg.Header);
}

void TServerDispatcher::ReportUnhandled(const TMessageHeader& msg) {
  // The mark is set only after the player test, so an identifier that arrives unhandled before the
  // player exists can still be reported once afterwards.
  if (PlayerActor == nullptr || reported_[msg.Ident]) return;
  reported_[msg.Ident] = 1;
  Report("未处理消息");
  Report("Ident: " + std::to_string(msg.Ident));
  Report("Recog: " + std::to_string(msg.Recog));
  Report("Param: " + std::to_string(msg.Param));
  Report("Tag: " + std::to_string(msg.Tag));
  Report("Series: " + std::to_string(msg.Series));
}

void TServerIntake::Timer1Timer() {
  // The price query runs only when TickWith returns true, and after the tick's dispatching, so it
  // sees the state the handlers left.
  if (Intake.TickWith(Dispatcher)) {
    RunPriceQuery(host_);
  }
}
