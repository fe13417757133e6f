/*
 * Keeps the demo characters by name and sees to it that their items get distinct ids. The ids of
 * the start record are noted first; new ones count up from 900001.
 */
#include "tests/support/demo_players.h"

#include <algorithm>

namespace test_support {

DemoPlayers::DemoPlayers(DemoCharacter start) : start_(std::move(start)) {
  ForEachItem(start_, [&](TGameItem& item) { handed_out_.insert(int32_t{item.MakeIndex}); });
}

// Runs under the lock that With holds. Empty worn slots, with id 0, are skipped and stay empty.
DemoCharacter& DemoPlayers::Character(const std::string& name) {
  auto it = characters_.find(name);
  if (it != characters_.end()) return it->second;
  DemoCharacter c = start_;
  if (!characters_.empty())
    ForEachItem(c, [&](TGameItem& item) {
      const int32_t id = NewMakeIndex();
      item.MakeIndex = id;
      handed_out_.insert(id);
    });
  return characters_.emplace(name, std::move(c)).first->second;
}

// Call once per item: a second call finds its id taken and changes it.
void DemoPlayers::Own(TGameItem& item) {
  if (!handed_out_.insert(item.MakeIndex).second) {
    item.MakeIndex = NewMakeIndex();
    handed_out_.insert(item.MakeIndex);
  }
}

// The pointer is valid only until the bag grows or shrinks.
TGameItem* FindItem(DemoCharacter& c, int32_t make_index) {
  auto it = std::find_if(c.bag.begin(), c.bag.end(), [&](const TGameItem& i) { return i.MakeIndex == make_index; });
  return it == c.bag.end() ? nullptr : &*it;
}

std::optional<TGameItem> TakeItem(DemoCharacter& c, int32_t make_index) {
  auto it = std::find_if(c.bag.begin(), c.bag.end(), [&](const TGameItem& i) { return i.MakeIndex == make_index; });
  if (it == c.bag.end()) return std::nullopt;
  TGameItem item = *it;
  c.bag.erase(it);
  return item;
}

}  // namespace test_support
