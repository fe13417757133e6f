// The demo game gate's trade, stall, consignment and shop answers: a second
// player, the pedlar, stands near the start with a stall; he trades with the
// player, and a consignment broker and the shop serve the rest.

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "client/state/item_record.h"
#include "shared/message_codec.h"
#include "tests/support/demo_rules.h"
#include "tests/support/demo_shop.h"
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
#pragma pack(pop)

TGameItem Ware(const std::string& name, uint8_t kind, uint16_t look, int32_t id) {
  return DemoItem(name, kind, look, id);
}

// (Dress 2 with a weapon for the pedlar; NPCs have the one look 1 of the demo art.)
ServerMessage Appears(int32_t id, int x, int y, int race, const std::string& name_tail) {
  return ActorAppears(id, x, y, 4, race == 50 ? MakeFeature(race, 1, 0, 0, 0) : MakeFeature(race, 2, 1, 1, 0),
                      name_tail);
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

std::string ShopEntries(const std::vector<DemoShopGoods>& goods, const std::string& subtitle) {
  std::string entries;
  for (const DemoShopGoods& g : goods) entries += ShopEntry(g.item.Def.Name.Str(), g.item.Def.Look, g.price, subtitle, g.description);
  return entries;
}

}  // namespace

std::vector<TGameItem> DemoPedlarOffer() {
  return {Ware("宝刀", 5, 2, kTraderBladeId + 10), Ware("金戒指", 22, demo_gear::kRing, kTraderBladeId + 11)};
}

// Three wares: the blade and the potion for yuanbao, the ring for diamonds.
std::vector<DemoStallWare> DemoPedlarStall() {
  return {{0, 0, 88, Ware("宝刀", 5, 2, kTraderBladeId + 1)},
          {2, 0, 20, Ware("金疮药", 0, 1, kTraderBladeId + 2)},
          {4, 1, 40, Ware("金戒指", 22, demo_gear::kRing, kTraderBladeId + 3)}};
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

  // The player's stall: an item priced into a slot, the stall opened under
  // its title, taken down on request (the state keeper checks each request
  // against the bag and tells the entry).
  rule(CS_STALL_ADD_ITEM, {HeaderMsg(SC_STALL_ADD_OK)});
  rule(CS_STALL_DEL_ITEM, {HeaderMsg(SC_STALL_DEL_OK)});
  rule(CS_STALL_OPEN, {HeaderMsg(SC_STALL_OPENED), TextMsg(SC_STALL_TEXT, "{text}", kPlayerId)});
  rule(CS_STALL_CLOSE, {HeaderMsg(SC_STALL_CLOSED, 0, 0, 0, 1), TextMsg(SC_STALL_TEXT, "", kPlayerId)}).param = 1;
  rule(CS_STALL_CLOSE, {HeaderMsg(SC_STALL_CLOSED), TextMsg(SC_STALL_TEXT, "", kPlayerId)}).param = 2;

  // The pedlar's stall: his wares (the state keeper lists those each
  // character has not bought); buying one clears its slot and charges its price.
  rule(CS_VIEW_STALL, {HeaderMsg(SC_STALL_VIEW, kTraderId)}).recog = kTraderId;
  rule(CS_STALL_BUY, {HeaderMsg(SC_STALL_VIEW_SLOT_CLEAR)});

  // The consignment broker: his dialog opens the seller's window, the offer
  // made to the player or the player's own consignment.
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
  broker(CS_NPC_DIALOG_SELECT, {BytesMsg(BodyForm::Record, SC_SELLOFF_BUY_LIST, "")}).fields = {"@selloffbuy"};
  broker(CS_NPC_DIALOG_SELECT, {BytesMsg(BodyForm::Record, SC_SELLOFF_MY_LIST, "")}).fields = {"@selloffmine"};
  broker(CS_NPC_DIALOG_SELECT, {HeaderMsg(SC_NPC_DIALOG_CLOSE, kBrokerId)}).fields = {"@exit"};
  // Bought, the offer's wares arrive (the state keeper hands them over and takes its price).
  rule(CS_SELLOFF_BUY, {HeaderMsg(SC_SELLOFF_BUY_OK), TextMsg(SC_SYSTEM_MESSAGE, "寄售物品已买下。", 0, 0xFF)});
  rule(CS_SELLOFF_BUY_CANCEL, {TextMsg(SC_SYSTEM_MESSAGE, "你拒绝了这笔寄售。", 0, 0xFF)});

  // The player's side: bag items go onto the grid and back, OK hands them
  // over for the buyer and price given, his list shows them and its Cancel
  // gives them back (the state keeper holds what he keeps, per character).
  rule(CS_SELLOFF_ADD_ITEM, {HeaderMsg(SC_SELLOFF_ADD_OK)});
  rule(CS_SELLOFF_DEL_ITEM, {HeaderMsg(SC_SELLOFF_DEL_OK)});
  rule(CS_SELLOFF_CANCEL, {HeaderMsg(SC_SELLOFF_CANCEL)});
  rule(CS_SELLOFF_END, {HeaderMsg(SC_SELLOFF_END)});
  rule(CS_SELLOFF_LIST_CANCEL, {});

  // The shop: two pages of every tab and the special offers.
  const std::string specials = ShopEntries(DemoShopSpecials(), "限时特价");
  for (uint16_t tab = 0; tab < kDemoShopTabs; ++tab) {
    for (uint16_t page = 0; page < kDemoShopPages; ++page) {
      const std::string entries = ShopEntries(DemoShopPage(tab, page), "热卖");
      ServerMessage m = BytesMsg(BodyForm::RecordList, SC_SHOP_PAGE, entries, 0, kDemoShopPages);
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
