#include "client/state/held_item.h"

#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/engine/debug_out.h"

namespace {

IHeldItemRequests* g_requests = nullptr;
IMosaicSocketButtons* g_socket_buttons = nullptr;

bool In(int32_t c, int32_t low, int32_t high) { return c >= low && c <= high; }

// The array element a negative code of the player's names, nil for codes
// with nothing to put back (and for the special slot, handled apart).
TGameItem* PlayerTarget(int32_t c) {
  if (c == kSourceEnergyStone) return nullptr;
  if (TGameItem* worn = WornSlotOfSource(c, false)) return worn;
  if (In(c, -29, -20)) return &DealItems[-c - 20];
  if (In(c, -46, -45)) return &DrinkItems[-c - 45];
  if (In(c, -54, -47)) return &MosaicItems[-c - 47];
  if (In(c, -66, -61)) return &RefineItems[-c - 61];
  if (In(c, -69, -67)) return &MergeItems[-c - 67];
  if (In(c, -89, -70)) return &StallItems[-c - 70];
  if (In(c, -38, -30)) return &SellOffItems[-c - 30];
  if (In(c, -254, -248)) return &DialogSpotItems[-c - 248];
  if (c == -255) return &AuctionSellItem;
  return nullptr;
}

TGameItem* HeroTarget(int32_t c) { return c == kSourceEnergyStone ? nullptr : WornSlotOfSource(c, true); }

// Lays out the socket buttons for the item being worked on in the gem-inlay
// window: N of them, N = Sockets when 2..7, else 1, centred on x = 154.
void LayOutSocketButtons(const TGameItem& item) {
  if (!g_socket_buttons) return;
  const int n = item.Def.Sockets >= 2 && item.Def.Sockets <= 7 ? item.Def.Sockets : 1;
  for (int k = 0; k < n; ++k) {
    g_socket_buttons->PlaceSocketButton(k, 154 - 20 * n + 40 * k, 99, 34, 31);
  }
}

// One side of the held-item state: the player's or the hero's.
struct HeldSide {
  bool& holding;
  int32_t& source;
  TGameItem& held;
  TGameItem& stone;
  TGameItem (&bag)[kBagSlots];
  int shown_bag_slots;
  bool (*add_to_bag)(const TGameItem&);
  int (*find_in_bag)(const TGameItem&);
  TGameItem* (*target)(int32_t);
  void (*arrange)();
  bool player;
};

// Adds the item to the bag; false only when it is in no slot afterwards.
bool PutIntoBag(const HeldSide& side, const TGameItem& item) {
  if (ItemIsEmpty(item)) return true;
  return side.add_to_bag(item) || side.find_in_bag(item) >= 0;
}

// Puts the held item into the cell its source names: a cell filled meanwhile
// keeps its item, and this one goes to the bag. False when it finds no room.
bool PutBack(const HeldSide& side) {
  const int32_t c = side.source;
  const TGameItem& held = side.held;
  if (side.find_in_bag(held) >= 0) return true;  // the bag shows it already
  TGameItem* own = nullptr;
  if (c == kSourceEnergyStone) {
    own = &side.stone;
  } else if (c < 0) {
    own = side.target(c);
    if (own == nullptr) return true;  // nothing to put back
  } else if (c < side.shown_bag_slots && c <= kBagGridLast) {
    own = &side.bag[c];
  } else if (c > kBagGridLast) {
    return true;
  }
  if (own == nullptr || !ItemIsEmpty(*own)) return PutIntoBag(side, held);
  *own = held;
  if (side.player && c == -47) LayOutSocketButtons(held);
  return true;
}

void Return(const HeldSide& side) {
  if (side.holding) {
    side.holding = false;
    if (PutBack(side)) {
      EmptyItem(side.held);
    } else {
      side.holding = true;  // no room anywhere: it stays on the cursor
    }
  }
  side.arrange();
}

int FindHeroItem(const TGameItem& item) { return FindHeroBagItem(item); }
bool AddToHeroBag(const TGameItem& item) { return AddHeroBagItem(item); }
bool AddToBag(const TGameItem& item) { return AddBagItem(item, false); }

using DropRequest = void (IHeldItemRequests::*)(const std::string&, int32_t);

// Clears the holding flag and sends a held item off, keeping a pending copy.
void Drop(bool& holding, TGameItem& held, const char* step, DropRequest send) {
  if (!holding) return;
  if (!g_requests) {
    DebugOut(step);
    return;
  }
  holding = false;
  if (ItemIsEmpty(held)) return;
  (g_requests->*send)(ItemName(held), held.MakeIndex);
  AddPendingItem(held);
  EmptyItem(held);
}

}  // namespace

TGameItem* WornSlotOfSource(int32_t Code, bool Hero) {
  const int32_t c = Code;
  if (In(c, -15, -1)) return &(Hero ? HeroEquipItems : EquipItems)[-c - 1];
  if (In(c, -112, -101)) return &(Hero ? HeroZodiacItems : ZodiacItems)[-c - 101];
  if (In(c, -126, -121)) return &(Hero ? HeroJewelryItems : JewelryItems)[-c - 121];
  if (In(c, -145, -131)) return &(Hero ? HeroFashionItems : FashionItems)[-c - 131];
  return nullptr;
}

void SetHeldItemRequests(IHeldItemRequests* Requests) { g_requests = Requests; }
void SetMosaicSocketButtons(IMosaicSocketButtons* Buttons) { g_socket_buttons = Buttons; }
IHeldItemRequests* HeldItemRequestsSet() { return g_requests; }
IMosaicSocketButtons* MosaicSocketButtonsSet() { return g_socket_buttons; }

void ReturnHeldItem() {
  Return({HoldingItem, HeldItemSource, HeldItem, EnergyStone, BagItems, kBagSlots, AddToBag,
          FindBagItem, PlayerTarget, ArrangeBag, true});
}

void ReturnHeroHeldItem() {
  Return({HeroHoldingItem, HeroHeldItemSource, HeroHeldItem, HeroEnergyStone, HeroBagItems,
          HeroBagShownSlots(), AddToHeroBag, FindHeroItem, HeroTarget, ArrangeHeroBag, false});
}

void DropHeldItem() {
  Drop(HoldingItem, HeldItem, "DropHeldItem", &IHeldItemRequests::SendDropItem);
}

void DropHeroHeldItem() {
  Drop(HeroHoldingItem, HeroHeldItem, "DropHeroHeldItem", &IHeldItemRequests::SendHeroDropItem);
}
