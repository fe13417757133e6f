// The state keeper's dealings: the shopkeeper buys for less than he sells,
// repairs by the damage and keeps what is stored with him until it is taken
// back, and the shop's goods reach the bag for their yuanbao.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/demo_rules.h"
#include "tests/support/demo_shop.h"
#include "tests/support/gate_script_keeper.h"

namespace test_support::keeper {
namespace {

enum : uint16_t {
  SC_PLAYER_TITLES = 55, SC_ITEM_ADDED = 200, SC_SELL_PRICE = 647, SC_SELL_OK = 648,
  SC_SELL_FAIL = 649, SC_REPAIR_OK = 669, SC_REPAIR_COST = 671, SC_STORE_OK = 701, SC_STORE_FULL = 702,
  SC_STORE_FAIL = 703, SC_STORED_ITEMS = 704, SC_TAKE_BACK_OK = 705, SC_TAKE_BACK_FAIL = 706,
  SC_TAKE_BACK_FULL = 707, SC_SHOP_MESSAGE = 9003,
  SC_SELLOFF_BUY_LIST = 23023, SC_SELLOFF_BUY_OK = 23027,
};
enum : uint16_t {
  CS_NPC_DIALOG_SELECT = 1011, CS_SELL_PRICE = 1012, CS_SELL_ITEM = 1013, CS_REPAIR_ITEM = 1023,
  CS_REPAIR_COST = 1024, CS_STORE_ITEM = 1031, CS_TAKE_BACK_STORED = 1032, CS_SHOP_BUY = 9002, CS_SHOP_PRESENT = 9006, CS_SHOP_BUY_USE = 9009, CS_SELLOFF_BUY = 23026,
};

constexpr int32_t kUnsoldPrice = 10;      // what the shopkeeper gives for what he does not sell
constexpr int kDuraPerGold = 100;         // repairs cost a gold piece per 100 points of damage
constexpr std::size_t kStorageRoom = 44;  // what the storage list holds

// The item of the merchant's request: Param the id's low word, Tag its high word.
TGameItem* RequestItem(Turn& t) {
  return FindItem(t.c, static_cast<int32_t>((static_cast<uint32_t>(Num(t.vars, "tag")) << 16) |
                                            (static_cast<uint32_t>(Num(t.vars, "param")) & 0xFFFF)));
}

// Half what he sells it for (each piece of a stack), else a small price.
int32_t SellPrice(const TGameItem& item) {
  const int32_t price = DemoMerchantPrice(item.Def.Name.Str());
  const int32_t each = price > 0 ? price / 2 : kUnsoldPrice;
  const bool stack = item.Def.StackMax > 1;
  return each * (stack ? std::max<int32_t>(1, item.Dura) : 1);
}

int32_t RepairCost(const TGameItem& item) {
  const int damage = std::max(0, static_cast<int>(item.DuraMax) - static_cast<int>(item.Dura));
  return (damage + kDuraPerGold - 1) / kDuraPerGold;
}

// A refused item (the scripted price 0, the candle) stays refused.
void SellPriceAsked(Turn& t) {
  const TGameItem* item = RequestItem(t);
  for (ServerMessage& m : t.answers)
    if (m.header.Ident == SC_SELL_PRICE && m.header.Recog != 0) m.header.Recog = item ? SellPrice(*item) : 0;
}

void Sell(Turn& t) {
  if (!Has(t.answers, SC_SELL_OK)) return;
  const TGameItem* item = RequestItem(t);
  if (!item) {
    t.answers = {HeaderMsg(SC_SELL_FAIL)};
    return;
  }
  t.c.gold += SellPrice(*item);
  TakeItem(t.c, item->MakeIndex);
  t.answers = {HeaderMsg(SC_SELL_OK, t.c.gold)};
}

void RepairCostAsked(Turn& t) {
  const TGameItem* item = RequestItem(t);
  t.answers = {HeaderMsg(SC_REPAIR_COST, item ? RepairCost(*item) : -1)};
}

// Repaired when the gold reaches: the answer carries the gold left and the
// item's durability; otherwise the chat board says why.
void Repair(Turn& t) {
  TGameItem* item = RequestItem(t);
  const int32_t cost = item ? RepairCost(*item) : 0;
  if (!item || cost > t.c.gold) {
    t.answers = {ChatLine(item ? "你的金币不够修理。" : "这件物品不能修理。")};
    return;
  }
  t.c.gold -= cost;
  item->Dura = item->DuraMax;
  t.answers = {HeaderMsg(SC_REPAIR_OK, t.c.gold, item->Dura, item->DuraMax)};
}

// Stored: the item leaves the bag for the shopkeeper's list while it has room.
void Store(Turn& t) {
  if (!Has(t.answers, SC_STORE_OK)) return;
  const TGameItem* item = RequestItem(t);
  if (!item || t.c.stored.size() >= kStorageRoom) {
    t.answers = {HeaderMsg(item ? SC_STORE_FULL : SC_STORE_FAIL)};
    return;
  }
  t.c.stored.push_back(*item);
  TakeItem(t.c, item->MakeIndex);
}

// 取东西 lists what he keeps.
void StoredShown(Turn& t) {
  std::string list;
  for (const TGameItem& item : t.c.stored) list += EncodeBuffer(&item, sizeof item) + "/";
  for (ServerMessage& m : t.answers)
    if (m.header.Ident == SC_STORED_ITEMS) m.body = list;
}

// A kept item comes back once, with its own id, while the bag has room.
void TakeBack(Turn& t) {
  if (!Has(t.answers, SC_TAKE_BACK_OK)) return;
  const int32_t id = static_cast<int32_t>((static_cast<uint32_t>(Num(t.vars, "tag")) << 16) |
                                          (static_cast<uint32_t>(Num(t.vars, "param")) & 0xFFFF));
  auto kept = std::find_if(t.c.stored.begin(), t.c.stored.end(), [&](const TGameItem& i) { return i.MakeIndex == id; });
  if (kept == t.c.stored.end() || t.c.bag.size() >= kBagCapacity) {
    t.answers = {HeaderMsg(kept == t.c.stored.end() ? SC_TAKE_BACK_FAIL : SC_TAKE_BACK_FULL)};
    return;
  }
  const TGameItem item = *kept;
  t.c.stored.erase(kept);
  t.c.bag.push_back(item);
  t.answers = {HeaderMsg(SC_TAKE_BACK_OK, id)};
  t.more.push_back(RecordMsg(SC_ITEM_ADDED, item));  // (after the answers: its id is its own already)
}

// Bought goods (Param pieces) join the bag, while it has room, for the
// price the shop shows: its whole yuanbao for each.
void ShopBuy(Turn& t) {
  const std::string name = Var(t.vars, "text");
  const std::optional<DemoShopGoods> goods = FindDemoShopGoods(name);
  const int count = std::max(1, Num(t.vars, "param"));
  if (!goods) return;
  const int32_t cost = goods->price / 100 * count;
  if (t.c.bag.size() + static_cast<std::size_t>(count) > kBagCapacity) {
    t.answers = {TextMsg(SC_SHOP_MESSAGE, "你的包裹放不下了。")};
    return;
  }
  if (!Pay(t, cost)) {
    t.answers = {TextMsg(SC_SHOP_MESSAGE, "你的元宝不够。")};
    return;
  }
  for (int i = 0; i < count; ++i) {
    TGameItem item = goods->item;
    item.MakeIndex = t.players.NewMakeIndex();
    t.answers.push_back(RecordMsg(SC_ITEM_ADDED, item));
  }
}

// The demo world has no other player to give a present to.
void ShopPresent(Turn& t) {
  t.answers = {TextMsg(SC_SHOP_MESSAGE, "赠送失败。"),
               ChatLine("演示世界里没有别的玩家，礼物没有送出，也没有收费。")};
}

void PutName(char* at, const std::string& name) {
  const std::size_t n = std::min<std::size_t>(name.size(), 10);
  at[0] = static_cast<char>(n);
  std::memcpy(at + 1, name.data(), n);
}

}  // namespace

bool Pay(Turn& t, int32_t yuanbao) {
  if (yuanbao < 0 || yuanbao > t.c.yuanbao) return false;
  t.c.yuanbao -= yuanbao;
  t.more.push_back(CurrencyMessage(t.c));
  return true;
}

// The currency names, then the amounts: diamonds at 44, lingfu at 48, game
// points at 52 and yuanbao at 56.
ServerMessage CurrencyMessage(const DemoCharacter& c) {
  std::string record(60, '\0');
  PutName(record.data(), "元宝");
  PutName(record.data() + 11, "金刚石");
  PutName(record.data() + 22, "灵符");
  PutName(record.data() + 33, "游戏点");
  std::memcpy(record.data() + 44, &c.diamonds, 4);
  std::memcpy(record.data() + 56, &c.yuanbao, 4);
  return BytesMsg(BodyForm::Record, SC_PLAYER_TITLES, record);
}

void AddMerchantHandlers(std::map<uint16_t, Handler>& handlers) {
  handlers[CS_SELL_PRICE] = SellPriceAsked;
  handlers[CS_SELL_ITEM] = Sell;
  handlers[CS_REPAIR_COST] = RepairCostAsked;
  handlers[CS_REPAIR_ITEM] = Repair;
  handlers[CS_STORE_ITEM] = Store;
  handlers[CS_TAKE_BACK_STORED] = TakeBack;
  handlers[CS_NPC_DIALOG_SELECT] = StoredShown;
  handlers[CS_SHOP_BUY] = ShopBuy;
  handlers[CS_SHOP_BUY_USE] = ShopBuy;
  handlers[CS_SHOP_PRESENT] = ShopPresent;
}

}  // namespace test_support::keeper
