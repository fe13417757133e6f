#pragma once
// The demo hero's items and the messages that tell them.

#include <utility>
#include <vector>

#include "client/state/item_record.h"
#include "tests/support/gate_script.h"

namespace test_support {

inline constexpr int32_t kDemoHeroBagSize = 10;

std::vector<TGameItem> DemoHeroBagItems();
// Worn items by equipment slot.
std::vector<std::pair<int, TGameItem>> DemoHeroWornItems();
ServerMessage HeroBagContents(const std::vector<TGameItem>& bag);
ServerMessage HeroEquipmentList(const std::vector<std::pair<int, TGameItem>>& worn);

}  // namespace test_support
