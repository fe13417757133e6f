// The demo game gate's trade, stall, consignment and shop answers: a second
// player, the pedlar, stands near the start with a stall; he trades with the
// player, and a consignment broker and the shop serve the rest.

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/state/item_record.h"
#include "shared/message_codec.h"
#include "tests/support/demo_rules.h"
#include "tests/support/demo_world_character.h"
#include "tests/support/demo_item.h"
#include "tests/support/gate_actor_messages.h"
#include "tests/support/gate_script.h"
#include "tests/support/gate_script_keeper.h"

namespace test_support {
namespace {

using namespace demo;

enum : uint16_t {
  SC_ACTOR_TURN = 10, SC_ENTER_GAME = 50, SC_ACTOR_HEALTH = 53, SC_SYSTEM_MESSAGE = 99, SC_CHAT_TEXT = 101, SC_ITEM_ADDED = 200, SC_NPC_DIALOG = 643,
  SC_NPC_DIALOG_CLOSE = 644,
  SC_DEAL_START = 673, SC_DEAL_ADD_OK = 675, SC_DEAL_ADD_FAIL = 676, SC_DEAL_DEL_OK = 677, SC_DEAL_CANCEL = 681,
  SC_DEAL_REMOTE_ADD = 682, SC_DEAL_GOLD_OK = 684, SC_DEAL_GOLD_FAIL = 685, SC_DEAL_REMOTE_GOLD = 686,
  SC_DEAL_DONE = 687, SC_SHOP_PAGE = 9001, SC_SHOP_MESSAGE = 9003, SC_SHOP_SPECIALS = 9005,
  SC_BAG_CONTENTS = 201, SC_ITEMS_REMOVED = 709, SC_SERVER_CONFIG = 20002, SC_STALL_ADD_OK = 20227, SC_STALL_DEL_OK = 20232, SC_STALL_CLOSED = 20238,
  SC_STALL_TEXT = 20240, SC_STALL_OPENED = 20242, SC_STALL_VIEW = 20245, SC_STALL_VIEW_SLOT_CLEAR = 20248,
  SC_SELLOFF_DIALOG = 23001, SC_SELLOFF_ADD_OK = 23003, SC_SELLOFF_DEL_OK = 23008, SC_SELLOFF_CANCEL = 23014,
  SC_SELLOFF_END = 23018, SC_SELLOFF_MY_LIST = 23021, SC_SELLOFF_BUY_LIST = 23023, SC_SELLOFF_BUY_OK = 23027,
};
enum : uint16_t {
  CS_BAG_CONTENTS = 81, CS_NPC_CLICK = 1010, CS_NPC_DIALOG_SELECT = 1011, CS_DEAL_REQUEST = 1025, CS_DEAL_ADD_ITEM = 1026,
  CS_DEAL_DEL_ITEM = 1027, CS_DEAL_CANCEL = 1028, CS_DEAL_GOLD = 1029, CS_DEAL_CONFIRM = 1030,
  CS_QUERY_SHOP_PAGE = 9000, CS_SHOP_BUY = 9002, CS_SHOP_PRESENT = 9006, CS_SHOP_BUY_USE = 9009,
  CS_EXCHANGE = 20043, CS_STALL_ADD_ITEM = 20226, CS_STALL_DEL_ITEM = 20231, CS_STALL_CLOSE = 20236,
  CS_STALL_OPEN = 20239, CS_VIEW_STALL = 20244, CS_STALL_BUY = 20247, CS_SELLOFF_ADD_ITEM = 23002,
  CS_SELLOFF_DEL_ITEM = 23007, CS_SELLOFF_CANCEL = 23012, CS_SELLOFF_END = 23015, CS_SELLOFF_LIST_CANCEL = 23024,
  CS_SELLOFF_BUY_CANCEL = 23025, CS_SELLOFF_BUY = 23026,
};

#pragma pack(push, 1)
struct Health {
  int32_t HP, MaxHP, MP, MaxMP;
};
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

TGameItem Ware(const std::string& name, uint8_t kind, uint16_t look, int32_t id) {
  return DemoItem(name, kind, look, id);
}

// (Dress 2 with a weapon for the pedlar; NPCs have the one look 1 of the demo art.)
ServerMessage Appears(int32_t id, int x, int y, int race, const std::string& name_tail) {
  return ActorAppears(id, x, y, 4, race == 50 ? MakeFeature(race, 1, 0, 0, 0) : MakeFeature(race, 2, 1, 1, 0),
                      name_tail);
}

ServerMessage View(uint8_t slot, uint8_t currency, int32_t price, const TGameItem& item) {
  ViewStallEntry e{};
  e.Slot = slot;
  e.Currency = currency;
  e.Price = price;
  e.Item = item;
  return RecordMsg(SC_STALL_VIEW, e);
}

// One shop entry: name, picture, price in hundredths, description.
std::string ShopEntry(const std::string& name, uint16_t look, int32_t price, const std::string& subtitle,
                      const std::string& description) {
  std::string b(389, '\0');
  b[0] = static_cast<char>(name.size());
  std::memcpy(b.data() + 1, name.data(), name.size());
  std::memcpy(b.data() + 24, &look, 2);
  std::memcpy(b.data() + 82, &price, 4);
  std::memcpy(b.data() + 153, description.data(), std::min<std::size_t>(description.size(), 200));
  b[368] = static_cast<char>(subtitle.size());
  std::memcpy(b.data() + 369, subtitle.data(), subtitle.size());
  return b;
}

std::vector<TGameItem> SellOffWares() {
  return {Ware("宝刀", 5, 2, kTraderBladeId + 10), Ware("金戒指", 22, demo_gear::kRing, kTraderBladeId + 11)};
}

// The consignment offer the broker shows: the pedlar sells the player two wares.
std::string SellOffList() {
  std::string b(1775, '\0');
  const std::string seller = kTraderName, buyer = kCharacterName;
  b[0] = static_cast<char>(seller.size());
  std::memcpy(b.data() + 1, seller.data(), seller.size());
  b[21] = static_cast<char>(buyer.size());
  std::memcpy(b.data() + 22, buyer.data(), buyer.size());
  const double date = 46000.5;
  std::memcpy(b.data() + 42, &date, 8);
  const int32_t amount = kSellOffPrice;
  std::memcpy(b.data() + 50, &amount, 4);
  const std::vector<TGameItem> wares = SellOffWares();
  for (std::size_t n = 0; n < wares.size(); ++n) std::memcpy(b.data() + 54 + 172 * n, &wares[n], sizeof(TGameItem));
  return b;
}

// The items of the bag the script answers with, by id.
std::map<int32_t, TGameItem> BagItemsOf(const GateScript& s) {
  std::map<int32_t, TGameItem> out;
  for (const GateRule& r : s.rules) {
    if (r.gate != Gate::Game || r.ident != CS_BAG_CONTENTS) continue;
    for (const ServerMessage& m : r.answers) {
      if (m.header.Ident != SC_BAG_CONTENTS || m.record_size != sizeof(TGameItem)) continue;
      for (std::size_t at = 0; at + sizeof(TGameItem) <= m.body.size(); at += sizeof(TGameItem)) {
        TGameItem item{};
        std::memcpy(static_cast<void*>(&item), m.body.data() + at, sizeof item);
        out[item.MakeIndex] = item;
      }
    }
  }
  return out;
}

std::string Var(const std::map<std::string, std::string>& vars, const std::string& name) {
  auto it = vars.find(name);
  return it == vars.end() ? std::string() : it->second;
}

// The consignment grid as the broker keeps it: the variable logs "+id:name/"
// for an item put on the grid and "-id/" for one taken back.
std::vector<TGameItem> GridItems(const std::string& log, const std::map<int32_t, TGameItem>& bag) {
  std::vector<TGameItem> out;
  for (std::size_t at = 0; at < log.size();) {
    std::size_t end = log.find('/', at);
    if (end == std::string::npos) end = log.size();
    const std::string entry = log.substr(at, end - at);
    at = end + 1;
    if (entry.size() < 2) continue;
    const std::size_t colon = entry.find(':');
    const int32_t id = std::atoi(entry.substr(1, colon == std::string::npos ? std::string::npos : colon - 1).c_str());
    if (entry[0] == '-') {
      for (auto it = out.begin(); it != out.end(); ++it)
        if (it->MakeIndex == id) {
          out.erase(it);
          break;
        }
      continue;
    }
    // (An item the player got later is drawn as a bag item of its name.)
    const std::string name = colon == std::string::npos ? std::string() : entry.substr(colon + 1);
    TGameItem item = Ware(name, 0, 1, id);
    for (const auto& [known_id, known] : bag)
      if (known_id == id || (item.MakeIndex == id && known.Def.Name.Str() == name)) item = known;
    item.MakeIndex = id;
    out.push_back(item);
  }
  return out;
}

void PutName(std::string& b, std::size_t at, const std::string& name) {
  const std::size_t n = std::min<std::size_t>(name.size(), 20);
  b[at] = static_cast<char>(n);
  std::memcpy(b.data() + at + 1, name.data(), n);
}

// The player's own consignment: the items the broker keeps, the buyer, the
// yuanbao price and the diamonds (a row of their own after the items).
std::string OwnSellOffList(const std::map<std::string, std::string>& vars, const std::vector<TGameItem>& items) {
  std::string b(1775, '\0');
  const std::string seller = Var(vars, "char");
  PutName(b, 0, seller.empty() ? std::string(kCharacterName) : seller);
  PutName(b, 21, Var(vars, "selloff_buyer"));
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const double date = 25569.0 + std::chrono::duration<double>(now).count() / 86400.0;  // days since 1899-12-30
  std::memcpy(b.data() + 42, &date, 8);
  const int32_t amount = std::atoi(Var(vars, "selloff_price").c_str());
  std::memcpy(b.data() + 50, &amount, 4);
  std::size_t row = 0;
  for (; row < items.size() && row < 9; ++row) std::memcpy(b.data() + 54 + 172 * row, &items[row], sizeof(TGameItem));
  if (const int32_t diamonds = std::atoi(Var(vars, "selloff_diamonds").c_str()); diamonds > 0) {
    TGameItem d = Ware("金刚石", 0, 0xFFFF, 0);
    d.Dura = 0xFFFF;
    d.Def.StackMax = 0xFFFF;
    std::memcpy(b.data() + 54 + 172 * row, &d, sizeof d);
    std::memcpy(b.data() + 54 + 172 * row + 82, &diamonds, 4);
  }
  return b;
}

constexpr const char* kShopSpecials[] = {"祝福油", "超级药", "经验卷"};

// The shop's goods of a tab: "商品" tab "-" the goods' number from 1.
std::string ShopGoodsName(int tab, int index) {
  return "商品" + std::to_string(tab) + "-" + std::to_string(index + 1);
}

}  // namespace

std::optional<DemoShopGoods> FindDemoShopGoods(const std::string& name) {
  for (const char* special : kShopSpecials)
    if (name == special) return DemoShopGoods{1, 1500};
  for (int tab = 0; tab < 5; ++tab)
    for (int index = 0; index < 14; ++index)
      if (name == ShopGoodsName(tab, index)) {
        const int i = index % 10;
        return DemoShopGoods{static_cast<uint16_t>(1 + i % 4), 100 * (i + 1) + 99};
      }
  return std::nullopt;
}

void AddTradeRules(GateScript& s) {
  auto rule = [&](uint16_t ident, std::vector<ServerMessage> answers) -> GateRule& {
    return s.Prepend(When(Gate::Game, ident, std::move(answers)));
  };
  // Entering the world: the pedlar with his stall and the broker stand near
  // the start; the server shows the stall button and allows stalls in both
  // currencies.
  for (GateRule& r : s.rules) {
    bool enters = false;
    for (const ServerMessage& m : r.answers) enters |= m.header.Ident == SC_ENTER_GAME;
    if (!enters) continue;
    for (ServerMessage& m : r.answers)
      if (m.header.Ident == SC_SERVER_CONFIG && m.body.size() > 23) m.body[21] = m.body[22] = m.body[23] = 1;
    // Before the welcome line, which ends the entry.
    auto at = r.answers.end();
    if (!r.answers.empty() && r.answers.back().header.Ident == SC_CHAT_TEXT) --at;
    r.answers.insert(at, {Appears(kTraderId, kTraderX, kTraderY, 0, std::string(kTraderName) + "/255"),
                          TextMsg(SC_STALL_TEXT, "行商的小摊", kTraderId),
                          // (A player's stall title shows over his head once his health is known.)
                          RecordMsg(SC_ACTOR_HEALTH, Health{150, 150, 30, 30}, kTraderId),
                          Appears(kBrokerId, kTraderX + 3, kTraderY, 50, "寄售商/250")});
  }

  // Trade: the pedlar accepts, offers a blade and 5000 gold, and confirms
  // once the player does. A cursed item is refused.
  const TGameItem blade = Ware("宝刀", 5, 2, kTraderBladeId);
  rule(CS_DEAL_REQUEST, {TextMsg(SC_DEAL_START, kTraderName), RecordMsg(SC_DEAL_REMOTE_ADD, blade),
                         HeaderMsg(SC_DEAL_REMOTE_GOLD, 5000)});
  rule(CS_DEAL_ADD_ITEM, {HeaderMsg(SC_DEAL_ADD_OK)});
  rule(CS_DEAL_ADD_ITEM, {HeaderMsg(SC_DEAL_ADD_FAIL)}).fields = {"诅咒之物"};
  rule(CS_DEAL_DEL_ITEM, {HeaderMsg(SC_DEAL_DEL_OK)});
  rule(CS_DEAL_GOLD, {HeaderMsg(SC_DEAL_GOLD_FAIL, 0, 1000)});
  rule(CS_DEAL_GOLD, {HeaderMsg(SC_DEAL_GOLD_OK, 0, 1000)}).recog = 0;
  rule(CS_DEAL_GOLD, {HeaderMsg(SC_DEAL_GOLD_OK, 300, 700)}).recog = 300;
  rule(CS_DEAL_CONFIRM, {HeaderMsg(SC_DEAL_DONE), RecordMsg(SC_ITEM_ADDED, blade),
                         TextMsg(SC_SYSTEM_MESSAGE, "交易成功。", 0, 0xFF)});
  rule(CS_DEAL_CANCEL, {HeaderMsg(SC_DEAL_CANCEL)});

  // The player's stall: every slot confirmed (a price of 100 with its entry),
  // opened under its title, taken down on request.
  for (uint16_t slot = 0; slot < 20; ++slot) {
    rule(CS_STALL_ADD_ITEM, {HeaderMsg(SC_STALL_ADD_OK, 0, 0, 0, slot)}).param = slot;
    for (uint8_t currency : {0, 1}) {
      StallEntry e{};
      e.Currency = currency;
      e.Price = 100;
      GateRule& r = rule(CS_STALL_ADD_ITEM, {RecordMsg(SC_STALL_ADD_OK, e, 0, 0, 0, slot)});
      r.param = slot, r.tag = currency, r.fields = {"*", "100"};
    }
  }
  rule(CS_STALL_DEL_ITEM, {HeaderMsg(SC_STALL_DEL_OK)});
  rule(CS_STALL_OPEN, {HeaderMsg(SC_STALL_OPENED), TextMsg(SC_STALL_TEXT, "{text}", kPlayerId)});
  rule(CS_STALL_CLOSE, {HeaderMsg(SC_STALL_CLOSED, 0, 0, 0, 1), TextMsg(SC_STALL_TEXT, "", kPlayerId)}).param = 1;
  rule(CS_STALL_CLOSE, {HeaderMsg(SC_STALL_CLOSED), TextMsg(SC_STALL_TEXT, "", kPlayerId)}).param = 2;

  // The pedlar's stall: three wares; buying one clears its slot.
  const TGameItem wares[] = {Ware("宝刀", 5, 2, kTraderBladeId + 1), Ware("金疮药", 0, 1, kTraderBladeId + 2),
                             Ware("金戒指", 22, demo_gear::kRing, kTraderBladeId + 3)};
  ServerMessage view = View(0, 0, 88, wares[0]);
  view.header.Recog = kTraderId;
  view.form = BodyForm::RecordList;
  view.record_size = sizeof(ViewStallEntry);
  for (uint8_t k = 1; k < 3; ++k) view.body += View(static_cast<uint8_t>(k * 2), k == 2 ? 1 : 0, 20 * k, wares[k]).body;
  rule(CS_VIEW_STALL, {view}).recog = kTraderId;
  for (uint8_t k = 0; k < 3; ++k)
    rule(CS_STALL_BUY, {HeaderMsg(SC_STALL_VIEW_SLOT_CLEAR, 0, 0, 0, static_cast<uint16_t>(k * 2)),
                        RecordMsg(SC_ITEM_ADDED, wares[k])})
        .recog = wares[k].MakeIndex;

  // The consignment broker: his dialog opens the seller's window or the
  // offer made to the player.
  auto broker = [&](uint16_t ident, std::vector<ServerMessage> answers) -> GateRule& {
    GateRule& r = rule(ident, std::move(answers));
    r.recog = kBrokerId;
    return r;
  };
  broker(CS_NPC_CLICK, {TextMsg(SC_NPC_DIALOG,
                                "寄售商/把东西交给我，卖给指定的人。\\<寄售物品/@selloff>  <查看收购/@selloffbuy>\\"
                                "<我的寄售/@selloffmine>  <离开/@exit>",
                                kBrokerId, 0)});
  broker(CS_NPC_DIALOG_SELECT, {HeaderMsg(SC_SELLOFF_DIALOG, kBrokerId)}).fields = {"@selloff"};
  broker(CS_NPC_DIALOG_SELECT, {BytesMsg(BodyForm::Record, SC_SELLOFF_BUY_LIST, SellOffList())}).fields = {
      "@selloffbuy"};
  broker(CS_NPC_DIALOG_SELECT, {HeaderMsg(SC_NPC_DIALOG_CLOSE, kBrokerId)}).fields = {"@exit"};
  // Bought, the offer's wares arrive (the state keeper takes its price).
  std::vector<ServerMessage> bought{HeaderMsg(SC_SELLOFF_BUY_OK)};
  for (const TGameItem& ware : SellOffWares()) bought.push_back(RecordMsg(SC_ITEM_ADDED, ware));
  bought.push_back(TextMsg(SC_SYSTEM_MESSAGE, "寄售物品已买下。", 0, 0xFF));
  rule(CS_SELLOFF_BUY, bought);
  rule(CS_SELLOFF_BUY_CANCEL, {TextMsg(SC_SYSTEM_MESSAGE, "你拒绝了这笔寄售。", 0, 0xFF)});

  // The player's side: the broker keeps what goes onto the grid; OK hands it
  // over for the buyer and price given (the grid's items leave the bag), his
  // list shows it, and its Cancel gives everything back. He keeps one list:
  // a second hand-over adds its items and names the new buyer and price.
  const std::map<int32_t, TGameItem> bag = BagItemsOf(s);
  for (const char* name : {"selloff_grid", "selloff_mine", "selloff_buyer", "selloff_price", "selloff_diamonds"})
    s.vars[name] = "";
  rule(CS_SELLOFF_ADD_ITEM, {HeaderMsg(SC_SELLOFF_ADD_OK)}).set_vars = {{"selloff_grid", "{selloff_grid}+{recog}:{text}/"}};
  rule(CS_SELLOFF_DEL_ITEM, {HeaderMsg(SC_SELLOFF_DEL_OK)}).set_vars = {{"selloff_grid", "{selloff_grid}-{recog}/"}};
  rule(CS_SELLOFF_CANCEL, {HeaderMsg(SC_SELLOFF_CANCEL)}).set_vars = {{"selloff_grid", ""}};
  GateRule& handed = rule(CS_SELLOFF_END, {});
  handed.compute = [bag](const std::map<std::string, std::string>& vars) {
    std::string removed;
    for (const TGameItem& item : GridItems(Var(vars, "selloff_grid"), bag))
      removed += item.Def.Name.Str() + "/" + std::to_string(item.MakeIndex) + "/";
    // (Without items the grid is simply handed back.)
    if (removed.empty())
      return std::vector<ServerMessage>{HeaderMsg(SC_SELLOFF_END), TextMsg(SC_SYSTEM_MESSAGE, "没有寄售的物品。", 0, 0xFF)};
    return std::vector<ServerMessage>{HeaderMsg(SC_SELLOFF_END), TextMsg(SC_ITEMS_REMOVED, removed),
                                      TextMsg(SC_SYSTEM_MESSAGE, "寄售已提交。", 0, 0xFF)};
  };
  handed.set_vars = {{"selloff_mine", "{selloff_mine}{selloff_grid}"}, {"selloff_grid", ""}, {"selloff_buyer", "{text}"},
                     {"selloff_price", "{recog}"}, {"selloff_diamonds", "{param}"}};
  // Without a buyer the grid's items go back to the bag.
  rule(CS_SELLOFF_END, {HeaderMsg(SC_SELLOFF_END), TextMsg(SC_SYSTEM_MESSAGE, "请输入买方的名字。", 0, 0xFF)})
      .set_vars = {{"selloff_grid", ""}};
  s.rules.front().fields = {""};
  GateRule& mine = broker(CS_NPC_DIALOG_SELECT, {});
  mine.fields = {"@selloffmine"};
  mine.compute = [bag](const std::map<std::string, std::string>& vars) {
    const std::vector<TGameItem> items = GridItems(Var(vars, "selloff_mine"), bag);
    if (items.empty()) return std::vector<ServerMessage>{TextMsg(SC_SYSTEM_MESSAGE, "你没有寄售中的物品。", 0, 0xFF)};
    return std::vector<ServerMessage>{BytesMsg(BodyForm::Record, SC_SELLOFF_MY_LIST, OwnSellOffList(vars, items))};
  };
  GateRule& withdrawn = rule(CS_SELLOFF_LIST_CANCEL, {});
  withdrawn.compute = [bag](const std::map<std::string, std::string>& vars) {
    std::vector<ServerMessage> out;
    for (const TGameItem& item : GridItems(Var(vars, "selloff_mine"), bag)) out.push_back(RecordMsg(SC_ITEM_ADDED, item));
    out.push_back(TextMsg(SC_SYSTEM_MESSAGE, "寄售已取消。", 0, 0xFF));
    return out;
  };
  withdrawn.set_vars = {{"selloff_mine", ""}, {"selloff_buyer", ""}, {"selloff_price", ""}, {"selloff_diamonds", ""}};

  // The shop: two pages of every tab and three special offers.
  std::string specials;
  for (const char* name : kShopSpecials) {
    const DemoShopGoods goods = *FindDemoShopGoods(name);
    specials += ShopEntry(name, goods.look, goods.price, "限时特价", std::string(name) + "|本周特价");
  }
  for (uint16_t tab = 0; tab < 5; ++tab) {
    for (uint16_t page = 0; page < 2; ++page) {
      std::string entries;
      for (int i = 0; i < (page == 0 ? 10 : 4); ++i) {
        const std::string name = ShopGoodsName(tab, page * 10 + i);
        const DemoShopGoods goods = *FindDemoShopGoods(name);
        entries += ShopEntry(name, goods.look, goods.price, "热卖", name + "|说明文字");
      }
      ServerMessage m = BytesMsg(BodyForm::RecordList, SC_SHOP_PAGE, entries, 0, 2);
      m.record_size = 389;
      std::vector<ServerMessage> answers{m};
      if (page == 0) {
        ServerMessage sp = BytesMsg(BodyForm::RecordList, SC_SHOP_SPECIALS, specials);
        sp.record_size = 389;
        answers.push_back(sp);
      }
      GateRule& r = rule(CS_QUERY_SHOP_PAGE, answers);
      r.param = page, r.tag = tab;
    }
  }
  for (uint16_t ident : {CS_SHOP_BUY, CS_SHOP_BUY_USE})
    rule(ident, {TextMsg(SC_SHOP_MESSAGE, "购买成功：{text}")});
  // (The state keeper: bought goods reach the bag; a present reaches no one.)
  rule(CS_SHOP_PRESENT, {});
  rule(CS_EXCHANGE, {TextMsg(SC_SHOP_MESSAGE, "兑换成功。")});
}

}  // namespace test_support
