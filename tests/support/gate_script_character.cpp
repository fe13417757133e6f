// The character windows' part of the demo session.

#include "tests/support/demo_world_character.h"
#include "tests/support/gate_script.h"

namespace test_support {
namespace {

enum : uint16_t {
  CS_EQUIP = 1003, CS_STRENGTHEN = 20191, SC_EQUIP_OK = 615, SC_EQUIP_FAIL = 616, SC_STRENGTHEN_RESULT = 20193,
  SC_SKILL_TRAINING = 640, SC_FLAG20195 = 20195,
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

}  // namespace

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
  // The heavy armour is refused; everything else is worn.
  GateRule refused = When(Gate::Game, CS_EQUIP, {HeaderMsg(SC_EQUIP_FAIL)});
  refused.fields = {"重铠"};
  s.rules.push_back(refused);
  s.rules.push_back(When(Gate::Game, CS_EQUIP, {HeaderMsg(SC_EQUIP_OK)}));
  // The trainable skill takes the jade and gains a level.
  GateRule train = When(Gate::Game, CS_STRENGTHEN,
                        {HeaderMsg(SC_SKILL_TRAINING, demo::kTrainableSkillId, 2, 150, 0),
                         TextMsg(SC_STRENGTHEN_RESULT, "1", demo::kTrainableSkillId)});
  train.recog = demo::kTrainableSkillId;
  s.rules.push_back(train);
}

}  // namespace test_support
