#pragma once
// Numbers of the demo character that the default script, the state keeper
// and the demo art share.

#include <cstdint>

namespace test_support::demo {

// The points each level of the trainable skill needs.
inline constexpr int32_t kTrainableSkillMaxTrain[4] = {100, 200, 300, 300};
// The talents (inner-force skills) of the demo characters: their codes pick
// their icons; the hint is what the talent page shows under the mouse.
struct Talent {
  uint16_t magic_id, code;
  const char* name;
  uint8_t level;
  const char* hint;
};
inline constexpr Talent kTalents[] = {{150, 60, "金刚护体", 5, "以内力护住全身，受到的伤害减少。"},
                                      {151, 61, "龙吟", 10, "一声长啸震慑四周，敌人的攻击变慢。"}};
// The yuanbao the pedlar's consignment offer costs, and the yuanbao and
// diamonds a character starts with.
inline constexpr int32_t kSellOffPrice = 120, kStartYuanbao = 500, kStartDiamonds = 50;

}  // namespace test_support::demo
