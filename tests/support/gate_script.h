#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/state/item_record.h"
#include "client/state/skill_entry.h"
#include "client/windows/character/viewed_player_record.h"

#include "shared/message_codec.h"

namespace test_support {

// The three gates a client passes through, in order.
enum class Gate : uint8_t { Login, Selection, Game };
inline constexpr int kGateCount = 3;

// Pseudo idents a rule can wait for besides the client's own message idents.
inline constexpr uint16_t kOnConnect = 0xFFFE;  // a client has just connected
inline constexpr uint16_t kRunLogin = 0xFFFF;   // the game gate's headerless "**" login text

// How a server message is put on the wire.
enum class BodyForm : uint8_t {
  None,         // "#" + header + "!"
  Text,         // header + EncodeString(body); placeholders expanded
  Raw,          // header + body as it is; placeholders expanded
  Record,       // header + EncodeBuffer(body bytes)
  RecordTwice,  // header + EncodeString(EncodeBuffer(body bytes))
  RecordList,   // header + EncodeBuffer of each record_size bytes of body, each followed by "/"
  Short,        // "#" + body + "!" without a header ("+GOOD", "=DIG"); placeholders expanded
  KeepAlive,    // a lone "*", unframed
  Unframed,     // body written as it is, no frame at all
};

// One message the server sends.
struct ServerMessage {
  TMessageHeader header{};
  BodyForm form = BodyForm::None;
  std::string body;
  uint32_t record_size = 0;  // RecordList only
};

// Builders for the script tables.
ServerMessage HeaderMsg(uint16_t ident, int32_t recog = 0, uint16_t param = 0, uint16_t tag = 0, uint16_t series = 0);
ServerMessage TextMsg(uint16_t ident, std::string text, int32_t recog = 0, uint16_t param = 0, uint16_t tag = 0,
                      uint16_t series = 0);
ServerMessage RawMsg(uint16_t ident, std::string body, int32_t recog = 0, uint16_t param = 0, uint16_t tag = 0,
                     uint16_t series = 0);
ServerMessage BytesMsg(BodyForm form, uint16_t ident, std::string bytes, int32_t recog = 0, uint16_t param = 0,
                       uint16_t tag = 0, uint16_t series = 0);
// "+" + keyword: an action result.
ServerMessage ActionResult(std::string keyword);
ServerMessage KeepAliveMsg();

// The bytes of a fixed-layout record.
template <typename T>
std::string RecordBytes(const T& record) {
  std::string bytes(sizeof(T), '\0');
  std::memcpy(bytes.data(), &record, sizeof(T));
  return bytes;
}
template <typename T>
ServerMessage RecordMsg(uint16_t ident, const T& record, int32_t recog = 0, uint16_t param = 0, uint16_t tag = 0,
                        uint16_t series = 0) {
  return BytesMsg(BodyForm::Record, ident, RecordBytes(record), recog, param, tag, series);
}
template <typename T>
ServerMessage RecordListMsg(uint16_t ident, const std::vector<T>& records, int32_t recog = 0, uint16_t param = 0,
                            uint16_t tag = 0, uint16_t series = 0) {
  std::string bytes;
  for (const T& r : records) bytes += RecordBytes(r);
  ServerMessage m = BytesMsg(BodyForm::RecordList, ident, std::move(bytes), recog, param, tag, series);
  m.record_size = sizeof(T);
  return m;
}

// "When the client sends `ident` to `gate` and every condition holds,
// answer with `answers`, then set `set_vars`, then drop the connection when
// `drop`". The first matching rule of the script wins.
//
// Texts may name variables as {name}: the script's own variables, the gate
// addresses {host} {login_port} {selection_port} {game_port}, and of the
// message being answered {text} (its decoded body), {f0} {f1} ... (the text's
// "/"-separated fields), {recog} {param} {tag} {series} {x} {y} (x and y are
// the low and high word of Recog). Unknown names stay as they are.
struct GateRule {
  Gate gate = Gate::Login;
  uint16_t ident = 0;
  // Field i must equal fields[i] after expansion; "*" matches anything.
  std::vector<std::string> fields;
  std::optional<int32_t> recog;
  std::optional<uint16_t> param, tag, series;
  // Variable name and the value it must have (both expanded: a name may
  // take a message field, as "known:{f0}").
  std::vector<std::pair<std::string, std::string>> when;
  std::vector<ServerMessage> answers;
  // Answers made from the variables (as `answers` sees them), sent after
  // `answers`: for records that carry what the client sent earlier.
  std::function<std::vector<ServerMessage>(const std::map<std::string, std::string>& vars)> compute;
  // Variable name and its new value (both expanded before any is set, so a
  // value may name the variable's own old value to append to it).
  std::vector<std::pair<std::string, std::string>> set_vars;
  bool drop = false;
  // The answers pass through the script's state keeper before they go out.
  bool keeps_state = false;
};

// A rule with no conditions besides the gate and the ident.
GateRule When(Gate gate, uint16_t ident, std::vector<ServerMessage> answers);

// Sees the answers of every rule marked `keeps_state` before they go out:
// keeps the player's state by what was asked and answered, and changes the
// answers to match that state. `ident` is the client's message (or kRunLogin).
using StateKeeper = std::function<void(uint16_t ident, const std::map<std::string, std::string>& vars,
                                       std::vector<ServerMessage>& answers)>;

class DemoPlayers;

// Tests change a script by putting their own rules in front of it (the first
// matching rule wins) or by changing its start variables.
struct GateScript {
  // (A deque: tests put many rules in front of the default script's.)
  std::deque<GateRule> rules;
  std::map<std::string, std::string> vars;  // start values
  StateKeeper keeper;
  // Per client ident, variables read out of a message body that carries a
  // record rather than "/" fields (the body still encoded).
  std::map<uint16_t, std::function<void(const std::string& body, std::map<std::string, std::string>& vars)>> body_vars;
  // What the default script's keeper keeps of each character (shared by the
  // copies of the script).
  std::shared_ptr<DemoPlayers> players;

  // Puts `rule` before every other rule and gives it back for its conditions.
  GateRule& Prepend(GateRule rule) {
    rules.insert(rules.begin(), std::move(rule));
    return rules.front();
  }
};

// The account the default script accepts.
inline constexpr const char* kDemoAccount = "demo";
inline constexpr const char* kDemoPassword = "demo123";

// A whole session: login (with a wrong password, a locked and an unknown
// account), the server list, the selection gate with its character list,
// creation, deletion, restoring and selection, the game gate with the
// messages that put the player into the world, walking and running, chat, an
// NPC dialog, an item on the ground, a map change and the log-out.
GateScript DefaultGateScript();
// The character windows' part of the default script: the answers to wearing
// and strengthening, and the bag items and skill they work with.
void AddCharacterAnswers(GateScript& s);
// The skills the default script gives: the player's list, the pet's (added
// when the pet is brought) and the hero's list.
std::vector<TSkillEntry> DemoPlayerSkills();
TSkillEntry DemoPetSkill();
std::vector<TSkillEntry> DemoHeroSkills();
// The record the default script answers a view request with.
TUserStateRecord DemoViewedPlayer();
std::vector<TGameItem> DemoCharacterBagItems();
// The group, guild, ranking and hero-choice answers of the default script.
void AddSocialRules(GateScript& s);
// The trade, stall, consignment and shop answers of the default script.
void AddTradeRules(GateScript& s);
// The feature windows' part of the default script: the activity commands
// that open the craft windows, the craft, pet and auction answers.
void AddFeatureRules(GateScript& s);
// The quests and guide, treasure box, drinking contest and notes of the default script.
void AddNpcGameRules(GateScript& s);
// The turn message that shows a creature of a race and appearance at a cell,
// facing Dir, with its name tail (name "/" colour).
ServerMessage CreatureAppears(int32_t id, int x, int y, int dir, int race, int appearance,
                              const std::string& name_tail);
// The player's hero: ready on entering the world, called to the player's
// side and sent away, with its bag, worn items and skills.
void AddHeroRules(GateScript& s);
// Makes the game gate keep each character's bag, worn items, gold, HP and MP:
// every game rule made so far passes its answers through the keeper.
void KeepPlayerState(GateScript& s);

// Cells, ids and names the default script uses (tests assert against them).
namespace demo {
inline constexpr int32_t kPlayerId = 100001;
inline constexpr int32_t kNpcId = 200001;
inline constexpr int32_t kMerchantId = 200002;  // the shopkeeper: goods, buying, repairs, storage
inline constexpr uint16_t kMerchantX = 17, kMerchantY = 17;
inline constexpr int32_t kMonsterId = 300001;
inline constexpr int32_t kSlimeId = 300002;  // on the second map
inline constexpr int32_t kGroundItemId = 400001;
// The pedlar (a second player who trades and keeps a stall) and the consignment broker.
inline constexpr int32_t kTraderId = 100002, kBrokerId = 200004, kTraderBladeId = 8001;
inline constexpr uint16_t kTraderX = 18, kTraderY = 23;
inline constexpr const char* kTraderName = "行商";
// The character windows' bag items and trainable skill.
inline constexpr int32_t kRingId = 5201, kHelmetId = 5202, kRefusedArmourId = 5203, kJadeId = 5204, kHatId = 5205,
                         kHorseCardId = 5206;  // given by saying "@马牌"
inline constexpr uint16_t kTrainableSkillId = 111;
// The horse card's shape, the horse ridden with it: the first horse of the
// horse pictures (horse n is drawn from block n - 51).
inline constexpr uint8_t kHorse = 51;
// The feature windows' bag items, the pet's skill and the auction's lot.
inline constexpr int32_t kRefineStoneId = 5301, kSocketBladeId = 5302, kGemId = 5303, kLampWickId = 5304,
                         kLampOilId = 5305, kAuctionJadeId = 5306, kLampId = 5310, kLotId = 5320;
inline constexpr uint16_t kPetSkillId = 179;
inline constexpr int32_t kPetId = 300003;  // the pet on the map, once it is brought
inline constexpr int32_t kCertification = 73125;
// The treasure box, its key and its first prize; the drinking NPC and the wine.
inline constexpr int32_t kBoxId = 5241, kBoxKeyId = 5242, kBoxPrizeId = 5210, kDrinkerId = 200003, kWineId = 5231;
inline constexpr uint16_t kStartX = 20, kStartY = 20;   // the player's first cell
inline constexpr uint16_t kBlockedX = 21, kBlockedY = 19;  // a step there is refused
inline constexpr uint16_t kItemX = 22, kItemY = 20;    // the ground item's cell
// A candle the item filter does not pick up: only the assistant's "pick up
// everything" takes it.
inline constexpr int32_t kCandleGroundId = 400002;
inline constexpr uint16_t kCandleX = 18, kCandleY = 20;
inline constexpr uint16_t kSecondMapX = 10, kSecondMapY = 10;
inline constexpr uint16_t kDoorX = 30, kDoorY = 16;      // the house door (door 1), leading to the field
// The carter on the field, who takes the player back to the village.
inline constexpr int32_t kCarterId = 200005;
// The hero and its items.
inline constexpr int32_t kHeroId = 100003, kHeroSwordId = 5401, kHeroRobeId = 5402, kHeroPotionId = 5403,
                         kHeroRingId = 5404;
extern const char* const kHeroName;
inline constexpr uint16_t kCarterX = 12, kCarterY = 10;
extern const char* const kMapName;        // "demo1"
extern const char* const kSecondMapName;  // "demo2"
extern const char* const kServerName;
extern const char* const kCharacterName;  // the last played character
extern const char* const kGuildName;      // the guild the player leads
}  // namespace demo

}  // namespace test_support
