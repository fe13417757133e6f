// The character windows' part of the demo session.

#include <cstring>

#include "client/windows/character/viewed_player_record.h"
#include "tests/support/demo_world_character.h"
#include "tests/support/gate_script.h"

namespace test_support {
namespace {

enum : uint16_t {
  CS_EQUIP = 1003, CS_UNEQUIP = 1004, CS_STRENGTHEN = 20191, CS_SPLIT_STACK = 20214, SC_SYSTEM_MESSAGE = 99, SC_CHAT_TEXT = 101, SC_UNEQUIP_TO_BAG = 618, SC_EQUIP_OK = 615, SC_EQUIP_FAIL = 616, SC_STRENGTHEN_RESULT = 20193,
  SC_FLAG20195 = 20195, SC_EQUIP_EXTRA_OK = 617, SC_HERO_EQUIP_EXTRA_OK = 5020,
  CS_HERO_EQUIP = 5009, CS_CHAT = 3030, SC_ITEM_ADDED = 200, CS_VIEW_PLAYER = 82, SC_VIEWED_PLAYER = 751, CS_OPEN_PULSE = 20110, CS_PULSE_CLICK = 20111,
  SC_PULSE_TABLE = 20112, CS_HERO_OPEN_PULSE = 20113, CS_HERO_PULSE_CLICK = 20114, SC_HERO_PULSE_TABLE = 20115,
};

TGameItem Gear(const std::string& name, uint8_t kind, uint16_t look, int32_t id, uint16_t variant = 0) {
  TGameItem item{};
  item.Def.Name.Assign(name);
  item.Def.Kind = kind;
  item.Def.Look = look;
  item.Def.Variant = variant;
  item.Def.Weight = 1;
  item.MakeIndex = id;
  item.Dura = item.DuraMax = 2000;
  return item;
}

// A pulse table: the points given open, four values after them.
std::string PulseTable(std::initializer_list<int> Open, int32_t Points, uint16_t Level, uint32_t Progress,
                       uint32_t ProgressMax) {
  std::string bytes(748, '\0');
  for (int i : Open) bytes[static_cast<size_t>(i)] = 1;
  std::memcpy(bytes.data() + 732, &Points, 4);
  std::memcpy(bytes.data() + 736, &Level, 2);
  std::memcpy(bytes.data() + 740, &Progress, 4);
  std::memcpy(bytes.data() + 744, &ProgressMax, 4);
  return bytes;
}

}  // namespace

TUserStateRecord DemoViewedPlayer() {
  using namespace demo_gear;
  TUserStateRecord r{};
  r.SexBits = 1;
  r.Hair = 0;
  r.Job = 1;
  r.Name.Assign("路人甲");
  r.NameColor = 255;
  r.GuildName.Assign("龙门");
  r.GuildRankName.Assign("掌门");
  r.Equip[0] = Gear("布衣", 10, kRobe, 7001);
  r.Equip[1] = Gear("木剑", 5, kSword, 7002);
  r.Equip[4] = Gear("青铜头盔", 15, kHelmet, 7003);
  r.Equip[7] = Gear("铁戒指", 22, kRing, 7004);
  r.Equip[10] = Gear("腰带", 54, kBelt, 7005);
  r.Jewelry[0] = Gear("玉佩", 19, kNecklace, 7006);
  r.Zodiac[4] = Gear("青龙", 61, kCharm, 7007, 4);
  r.ZodiacBox.BoxLevel = 2;
  r.ZodiacBox.BaseHp = 80;
  r.ZodiacBox.AnimalLevels[4] = 3;
  r.Ac = 3, r.AcMax = 8, r.Dc = 5, r.DcMax = 12;
  r.Accuracy = 15, r.Agility = 12, r.PoisonResist = 3;
  r.PetType = 2;
  r.PetLevel = 120;
  r.PetExp = 40, r.PetExpMax = 100;
  return r;
}

std::vector<TGameItem> DemoCharacterBagItems() {
  using namespace demo_gear;
  return {Gear("铁戒指", 22, kRing, demo::kRingId),    Gear("青铜头盔", 15, kHelmet, demo::kHelmetId),
          Gear("重铠", 10, kRobe, demo::kRefusedArmourId), Gear("乾坤玉壁", 65, kJade, demo::kJadeId, 2),
          Gear("斗笠", 16, kHat, demo::kHatId)};
}

void AddCharacterAnswers(GateScript& s) {
  // Entering the world shows the skill rows' buttons (before the welcome line, which ends the entry).
  for (GateRule& r : s.rules)
    if (r.gate == Gate::Game && r.ident == kRunLogin && !r.drop && !r.answers.empty())
      r.answers.insert(r.answers.end() - 1, HeaderMsg(SC_FLAG20195));
  // Jewelry and zodiac slots (codes 101..112 and 121..126) are always taken.
  for (uint16_t code = 101; code <= 126; ++code) {
    if (code > 112 && code < 121) continue;
    GateRule extra = When(Gate::Game, CS_EQUIP, {HeaderMsg(SC_EQUIP_EXTRA_OK)});
    extra.param = code;
    s.rules.push_back(extra);
    GateRule hero = When(Gate::Game, CS_HERO_EQUIP, {HeaderMsg(SC_HERO_EQUIP_EXTRA_OK)});
    hero.param = code;
    s.rules.push_back(hero);
  }
  // A horse card for the mount window, from the chat.
  TGameItem card = Gear("马牌", 30, demo_gear::kHorseCard, demo::kHorseCardId);
  card.Def.Shape = demo::kHorse;  // horse cards are shapes 50..100
  GateRule horse = When(Gate::Game, CS_CHAT, {RecordMsg(SC_ITEM_ADDED, card)});
  horse.fields = {"@马牌"};
  s.Prepend(std::move(horse));
  // Viewing the pedlar shows him; any other character shows the demo's passer-by.
  TUserStateRecord pedlar = DemoViewedPlayer();
  pedlar.Name.Assign(demo::kTraderName);
  pedlar.GuildName.Assign("");
  pedlar.GuildRankName.Assign("");
  GateRule view_pedlar = When(Gate::Game, CS_VIEW_PLAYER, {RecordMsg(SC_VIEWED_PLAYER, pedlar)});
  view_pedlar.recog = demo::kTraderId;
  s.rules.push_back(view_pedlar);
  s.rules.push_back(When(Gate::Game, CS_VIEW_PLAYER, {RecordMsg(SC_VIEWED_PLAYER, DemoViewedPlayer())}));
  // The pulse tables: point 1 of page 1, group 1 is open; opening a point opens point 2 as well.
  s.rules.push_back(When(Gate::Game, CS_PULSE_CLICK,
                         {BytesMsg(BodyForm::Record, SC_PULSE_TABLE, PulseTable({0}, 5, 12, 30, 100))}));
  s.rules.push_back(When(Gate::Game, CS_OPEN_PULSE,
                         {BytesMsg(BodyForm::Record, SC_PULSE_TABLE, PulseTable({0, 1}, 4, 12, 45, 100))}));
  s.rules.push_back(When(Gate::Game, CS_HERO_PULSE_CLICK,
                         {BytesMsg(BodyForm::Record, SC_HERO_PULSE_TABLE, PulseTable({81 * 2}, 2, 3, 0, 0))}));
  s.rules.push_back(When(Gate::Game, CS_HERO_OPEN_PULSE,
                         {BytesMsg(BodyForm::Record, SC_HERO_PULSE_TABLE, PulseTable({81 * 2, 81 * 2 + 1}, 1, 3, 5, 10))}));
  // The heavy armour is refused; everything else is worn.
  GateRule refused = When(Gate::Game, CS_EQUIP, {HeaderMsg(SC_EQUIP_FAIL),
                                                  TextMsg(SC_CHAT_TEXT, "重铠太重，你的穿戴负重不够。", 0, 0x00FF)});
  refused.fields = {"重铠"};
  s.rules.push_back(refused);
  s.rules.push_back(When(Gate::Game, CS_EQUIP, {HeaderMsg(SC_EQUIP_OK)}));
  // Whatever is worn comes off into the bag.
  s.rules.push_back(When(Gate::Game, CS_UNEQUIP, {HeaderMsg(SC_UNEQUIP_TO_BAG)}));
  // The trainable skill takes the jade for training points (the state keeper).
  GateRule train = When(Gate::Game, CS_STRENGTHEN, {TextMsg(SC_STRENGTHEN_RESULT, "1", demo::kTrainableSkillId)});
  train.recog = demo::kTrainableSkillId;
  s.rules.push_back(train);
  // A stack splits into one of its own (the state keeper).
  s.rules.push_back(When(Gate::Game, CS_SPLIT_STACK, {}));
}

}  // namespace test_support
