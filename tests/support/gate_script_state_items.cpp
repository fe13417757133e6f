// The state keeper's item moves: drops, the bag and the hero bag, the craft
// windows and the invitation's wines.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/gate_script_hero.h"
#include "tests/support/gate_script_keeper.h"

namespace test_support::keeper {
namespace {

enum : uint16_t {
  SC_DROP_ACCEPTED = 600, SC_DROP_REFUSED = 601, SC_HERO_TO_BAG_OK = 5025, SC_BAG_TO_HERO_OK = 5026,
  SC_BAG_TO_HERO_FAIL = 5028, SC_HERO_DROP_ACCEPTED = 5053, SC_HERO_DROP_REFUSED = 5054, SC_DAYS_ITEMS = 20205,
  SC_PENDING_SETTLE = 20216, SC_EIGHT_ITEMS = 20218, SC_ITEM_SET_BY_PARAM = 20288, SC_EXCHANGE_CLEAR = 20089,
  SC_EXCHANGE_BACK = 20090,
};
enum : uint16_t {
  CS_DROP_ITEM = 1000, CS_HERO_BAG_TO_BAG = 5013, CS_BAG_TO_HERO_BAG = 5014, CS_HERO_DROP_ITEM = 5052,
  CS_PLEASE_DRINK = 20088, CS_DAYS_ITEMS = 20204, CS_MOSAIC = 20217, CS_FITINTO = 20287,
};

std::optional<TGameItem> TakeFrom(std::vector<TGameItem>& items, int32_t id) {
  auto it = std::find_if(items.begin(), items.end(), [&](const TGameItem& i) { return i.MakeIndex == id; });
  if (it == items.end()) return std::nullopt;
  TGameItem item = *it;
  items.erase(it);
  return item;
}

// The "/"-separated numbers of the message's text.
std::vector<int32_t> Ids(const Turn& t) {
  std::vector<int32_t> ids;
  const std::string text = Var(t.vars, "text");
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t slash = std::min(text.find('/', at), text.size());
    ids.push_back(static_cast<int32_t>(std::strtol(text.substr(at, slash - at).c_str(), nullptr, 10)));
    at = slash + 1;
  }
  return ids;
}

// A drop the server accepts leaves the bag it was in for the ground beside
// the player; what is not there is refused.
void Drop(Turn& t, std::vector<TGameItem>& bag, uint16_t accepted, uint16_t refused) {
  for (ServerMessage& m : t.answers) {
    if (m.header.Ident != accepted) continue;
    if (std::optional<TGameItem> item = TakeFrom(bag, Num(t.vars, "recog"))) LayOnGround(t, *item);
    else m.header.Ident = refused;
  }
}

void DropItem(Turn& t) { Drop(t, t.c.bag, SC_DROP_ACCEPTED, SC_DROP_REFUSED); }
void HeroDropItem(Turn& t) { Drop(t, t.c.hero_bag, SC_HERO_DROP_ACCEPTED, SC_HERO_DROP_REFUSED); }

// Into the hero bag while it has room; what cannot move comes back.
void BagToHeroBag(Turn& t) {
  if (!Has(t.answers, SC_BAG_TO_HERO_OK)) return;
  std::optional<TGameItem> item;
  if (t.c.hero_bag.size() < static_cast<std::size_t>(kDemoHeroBagSize)) item = TakeFrom(t.c.bag, Num(t.vars, "recog"));
  if (item) t.c.hero_bag.push_back(*item);
  else t.answers = {HeaderMsg(SC_BAG_TO_HERO_FAIL)};
}

void HeroBagToBag(Turn& t) {
  if (!Has(t.answers, SC_HERO_TO_BAG_OK)) return;
  if (std::optional<TGameItem> item = TakeFrom(t.c.hero_bag, Num(t.vars, "recog"))) t.c.bag.push_back(*item);
  else t.answers = {HeaderMsg(SC_PENDING_SETTLE, -1, 1)};  // back into the hero bag unchanged
}

// The answer's slots as items, and back into it.
std::vector<TGameItem> Slots(const ServerMessage& m) {
  std::vector<TGameItem> items(m.body.size() / sizeof(TGameItem));
  for (std::size_t i = 0; i < items.size(); ++i)
    std::memcpy(static_cast<void*>(&items[i]), m.body.data() + i * sizeof(TGameItem), sizeof(TGameItem));
  return items;
}

// A craft window's answer: each input missing from the result leaves the
// bag, one in it is changed as the result says (one given back stays), and
// every new item joins the bag with an id of its own. An input that is not
// in the bag gives the inputs back as they are kept.
void Craft(Turn& t) {
  for (ServerMessage& m : t.answers) {
    if (m.header.Ident != SC_DAYS_ITEMS && m.header.Ident != SC_ITEM_SET_BY_PARAM && m.header.Ident != SC_EIGHT_ITEMS)
      continue;
    const std::vector<int32_t> sent = Ids(t);
    const bool all_kept = std::all_of(sent.begin(), sent.end(), [&](int32_t id) { return id == 0 || FindItem(t.c, id); });
    if (!all_kept) {
      std::vector<TGameItem> back;
      for (int32_t id : sent) back.push_back(id != 0 && FindItem(t.c, id) ? *FindItem(t.c, id) : TGameItem{});
      m = RecordListMsg(m.header.Ident, back);
      return;
    }
    std::vector<TGameItem> results = Slots(m);
    const std::set<int32_t> inputs(sent.begin(), sent.end());
    for (int32_t id : inputs) {
      if (id == 0) continue;
      auto result = std::find_if(results.begin(), results.end(), [&](const TGameItem& i) { return i.MakeIndex == id; });
      if (result != results.end()) *FindItem(t.c, id) = *result;
      else TakeItem(t.c, id);
    }
    for (TGameItem& item : results) {
      if (item.MakeIndex == 0 || inputs.count(item.MakeIndex)) continue;
      t.players.Own(item);
      t.c.bag.push_back(item);
    }
    for (std::size_t i = 0; i < results.size(); ++i)
      std::memcpy(m.body.data() + i * sizeof(TGameItem), &results[i], sizeof(TGameItem));
  }
}

// The invitation's two wines ("npc/wine/wine"), drunk by the NPC, leave the
// bag; wines not in it come back.
void PleaseDrink(Turn& t) {
  if (!Has(t.answers, SC_EXCHANGE_CLEAR)) return;
  const std::vector<int32_t> ids = Ids(t);
  const bool kept = ids.size() == 3 && ids[1] != ids[2] && FindItem(t.c, ids[1]) && FindItem(t.c, ids[2]);
  if (!kept) {
    t.answers = {HeaderMsg(SC_EXCHANGE_BACK)};
    return;
  }
  TakeItem(t.c, ids[1]);
  TakeItem(t.c, ids[2]);
}

}  // namespace

void AddItemMoveHandlers(std::map<uint16_t, Handler>& handlers) {
  handlers[CS_DROP_ITEM] = DropItem;
  handlers[CS_HERO_DROP_ITEM] = HeroDropItem;
  handlers[CS_BAG_TO_HERO_BAG] = BagToHeroBag;
  handlers[CS_HERO_BAG_TO_BAG] = HeroBagToBag;
  for (uint16_t craft : {CS_DAYS_ITEMS, CS_FITINTO, CS_MOSAIC}) handlers[craft] = Craft;
  handlers[CS_PLEASE_DRINK] = PleaseDrink;
}

}  // namespace test_support::keeper
