#pragma once
// The goods of the demo world's in-game shop: each is an item whose name,
// picture, kind and description agree, sold for whole yuanbao.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/state/item_record.h"

namespace test_support {

struct DemoShopGoods {
  // The item as it arrives in the bag (its id given when it is bought).
  TGameItem item{};
  // The price in hundredths of a yuanbao, as the shop entry carries it.
  int32_t price = 0;
  // The shop's description: the name, then what the goods do.
  std::string description;
};

// The shop's five tabs of two pages each.
inline constexpr int kDemoShopTabs = 5, kDemoShopPages = 2;
std::vector<DemoShopGoods> DemoShopPage(int tab, int page);
// The special offers at the shop's right.
std::vector<DemoShopGoods> DemoShopSpecials();
// Any goods of the shop by name.
std::optional<DemoShopGoods> FindDemoShopGoods(const std::string& name);

}  // namespace test_support
