// The demo game gate keeps each character's state: the scripted answers say
// what happens, the keeper changes the bag, worn items, gold, HP and MP by
// them and makes the answers tell the state as it now is.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/state/skill_entry.h"
#include "tests/support/demo_players.h"
#include "tests/support/demo_rules.h"
#include "tests/support/gate_answers.h"
#include "tests/support/gate_actor_messages.h"
#include "tests/support/gate_script.h"
#include "tests/support/gate_script_hero.h"
#include "tests/support/gate_script_keeper.h"

namespace test_support {
namespace {

enum : uint16_t {
  SC_ACTOR_FEATURE = 41, SC_BOX_CLOSE = 20051, SC_ENTER_GAME = 50, SC_PLAYER_STATS = 52, SC_ACTOR_HEALTH = 53, SC_CHAT_TEXT = 101, SC_SKILL_LIST = 211, SC_ITEM_ADDED = 200, SC_BAG_CONTENTS = 201, SC_ITEM_UPDATED = 203,
  SC_PENDING_USE_BACK = 609, SC_EQUIP_OK = 615, SC_EQUIP_FAIL = 616, SC_EQUIP_EXTRA_OK = 617, SC_UNEQUIP_FAIL = 620,
  SC_EQUIPMENT_LIST = 621, SC_USE_ACCEPTED = 635, SC_USE_REFUSED = 636, SC_BUY_OK = 650,
  SC_GOLD_UPDATE = 653, SC_DEAL_ADD_OK = 675, SC_DEAL_DEL_OK = 677, SC_DEAL_GOLD_OK = 684,
  SC_DEAL_GOLD_FAIL = 685, SC_DEAL_REMOTE_GOLD = 686, SC_DEAL_DONE = 687, SC_ITEMS_REMOVED = 709,
  SC_MAKE_OK = 713, SC_HERO_EQUIPMENT_LIST = 5032, SC_HERO_BAG_CONTENTS = 5033, SC_BOX_ITEMS = 5064, SC_AUCTION_ITEM_CLEAR = 20641, SC_BOX_RESULT = 20032, SC_PENDING_SETTLE = 20216,
};
enum : uint16_t {
  CS_BAG_CONTENTS = 81, CS_EQUIP = 1003, CS_UNEQUIP = 1004, CS_USE_ITEM = 1006, CS_SELL_ITEM = 1013,
  CS_DEAL_REQUEST = 1025, CS_DEAL_ADD_ITEM = 1026, CS_DEAL_DEL_ITEM = 1027, CS_DEAL_CANCEL = 1028,
  CS_DEAL_GOLD = 1029, CS_DEAL_CONFIRM = 1030, CS_BOX_OPEN = 20029, CS_BOX_TAKE = 20033,
  CS_STACK_MERGE = 20213, CS_CALL_HERO = 5000, CS_HERO_BAG_CONTENTS = 5031, CS_CHAT = 3030,
};

constexpr int kHealPerPotion = 30;
// The look's place in the record that enters the player into the world.
constexpr std::size_t kEnterLookAt = 16;
constexpr std::size_t kHorseCardSlot = 2;  // the light slot
constexpr std::size_t kBoxEntrySize = 204, kBoxEntryItemAt = 32;

using namespace keeper;

#pragma pack(push, 1)
struct Health {
  int32_t HP, MaxHP, MP, MaxMP;
};
#pragma pack(pop)

std::string ItemText(const TGameItem& item) { return EncodeBuffer(&item, sizeof item) + "/"; }

// One equipment list message: the worn slots of a set, numbered from `first`.
template <typename Slots>
ServerMessage EquipmentList(const Slots& slots, uint16_t set) {
  std::string body;
  for (const auto& [slot, item] : slots) body += std::to_string(slot) + "/" + ItemText(item);
  return RawMsg(SC_EQUIPMENT_LIST, body, 0, set);
}

int32_t PlayerId() { return demo::kPlayerId; }

// What the selection gate lists of the character ("name/job/hair/level/sex/",
// the last one played marked with a star): the look and level it enters the
// world with.
struct ListedCharacter {
  Feature look = DemoPlayerLook();
  int level = 0;
};

ListedCharacter Listed(const Turn& t) {
  ListedCharacter listed;
  for (int slot = 0; slot < 3; ++slot) {
    std::string entry = Var(t.vars, "char" + std::to_string(slot));
    if (!entry.empty() && entry[0] == '*') entry.erase(0, 1);
    const std::vector<std::string> fields = SplitFields(entry);
    if (fields.size() < 5 || fields[0] != t.name) continue;
    const auto num = [](const std::string& f) { return static_cast<int>(std::strtol(f.c_str(), nullptr, 10)); };
    listed.look = DemoCharacterLook(num(fields[4]), num(fields[2]), num(fields[1]));
    listed.level = num(fields[3]);
    break;
  }
  return listed;
}

// The character's look with the mount ridden: the low byte of the actor's
// state, which the header's series carries.
ServerMessage MountFeature(const Turn& t) {
  return BytesMsg(BodyForm::RecordTwice, SC_ACTOR_FEATURE, RecordBytes(Listed(t).look), PlayerId(), 0, 0, t.c.mount);
}

void HealthAfterwards(Turn& t) {
  const TCharStats& s = t.c.stats;
  t.more.push_back(RecordMsg(SC_ACTOR_HEALTH, Health{s.HP, s.MaxHP, s.MP, s.MaxMP}, PlayerId()));
}

// The skill list with the trainable skill's level and points as kept.
void TrainedSkill(ServerMessage& list, const DemoCharacter& c) {
  for (std::size_t at = 0; at + sizeof(TSkillEntry) <= list.body.size(); at += sizeof(TSkillEntry)) {
    TSkillEntry skill{};
    std::memcpy(static_cast<void*>(&skill), list.body.data() + at, sizeof skill);
    if (skill.MagicId != demo::kTrainableSkillId) continue;
    skill.Level = c.skill_level;
    skill.TrainPoints = c.skill_points;
    std::memcpy(list.body.data() + at, &skill, sizeof skill);
  }
}

// Entering the world: the stats with the gold, the worn items, the trained
// skill, the yuanbao and the mount, as kept; no group, no trade, no stall,
// nothing on the broker's grid, and a box left open back in the bag.
void EnterWorld(Turn& t) {
  t.c.deal_items.clear();
  t.c.deal_remote_items.clear();
  t.c.stall.clear();
  t.c.stall_open = false;
  t.c.selloff_grid.clear();
  for (const TGameItem& item : t.c.box_in_use) t.c.bag.push_back(item);
  t.c.box_in_use.clear();
  t.c.box_prizes.clear();
  if (t.c.mount != 0) t.more.push_back(MountFeature(t));
  std::map<int, TGameItem> worn, jewelry, zodiac;
  for (std::size_t i = 0; i < t.c.worn.size(); ++i)
    if (t.c.worn[i].MakeIndex != 0) worn[static_cast<int>(i)] = t.c.worn[i];
  for (const auto& [code, item] : t.c.extra_worn) (code >= 121 ? jewelry[code - 120] : zodiac[code - 100]) = item;
  t.c.group.clear();
  const ListedCharacter listed = Listed(t);
  if (listed.level > 0) t.c.stats.Level = static_cast<decltype(t.c.stats.Level)>(listed.level);
  for (ServerMessage& m : t.answers) {
    if (m.header.Ident == SC_ENTER_GAME && m.body.size() >= kEnterLookAt + sizeof(Feature)) {
      std::memcpy(m.body.data() + kEnterLookAt, &listed.look, sizeof(Feature));
    } else if (m.header.Ident == SC_PLAYER_STATS) {
      m = RecordMsg(SC_PLAYER_STATS, t.c.stats, t.c.gold, m.header.Param, m.header.Tag, m.header.Series);
    } else if (m.header.Ident == SC_SKILL_LIST) {
      TrainedSkill(m, t.c);
    } else if (m.header.Ident == SC_EQUIPMENT_LIST && m.header.Param == 0) {
      m = EquipmentList(worn, 0);
      if (!zodiac.empty()) t.more.push_back(EquipmentList(zodiac, 2));
      if (!jewelry.empty()) t.more.push_back(EquipmentList(jewelry, 3));
    }
  }
  // (Before the welcome line, which ends the entry.)
  t.answers.insert(t.answers.empty() ? t.answers.end() : t.answers.end() - 1, CurrencyMessage(t.c));
}

void BagContents(Turn& t) {
  for (ServerMessage& m : t.answers)
    if (m.header.Ident == SC_BAG_CONTENTS) m = RecordListMsg(SC_BAG_CONTENTS, t.c.bag, 0, 0, m.header.Tag);
}

// A potion of a stack lowers the stack by one: the client puts its kept copy
// back less one (SC_PENDING_USE_BACK); a single item is used up.
void UseItem(Turn& t) {
  TGameItem* item = FindItem(t.c, Num(t.vars, "recog"));
  if (!item) {
    t.answers = {HeaderMsg(SC_USE_REFUSED)};
    return;
  }
  const uint8_t kind = item->Def.Kind;
  // A potion gives the HP and MP it names (one without either the demo's usual HP).
  const int32_t hp = item->Def.Ac == 0 && item->Def.Mac == 0 ? kHealPerPotion : static_cast<int32_t>(item->Def.Ac);
  const int32_t mp = static_cast<int32_t>(item->Def.Mac);
  const bool one_of_a_stack = (kind == 0 || kind == 1 || kind == 3) && item->Def.StackMax > 1 && item->Dura > 1;
  if (one_of_a_stack) {
    --item->Dura;
    t.answers = {HeaderMsg(SC_PENDING_USE_BACK)};
  } else {
    TakeItem(t.c, item->MakeIndex);
    t.answers = {HeaderMsg(SC_USE_ACCEPTED)};
  }
  if (kind == 0) {
    const int32_t max_hp = t.c.stats.MaxHP, max_mp = t.c.stats.MaxMP;  // (packed fields: by value)
    t.c.stats.HP = std::min(max_hp, t.c.stats.HP + hp);
    t.c.stats.MP = std::min(max_mp, t.c.stats.MP + mp);
    HealthAfterwards(t);
  }
}

// Wearing an item: it leaves the bag; what was worn there goes into it.
void Equip(Turn& t) {
  if (!Has(t.answers, SC_EQUIP_OK) && !Has(t.answers, SC_EQUIP_EXTRA_OK)) return;
  const uint16_t slot = static_cast<uint16_t>(Num(t.vars, "param"));
  const bool extra = (slot >= 101 && slot <= 112) || (slot >= 121 && slot <= 126);
  if (slot >= t.c.worn.size() && !extra) return;
  const std::optional<TGameItem> item = TakeItem(t.c, Num(t.vars, "recog"));
  if (!item) {
    t.answers = {HeaderMsg(SC_EQUIP_FAIL)};
    return;
  }
  TGameItem old{};
  if (extra) {
    if (auto it = t.c.extra_worn.find(slot); it != t.c.extra_worn.end()) old = it->second;
    t.c.extra_worn[slot] = *item;
  } else {
    old = t.c.worn[slot];
    t.c.worn[slot] = *item;
  }
  if (old.MakeIndex == 0) return;
  t.c.bag.push_back(old);
  t.more.push_back(RecordMsg(SC_ITEM_ADDED, old));
}

// Taken off: the request names a zodiac slot 100..111 and a jewelry slot
// 120..125, one below the codes they are worn under.
void Unequip(Turn& t) {
  uint16_t slot = static_cast<uint16_t>(Num(t.vars, "param"));
  if ((slot >= 100 && slot <= 111) || (slot >= 120 && slot <= 125)) ++slot;
  const int32_t id = Num(t.vars, "recog");
  TGameItem* worn = nullptr;
  if (slot < t.c.worn.size()) worn = &t.c.worn[slot];
  if (auto it = t.c.extra_worn.find(slot); it != t.c.extra_worn.end()) worn = &it->second;
  if (!worn || worn->MakeIndex != id || id == 0) {
    t.answers = {HeaderMsg(SC_UNEQUIP_FAIL)};
    return;
  }
  t.c.bag.push_back(*worn);
  if (slot < t.c.worn.size()) t.c.worn[slot] = TGameItem{};
  else t.c.extra_worn.erase(slot);
  if (slot == kHorseCardSlot && t.c.mount != 0) {
    t.c.mount = 0;
    t.more.push_back(MountFeature(t));
  }
}

// A held stack dropped on another of the same item joins it as far as it
// fits; the rest goes back to the bag.
void StackMerge(Turn& t) {
  TGameItem* kept = FindItem(t.c, Num(t.vars, "recog"));
  TGameItem* joining = FindItem(t.c, Num(t.vars, "text"));
  const int count = Num(t.vars, "param");
  if (!kept || !joining || kept == joining || kept->Def.Name.Str() != joining->Def.Name.Str() ||
      kept->Def.StackMax <= 1 || count <= 0 || count > joining->Dura || kept->Dura >= kept->Def.StackMax) {
    t.answers = {HeaderMsg(SC_PENDING_SETTLE, -1)};
    return;
  }
  const int moved = std::min(count, kept->Def.StackMax - kept->Dura);
  kept->Dura = static_cast<uint16_t>(kept->Dura + moved);
  const TGameItem updated = *kept;
  joining->Dura = static_cast<uint16_t>(joining->Dura - moved);
  const int32_t left = joining->Dura;
  if (left == 0) TakeItem(t.c, joining->MakeIndex);
  t.answers = {HeaderMsg(SC_PENDING_SETTLE, left), RecordMsg(SC_ITEM_UPDATED, updated)};
}

// The key opens the box (a box and its key of the bag): both leave the bag
// while it is open; the prizes get ids of their own and are kept as shown.
void BoxOpen(Turn& t) {
  const int32_t box = Num(t.vars, "recog"), key = Num(t.vars, "text");
  if (!t.c.box_in_use.empty() || box == key || !FindItem(t.c, box) || !FindItem(t.c, key)) {
    t.answers = {HeaderMsg(SC_BOX_CLOSE)};
    return;
  }
  t.c.box_prizes.clear();
  for (int32_t id : {box, key}) t.c.box_in_use.push_back(*TakeItem(t.c, id));
  for (ServerMessage& m : t.answers) {
    if (m.header.Ident != SC_BOX_ITEMS) continue;
    for (std::size_t at = kBoxEntryItemAt; at + sizeof(TGameItem) <= m.body.size(); at += kBoxEntrySize) {
      TGameItem prize{};
      std::memcpy(static_cast<void*>(&prize), m.body.data() + at, sizeof prize);
      const int32_t scripted = prize.MakeIndex;
      t.players.Own(prize);
      t.c.box_prizes[scripted] = prize;
      std::memcpy(m.body.data() + at, &prize, sizeof prize);
    }
  }
}

// Closed without a prize, the box and the key come back; a prize taken (the
// one shown) ends the box. Without an open box nothing is given.
void BoxTake(Turn& t) {
  const bool close = Num(t.vars, "recog") == 0 && Num(t.vars, "param") == 0;
  std::vector<TGameItem> prizes;
  for (const ServerMessage& m : t.answers) {
    if (m.header.Ident != SC_ITEM_ADDED) continue;
    auto prize = t.c.box_prizes.find(ItemOf(m).MakeIndex);
    if (prize != t.c.box_prizes.end() && !t.c.box_in_use.empty()) prizes.push_back(prize->second);
  }
  std::erase_if(t.answers, [](const ServerMessage& m) { return m.header.Ident == SC_ITEM_ADDED; });
  if (close)
    for (const TGameItem& item : t.c.box_in_use) t.c.bag.push_back(item);
  for (const TGameItem& prize : prizes) HandOver(t, prize);
  if (t.answers.empty() && prizes.empty()) t.answers = {HeaderMsg(SC_BOX_CLOSE)};
  t.c.box_in_use.clear();
  t.c.box_prizes.clear();
}

// "@骑马" with a horse card worn in its slot mounts the character on the
// card's horse (the feature message tells the mount in the low byte of its
// State); "@下马" gets off. Other lines are speech.
void Say(Turn& t) {
  const std::string text = Var(t.vars, "text");
  if (text != "@骑马" && text != "@下马") return;
  const TGameItem& card = t.c.worn[kHorseCardSlot];
  const bool card_worn = card.Def.Kind == 30 && card.Def.Shape >= 50 && card.Def.Shape <= 100;
  if (text == "@骑马" && !card_worn) {
    t.answers = {ChatLine("你没有佩戴马牌，不能骑马。")};
    return;
  }
  if (text == "@下马" && t.c.mount == 0) {
    t.answers = {ChatLine("你没有在骑马。")};
    return;
  }
  t.c.mount = text == "@骑马" ? static_cast<uint8_t>(card.Def.Shape) : 0;
  t.answers = {MountFeature(t)};
}

// The hero called (or its bag asked for): its bag and worn items as kept.
void CallHero(Turn& t) {
  for (ServerMessage& m : t.answers) {
    if (m.header.Ident == SC_HERO_BAG_CONTENTS) m = HeroBagContents(t.c.hero_bag);
    if (m.header.Ident == SC_HERO_EQUIPMENT_LIST) m = HeroEquipmentList(t.c.hero_worn);
  }
}

std::map<uint16_t, Handler> AllHandlers() {
  std::map<uint16_t, Handler> handlers{
      {kRunLogin, EnterWorld},         {CS_BAG_CONTENTS, BagContents}, {CS_USE_ITEM, UseItem},
      {CS_EQUIP, Equip},               {CS_UNEQUIP, Unequip},          {CS_STACK_MERGE, StackMerge},
      {CS_BOX_OPEN, BoxOpen},          {CS_BOX_TAKE, BoxTake},         {CS_CALL_HERO, CallHero},
      {CS_HERO_BAG_CONTENTS, CallHero}, {CS_CHAT, Say},
  };
  AddItemMoveHandlers(handlers);
  AddGroundHandlers(handlers);
  AddMerchantHandlers(handlers);
  AddCharacterHandlers(handlers);
  AddTradeHandlers(handlers);
  AddAuctionHandlers(handlers);
  return handlers;
}

const std::map<uint16_t, Handler>& Handlers() {
  static const std::map<uint16_t, Handler> handlers = AllHandlers();
  return handlers;
}

// What every scripted answer does to the state, whatever was asked: items
// given join the bag (with an id of their own when theirs was handed out
// before), items taken leave it, and the merchant's gold answers (scripted
// as the start gold changed by the deal) change the gold kept.
void ApplyAnswers(Turn& t) {
  for (ServerMessage& m : t.answers) {
    switch (m.header.Ident) {
      case SC_ITEM_ADDED: {
        TGameItem item = ItemOf(m);
        t.players.Own(item);
        if (!FindItem(t.c, item.MakeIndex)) t.c.bag.push_back(item);
        m = RecordMsg(SC_ITEM_ADDED, item, m.header.Recog, m.header.Param, m.header.Tag, m.header.Series);
        break;
      }
      case SC_ITEMS_REMOVED:  // "name/id/" pairs
        for (std::size_t at = 0, slash; (slash = m.body.find('/', at)) != std::string::npos;) {
          const std::size_t end = m.body.find('/', slash + 1);
          if (end == std::string::npos) break;
          TakeItem(t.c, static_cast<int32_t>(std::strtol(m.body.substr(slash + 1, end - slash - 1).c_str(), nullptr, 10)));
          at = end + 1;
        }
        break;
      case SC_BOX_RESULT:
        if (auto it = t.c.box_prizes.find(m.header.Recog); it != t.c.box_prizes.end()) m.header.Recog = it->second.MakeIndex;
        break;
      case SC_BUY_OK:
      case SC_MAKE_OK:
        t.c.gold += m.header.Recog - t.players.start_gold();
        m.header.Recog = t.c.gold;
        break;
      default:
        break;
    }
  }
}

// The start record: the bag, worn items, stats and gold the script enters the world with.
DemoCharacter StartOf(const GateScript& s) {
  DemoCharacter c;
  c.yuanbao = demo::kStartYuanbao;
  c.diamonds = demo::kStartDiamonds;
  c.offer = DemoPedlarOffer();
  c.pedlar_stall = DemoPedlarStall();
  c.auction = DemoAuctionLots();
  c.map = demo::kMapName;
  c.ground[c.map] = DemoVillageGround();
  c.hero_bag = DemoHeroBagItems();
  c.hero_worn = DemoHeroWornItems();
  c.stored = DemoStoredItems();
  for (const GateRule& r : s.rules) {
    if (r.gate != Gate::Game) continue;
    for (const ServerMessage& m : r.answers) {
      if (r.ident == CS_BAG_CONTENTS && m.header.Ident == SC_BAG_CONTENTS && c.bag.empty()) {
        for (std::size_t at = 0; at + sizeof(TGameItem) <= m.body.size(); at += sizeof(TGameItem)) {
          TGameItem item{};
          std::memcpy(static_cast<void*>(&item), m.body.data() + at, sizeof item);
          c.bag.push_back(item);
        }
      }
      if (r.ident != kRunLogin) continue;
      if (m.header.Ident == SC_PLAYER_STATS && m.body.size() == sizeof(TCharStats)) {
        std::memcpy(static_cast<void*>(&c.stats), m.body.data(), sizeof c.stats);
        c.gold = m.header.Recog;
      }
      if (m.header.Ident == SC_EQUIPMENT_LIST && m.header.Param == 0) {
        // "slot/item/" pairs.
        std::size_t at = 0;
        while (at < m.body.size()) {
          const std::size_t slash = m.body.find('/', at);
          const std::size_t end = slash == std::string::npos ? std::string::npos : m.body.find('/', slash + 1);
          if (end == std::string::npos) break;
          const int slot = std::atoi(m.body.substr(at, slash - at).c_str());
          TGameItem item{};
          DecodeBuffer(m.body.substr(slash + 1, end - slash - 1), &item, sizeof item);
          if (slot >= 0 && static_cast<std::size_t>(slot) < c.worn.size()) c.worn[static_cast<std::size_t>(slot)] = item;
          at = end + 1;
        }
      }
    }
  }
  return c;
}

}  // namespace

namespace keeper {

std::string Var(const Vars& vars, const std::string& name) {
  auto it = vars.find(name);
  return it == vars.end() ? std::string() : it->second;
}

int32_t Num(const Vars& vars, const std::string& name) {
  return static_cast<int32_t>(std::strtol(Var(vars, name).c_str(), nullptr, 10));
}

ServerMessage ChatLine(const std::string& text) { return TextMsg(SC_CHAT_TEXT, text, 0, 0x00FF); }

TGameItem ItemOf(const ServerMessage& m) {
  TGameItem item{};
  std::memcpy(static_cast<void*>(&item), m.body.data(), std::min(m.body.size(), sizeof item));
  return item;
}

void HandOver(Turn& t, const TGameItem& item) {
  t.c.bag.push_back(item);
  t.more.push_back(RecordMsg(SC_ITEM_ADDED, item));
}

bool Has(const Answers& answers, uint16_t ident) {
  return std::any_of(answers.begin(), answers.end(), [&](const ServerMessage& m) { return m.header.Ident == ident; });
}

}  // namespace keeper

void KeepPlayerState(GateScript& s) {
  s.players = std::make_shared<DemoPlayers>(StartOf(s));
  for (GateRule& r : s.rules)
    if (r.gate == Gate::Game) r.keeps_state = true;
  s.keeper = [players = s.players](uint16_t ident, const Vars& vars, Answers& answers) {
    const std::string name = ident == kRunLogin ? Var(vars, "f1") : Var(vars, "char");
    players->With(name, [&](DemoCharacter& c) {
      Answers more;
      Turn turn{*players, c, vars, answers, more, name};
      if (auto it = Handlers().find(ident); it != Handlers().end()) it->second(turn);
      ApplyAnswers(turn);
      ShowGround(turn);
      answers.insert(answers.end(), more.begin(), more.end());
    });
  };
}

}  // namespace test_support
