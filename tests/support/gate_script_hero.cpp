// The demo game gate's hero: called to the player's side (the bottom bar's
// call button) with its state, bag, worn items and skill, and sent away by
// the next call.

#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "client/state/char_stats.h"
#include "client/state/skill_entry.h"
#include "tests/support/demo_world_character.h"
#include "tests/support/demo_item.h"
#include "tests/support/gate_actor_messages.h"
#include "tests/support/gate_script.h"
#include "tests/support/gate_script_hero.h"

namespace test_support {
namespace demo {
const char* const kHeroName = "小龙";
}  // namespace demo

namespace {

enum : uint16_t {
  SC_ACTOR_LEAVES = 30, SC_CHAT_TEXT = 101, SC_HERO_SUMMONED = 5001, SC_HERO_LOGOUT = 5005, SC_HERO_BAG_SIZE = 5030,
  SC_HERO_EQUIPMENT_LIST = 5032, SC_HERO_BAG_CONTENTS = 5033, SC_HERO_SKILL_LIST = 5038, SC_HERO_STATS = 5040,
  SC_HERO_TO_BAG_OK = 5025, SC_BAG_TO_HERO_OK = 5026, SC_BAG_TO_HERO_FAIL = 5028, SC_PENDING_SETTLE = 20216,
};
enum : uint16_t { CS_CALL_HERO = 5000, CS_HERO_BAG_TO_BAG = 5013, CS_BAG_TO_HERO_BAG = 5014, CS_HERO_BAG_CONTENTS = 5031 };

constexpr int32_t kHeroLevel = 35;

TGameItem Gear(const std::string& name, uint8_t kind, uint16_t look, int32_t id, uint16_t count = 3000) {
  return DemoItem(name, kind, look, id, count, count);
}

TCharStats HeroStats() {
  TCharStats s{};
  s.Level = kHeroLevel;
  s.AcLow = 3, s.AcHigh = 7, s.DcLow = 6, s.DcHigh = 14;
  s.HP = 260, s.MaxHP = 300, s.MP = 50, s.MaxMP = 80;
  s.Exp = 900, s.MaxExp = 9000;
  s.Weight = 6, s.MaxWeight = 100, s.WearWeight = 5, s.MaxWearWeight = 40, s.HandWeight = 4, s.MaxHandWeight = 30;
  return s;
}

std::string SlotList(const std::vector<std::pair<int, TGameItem>>& slots) {
  std::string body;
  for (const auto& [slot, item] : slots) body += std::to_string(slot) + "/" + EncodeBuffer(&item, sizeof item) + "/";
  return body;
}

}  // namespace

std::vector<TSkillEntry> DemoHeroSkills() {
  TSkillEntry s{};
  s.MagicId = 26;
  s.MagicName.Assign("烈火剑法");
  s.Level = 2;
  s.Effect = 26;
  s.NeedLevel[0] = 1;
  s.MaxTrain[0] = 100;
  return {s};
}

std::vector<TGameItem> DemoHeroBagItems() {
  using namespace demo_gear;
  TGameItem potion = Gear("金创药", 0, 1, demo::kHeroPotionId, 4);
  potion.Def.StackMax = 10;
  return {potion, Gear("铁戒指", 22, kRing, demo::kHeroRingId)};
}

std::vector<std::pair<int, TGameItem>> DemoHeroWornItems() {
  using namespace demo_gear;
  return {{0, Gear("布衣", 10, kRobe, demo::kHeroRobeId)}, {1, Gear("木剑", 5, kSword, demo::kHeroSwordId)}};
}

ServerMessage HeroEquipmentList(const std::vector<std::pair<int, TGameItem>>& worn) {
  return RawMsg(SC_HERO_EQUIPMENT_LIST, SlotList(worn), 0, 0);
}

ServerMessage HeroBagContents(const std::vector<TGameItem>& bag) { return RecordListMsg(SC_HERO_BAG_CONTENTS, bag); }

void AddHeroRules(GateScript& s) {
  // Entering the world, the player is without the hero.
  for (GateRule& r : s.rules)
    if (r.gate == Gate::Game && r.ident == kRunLogin && !r.drop) r.set_vars.emplace_back("hero", "");
  s.vars["hero"] = "";
  // Called: it stands beside the player; the state keeper tells its bag and worn items as kept.
  GateRule call = When(Gate::Game, CS_CALL_HERO, {});
  call.when = {{"hero", ""}};
  call.set_vars = {{"hero", "1"}};
  call.compute = [](const std::map<std::string, std::string>& vars) {
    auto at = [&](const char* name) { return std::atoi(vars.count(name) ? vars.at(name).c_str() : "0"); };
    return std::vector<ServerMessage>{
        ActorAppears(demo::kHeroId, at("px") + 1, at("py"), 4, MakeFeature(0, 2, 1, 1, 0),
                     std::string(demo::kHeroName) + "/255"),
        HeaderMsg(SC_HERO_SUMMONED, demo::kHeroId),
        RecordMsg(SC_HERO_STATS, HeroStats(), 0, 0, 0, 0),
        HeaderMsg(SC_HERO_BAG_SIZE, kDemoHeroBagSize),
        HeroBagContents(DemoHeroBagItems()),
        HeroEquipmentList(DemoHeroWornItems()),
        RecordListMsg(SC_HERO_SKILL_LIST, DemoHeroSkills()),
        TextMsg(SC_CHAT_TEXT, std::string("英雄") + demo::kHeroName + "来到你身边。", 0, 0x00FF)};
  };
  s.Prepend(std::move(call));
  // Called again: it leaves.
  GateRule away = When(Gate::Game, CS_CALL_HERO,
                       {HeaderMsg(SC_HERO_LOGOUT, demo::kHeroId), HeaderMsg(SC_ACTOR_LEAVES, demo::kHeroId)});
  away.set_vars = {{"hero", ""}};
  s.rules.insert(s.rules.begin() + 1, std::move(away));
  // Items move between the bag and the hero bag while the hero is out (the
  // state keeper refuses what is not there); else they stay where they were.
  for (const auto& [ident, ok, back] : {std::tuple{CS_BAG_TO_HERO_BAG, HeaderMsg(SC_BAG_TO_HERO_OK), HeaderMsg(SC_BAG_TO_HERO_FAIL)},
                                         std::tuple{CS_HERO_BAG_TO_BAG, HeaderMsg(SC_HERO_TO_BAG_OK),
                                                    HeaderMsg(SC_PENDING_SETTLE, -1, 1)}}) {
    s.rules.push_back(When(Gate::Game, ident, {ok}));
    s.rules.back().when = {{"hero", "1"}};
    s.rules.push_back(When(Gate::Game, ident, {back}));
  }
  // The hero bag asked for again (its arrange), as kept.
  s.rules.push_back(When(Gate::Game, CS_HERO_BAG_CONTENTS, {HeroBagContents(DemoHeroBagItems())}));
  s.rules.back().when = {{"hero", "1"}};
}

}  // namespace test_support
