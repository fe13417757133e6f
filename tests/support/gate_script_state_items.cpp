// The state keeper's item moves: drops, the bag and the hero bag, the craft
// windows, the invitation's wines and the auction.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "client/state/short_string.h"
#include "tests/support/gate_script_hero.h"
#include "tests/support/gate_script_keeper.h"

namespace test_support::keeper {
namespace {

enum : uint16_t {
  SC_DROP_ACCEPTED = 600, SC_DROP_REFUSED = 601, SC_HERO_TO_BAG_OK = 5025, SC_BAG_TO_HERO_OK = 5026,
  SC_BAG_TO_HERO_FAIL = 5028, SC_HERO_DROP_ACCEPTED = 5053, SC_HERO_DROP_REFUSED = 5054, SC_DAYS_ITEMS = 20205,
  SC_PENDING_SETTLE = 20216, SC_EIGHT_ITEMS = 20218, SC_ITEM_SET_BY_PARAM = 20288, SC_EXCHANGE_CLEAR = 20089,
  SC_EXCHANGE_BACK = 20090, SC_DAYS_RESTORE = 20267, SC_ITEM_ADDED = 200, SC_AUCTION_ITEM_CLEAR = 20641,
  SC_AUCTION_LIST = 20643,
};
enum : uint16_t {
  CS_DROP_ITEM = 1000, CS_HERO_BAG_TO_BAG = 5013, CS_BAG_TO_HERO_BAG = 5014, CS_HERO_DROP_ITEM = 5052,
  CS_PLEASE_DRINK = 20088, CS_DAYS_ITEMS = 20204, CS_MOSAIC = 20217, CS_FITINTO = 20287, CS_AUCTION_MARKET = 20635,
  CS_AUCTION_MY_ITEMS = 20636, CS_AUCTION_LIST_ITEM = 20639, CS_AUCTION_BUY = 20644,
};

constexpr uint8_t kWineKind = 60, kGemKind = 45;
constexpr int32_t kBidStep = 10;
// What the craft windows work with, by name.
constexpr const char* kRefineStone = "玄天神石";
constexpr const char* kLampWick = "灯芯";
constexpr const char* kLampOil = "灯油";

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

// The answer's slots as items.
std::vector<TGameItem> Slots(const ServerMessage& m) {
  std::vector<TGameItem> items(m.body.size() / sizeof(TGameItem));
  for (std::size_t i = 0; i < items.size(); ++i)
    std::memcpy(static_cast<void*>(&items[i]), m.body.data() + i * sizeof(TGameItem), sizeof(TGameItem));
  return items;
}

// The bag items sent, slot by slot (empty where nothing or what the bag does
// not hold was sent), and whether every one sent is held.
struct Inputs {
  std::vector<TGameItem> items;
  bool held = true;
};
Inputs InputsOf(Turn& t, std::size_t slots) {
  Inputs in;
  std::vector<int32_t> ids = Ids(t);
  ids.resize(slots, 0);
  std::set<int32_t> seen;
  for (int32_t id : ids) {
    const TGameItem* item = id != 0 && seen.insert(id).second ? FindItem(t.c, id) : nullptr;
    in.held &= id == 0 || item != nullptr;
    in.items.push_back(item ? *item : TGameItem{});
  }
  return in;
}

const TGameItem* Named(const Inputs& in, std::size_t slot, const char* name) {
  return slot < in.items.size() && in.items[slot].Def.Name.Str() == name ? &in.items[slot] : nullptr;
}

// The answer gives `items` back into the window's slots from `first` on.
void GiveBack(ServerMessage& m, const std::vector<TGameItem>& items, std::size_t first = 0) {
  m = RecordListMsg(m.header.Ident, std::vector<TGameItem>(items.begin() + static_cast<std::ptrdiff_t>(first), items.end()));
}

// Refining (the refine window's six slots): an item with sockets in the
// first slot and the refine stone in the fifth; the stone is used up, the
// item refined once more, the rest given back as kept. Anything else is
// restored.
void Refine(Turn& t) {
  if (!Has(t.answers, SC_DAYS_ITEMS)) return;
  Inputs in = InputsOf(t, 6);
  if (!in.held || in.items[0].Def.Sockets == 0 || !Named(in, 4, kRefineStone)) {
    t.answers = {HeaderMsg(SC_DAYS_RESTORE)};
    return;
  }
  TakeItem(t.c, in.items[4].MakeIndex);
  in.items[4] = TGameItem{};
  ++in.items[0].Def.Refine;
  *FindItem(t.c, in.items[0].MakeIndex) = in.items[0];
  for (ServerMessage& m : t.answers)
    if (m.header.Ident == SC_DAYS_ITEMS) m = RecordListMsg(SC_DAYS_ITEMS, in.items, 0, m.header.Param);
}

// Inlaying (eight slots): equipment with a free socket first and a gem
// after it; the gem (a level-1 gem of its shape's kind) goes into the first
// free socket. Without both, every item comes back as kept.
void Mosaic(Turn& t) {
  Inputs in = InputsOf(t, 8);
  TGameItem& gear = in.items[0];
  int socket = -1;
  for (int i = 0; i < gear.Def.Sockets && i < 7 && socket < 0; ++i)
    if (gear.Def.Gems[i] == 0) socket = i;
  auto gem = std::find_if(in.items.begin() + 1, in.items.end(), [](const TGameItem& i) { return i.Def.Kind == kGemKind; });
  const bool inlaid = Has(t.answers, SC_EIGHT_ITEMS) && in.held && socket >= 0 && gem != in.items.end();
  for (ServerMessage& m : t.answers) {
    if (m.header.Ident != SC_EIGHT_ITEMS) continue;
    if (!inlaid || m.header.Param != 8) {
      GiveBack(m, in.items);
      continue;
    }
    gear.Def.Gems[socket] = static_cast<uint16_t>(0x0100 | (gem->Def.Shape + 1));
    TakeItem(t.c, gem->MakeIndex);
    *gem = TGameItem{};
    *FindItem(t.c, gear.MakeIndex) = gear;
    m = RecordListMsg(SC_EIGHT_ITEMS, in.items, 0, m.header.Param);
  }
}

// The merge window (three slots, the first the result's): composing (Param
// 1 answered) makes the scripted new item of the wick and the oil, which
// are used up; the fusion (Param 2) gives the two back as kept, as does a
// composing without them.
void Merge(Turn& t) {
  Inputs in = InputsOf(t, 3);
  const bool composed = in.held && Named(in, 1, kLampWick) && Named(in, 2, kLampOil);
  for (ServerMessage& m : t.answers) {
    if (m.header.Ident != SC_ITEM_SET_BY_PARAM) continue;
    if (m.header.Param != 1 || !composed) {
      m = RecordListMsg(SC_ITEM_SET_BY_PARAM, std::vector<TGameItem>(in.items.begin() + 1, in.items.end()), 0, 2);
      continue;
    }
    std::vector<TGameItem> made = Slots(m);
    made.resize(3);
    t.players.Own(made[0]);
    for (std::size_t i : {1u, 2u}) TakeItem(t.c, in.items[i].MakeIndex);
    t.c.bag.push_back(made[0]);
    m = RecordListMsg(SC_ITEM_SET_BY_PARAM, std::vector<TGameItem>{made[0], {}, {}}, 0, 1);
  }
}

// The invitation's two wines ("npc/wine/wine"), drunk by the NPC, leave the
// bag; what is not two wines of the bag comes back.
void PleaseDrink(Turn& t) {
  if (!Has(t.answers, SC_EXCHANGE_CLEAR)) return;
  const std::vector<int32_t> ids = Ids(t);
  auto wine = [&](int32_t id) {
    const TGameItem* item = FindItem(t.c, id);
    return item && item->Def.Kind == kWineKind;
  };
  const bool kept = ids.size() == 3 && ids[1] != ids[2] && wine(ids[1]) && wine(ids[2]);
  if (!kept) {
    t.answers = {HeaderMsg(SC_EXCHANGE_BACK)};
    return;
  }
  TakeItem(t.c, ids[1]);
  TakeItem(t.c, ids[2]);
}

std::string LotList(const std::vector<DemoAuctionLot>& lots, const std::vector<DemoAuctionLot>& after = {}) {
  std::vector<TLot> out;
  for (const auto* list : {&lots, &after})
    for (const DemoAuctionLot& lot : *list) {
      if (out.size() == 3) break;
      TLot e{};
      e.Seller.Assign(lot.seller);
      e.Bidder.Assign(lot.bidder);
      e.CurrentBid = lot.bid;
      e.BuyoutPrice = lot.buyout;
      e.Item = lot.item;
      out.push_back(e);
    }
  return RecordListMsg(SC_AUCTION_LIST, out).body;
}

// The market shows the lots on sale; the listing window those with the
// character's own lots behind them.
void AuctionShown(Turn& t, bool listing) {
  for (ServerMessage& m : t.answers)
    if (m.header.Ident == SC_AUCTION_LIST) m.body = listing ? LotList(t.c.auction, t.c.auction_listed) : LotList(t.c.auction);
}

// A lot listed (the answer's Series 1) leaves the bag for the character's
// lots; one not in the bag, or refused, stays where it is.
void AuctionListItem(Turn& t) {
  for (ServerMessage& m : t.answers) {
    if (m.header.Ident != SC_AUCTION_ITEM_CLEAR || m.header.Series != 1) continue;
    std::optional<TGameItem> item = TakeItem(t.c, Num(t.vars, "text"));
    if (!item) {
      m.header.Series = 0;
      continue;
    }
    const int32_t buyout = static_cast<int32_t>((static_cast<uint32_t>(Num(t.vars, "tag")) << 16) |
                                                (static_cast<uint32_t>(Num(t.vars, "param")) & 0xFFFF));
    t.c.auction_listed.push_back({Var(t.vars, "char"), "", Num(t.vars, "recog"), buyout, *item});
  }
}

// A bid (Param 0) raises the lot on sale by a step for the character; a
// buy-out (Param 1) hands it over as shown.
void AuctionBuy(Turn& t) {
  std::erase_if(t.answers, [](const ServerMessage& m) { return m.header.Ident == SC_ITEM_ADDED; });
  if (t.c.auction.empty()) {
    t.answers = {RecordListMsg(SC_AUCTION_LIST, std::vector<TLot>{}, 0, 0, 0, 2)};
    return;
  }
  DemoAuctionLot& lot = t.c.auction.front();
  if (Num(t.vars, "param") == 0) {
    lot.bidder = Var(t.vars, "char");
    lot.bid += kBidStep;
  } else {
    HandOver(t, lot.item);
    t.c.auction.erase(t.c.auction.begin());
  }
  AuctionShown(t, false);
}

}  // namespace

void AddAuctionHandlers(std::map<uint16_t, Handler>& handlers) {
  handlers[CS_AUCTION_MARKET] = [](Turn& t) { AuctionShown(t, false); };
  handlers[CS_AUCTION_MY_ITEMS] = [](Turn& t) { AuctionShown(t, true); };
  handlers[CS_AUCTION_LIST_ITEM] = AuctionListItem;
  handlers[CS_AUCTION_BUY] = AuctionBuy;
}

void AddItemMoveHandlers(std::map<uint16_t, Handler>& handlers) {
  handlers[CS_DROP_ITEM] = DropItem;
  handlers[CS_HERO_DROP_ITEM] = HeroDropItem;
  handlers[CS_BAG_TO_HERO_BAG] = BagToHeroBag;
  handlers[CS_HERO_BAG_TO_BAG] = HeroBagToBag;
  handlers[CS_DAYS_ITEMS] = Refine;
  handlers[CS_MOSAIC] = Mosaic;
  handlers[CS_FITINTO] = Merge;
  handlers[CS_PLEASE_DRINK] = PleaseDrink;
}

}  // namespace test_support::keeper
