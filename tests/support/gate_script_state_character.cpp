// The state keeper's character answers: stacks split into items of their
// own, the skill trained with the jade, and the group of named members.

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/demo_rules.h"
#include "tests/support/gate_script_hero.h"
#include "tests/support/gate_script_keeper.h"

namespace test_support::keeper {
namespace {

enum : uint16_t {
  SC_ITEM_ADDED = 200, SC_ITEM_UPDATED = 203, SC_SKILL_TRAINING = 640,
  SC_GROUP_CREATED = 660, SC_GROUP_MEMBER_ADDED = 662, SC_GROUP_MEMBER_REMOVED = 663, SC_GROUP_ADD_REFUSED = 664,
  SC_GROUP_DISSOLVED = 666, SC_GROUP_MEMBER_LIST = 667, SC_HERO_ITEM_ADDED = 5034, SC_HERO_ITEM_UPDATED = 5036,
  SC_STRENGTHEN_RESULT = 20193,
};
enum : uint16_t {
  CS_GROUP_CREATE = 1020, CS_GROUP_ADD = 1021, CS_GROUP_REMOVE = 1022, CS_STRENGTHEN = 20191, CS_SPLIT_STACK = 20214,
};

constexpr int32_t kJadePoints = 150;      // the training one jade gives
constexpr uint8_t kTopSkillLevel = 3;

// Count pieces of the stack (Recog; Tag 1 the bag, 2 the hero bag) become
// a stack of their own with an id of its own; the stack keeps the rest.
void SplitStack(Turn& t) {
  const bool hero = Num(t.vars, "tag") == 2;
  std::vector<TGameItem>& bag = hero ? t.c.hero_bag : t.c.bag;
  const std::size_t room = hero ? static_cast<std::size_t>(kDemoHeroBagSize) : kBagCapacity;
  const int32_t id = Num(t.vars, "recog"), count = Num(t.vars, "param");
  auto stack = std::find_if(bag.begin(), bag.end(), [&](const TGameItem& i) { return i.MakeIndex == id; });
  if (stack == bag.end() || stack->Def.StackMax <= 1 || count <= 0 || count >= stack->Dura || bag.size() >= room) {
    t.answers = {ChatLine("无法拆分：数量要小于这一堆的数量，包裹里也要有空位。")};
    return;
  }
  stack->Dura = static_cast<uint16_t>(stack->Dura - count);
  TGameItem split = *stack;
  split.MakeIndex = t.players.NewMakeIndex();
  split.Dura = static_cast<uint16_t>(count);
  const TGameItem kept = *stack;
  bag.push_back(split);
  t.answers = {RecordMsg(hero ? SC_HERO_ITEM_UPDATED : SC_ITEM_UPDATED, kept),
               RecordMsg(hero ? SC_HERO_ITEM_ADDED : SC_ITEM_ADDED, split)};
}

// The jade (the text's first field) is used up for training points; a
// level is gained each time the points reach the level's need. A skill at
// its top level gives the jade back.
void Strengthen(Turn& t) {
  const int32_t skill = Num(t.vars, "recog");
  const TGameItem* jade = FindItem(t.c, Num(t.vars, "f0"));
  if (!jade || jade->Def.Kind != 65) {
    t.answers = {TextMsg(SC_STRENGTHEN_RESULT, "1", skill), ChatLine("需要已解封的乾坤玉壁。")};
    return;
  }
  if (t.c.skill_level >= kTopSkillLevel) {
    t.answers = {TextMsg(SC_STRENGTHEN_RESULT, "0", skill)};
    t.more.push_back(RecordMsg(SC_ITEM_ADDED, *jade));
    return;
  }
  TakeItem(t.c, jade->MakeIndex);
  t.c.skill_points += kJadePoints;
  while (t.c.skill_level < kTopSkillLevel && t.c.skill_points >= demo::kTrainableSkillMaxTrain[t.c.skill_level])
    t.c.skill_points -= demo::kTrainableSkillMaxTrain[t.c.skill_level++];
  t.c.skill_points = std::min(t.c.skill_points, demo::kTrainableSkillMaxTrain[t.c.skill_level]);
  const auto points = static_cast<uint32_t>(t.c.skill_points);
  t.answers = {HeaderMsg(SC_SKILL_TRAINING, skill, t.c.skill_level, static_cast<uint16_t>(points & 0xFFFF),
                         static_cast<uint16_t>(points >> 16)),
               TextMsg(SC_STRENGTHEN_RESULT, "1", skill)};
}

// "name|job/" for each member: the character first.
ServerMessage MemberList(const std::vector<std::string>& group) {
  std::string text;
  for (std::size_t i = 0; i < group.size(); ++i) text += group[i] + "|" + std::to_string(std::min<std::size_t>(i, 2)) + "/";
  return TextMsg(SC_GROUP_MEMBER_LIST, text);
}

void GroupCreate(Turn& t) {
  t.c.group = {Var(t.vars, "char"), Var(t.vars, "text")};
  t.answers = {HeaderMsg(SC_GROUP_CREATED), MemberList(t.c.group)};
}

void GroupAdd(Turn& t) {
  std::vector<std::string>& group = t.c.group;
  const std::string name = Var(t.vars, "text");
  if (group.empty()) {
    t.answers = {HeaderMsg(SC_GROUP_ADD_REFUSED, -1)};
  } else if (std::find(group.begin(), group.end(), name) != group.end()) {
    t.answers = {ChatLine(name + " 已经在编组中。")};
  } else {
    group.push_back(name);
    t.answers = {HeaderMsg(SC_GROUP_MEMBER_ADDED), MemberList(group)};
  }
}

// The member named leaves; a group of one (or one left by the character)
// is dissolved.
void GroupRemove(Turn& t) {
  std::vector<std::string>& group = t.c.group;
  const std::string name = Var(t.vars, "text");
  auto member = std::find(group.begin(), group.end(), name);
  if (member == group.end()) {
    t.answers = {ChatLine(name + " 不在编组中。")};
    return;
  }
  const bool self = member == group.begin();
  group.erase(member);
  if (self || group.size() <= 1) {
    group.clear();
    t.answers = {HeaderMsg(SC_GROUP_MEMBER_REMOVED), HeaderMsg(SC_GROUP_DISSOLVED)};
  } else {
    t.answers = {HeaderMsg(SC_GROUP_MEMBER_REMOVED), MemberList(group)};
  }
}

}  // namespace

void AddCharacterHandlers(std::map<uint16_t, Handler>& handlers) {
  handlers[CS_SPLIT_STACK] = SplitStack;
  handlers[CS_STRENGTHEN] = Strengthen;
  handlers[CS_GROUP_CREATE] = GroupCreate;
  handlers[CS_GROUP_ADD] = GroupAdd;
  handlers[CS_GROUP_REMOVE] = GroupRemove;
}

}  // namespace test_support::keeper
