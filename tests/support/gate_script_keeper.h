#pragma once
// What the demo game gate's state keeper hands each of its handlers: the
// character, the message asked, the scripted answers (changed in place) and
// what goes out after them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/state/short_string.h"
#include "tests/support/demo_players.h"
#include "tests/support/gate_script.h"

namespace test_support {

// What lies on the village's ground when a character first enters it.
std::vector<DemoGroundItem> DemoVillageGround();
// What the shopkeeper keeps for a character when it first enters the world.
std::vector<TGameItem> DemoStoredItems();
// The shopkeeper's price of an item he sells, or 0.
int32_t DemoMerchantPrice(const std::string& name);
// The pedlar's consignment offer and the wares of his stall, and the
// auction's lots, as a character first meets them.
std::vector<TGameItem> DemoPedlarOffer();
std::vector<DemoStallWare> DemoPedlarStall();
std::vector<DemoAuctionLot> DemoAuctionLots();

#pragma pack(push, 1)
// One lot of the auction list as the server sends it.
struct TLot {
  TShortString<20> Seller;
  TShortString<20> Bidder;
  int32_t CurrentBid;
  int32_t BuyoutPrice;
  TGameItem Item;
};
#pragma pack(pop)
static_assert(sizeof(TLot) == 222);

}  // namespace test_support

namespace test_support::keeper {

using Vars = std::map<std::string, std::string>;
using Answers = std::vector<ServerMessage>;

struct Turn {
  DemoPlayers& players;
  DemoCharacter& c;
  const Vars& vars;
  Answers& answers;
  Answers& more;
  // The character's name, as the selection gate lists it.
  std::string name;
};

using Handler = std::function<void(Turn&)>;

// The bag's room: the belt and the grid.
inline constexpr std::size_t kBagCapacity = 46;

std::string Var(const Vars& vars, const std::string& name);
int32_t Num(const Vars& vars, const std::string& name);
bool Has(const Answers& answers, uint16_t ident);
// The item record of an item message.
TGameItem ItemOf(const ServerMessage& m);
// `item`, as the keeper holds it, into the bag: told after the answers
// (whose items are new ones).
void HandOver(Turn& t, const TGameItem& item);
// Pays `yuanbao` when the character has them (the currency record follows).
bool Pay(Turn& t, int32_t yuanbao);
// A line of the chat board.
ServerMessage ChatLine(const std::string& text);

// Drops, moves between the bag and the hero bag, the craft windows' results
// and the invitation's wines.
void AddItemMoveHandlers(std::map<uint16_t, Handler>& handlers);
// Picking up from the ground, and the cell each step leaves.
void AddGroundHandlers(std::map<uint16_t, Handler>& handlers);
// `item` lies beside the player on the map he is on, shown after the answers.
void LayOnGround(Turn& t, const TGameItem& item);
// Entering a map (logging in or changing maps): the map is kept and what
// lies on its ground is shown, in place of the scripted ground items.
void ShowGround(Turn& t);
// The shopkeeper's prices, repairs and storage, the broker's offer and the shop.
void AddMerchantHandlers(std::map<uint16_t, Handler>& handlers);
// The yuanbao as kept (the currency record the client reads them from).
ServerMessage CurrencyMessage(const DemoCharacter& c);
// Splitting stacks, training the skill with the jade, the group and the mount.
void AddCharacterHandlers(std::map<uint16_t, Handler>& handlers);
// The auction's market, listing, bids and buy-outs.
void AddAuctionHandlers(std::map<uint16_t, Handler>& handlers);
// The trade, both stalls, the consignment and the pedlar's offer.
void AddTradeHandlers(std::map<uint16_t, Handler>& handlers);

}  // namespace test_support::keeper
