// The state keeper's dealings with the pedlar and the broker: the trade, the
// character's own stall, the pedlar's stall, the consignment the character
// hands to the broker and the pedlar's offer through him. Every item handed
// back or over is the one the keeper holds for the character.

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/demo_rules.h"
#include "tests/support/demo_item.h"
#include "tests/support/gate_script_keeper.h"

namespace test_support::keeper {
namespace {

enum : uint16_t {
  SC_SYSTEM_MESSAGE = 99, SC_ITEM_ADDED = 200, SC_DEAL_ADD_OK = 675, SC_DEAL_ADD_FAIL = 676, SC_DEAL_DEL_OK = 677,
  SC_DEAL_GOLD_OK = 684, SC_DEAL_GOLD_FAIL = 685, SC_DEAL_REMOTE_ADD = 682, SC_DEAL_REMOTE_GOLD = 686,
  SC_DEAL_DONE = 687, SC_GOLD_UPDATE = 653, SC_ITEMS_REMOVED = 709,
  SC_STALL_ADD_OK = 20227, SC_STALL_ADD_FAIL = 20229, SC_STALL_DEL_OK = 20232, SC_STALL_DEL_FAIL = 20234,
  SC_STALL_CLOSED = 20238, SC_STALL_OPENED = 20242, SC_STALL_VIEW = 20245, SC_STALL_VIEW_SLOT_CLEAR = 20248,
  SC_SELLOFF_ADD_OK = 23003, SC_SELLOFF_ADD_FAIL = 23005, SC_SELLOFF_DEL_OK = 23008, SC_SELLOFF_DEL_FAIL = 23010,
  SC_SELLOFF_END = 23018, SC_SELLOFF_MY_LIST = 23021, SC_SELLOFF_BUY_LIST = 23023, SC_SELLOFF_BUY_OK = 23027,
};
enum : uint16_t {
  CS_DEAL_REQUEST = 1025, CS_DEAL_ADD_ITEM = 1026, CS_DEAL_DEL_ITEM = 1027, CS_DEAL_CANCEL = 1028,
  CS_DEAL_GOLD = 1029, CS_DEAL_CONFIRM = 1030, CS_STALL_ADD_ITEM = 20226, CS_STALL_DEL_ITEM = 20231,
  CS_STALL_CLOSE = 20236, CS_STALL_OPEN = 20239, CS_VIEW_STALL = 20244, CS_STALL_BUY = 20247,
  CS_SELLOFF_ADD_ITEM = 23002, CS_SELLOFF_DEL_ITEM = 23007, CS_SELLOFF_CANCEL = 23012, CS_SELLOFF_END = 23015,
  CS_SELLOFF_LIST_CANCEL = 23024, CS_SELLOFF_BUY = 23026, CS_NPC_DIALOG_SELECT = 1011,
};

constexpr std::size_t kStallSlots = 20, kSellOffCells = 9;

#pragma pack(push, 1)
struct StallEntry {
  uint8_t Unread;
  uint8_t Currency;
  int32_t Price;
  uint8_t Rest[143];
};
struct ViewStallEntry {
  uint8_t Slot;
  uint8_t Currency;
  int32_t Price;
  TGameItem Item;
};
#pragma pack(pop)
static_assert(sizeof(StallEntry) == 149 && sizeof(ViewStallEntry) == 178);

ServerMessage Notice(const std::string& text) { return TextMsg(SC_SYSTEM_MESSAGE, text, 0, 0xFF); }

bool OnStall(const DemoCharacter& c, int32_t id) {
  return std::any_of(c.stall.begin(), c.stall.end(), [&](const DemoStallWare& w) { return w.item.MakeIndex == id; });
}

bool OnSellOffGrid(const DemoCharacter& c, int32_t id) {
  return std::find(c.selloff_grid.begin(), c.selloff_grid.end(), id) != c.selloff_grid.end();
}

// Pays in a stall's currency: yuanbao (0) or diamonds.
bool PayIn(Turn& t, uint8_t currency, int32_t price) {
  if (currency == 0) return Pay(t, price);
  if (price > t.c.diamonds) return false;
  t.c.diamonds -= price;
  t.more.push_back(CurrencyMessage(t.c));
  return true;
}

// The trade: the pedlar's offer is made for this trade (its items with ids
// of their own) and handed over as offered once both confirm.
void DealRequest(Turn& t) {
  t.c.deal_items.clear();
  t.c.deal_remote_items.clear();
  t.c.deal_gold = t.c.deal_remote_gold = 0;
  for (ServerMessage& m : t.answers) {
    if (m.header.Ident == SC_DEAL_REMOTE_GOLD) t.c.deal_remote_gold = m.header.Recog;
    if (m.header.Ident != SC_DEAL_REMOTE_ADD) continue;
    TGameItem item = ItemOf(m);
    t.players.Own(item);
    t.c.deal_remote_items.push_back(item);
    m = RecordMsg(SC_DEAL_REMOTE_ADD, item);
  }
}

// An item offered must be in the bag, once.
void DealAddItem(Turn& t) {
  if (!Has(t.answers, SC_DEAL_ADD_OK)) return;
  const int32_t id = Num(t.vars, "recog");
  auto& items = t.c.deal_items;
  if (!FindItem(t.c, id) || std::find(items.begin(), items.end(), id) != items.end()) {
    t.answers = {HeaderMsg(SC_DEAL_ADD_FAIL)};
    return;
  }
  items.push_back(id);
}

void DealDelItem(Turn& t) {
  if (!Has(t.answers, SC_DEAL_DEL_OK)) return;
  auto& items = t.c.deal_items;
  items.erase(std::remove(items.begin(), items.end(), Num(t.vars, "recog")), items.end());
}

// The gold offered: no more than the player has; the answer tells what is left.
void DealGold(Turn& t) {
  const int32_t offered = Num(t.vars, "recog");
  const bool ok = offered >= 0 && offered <= t.c.gold;
  if (ok) t.c.deal_gold = offered;
  const uint32_t left = static_cast<uint32_t>(t.c.gold - t.c.deal_gold);
  t.answers = {HeaderMsg(ok ? SC_DEAL_GOLD_OK : SC_DEAL_GOLD_FAIL, t.c.deal_gold, static_cast<uint16_t>(left & 0xFFFF),
                         static_cast<uint16_t>(left >> 16))};
}

// The trade done: what was offered leaves, the other side's items and gold arrive.
void DealConfirm(Turn& t) {
  if (!Has(t.answers, SC_DEAL_DONE)) return;
  std::erase_if(t.answers, [](const ServerMessage& m) { return m.header.Ident == SC_ITEM_ADDED; });
  for (int32_t id : t.c.deal_items) TakeItem(t.c, id);
  for (const TGameItem& item : t.c.deal_remote_items) HandOver(t, item);
  t.c.gold += t.c.deal_remote_gold - t.c.deal_gold;
  t.c.deal_items.clear();
  t.c.deal_remote_items.clear();
  t.c.deal_gold = t.c.deal_remote_gold = 0;
  t.more.push_back(HeaderMsg(SC_GOLD_UPDATE, t.c.gold));
}

void DealCancel(Turn& t) {
  t.c.deal_items.clear();
  t.c.deal_remote_items.clear();
  t.c.deal_gold = t.c.deal_remote_gold = 0;
}

// The own stall: a bag item priced into a free slot while the stall is
// closed ("name/price", Tag the currency); the entry tells its price. The
// item stays in the bag.
void StallAdd(Turn& t) {
  const int32_t id = Num(t.vars, "recog");
  const std::size_t slot = static_cast<std::size_t>(Num(t.vars, "param"));
  const bool free = std::none_of(t.c.stall.begin(), t.c.stall.end(), [&](const DemoStallWare& w) { return w.slot == slot; });
  const TGameItem* item = FindItem(t.c, id);
  if (!item || slot >= kStallSlots || !free || OnStall(t.c, id) || t.c.stall_open) {
    t.answers = {HeaderMsg(SC_STALL_ADD_FAIL)};
    return;
  }
  const DemoStallWare ware{static_cast<uint16_t>(slot), static_cast<uint8_t>(Num(t.vars, "tag") == 0 ? 0 : 1),
                           std::max(1, Num(t.vars, "f1")), *item};
  t.c.stall.push_back(ware);
  StallEntry e{};
  e.Currency = ware.currency;
  e.Price = ware.price;
  t.answers = {RecordMsg(SC_STALL_ADD_OK, e, 0, 0, 0, ware.slot)};
}

void StallDel(Turn& t) {
  const int32_t id = Num(t.vars, "recog");
  auto ware = std::find_if(t.c.stall.begin(), t.c.stall.end(), [&](const DemoStallWare& w) { return w.item.MakeIndex == id; });
  if (ware == t.c.stall.end() || t.c.stall_open) {
    t.answers = {HeaderMsg(SC_STALL_DEL_FAIL)};
    return;
  }
  t.answers = {HeaderMsg(SC_STALL_DEL_OK, 0, 0, 0, ware->slot)};
  t.c.stall.erase(ware);
}

void StallOpen(Turn& t) {
  if (Has(t.answers, SC_STALL_OPENED)) t.c.stall_open = true;
}

// Taken down (OK) the stall keeps its wares; closed (Series 1) they go back
// to the bag, where they stayed.
void StallClose(Turn& t) {
  for (const ServerMessage& m : t.answers) {
    if (m.header.Ident != SC_STALL_CLOSED) continue;
    t.c.stall_open = false;
    if (m.header.Series == 1) t.c.stall.clear();
  }
}

// The pedlar's stall: the wares the character has not bought yet.
void StallView(Turn& t) {
  for (ServerMessage& m : t.answers) {
    if (m.header.Ident != SC_STALL_VIEW) continue;
    std::vector<ViewStallEntry> entries;
    for (const DemoStallWare& w : t.c.pedlar_stall) entries.push_back({static_cast<uint8_t>(w.slot), w.currency, w.price, w.item});
    m = RecordListMsg(SC_STALL_VIEW, entries, m.header.Recog);
  }
}

// A ware is bought for the price its entry shows, in its currency: it
// arrives as shown, its slot clears. ("name/owner")
void StallBuy(Turn& t) {
  const int32_t id = Num(t.vars, "recog");
  auto ware = std::find_if(t.c.pedlar_stall.begin(), t.c.pedlar_stall.end(),
                           [&](const DemoStallWare& w) { return w.item.MakeIndex == id; });
  if (Num(t.vars, "f1") != demo::kTraderId || ware == t.c.pedlar_stall.end()) {
    t.answers = {ChatLine("这件货物已经卖掉了。")};
    return;
  }
  if (t.c.bag.size() >= kBagCapacity) {
    t.answers = {ChatLine("你的包裹放不下了。")};
    return;
  }
  if (!PayIn(t, ware->currency, ware->price)) {
    t.answers = {ChatLine(ware->currency == 0 ? "你的元宝不够。" : "你的金刚石不够。")};
    return;
  }
  t.answers = {HeaderMsg(SC_STALL_VIEW_SLOT_CLEAR, 0, 0, 0, ware->slot)};
  // (The ware arrives before the yuanbao left.)
  HandOver(t, ware->item);
  std::rotate(t.more.begin(), t.more.end() - 1, t.more.end());
  t.c.pedlar_stall.erase(ware);
}

void PutName(std::string& b, std::size_t at, const std::string& name) {
  const std::size_t n = std::min<std::size_t>(name.size(), 20);
  b[at] = static_cast<char>(n);
  std::memcpy(b.data() + at + 1, name.data(), n);
}

// A consignment list: seller, buyer, date, yuanbao, the items and the
// diamonds (a row of their own after the items).
std::string SellOffList(const std::string& seller, const DemoConsignment& c) {
  std::string b(1775, '\0');
  PutName(b, 0, seller);
  PutName(b, 21, c.buyer);
  std::memcpy(b.data() + 42, &c.date, 8);
  std::memcpy(b.data() + 50, &c.yuanbao, 4);
  std::size_t row = 0;
  for (; row < c.items.size() && row < kSellOffCells; ++row)
    std::memcpy(b.data() + 54 + 172 * row, &c.items[row], sizeof(TGameItem));
  if (c.diamonds > 0) {
    TGameItem d = DemoItem("金刚石", 0, 0xFFFF, 0, 0xFFFF);
    d.Def.StackMax = 0xFFFF;
    std::memcpy(b.data() + 54 + 172 * row, &d, sizeof d);
    std::memcpy(b.data() + 54 + 172 * row + 82, &c.diamonds, 4);
  }
  return b;
}

double Today() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return 25569.0 + std::chrono::duration<double>(now).count() / 86400.0;
}

// The broker's grid: bag items, each once, nine at most.
void SellOffAdd(Turn& t) {
  const int32_t id = Num(t.vars, "recog");
  if (!FindItem(t.c, id) || OnSellOffGrid(t.c, id) || t.c.selloff_grid.size() >= kSellOffCells) {
    t.answers = {HeaderMsg(SC_SELLOFF_ADD_FAIL)};
    return;
  }
  t.c.selloff_grid.push_back(id);
}

void SellOffDel(Turn& t) {
  const int32_t id = Num(t.vars, "recog");
  if (!OnSellOffGrid(t.c, id)) {
    t.answers = {HeaderMsg(SC_SELLOFF_DEL_FAIL)};
    return;
  }
  std::erase(t.c.selloff_grid, id);
}

void SellOffCancel(Turn& t) { t.c.selloff_grid.clear(); }

// OK: the grid's items (and the diamonds given) leave the character for the
// broker, who keeps one list: a second hand-over adds its items and names
// the new buyer and price. Without a buyer, items or the diamonds, the grid
// goes back to the bag.
void SellOffEnd(Turn& t) {
  std::vector<TGameItem> items;
  for (int32_t id : t.c.selloff_grid)
    if (const TGameItem* item = FindItem(t.c, id)) items.push_back(*item);
  t.c.selloff_grid.clear();
  const std::string buyer = Var(t.vars, "text");
  const int32_t diamonds = Num(t.vars, "param");
  const std::size_t kept = t.c.consigned ? t.c.consigned->items.size() : 0;
  const char* refused = buyer.empty()                              ? "请输入买方的名字。"
                        : items.empty() && diamonds <= 0           ? "没有寄售的物品。"
                        : kept + items.size() > kSellOffCells      ? "寄售的物品太多了。"
                        : diamonds < 0 || diamonds > t.c.diamonds  ? "你的金刚石不够。"
                                                                   : nullptr;
  if (refused) {
    t.answers = {HeaderMsg(SC_SELLOFF_END), Notice(refused)};
    return;
  }
  DemoConsignment& c = t.c.consigned ? *t.c.consigned : t.c.consigned.emplace();
  std::string removed;
  for (const TGameItem& item : items) {
    TakeItem(t.c, item.MakeIndex);
    c.items.push_back(item);
    removed += item.Def.Name.Str() + "/" + std::to_string(item.MakeIndex) + "/";
  }
  c.buyer = buyer;
  c.yuanbao = Num(t.vars, "recog");
  c.diamonds += diamonds;
  c.date = Today();
  t.answers = {HeaderMsg(SC_SELLOFF_END)};
  if (!removed.empty()) t.answers.push_back(TextMsg(SC_ITEMS_REMOVED, removed));
  t.answers.push_back(Notice("寄售已提交。"));
  if (diamonds > 0) {
    t.c.diamonds -= diamonds;
    t.more.push_back(CurrencyMessage(t.c));
  }
}

// Its Cancel gives everything back as it was handed over.
void SellOffListCancel(Turn& t) {
  t.answers.clear();
  if (!t.c.consigned) {
    t.answers = {Notice("你没有寄售中的物品。")};
    return;
  }
  const DemoConsignment c = *t.c.consigned;
  t.c.consigned.reset();
  for (const TGameItem& item : c.items) HandOver(t, item);
  if (c.diamonds > 0) {
    t.c.diamonds += c.diamonds;
    t.more.push_back(CurrencyMessage(t.c));
  }
  t.more.push_back(Notice("寄售已取消。"));
}

// The broker's two lists: the character's consignment and the pedlar's
// offer, each as the keeper holds it.
void BrokerListsShown(Turn& t) {
  for (ServerMessage& m : t.answers) {
    if (m.header.Ident == SC_SELLOFF_MY_LIST) {
      if (!t.c.consigned) {
        t.answers = {Notice("你没有寄售中的物品。")};
        return;
      }
      const std::string seller = Var(t.vars, "char");
      m.body = SellOffList(seller, *t.c.consigned);
    } else if (m.header.Ident == SC_SELLOFF_BUY_LIST) {
      if (t.c.offer.empty()) {
        t.answers = {ChatLine("没有等你购买的寄售物品。")};
        return;
      }
      DemoConsignment offer{t.c.offer, Var(t.vars, "char"), demo::kSellOffPrice, 0, 46000.5};
      m.body = SellOffList(demo::kTraderName, offer);
    }
  }
}

// The offer is bought once: all its wares arrive as offered, for its price.
void OfferBought(Turn& t) {
  if (!Has(t.answers, SC_SELLOFF_BUY_OK)) return;
  if (t.c.offer.empty()) {
    t.answers = {ChatLine("没有等你购买的寄售物品。")};
    return;
  }
  if (!Pay(t, demo::kSellOffPrice)) {
    t.answers = {ChatLine("你的元宝不够。")};
    return;
  }
  // (The wares before the price's message and the notice.)
  ServerMessage notice = t.answers.back();
  t.answers = {HeaderMsg(SC_SELLOFF_BUY_OK)};
  Answers paid = std::move(t.more);
  t.more.clear();
  for (const TGameItem& item : t.c.offer) HandOver(t, item);
  t.more.push_back(notice);
  t.more.insert(t.more.end(), paid.begin(), paid.end());
  t.c.offer.clear();
}

}  // namespace

void AddTradeHandlers(std::map<uint16_t, Handler>& handlers) {
  handlers[CS_DEAL_REQUEST] = DealRequest;
  handlers[CS_DEAL_ADD_ITEM] = DealAddItem;
  handlers[CS_DEAL_DEL_ITEM] = DealDelItem;
  handlers[CS_DEAL_GOLD] = DealGold;
  handlers[CS_DEAL_CONFIRM] = DealConfirm;
  handlers[CS_DEAL_CANCEL] = DealCancel;
  handlers[CS_STALL_ADD_ITEM] = StallAdd;
  handlers[CS_STALL_DEL_ITEM] = StallDel;
  handlers[CS_STALL_OPEN] = StallOpen;
  handlers[CS_STALL_CLOSE] = StallClose;
  handlers[CS_VIEW_STALL] = StallView;
  handlers[CS_STALL_BUY] = StallBuy;
  handlers[CS_SELLOFF_ADD_ITEM] = SellOffAdd;
  handlers[CS_SELLOFF_DEL_ITEM] = SellOffDel;
  handlers[CS_SELLOFF_CANCEL] = SellOffCancel;
  handlers[CS_SELLOFF_END] = SellOffEnd;
  handlers[CS_SELLOFF_LIST_CANCEL] = SellOffListCancel;
  handlers[CS_SELLOFF_BUY] = OfferBought;
  Handler before = handlers[CS_NPC_DIALOG_SELECT];
  handlers[CS_NPC_DIALOG_SELECT] = [before](Turn& t) {
    if (before) before(t);
    BrokerListsShown(t);
  };
}

}  // namespace test_support::keeper
