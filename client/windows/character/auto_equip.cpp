// Automatic equipping: an item of the bag or the hero bag is worn by
// replaying the click of the slot button it belongs to.

#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/windows/character/character_family.h"
#include "client/windows/bar_state.h"
#include "client/windows/character/character_state.h"
#include "platform/clock/clock.h"

namespace {

// The slot index of the button a code chooses and the page of the state
// window; -1 for none. Rings and bracelets alternate once both are worn.
struct TTarget {
  int Index = -1;
  int FashionView = 0;
};

int PairRule(const TGameItem* Items, int Right, int Left, bool& Toggle) {
  if (ItemIsEmpty(Items[Right])) return Right;
  if (ItemIsEmpty(Items[Left])) return Left;
  Toggle = !Toggle;
  return Toggle ? Right : Left;
}

TTarget TargetOf(int Code, const TGameItem& Item, bool Hero) {
  TGameItem* equip = Hero ? HeroEquipItems : EquipItems;
  TGameItem* fashion = Hero ? HeroFashionItems : FashionItems;
  bool& ring = Hero ? HeroRingToggle : RingToggle;
  bool& bracelet = Hero ? HeroBraceletToggle : BraceletToggle;
  const int view = Code >= 30 ? 1 : 0;
  const int c = Code >= 30 ? Code - 30 : Code;
  if (Code < 0 || (Code > 14 && Code < 30) || Code > 43) return {};
  TGameItem* items = view ? fashion : equip;
  switch (c) {
    case 0: case 1: case 2: case 3: case 10: case 11: case 12: return {c, view};
    case 4: case 13: return {4, view};
    case 5: case 6: return {PairRule(items, 6, 5, bracelet), view};
    case 7: case 8: return {PairRule(items, 8, 7, ring), view};
    case 9:
      if (!Hero && view == 0 && Item.Def.Kind == 2 && Item.Def.Variant != 21) return {};
      return {9, view};
    default: return {};
  }
}

}  // namespace

bool RingToggle = false;
bool BraceletToggle = false;
bool HeroRingToggle = false;
bool HeroBraceletToggle = false;

void TCharacterFamily::EquipFromBag(int32_t Who, int32_t Slot) {
  // Every call renews the bag's action tick, whether it wears anything or not.
  ItemQueryTick = plat::clock::GetTickCount();
  const bool hero = Who == 2;
  if (hero ? !HeroActor : !PlayerActor) return;
  if (hero ? (Slot < 0 || Slot >= HeroBagSize || Slot >= kBagSlots) : (Slot < 6 || Slot > 45)) return;
  TGameItem& bagSlot = hero ? HeroBagItems[Slot] : BagItems[Slot];
  const TGameItem item = bagSlot;
  if (ItemIsEmpty(item)) return;
  bool& autoEquip = hero ? HeroAutoEquipping : AutoEquipping;
  bool& holding = hero ? HeroHoldingItem : HoldingItem;
  int32_t& source = hero ? HeroHeldItemSource : HeldItemSource;
  TGameItem& held = hero ? HeroHeldItem : HeldItem;
  if (item.Def.Kind == 61) {
    if (item.Def.Variant > 11) return;
    autoEquip = true;
    source = Slot;
    held = item;
    holding = true;
    EmptyItem(bagSlot);
    JewelryZodiac.SlotClick(hero ? TJewelryZodiacWindows::Hero : TJewelryZodiacWindows::Player, true,
                            item.Def.Variant + 1);
    autoEquip = false;
    return;
  }
  const int code = EquipSlotOfKind(item.Def.Kind);
  TStateWindow& window = hero ? HeroState : State;
  if (code == 14) {
    if (hero) return;
    autoEquip = true;
    source = Slot;
    held = item;
    EmptyItem(bagSlot);
    window.BeastClick();
  } else {
    const TTarget t = TargetOf(code, item, hero);
    if (t.Index < 0) return;
    autoEquip = true;
    source = Slot;
    held = item;
    EmptyItem(bagSlot);
    (hero ? HeroFashionView : StateFashionView) = t.FashionView;
    window.RefreshPage();
    window.SlotClick(window.Slots[t.Index]);
  }
  autoEquip = false;
  // A slot that refused the item leaves it in no hand: it goes back to its bag slot.
  if (!holding && !ItemIsEmpty(held) && ItemIsEmpty(bagSlot)) {
    bagSlot = held;
    EmptyItem(held);
  }
}
