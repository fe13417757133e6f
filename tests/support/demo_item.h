#pragma once
// An item as the demo gates hand it out.

#include <cstdint>
#include <string>

#include "client/state/item_record.h"

namespace test_support {

inline TGameItem DemoItem(const std::string& name, uint8_t kind, uint16_t look, int32_t make_index,
                          uint16_t dura = 1000, uint16_t dura_max = 1000) {
  TGameItem item{};
  item.Def.Name.Assign(name);
  item.Def.Kind = kind;
  item.Def.Look = look;
  item.Def.Weight = 1;
  item.MakeIndex = make_index;
  item.Dura = dura;
  item.DuraMax = dura_max;
  return item;
}

}  // namespace test_support
