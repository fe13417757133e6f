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

// A ware of a stall: its slot, currency (0 yuanbao, 1 diamonds), price and
// the item (only its id for the character's own stall, whose items stay in
// the bag).
struct DemoStallWare {
  uint16_t slot = 0;
  uint8_t currency = 0;
  int32_t price = 0;
  TGameItem item{};
};

// What was handed to the consignment broker: the items, the buyer, the
// yuanbao asked and the diamonds given with them, and when.
struct DemoConsignment {
  std::vector<TGameItem> items;
  std::string buyer;
  int32_t yuanbao = 0, diamonds = 0;
  double date = 0;  // days since 1899-12-30
};

// A lot of the auction: who listed it, the bid and its bidder, the buy-out
// price and the item.
struct DemoAuctionLot {
  std::string seller, bidder;
  int32_t bid = 0, buyout = 0;
  TGameItem item{};
};

struct DemoCharacter {
  std::vector<TGameItem> bag;
  std::array<TGameItem, 15> worn{};
  std::map<uint16_t, TGameItem> extra_worn;  // jewelry and zodiac slots by their slot code
  int32_t gold = 0, yuanbao = 0, diamonds = 0;
  // The mount ridden (the horse card's shape), 0 on foot.
  uint8_t mount = 0;
  TCharStats stats{};
  // The map the character is on and what lies on each map's ground; the
  // cell of that map the character last stepped from.
  std::string map;
  std::map<std::string, std::vector<DemoGroundItem>> ground;
  std::optional<std::pair<uint16_t, uint16_t>> stepped_from;
  // The trainable skill's level and training points.
  uint8_t skill_level = 0;
  int32_t skill_points = 0;
  // The group's members (the character first).
  std::vector<std::string> group;
  // What the shopkeeper keeps for the character, in the order it was stored.
  std::vector<TGameItem> stored;
  // The pedlar's consignment offer to the character (empty once bought) and
  // the wares of his stall not yet bought.
  std::vector<TGameItem> offer;
  std::vector<DemoStallWare> pedlar_stall;
  // The character's own stall: bag items priced into its slots, and whether
  // it is open. It closes with a log-out.
  std::vector<DemoStallWare> stall;
  bool stall_open = false;
  // The bag items on the broker's grid (until OK hands them over) and what
  // he keeps.
  std::vector<int32_t> selloff_grid;
  std::optional<DemoConsignment> consigned;
  // The auction's lots on sale (the first one is bid on) and the lots the
  // character listed, which wait behind them.
  std::vector<DemoAuctionLot> auction, auction_listed;
  // The hero's bag and worn items (by equipment slot).
  std::vector<TGameItem> hero_bag;
  std::vector<std::pair<int, TGameItem>> hero_worn;
  // The trade: the items and gold offered, the items and gold the other
  // side offers.
  std::vector<int32_t> deal_items;
  std::vector<TGameItem> deal_remote_items;
  int32_t deal_gold = 0, deal_remote_gold = 0;
  // The treasure box being opened (box and key taken out of the bag) and its
  // prizes, by their scripted ids.
  std::vector<TGameItem> box_in_use;
  std::map<int32_t, TGameItem> box_prizes;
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

// Runs `f` on every item the character holds or the demo keeps for it.
template <typename F>
void ForEachItem(DemoCharacter& c, F&& f) {
  for (TGameItem& item : c.bag) f(item);
  for (TGameItem& item : c.worn)
    if (item.MakeIndex != 0) f(item);
  for (auto& [code, item] : c.extra_worn) f(item);
  for (TGameItem& item : c.hero_bag) f(item);
  for (auto& [slot, item] : c.hero_worn) f(item);
  for (TGameItem& item : c.stored) f(item);
  for (TGameItem& item : c.offer) f(item);
  for (DemoStallWare& ware : c.pedlar_stall) f(ware.item);
  if (c.consigned)
    for (TGameItem& item : c.consigned->items) f(item);
  for (DemoAuctionLot& lot : c.auction) f(lot.item);
  for (DemoAuctionLot& lot : c.auction_listed) f(lot.item);
  for (auto& [map, items] : c.ground)
    for (DemoGroundItem& g : items) f(g.item);
}

// The bag slot holding `make_index`, or nullptr.
TGameItem* FindItem(DemoCharacter& c, int32_t make_index);
// Takes the item out of the bag.
std::optional<TGameItem> TakeItem(DemoCharacter& c, int32_t make_index);

}  // namespace test_support
