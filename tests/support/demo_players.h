#pragma once
// What the demo server keeps of each character: its bag (belt included),
// worn items, gold, HP and MP, what the shopkeeper keeps for it, and the
// trade and treasure box under way.

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "client/state/char_stats.h"
#include "client/state/item_record.h"

namespace test_support {

// An item lying on a map's ground: its ground id, cell and ground picture,
// and the item it becomes when picked up.
struct DemoGroundItem {
  int32_t id = 0;
  uint16_t x = 0, y = 0, look = 0;
  TGameItem item{};
};

struct DemoCharacter {
  std::vector<TGameItem> bag;
  std::array<TGameItem, 15> worn{};
  std::map<uint16_t, TGameItem> extra_worn;  // jewelry and zodiac slots by their slot code
  int32_t gold = 0, yuanbao = 0;
  TCharStats stats{};
  // The map the character is on and what lies on each map's ground; the
  // cell of that map the character last stepped from.
  std::string map;
  std::map<std::string, std::vector<DemoGroundItem>> ground;
  std::optional<std::pair<uint16_t, uint16_t>> stepped_from;
  // The trainable skill's level and training points.
  uint8_t skill_level = 0;
  int32_t skill_points = 0;
  // The group's members (the character first), and whether the pedlar's
  // consignment offer has been bought.
  std::vector<std::string> group;
  bool offer_bought = false;
  // What the shopkeeper keeps for the character, in the order it was stored.
  std::vector<TGameItem> stored;
  // The hero's bag and worn items (by equipment slot).
  std::vector<TGameItem> hero_bag;
  std::vector<std::pair<int, TGameItem>> hero_worn;
  // The trade: the items and gold offered, the gold the other side offers.
  std::vector<int32_t> deal_items;
  int32_t deal_gold = 0, deal_remote_gold = 0;
  // The treasure box being opened (box and key taken out of the bag) and its
  // prizes' scripted ids with the ids they were given.
  std::vector<TGameItem> box_in_use;
  std::map<int32_t, int32_t> box_prize_ids;
};

class DemoPlayers {
 public:
  explicit DemoPlayers(DemoCharacter start);

  // Runs `change` on the character `name` under the lock; a character met
  // for the first time starts as the start record (the first one with its
  // scripted item ids, every later one with ids of its own).
  template <typename F>
  auto With(const std::string& name, F&& change) {
    std::lock_guard lock(mutex_);
    return change(Character(name));
  }
  DemoCharacter Get(const std::string& name) {
    return With(name, [](DemoCharacter& c) { return c; });
  }

  // Gives `item` a MakeIndex no item has had yet when its own was handed out
  // before; records it as handed out. Called inside `With`.
  void Own(TGameItem& item);
  int32_t NewMakeIndex() { return next_index_++; }
  int32_t start_gold() const { return start_.gold; }

 private:
  DemoCharacter& Character(const std::string& name);

  std::mutex mutex_;
  DemoCharacter start_;
  std::map<std::string, DemoCharacter> characters_;
  std::set<int32_t> handed_out_;
  std::atomic<int32_t> next_index_{900001};
};

// The bag slot holding `make_index`, or nullptr.
TGameItem* FindItem(DemoCharacter& c, int32_t make_index);
// Takes the item out of the bag.
std::optional<TGameItem> TakeItem(DemoCharacter& c, int32_t make_index);

}  // namespace test_support
