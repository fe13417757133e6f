// The demo session every client test and the demo server start from.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "client/scenes/login_scene.h"
#include "client/state/char_stats.h"
#include "client/state/item_record.h"
#include "client/state/skill_entry.h"
#include "tests/support/demo_rules.h"
#include "tests/support/demo_world_character.h"
#include "tests/support/demo_world_feature.h"
#include "tests/support/demo_world_merchant.h"
#include "tests/support/demo_item.h"
#include "tests/support/gate_actor_messages.h"
#include "tests/support/gate_script.h"
#include "tests/support/gate_script_keeper.h"

namespace test_support {
namespace demo {
const char* const kMapName = "demo1";
const char* const kSecondMapName = "demo2";
const char* const kServerName = "演示服务器";
const char* const kCharacterName = "勇士";
const char* const kGuildName = "演示行会";
}  // namespace demo

namespace {

using namespace demo;

// Server idents.
enum : uint16_t {
  SC_ENTER_GAME = 50, SC_MAP_ENTER = 51, SC_PLAYER_STATS = 52, SC_MAP_TITLE = 54, SC_ACTOR_TURN = 10,
  SC_ACTOR_SPEECH = 40, SC_ACTOR_HEALTH = 53, SC_STALL_TEXT = 20240, SC_ACTOR_NAME = 42, SC_DAYLIGHT = 46, SC_CHAT_TEXT = 101, SC_ITEM_ADDED = 200,
  SC_BAG_CONTENTS = 201, SC_ITEM_UPDATED = 203, SC_USE_ACCEPTED = 635, SC_PENDING_SETTLE = 20216, SC_SKILL_LIST = 211, SC_LOGIN_ACCEPTED = 500, SC_LOGIN_REFUSED = 503,
  SC_ACCOUNT_CREATED = 504, SC_ACCOUNT_REFUSED = 505, SC_PASSWORD_CHANGED = 506, SC_CHARACTER_PAGE = 520, SC_CHARACTER_CREATED = 521,
  SC_CHARACTER_CREATE_REFUSED = 522, SC_CHARACTER_DELETED = 523, SC_CHARACTER_DELETE_REFUSED = 524,
  SC_GAME_GATE = 525, SC_PAID_TIME = 529, SC_SELECTION_GATE = 530, SC_ACCOUNT_UPDATED = 532, SC_DELETED_CHARACTERS = 534,
  SC_NO_DELETED_CHARACTER = 535, SC_CHARACTER_RESTORED = 536, SC_RESTORE_LIMIT = 537,
  SC_GROUND_ITEM_SHOW = 610, SC_GROUND_ITEM_HIDE = 611, SC_DOOR_OPENED = 612, SC_EQUIPMENT_LIST = 621, SC_MAP_CHANGE_BEGIN = 633,
  SC_MAP_CHANGE = 634, SC_NPC_DIALOG = 643, SC_NPC_DIALOG_CLOSE = 644, SC_SERVER_CONFIG = 20002,
  SC_GOODS_MENU = 645, SC_SELL_WINDOW = 646, SC_SELL_PRICE = 647, SC_SELL_OK = 648, SC_SELL_FAIL = 649,
  SC_BUY_OK = 650, SC_BUY_FAIL = 651, SC_GOODS_DETAIL_MENU = 652, SC_REPAIR_WINDOW = 668, SC_REPAIR_OK = 669, SC_REPAIR_COST = 671,
  SC_STORAGE_WINDOW = 700, SC_STORE_OK = 701, SC_STORE_FAIL = 703, SC_STORED_ITEMS = 704, SC_TAKE_BACK_OK = 705,
  SC_MAKE_MENU = 712, SC_MAKE_OK = 713,
  SC_MINIMAP_OK = 710, SC_MINIMAP_NONE = 711, SC_DROP_ACCEPTED = 600, SC_HERO_DROP_ACCEPTED = 5053,
};

// Client idents.
enum : uint16_t {
  CS_BAG_CONTENTS = 81, CS_USE_ITEM = 1006, CS_STACK_MERGE = 20213, CS_CHARACTER_PAGE = 100, CS_CREATE_CHARACTER = 101, CS_DELETE_CHARACTER = 102,
  CS_PLAY_CHARACTER = 103, CS_CHOOSE_SERVER = 104, CS_DELETED_CHARACTERS = 105, CS_RESTORE_CHARACTER = 106,
  CS_DROP_ITEM = 1000, CS_HERO_DROP_ITEM = 5052, CS_PICKUP = 1001, CS_DOOR_OPEN = 1002, CS_NPC_CLICK = 1010, CS_NPC_DIALOG_SELECT = 1011, CS_LOGO_CLICK = 1999, CS_LOGIN = 2001, CS_CREATE_ACCOUNT = 2002,
  CS_CHANGE_PASSWORD = 2003, CS_UPDATE_ACCOUNT = 2004, CS_CHAT = 3030, CS_WALK = 3011, CS_RUN = 3013,
  CS_SELL_PRICE = 1012, CS_SELL_ITEM = 1013, CS_BUY_ITEM = 1014, CS_GOODS_DETAIL = 1015, CS_REPAIR_ITEM = 1023,
  CS_REPAIR_COST = 1024, CS_STORE_ITEM = 1031, CS_TAKE_BACK_STORED = 1032, CS_MAKE_ITEM = 1034,
  CS_MINIMAP = 1033,
};

#pragma pack(push, 1)
struct ActorRecord28 {
  int32_t Value1;
  uint32_t Status;
  int32_t Value2;
  int32_t Value3;
  Feature Look;
  uint8_t Reserved[3];
};
#pragma pack(pop)
static_assert(sizeof(ActorRecord28) == 28);

// The gold a character enters the world with.
constexpr int32_t kStartGold = 1000;

constexpr int32_t Cell(int x, int y) { return static_cast<int32_t>((y << 16) | x); }

TGameItem Item(const std::string& name, uint8_t kind, uint16_t look, int32_t make_index, uint16_t dura,
               uint16_t dura_max) {
  return DemoItem(name, kind, look, make_index, dura, dura_max);
}

TSkillEntry Skill(uint16_t id, const std::string& name, char key, uint8_t level) {
  TSkillEntry s{};
  s.HotKey = key;
  s.Level = level;
  s.MagicId = id;
  s.MagicName.Assign(name);
  s.Effect = static_cast<uint8_t>(id);
  s.NeedLevel[0] = 1;
  s.MaxTrain[0] = 100;
  return s;
}

// A talent: an inner-force skill, its code in the effect byte and the next.
TSkillEntry TalentSkill(const Talent& t) {
  TSkillEntry s = Skill(t.magic_id, t.name, 0, t.level);
  s.Effect = static_cast<uint8_t>(t.code & 0xFF);
  s.Reserved27[0] = static_cast<uint8_t>(t.code >> 8);
  s.ClassText.Assign(kInnerForceClassText);
  s.MaxTrain[0] = 1;  // each level needs one rebirth level more
  return s;
}

// The messages that put the player into the world on the map `map` at (x, y).
std::vector<ServerMessage> EnterWorld() {
  std::vector<ServerMessage> out;
  out.push_back(TextMsg(SC_MAP_ENTER, kMapName, 0, kStartX, kStartY, 0));
  ActorRecord28 enter{};
  enter.Value2 = 1;  // grouping allowed
  enter.Look = DemoPlayerLook();
  out.push_back(RecordMsg(SC_ENTER_GAME, enter, kPlayerId, kStartX, kStartY, 4));
  out.push_back(TextMsg(SC_ACTOR_NAME, "{char}", kPlayerId, 255));
  out.push_back(TextMsg(SC_MAP_TITLE, "演示村\r新手区", 0));
  TCharStats stats{};
  stats.Level = 22;
  stats.AcLow = 2, stats.AcHigh = 5, stats.DcLow = 4, stats.DcHigh = 9;
  stats.HP = 180, stats.MaxHP = 200, stats.MP = 40, stats.MaxMP = 60;
  stats.Exp = 1500, stats.MaxExp = 6000;
  stats.Weight = 12, stats.MaxWeight = 120, stats.WearWeight = 8, stats.MaxWearWeight = 40;
  stats.HandWeight = 5, stats.MaxHandWeight = 30;
  out.push_back(RecordMsg(SC_PLAYER_STATS, stats, kStartGold, 0, 0, 0));
  std::string config(46, '\0');
  config[6] = static_cast<char>(500 & 0xFF), config[7] = static_cast<char>(500 >> 8);   // cast interval
  config[8] = static_cast<char>(900 & 0xFF), config[9] = static_cast<char>(900 >> 8);   // hit interval
  config[37] = config[38] = config[43] = 1;  // zodiac windows, jewelry boxes, the pulse panel's button
  config[27] = config[28] = config[31] = config[32] = 1;  // activities: exchange, dungeon, equipment, gifts
  config[44] = 1;                                          // the auction buttons
  out.push_back(BytesMsg(BodyForm::RecordTwice, SC_SERVER_CONFIG, config));
  out.push_back(RecordListMsg(SC_SKILL_LIST, DemoPlayerSkills()));
  // (Worn: the looks that have pictures on the state window's figure.)
  const TGameItem sword = Item("木剑", 5, demo_gear::kSword, 5001, 4000, 4000);
  const TGameItem robe = Item("布衣", 10, demo_gear::kRobe, 5002, 5000, 5000);
  out.push_back(RawMsg(SC_EQUIPMENT_LIST, "0/" + EncodeBuffer(&robe, sizeof robe) + "/1/" +
                                              EncodeBuffer(&sword, sizeof sword) + "/", 0, 0));
  out.push_back(HeaderMsg(SC_DAYLIGHT, 0, 1, 0));
  out.push_back(ActorAppears(kNpcId, 24, 18, 4, MakeFeature(50, 1, 0, 0, 0), "村长/250"));
  out.push_back(ActorAppears(kMerchantId, kMerchantX, kMerchantY, 4, MakeFeature(50, 1, 0, 0, 0), "杂货商/250"));
  out.push_back(ActorAppears(kMonsterId, 16, 23, 2, MakeFeature(19, 10, 0, 0, 0), "鸡/255"));
  for (const DemoGroundItem& g : DemoVillageGround())
    out.push_back(TextMsg(SC_GROUND_ITEM_SHOW, g.item.Def.Name.Str(), g.id, g.x, g.y, g.look));
  out.push_back(TextMsg(SC_CHAT_TEXT, "欢迎来到演示世界！", 0, 0x00FF));
  return out;
}

// The change to the field map, through the elder's link or the house door.
std::vector<ServerMessage> ToTheField() {
  return {HeaderMsg(SC_MAP_CHANGE_BEGIN, kPlayerId),
          TextMsg(SC_MAP_CHANGE, kSecondMapName, kPlayerId, kSecondMapX, kSecondMapY, 4),
          TextMsg(SC_MAP_TITLE, "演示野外\r练级区", 0),
          ActorAppears(kSlimeId, 14, 9, 6, MakeFeature(19, 20, 0, 0, 0), "史莱姆/255"),
          ActorAppears(kCarterId, kCarterX, kCarterY, 4, MakeFeature(50, 1, 0, 0, 0), "车夫/250")};
}

// The carter on the field takes the player back to the village's start,
// where the village's people (as entering the world shows them) stand again.
void AddWayBackToTheVillage(GateScript& s) {
  std::vector<ServerMessage> back{HeaderMsg(SC_NPC_DIALOG_CLOSE, kCarterId), HeaderMsg(SC_MAP_CHANGE_BEGIN, kPlayerId),
                                  TextMsg(SC_MAP_CHANGE, kMapName, kPlayerId, kStartX, kStartY, 4),
                                  TextMsg(SC_MAP_TITLE, "演示村\r新手区", 0)};
  for (const GateRule& r : s.rules) {
    if (r.gate != Gate::Game || r.ident != kRunLogin || r.drop) continue;
    for (const ServerMessage& m : r.answers)
      if ((m.header.Ident == SC_ACTOR_TURN || m.header.Ident == SC_ACTOR_HEALTH || m.header.Ident == SC_STALL_TEXT) &&
          m.header.Recog != kPlayerId)
        back.push_back(m);
    break;
  }
  GateRule click = When(Gate::Game, CS_NPC_CLICK,
                        {TextMsg(SC_NPC_DIALOG, "车夫/要回村子吗？\\<回村/@village>\\<离开/@exit>", kCarterId, 0)});
  click.recog = kCarterId;
  GateRule home = When(Gate::Game, CS_NPC_DIALOG_SELECT, back);
  home.recog = kCarterId;
  home.fields = {"@village"};
  home.set_vars = {{"field", ""}, {"px", std::to_string(kStartX)}, {"py", std::to_string(kStartY)}};
  GateRule leave = When(Gate::Game, CS_NPC_DIALOG_SELECT, {HeaderMsg(SC_NPC_DIALOG_CLOSE, kCarterId)});
  leave.recog = kCarterId;
  for (GateRule* r : {&leave, &home, &click}) s.Prepend(std::move(*r));
}

// The account a new-account record names, and its password.
void ReadAccountRecord(const std::string& body, std::map<std::string, std::string>& vars) {
  TAccountRecord record{};
  if (body.size() < (sizeof record * 4 + 2) / 3) return;
  DecodeBuffer(body, &record, sizeof record);
  vars["new_account"] = record.Account.Str();
  vars["new_password"] = record.Password.Str();
}

// The demo account ({account}, {password}) and the accounts made while the
// server runs ("known:<name>" and "password:<name>") log in; {player} is the
// account last logged in, whose characters the game gate takes.
void AddLoginGate(GateScript& s) {
  auto rule = [&](uint16_t ident, std::vector<std::string> fields, std::vector<ServerMessage> answers) -> GateRule& {
    s.rules.push_back(When(Gate::Login, ident, std::move(answers)));
    s.rules.back().fields = std::move(fields);
    return s.rules.back();
  };
  const std::pair<std::string, std::string> madeAccount[] = {{"known:{f0}", "1"}, {"password:{f0}", "{f1}"}};
  const ServerMessage accepted = TextMsg(SC_LOGIN_ACCEPTED, "{server}/1/", 0, 0, 0, 1);
  // A client that clicked the start logo has the server list first; its
  // login then gets the billing answer, which sends it to the chosen server.
  for (const ServerMessage& answer : {HeaderMsg(SC_PAID_TIME), accepted}) {
    const bool listed = answer.header.Ident == SC_PAID_TIME;
    for (const bool made : {false, true}) {
      GateRule& r = rule(CS_LOGIN, made ? std::vector<std::string>{} : std::vector<std::string>{"{account}", "{password}"},
                         {answer});
      if (made) r.when.assign(std::begin(madeAccount), std::end(madeAccount));
      if (listed) r.when.emplace_back("listed", "1");
      r.set_vars = {{"player", "{f0}"}};
    }
    if (listed) rule(CS_LOGO_CLICK, {}, {accepted}).set_vars = {{"listed", "1"}};
  }
  rule(CS_LOGIN, {"{account}", "*"}, {HeaderMsg(SC_LOGIN_REFUSED, -1)});
  rule(CS_LOGIN, {}, {HeaderMsg(SC_LOGIN_REFUSED, -1)}).when = {madeAccount[0]};
  rule(CS_LOGIN, {"locked", "*"}, {HeaderMsg(SC_LOGIN_REFUSED, -5)});
  rule(CS_LOGIN, {}, {HeaderMsg(SC_LOGIN_REFUSED, 0)});
  rule(CS_CHOOSE_SERVER, {}, {TextMsg(SC_SELECTION_GATE, "{host}/{selection_port}/{cert}")});
  // A name already taken is refused (0: "already registered").
  s.body_vars[CS_CREATE_ACCOUNT] = ReadAccountRecord;
  rule(CS_CREATE_ACCOUNT, {}, {HeaderMsg(SC_ACCOUNT_REFUSED, 0)}).when = {{"new_account", "{account}"}};
  rule(CS_CREATE_ACCOUNT, {}, {HeaderMsg(SC_ACCOUNT_REFUSED, 0)}).when = {{"known:{new_account}", "1"}};
  rule(CS_CREATE_ACCOUNT, {}, {HeaderMsg(SC_ACCOUNT_CREATED)}).set_vars = {
      {"known:{new_account}", "1"}, {"password:{new_account}", "{new_password}"}};
  rule(CS_UPDATE_ACCOUNT, {}, {HeaderMsg(SC_ACCOUNT_UPDATED)});
  rule(CS_CHANGE_PASSWORD, {}, {HeaderMsg(SC_PASSWORD_CHANGED)});
}

// Three character slots, each held as "name/job/hair/level/sex/" in char<i>
// and its bare name in name<i>.
void AddSelectionGate(GateScript& s) {
  auto rule = [&](uint16_t ident, std::vector<std::string> fields, std::vector<ServerMessage> answers) -> GateRule& {
    s.rules.push_back(When(Gate::Selection, ident, std::move(answers)));
    s.rules.back().fields = std::move(fields);
    return s.rules.back();
  };
  rule(CS_CHARACTER_PAGE, {}, {TextMsg(SC_CHARACTER_PAGE, "{char0}{char1}{char2}", 0, 3, 0, 0)});

  rule(CS_CREATE_CHARACTER, {"*", ""}, {HeaderMsg(SC_CHARACTER_CREATE_REFUSED, 0)});
  for (int i = 0; i < 3; ++i)
    rule(CS_CREATE_CHARACTER, {"*", "{name" + std::to_string(i) + "}"}, {HeaderMsg(SC_CHARACTER_CREATE_REFUSED, 2)});
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    GateRule& r = rule(CS_CREATE_CHARACTER, {}, {HeaderMsg(SC_CHARACTER_CREATED)});
    r.when = {{"name" + n, ""}};
    r.set_vars = {{"char" + n, "{f1}/{f3}/{f2}/1/{f4}/"}, {"name" + n, "{f1}"}};
  }
  rule(CS_CREATE_CHARACTER, {}, {HeaderMsg(SC_CHARACTER_CREATE_REFUSED, 3)});

  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    GateRule& r = rule(CS_DELETE_CHARACTER, {"{name" + n + "}"}, {HeaderMsg(SC_CHARACTER_DELETED)});
    r.set_vars = {{"char" + n, ""}, {"name" + n, ""}, {"deleted", "{char" + n + "}"}};
  }
  rule(CS_DELETE_CHARACTER, {}, {HeaderMsg(SC_CHARACTER_DELETE_REFUSED)});

  rule(CS_DELETED_CHARACTERS, {}, {HeaderMsg(SC_NO_DELETED_CHARACTER)}).when = {{"deleted", ""}};
  rule(CS_DELETED_CHARACTERS, {}, {TextMsg(SC_DELETED_CHARACTERS, "{deleted}", 1)});
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    GateRule& r = rule(CS_RESTORE_CHARACTER, {"*", "*"}, {HeaderMsg(SC_CHARACTER_RESTORED)});
    r.when = {{"name" + n, ""}};
    r.set_vars = {{"char" + n, "{deleted}"}, {"name" + n, "{f1}"}, {"deleted", ""}};
  }
  rule(CS_RESTORE_CHARACTER, {}, {HeaderMsg(SC_RESTORE_LIMIT)});

  rule(CS_PLAY_CHARACTER, {}, {TextMsg(SC_GAME_GATE, "{host}/{game_port}")}).set_vars = {{"char", "{f1}"}};
}

// The shopkeeper: goods with a detailed list, making, buying items from the
// player (candles refused), repairs, and a storage that refuses potions and
// keeps everything else for the player to take back. The gold each answer
// reports is the start gold changed by that one deal.
std::string ItemListText(const std::vector<TGameItem>& items) {
  std::string text;
  for (const TGameItem& item : items) text += EncodeBuffer(&item, sizeof item) + "/";
  return text;
}

// What the shopkeeper sells: name, goods kind (2: a detailed list of its
// own), price and row; the item bought: its kind, look and durability.
struct Goods {
  const char* name;
  int kind, price, row;
  uint8_t item_kind;
  uint16_t look, dura;
};
// What the return scroll he makes costs.
constexpr int32_t kReturnScrollPrice = 50;
constexpr Goods kGoods[] = {{"金创药", 0, 10, 1, 0, 1, 1}, {"蜡烛", 0, 5, 2, 3, 4, 3000}, {"木剑", 2, 100, 3, 5, 2, 4000}};

void AddShopkeeper(GateScript& s) {
  auto rule = [&](uint16_t ident, std::vector<ServerMessage> answers) -> GateRule& {
    s.rules.push_back(When(Gate::Game, ident, std::move(answers)));
    s.rules.back().recog = kMerchantId;
    return s.rules.back();
  };
  rule(CS_NPC_CLICK, {TextMsg(SC_NPC_DIALOG,
                              "杂货商/{char}，看看我的货吧。\\"
                              "<买东西/@buy>  <卖东西/@sell>  <修理/@repair>\\"
                              "<存东西/@storage>  <取东西/@getback>  <制作/@make>\\"
                              "<留言/@@InPutString 请写下你的留言>  <{FCOLOR=249}离开/@exit>",
                              kMerchantId, 0)});
  auto select = [&](const char* command, std::vector<ServerMessage> answers) {
    rule(CS_NPC_DIALOG_SELECT, std::move(answers)).fields = {command};
  };
  std::string goods;
  for (const Goods& g : kGoods)
    goods += std::string(g.name) + "/" + std::to_string(g.kind) + "/" + std::to_string(g.price) + "/" +
             std::to_string(g.row) + "/";
  select("@buy", {TextMsg(SC_GOODS_MENU, goods, kMerchantId)});
  select("@make", {TextMsg(SC_MAKE_MENU, "回城卷/0/" + std::to_string(kReturnScrollPrice) + "/1/", kMerchantId)});
  select("@sell", {HeaderMsg(SC_SELL_WINDOW, kMerchantId)});
  select("@repair", {HeaderMsg(SC_REPAIR_WINDOW, kMerchantId)});
  select("@storage", {HeaderMsg(SC_STORAGE_WINDOW, kMerchantId)});
  // (The keeper lists what he keeps for the character.)
  select("@getback", {RawMsg(SC_STORED_ITEMS, "", kMerchantId)});
  select("@exit", {HeaderMsg(SC_NPC_DIALOG_CLOSE, kMerchantId)});
  // The message line: thanks, and the dialog stays.
  rule(CS_NPC_DIALOG_SELECT, {TextMsg(SC_NPC_DIALOG, "杂货商/谢谢你的留言。\\<看看木剑/{木剑}>\\<离开/@exit>", kMerchantId, 0)});

  // Goods with a detailed list (the wooden sword) are bought by the row of
  // that list: each item at the price, which the list shows where the item's
  // DuraMax stands; the item bought arrives as it is. Other goods are bought
  // by name. (The gold answered is the start gold less the price.)
  for (const Goods& g : kGoods) {
    auto bought = [&](int32_t make_index, uint16_t dura, uint16_t value) {
      return std::vector<ServerMessage>{HeaderMsg(SC_BUY_OK, kStartGold - g.price, value),
                                        RecordMsg(SC_ITEM_ADDED, Item(g.name, g.item_kind, g.look, make_index, dura, g.dura))};
    };
    if (g.kind != 2) {
      rule(CS_BUY_ITEM, bought(7100 + g.row, g.dura, static_cast<uint16_t>(g.row))).fields = {g.name};
      continue;
    }
    std::vector<TGameItem> listed;
    for (const auto& [make_index, dura] : {std::pair<int32_t, uint16_t>{7001, g.dura}, {7002, g.dura * 3 / 4}}) {
      listed.push_back(Item(g.name, g.item_kind, g.look, make_index, dura, static_cast<uint16_t>(g.price)));
      rule(CS_BUY_ITEM, bought(make_index, dura, static_cast<uint16_t>(make_index))).param = static_cast<uint16_t>(make_index);
    }
    GateRule& detail = rule(CS_GOODS_DETAIL, {TextMsg(SC_GOODS_DETAIL_MENU, ItemListText(listed), kMerchantId, 0, 0)});
    detail.fields = {g.name};
  }
  rule(CS_BUY_ITEM, {HeaderMsg(SC_BUY_FAIL, 1)});  // nothing else is for sale
  rule(CS_MAKE_ITEM, {HeaderMsg(SC_MAKE_OK, kStartGold - kReturnScrollPrice),
                      RecordMsg(SC_ITEM_ADDED, Item("回城卷", 3, kReturnScrollLook, 7103, 1, 1))});

  rule(CS_SELL_PRICE, {HeaderMsg(SC_SELL_PRICE, 0)}).fields = {"蜡烛"};
  rule(CS_SELL_PRICE, {HeaderMsg(SC_SELL_PRICE, 25)});
  rule(CS_SELL_ITEM, {HeaderMsg(SC_SELL_FAIL)}).fields = {"蜡烛"};
  rule(CS_SELL_ITEM, {HeaderMsg(SC_SELL_OK, 1025)});
  rule(CS_REPAIR_COST, {HeaderMsg(SC_REPAIR_COST, 8)});
  rule(CS_REPAIR_ITEM, {HeaderMsg(SC_REPAIR_OK, 992, 4000, 4000)});
  rule(CS_STORE_ITEM, {HeaderMsg(SC_STORE_FAIL)}).fields = {"金创药"};
  // What he takes he keeps, and hands back once (the state keeper).
  rule(CS_STORE_ITEM, {HeaderMsg(SC_STORE_OK)});
  rule(CS_TAKE_BACK_STORED, {HeaderMsg(SC_TAKE_BACK_OK)});
}

void AddGameGate(GateScript& s) {
  auto rule = [&](uint16_t ident, std::vector<ServerMessage> answers) -> GateRule& {
    s.rules.push_back(When(Gate::Game, ident, std::move(answers)));
    return s.rules.back();
  };
  GateRule& login = rule(kRunLogin, EnterWorld());
  login.fields = {"{player}", "*", "{cert}"};
  login.set_vars = {{"char", "{f1}"},
                    {"field", ""},
                    {"px", std::to_string(kStartX)},
                    {"py", std::to_string(kStartY)},
                    {"guild_told", ""}};
  rule(kRunLogin, {}).drop = true;  // a login the selection gate did not hand out

  const TGameItem potion = Item("金创药", 0, 1, 5003, 1, 1);
  const TGameItem candle = Item("蜡烛", 3, 4, 5004, 3000, 3000);
  std::vector<TGameItem> bag{potion, candle};
  for (const TGameItem& item : DemoCharacterBagItems()) bag.push_back(item);
  for (const TGameItem& item : DemoFeatureBagItems()) bag.push_back(item);
  // Two stacks to merge and a few things to carry around, use and look at.
  TGameItem stack_a = Item("金创药", 0, 1, 5101, 3, 10), stack_b = Item("金创药", 0, 1, 5102, 6, 10);
  stack_a.Def.StackMax = stack_b.Def.StackMax = 10;
  const TGameItem sword = Item("木剑", 5, 2, 5103, 4000, 4000);
  const TGameItem robe = Item("布衣", 10, 3, 5104, 5000, 5000);
  for (const TGameItem& item : {stack_a, stack_b, sword, robe}) bag.push_back(item);
  rule(CS_BAG_CONTENTS, {RecordListMsg(SC_BAG_CONTENTS, bag)});
  // Whatever the player or the hero drops, the server takes.
  for (const auto& [drop, accepted] : {std::pair{CS_DROP_ITEM, SC_DROP_ACCEPTED}, {CS_HERO_DROP_ITEM, SC_HERO_DROP_ACCEPTED}})
    rule(drop, {}).compute = [accepted](const std::map<std::string, std::string>& vars) {
      return std::vector<ServerMessage>{TextMsg(accepted, vars.at("text"), std::stoi(vars.at("recog")))};
    };
  // A held stack joins the one it is dropped on as far as it fits; the
  // state keeper settles what it can and refuses the rest.
  rule(CS_STACK_MERGE, {HeaderMsg(SC_PENDING_SETTLE, -1)});
  // A potion of a stack lowers it by one, a single item is used up (the state keeper).
  rule(CS_USE_ITEM, {HeaderMsg(SC_USE_ACCEPTED)});

  // The house door opens on request; the step into it leads to the field.
  rule(CS_DOOR_OPEN, {HeaderMsg(SC_DOOR_OPENED, 0, kDoorX, kDoorY)}).recog = 1;
  std::vector<ServerMessage> through_door = ToTheField();
  through_door.insert(through_door.begin(), ActionResult("GOOD"));
  GateRule& door = rule(CS_WALK, through_door);
  door.recog = Cell(kDoorX, kDoorY);
  door.set_vars = {{"field", "1"}, {"px", std::to_string(kSecondMapX)}, {"py", std::to_string(kSecondMapY)}};

  // Steps onto the blocked cell are refused; every other action is accepted.
  rule(CS_WALK, {ActionResult("FAIL")}).recog = Cell(kBlockedX, kBlockedY);
  rule(CS_RUN, {ActionResult("FAIL")}).recog = Cell(kBlockedX, kBlockedY);
  // (The cell of the last step or run is where the player stands.)
  for (uint16_t action = 3009; action <= 3017; ++action) {
    GateRule& r = rule(action, {ActionResult("GOOD")});
    if (action == CS_WALK || action == CS_RUN) r.set_vars = {{"px", "{x}"}, {"py", "{y}"}};
  }

  rule(CS_CHAT, {TextMsg(SC_ACTOR_SPEECH, "{char}: {text}", kPlayerId, 0xFF)});

  rule(CS_NPC_CLICK, {TextMsg(SC_NPC_DIALOG, "村长/欢迎你，{char}！\\<去另一张地图/@goto>\\<离开/@exit>", kNpcId, 0)})
      .recog = kNpcId;
  std::vector<ServerMessage> goto_field = ToTheField();
  goto_field.insert(goto_field.begin(), HeaderMsg(SC_NPC_DIALOG_CLOSE, kNpcId));
  GateRule& go = rule(CS_NPC_DIALOG_SELECT, goto_field);
  go.recog = kNpcId;
  go.fields = {"@goto"};
  go.set_vars = {{"field", "1"}, {"px", std::to_string(kSecondMapX)}, {"py", std::to_string(kSecondMapY)}};
  rule(CS_NPC_DIALOG_SELECT, {HeaderMsg(SC_NPC_DIALOG_CLOSE, kNpcId)}).recog = kNpcId;

  AddShopkeeper(s);
  // The village has a mini map (mmap picture 1); the field has none.
  rule(CS_MINIMAP, {HeaderMsg(SC_MINIMAP_OK, 0, 2)}).when = {{"field", ""}};
  rule(CS_MINIMAP, {HeaderMsg(SC_MINIMAP_NONE)});

  // A pick-up takes what lies on the player's cell (the state keeper).
  rule(CS_PICKUP, {});
}

}  // namespace

std::vector<TSkillEntry> DemoPlayerSkills() {
  TSkillEntry trainable = Skill(kTrainableSkillId, "二重剑", 0, 0);
  std::copy(std::begin(kTrainableSkillMaxTrain), std::end(kTrainableSkillMaxTrain), trainable.MaxTrain);
  std::vector<TSkillEntry> skills{Skill(1, "火球术", '1', 2), Skill(2, "治愈术", '2', 1), trainable};
  for (const Talent& t : kTalents) skills.push_back(TalentSkill(t));
  return skills;
}

std::vector<DemoGroundItem> DemoVillageGround() {
  return {{kGroundItemId, kItemX, kItemY, 1, Item("金创药", 0, 1, 5005, 1, 1)},
          {kCandleGroundId, kCandleX, kCandleY, 4, Item("蜡烛", 3, 4, 5006, 3000, 3000)}};
}

std::vector<TGameItem> DemoStoredItems() {
  return {Item("铜戒指", 22, demo_gear::kRing, 6001, 2000, 3000), Item("蜡烛", 3, 4, 6002, 3000, 3000)};
}

int32_t DemoMerchantPrice(const std::string& name) {
  for (const Goods& g : kGoods)
    if (name == g.name) return g.price;
  return 0;
}

ServerMessage CreatureAppears(int32_t id, int x, int y, int dir, int race, int appearance,
                              const std::string& name_tail) {
  return ActorAppears(id, x, y, dir, MakeFeature(race, appearance, 0, 0, 0), name_tail);
}

GateScript DefaultGateScript() {
  GateScript s;
  s.vars = {
      {"account", kDemoAccount},
      {"password", kDemoPassword},
      {"player", kDemoAccount},
      {"server", kServerName},
      {"cert", std::to_string(kCertification)},
      {"char0", std::string("*") + kCharacterName + "/0/1/22/0/"},
      {"name0", kCharacterName},
      {"char1", "小法师/1/2/18/1/"},
      {"name1", "小法师"},
      {"char2", ""},
      {"name2", ""},
      {"deleted", "老道/2/1/9/0/"},
      {"char", kCharacterName},
      {"listed", ""},
      {"field", ""},
      {"guild_told", ""},
      {"px", std::to_string(kStartX)},
      {"py", std::to_string(kStartY)},
  };
  AddLoginGate(s);
  AddSelectionGate(s);
  AddGameGate(s);
  AddCharacterAnswers(s);
  AddSocialRules(s);
  AddTradeRules(s);
  AddNpcGameRules(s);
  AddFeatureRules(s);
  AddWayBackToTheVillage(s);
  AddHeroRules(s);
  KeepPlayerState(s);
  return s;
}

}  // namespace test_support
