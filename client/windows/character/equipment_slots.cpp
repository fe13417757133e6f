// The equipment slots and the figure of both state windows: wearing the held
// item, taking a worn item into the hand, putting it back, the slot pictures,
// the item hints and the special requests of the weapon, the amulet and the
// rings.

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/sound_list.h"
#include "client/state/bag_operations.h"
#include "client/state/equip_effect_drawing.h"
#include "client/state/item_hint.h"
#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/state/state_item_image.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/character/character_requests.h"
#include "client/windows/character/character_state.h"
#include "client/windows/character/item_set_hint.h"
#include "client/windows/character/state_drawing.h"
#include "client/windows/character/state_window.h"
#include "client/world/actor.h"
#include "platform/clock/clock.h"

namespace {

// These tags are also the indexes of the worn-item array, so a button's tag can address its item
// directly.
constexpr int kWeapon = 1, kBujuk = 9, kRingL = 7, kRingR = 8, kArmRingL = 5, kArmRingR = 6, kCharm = 12;

// The code a slot sends for an item of slot code C in the equipment view; -1
// when the slot does not take it. HeroSlots: the hero's amulet slot takes
// every code-9 item and the charm slot no code-14 item.
int EquipTarget(int Tag, int C, const TItemDef& Held, bool HeroSlots) {
  switch (Tag) {
    case 0: case 1: case 2: case 3: case 6: case 10: case 11:
      return C == Tag ? Tag : -1;
    // One button serves two codes, and the item's own code is sent, so an item of code 13 is worn
    // as 13 and not as 4.
    case 4: return C == 4 || C == 13 ? C : -1;
    // The left bracelet slot takes either bracelet code and code 9 as well, and sends 5 for all of
    // them. The right one takes only code 6.
    case kArmRingL: return C == 5 || C == 6 || C == 9 ? 5 : -1;
    case kRingL: case kRingR: return C == 7 || C == 8 ? Tag : -1;
    case kBujuk:
      if (C != 9) return -1;
      if (HeroSlots) return 9;
      // The player's amulet slot is narrower than code 9: kind 2 fits only with variant 21. Other
      // kind-2 items of that code can still go to the left bracelet slot.
      return Held.Kind == 25 || Held.Kind == 56 || (Held.Kind == 2 && Held.Variant == 21) ? 9 : -1;
    // For the player, an item of code 14 dropped here is sent as 14, the same code the beast slot
    // sends.
    case kCharm: return C == 12 || (C == 14 && !HeroSlots) ? C : -1;
    default: return -1;
  }
}

// The same in the fashion view (codes 130..143).
int FashionTarget(int Tag, int C) {
  // Fashion item codes start at 30 and request codes at 130: slot 2 takes code 32 and sends 132.
  switch (Tag) {
    case 0: case 1: case 2: case 3: case 9: case 10: case 11: case 12:
      return C == 30 + Tag ? 130 + Tag : -1;
    case 4: return C == 34 || C == 43 ? C + 100 : -1;
    case kArmRingL: return C == 35 || C == 36 ? 135 : -1;
    case kArmRingR: return C == 36 ? 136 : -1;
    case kRingL: case kRingR: return C == 37 || C == 38 ? 130 + Tag : -1;
    default: return -1;
  }
}

bool WearableHintKind(int Kind) {
  // Kinds from 100 up are folded onto the base kinds, so 105 is judged as 5.
  const int k = Kind >= 100 ? Kind - 100 : Kind;
  return k == 5 || k == 6 || k == 10 || k == 11 || k == 15 || k == 16 || (k >= 19 && k <= 24) || k == 26 ||
         k == 30 || (k >= 52 && k <= 55) || (k >= 61 && k <= 64);
}

}  // namespace

void TStateWindow::SlotDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  if (Side.Page != 0) return;
  const int tag = Sender->Tag;
  // Index 14, the beast's item, is not painted here; BeastDirectPaint draws it on page 5.
  if (tag < 0 || tag > 13) return;
  const TGameItem& item = Items()[tag];
  if (ItemIsEmpty(item)) return;
  TDXTexture* icon = AsDXTexture(GetItemImage(item.Def.Look));
  if (!icon) return;
  const int left = Sender->ParentToScreenX(Sender->GLeft), top = Sender->ParentToScreenY(Sender->GTop);
  // The icon is centred: a 32-pixel icon in a 40-pixel slot starts 4 pixels in. A larger icon gets
  // a negative offset and overhangs evenly.
  const int x = left + (Sender->GWidth - icon->Width) / 2, y = top + (Sender->GHeight - icon->Height) / 2;
  DrawImage(Surface, x, y, icon->GetClientRect(), icon, true);
  DrawSlotEffect(Surface, x, y, item.Def.GlowKind, item.Def.LockState);
  // The overlay of the effect list; the player's dress draws its own on the figure.
  if (!Side.Hero && Side.FashionView == 0 && tag == 0) return;
  TEffectItem fx;
  FindEffectItemByName(ItemName(item), fx);
  // Without state frames there is nothing to animate, and the step below needs a positive frame
  // count.
  if (fx.StateFrames <= 0) return;
  StepItemEffectAnim(Side.Anims[tag], fx.StateFrames);
  // The lookup fills in the picture's own offset. The overlay is placed from the slot's corner,
  // not from the centred icon.
  int px = 0, py = 0;
  THGImages* lib = LibraryByName(fx.StateLib);
  if (TDXTexture* p = lib ? AsDXTexture(GetLibImageXY(lib, fx.StateStart + Side.Anims[tag].Frame, px, py)) : nullptr)
    DrawBlend(Surface, left + px + fx.StateX, top + py + fx.StateY, p, true);
}

// Empties the hand only; the caller must have copied the held item into its slot first, or the
// item is lost.
void TStateWindow::ReturnHeld() {
  ItemClickSound(Side.Held.Def);
  EmptyItem(Side.Held);
  Side.Holding = false;
}

// Moves the item from the hand to Waiting and asks the server to wear it. The equipment array is
// not touched here. While Waiting is filled, TakeOff and WearThrough refuse to start, so only one
// such change is open at a time.
void TStateWindow::Wear(int32_t Code, bool Auto) {
  ItemClickSound(Side.Held.Def);
  Side.Waiting = TWaitingItem{Code, Side.Held};
  if (CharacterRequestsHost) {
    const std::string name = ItemName(Side.Held);
    if (Side.Hero)
      CharacterRequestsHost->SendHeroTakeOnItem(static_cast<uint8_t>(Code), Side.Held.MakeIndex, name);
    else
      CharacterRequestsHost->SendTakeOnItem(static_cast<uint8_t>(Code), Side.Held.MakeIndex, name);
  }
  // The hand is emptied last, because the sound, the waiting copy and the request all read the
  // item from it.
  EmptyItem(Side.Held);
  Side.Holding = false;
  if (Auto) Side.AutoEquip = false;
}

void TStateWindow::ApplyRequest(uint16_t Ident, uint16_t Param) {
  if (Side.Hero) {
    // The hero's requests leave the item in the hero's hand.
    if (CharacterRequestsHost)
      CharacterRequestsHost->SendItemRequest(Ident, Side.Held.MakeIndex, Param, ItemName(Side.Held));
    return;
  }
  // Waiting records where the item came from, not an equipment code as in Wear. The request is
  // then built from this copy, since the hand is already empty.
  Side.Waiting = TWaitingItem{Side.HeldSource, Side.Held};
  EmptyItem(Side.Held);
  Side.Holding = false;
  if (CharacterRequestsHost)
    CharacterRequestsHost->SendItemRequest(Ident, Side.Waiting.Item.MakeIndex, Param, ItemName(Side.Waiting.Item));
}

// Decides what a click with an item in hand does: first a taken item goes home, then the special
// uses on a worn weapon or amulet are tried, and only then is the item worn. An item that fits
// nowhere stays held, and EquipFromBag puts it back in the bag slot if it came from there.
void TStateWindow::WearThrough(TDButton* Sender, bool Beast) {
  if (Side.HeldSource == -97 || Side.HeldSource == -98) return;
  if (ItemIsEmpty(Side.Held) || !ItemIsEmpty(Side.Waiting.Item)) return;
  // This refers into the hand itself, so it no longer describes the item once Wear or ApplyRequest
  // has emptied the hand; the branches return straight after those calls.
  const TItemDef& held = Side.Held.Def;
  const int c = EquipSlotOfKind(held.Kind);
  if (Side.HeldSource < 0) {
    // A taken item goes back to its own slot, whichever slot is clicked.
    const int s = -(Side.HeldSource + 1);
    // The source is decoded as -(source + 1): -2 gives worn slot 1, and -135 gives 134, fashion
    // slot 4. No request is needed, as TakeOff sent none.
    if (s >= 0 && s <= 14) {
      Side.Equip[s] = Side.Held;
    } else if (!Beast && s >= 130 && s <= 144) {
      Side.Fashion[s - 130] = Side.Held;
    } else {
      // A source that names no slot leaves the item in the hand.
      return;
    }
    ReturnHeld();
    Side.AutoEquip = false;
    return;
  }
  if (Beast) {
    if (c == 14) Wear(14, true);
    return;
  }
  const int tag = Sender->Tag;
  int code = -1;
  if (Side.FashionView == 1) {
    code = FashionTarget(tag, c);
  } else {
    using namespace character_ident;
    const TGameItem& weapon = Side.Equip[kWeapon];
    const TGameItem& amulet = Side.Equip[kBujuk];
    // The special uses come before the slot rules, which would otherwise refuse the item or wear
    // it in place of the worn one.
    if (tag == kWeapon && weapon.Def.SoulLevel != 0 && held.Kind == 45 && held.SoulMax != 0) {
      ApplyRequest(CS_APPLY_ITEM_TO_EQUIP, Side.Hero ? 2 : 1);
      return;
    }
    if (tag == kBujuk && !Side.Hero) {
      // The worn amulet names what refills it: its Shape must equal the held kind and its Strength
      // the held shape. With Shape 42 and Strength 3, only a held item of kind 42 and shape 3
      // refills it. Kinds 5, 6, 10 and 11 are refused even on a match.
      const bool refill = amulet.Def.Kind == 2 && amulet.Def.Variant == 21 &&
                          static_cast<uint8_t>(amulet.Def.Strength) == held.Shape && amulet.Def.Shape == held.Kind &&
                          held.Kind != 5 && held.Kind != 6 && held.Kind != 10 && held.Kind != 11;
      if (refill) {
        ApplyRequest(CS_REFILL_AMULET, 1);
        return;
      }
      if (amulet.Def.Kind == 25 && amulet.Def.Shape == 10 && held.Kind == 43 && held.Shape == 1) {
        ApplyRequest(CS_CHARGE_AMULET, 0);
        return;
      }
    }
    if (tag == kBujuk && Side.Hero && c == 20 && amulet.Def.Kind == 25 && amulet.Def.Shape == 9 &&
        (held.Kind == 4 || held.Kind == 17 || held.Kind == 42)) {
      ApplyRequest(CS_HERO_APPLY_ITEM, 4);
      return;
    }
    code = EquipTarget(tag, c, held, Side.Hero);
  }
  // A code of -1 sends nothing. Passing true clears the automatic flag, which is harmless after a
  // click by hand.
  if (code >= 0) Wear(code, true);
}

void TStateWindow::TakeOff(int32_t Index, bool FashionSlot) {
  // The player and the hero may not both hold an item, so the other side's hand is checked as well
  // as this one.
  const bool otherHolding = Side.Hero ? HoldingItem : HeroHoldingItem;
  if (otherHolding || !ItemIsEmpty(Side.Held) || !ItemIsEmpty(Side.Waiting.Item)) return;
  if (Index < 0 || Index > 14) return;
  TGameItem& slot = FashionSlot ? Side.Fashion[Index] : Side.Equip[Index];
  if (ItemIsEmpty(slot)) return;
  const int code = FashionSlot ? 130 + Index : Index;
  ItemClickSound(slot.Def);
  // Worn slots are stored as negative numbers to keep them apart from bag slots, which start at 0.
  // The extra 1 makes slot 0 into -1; fashion slot 4 becomes -135.
  Side.HeldSource = -(code + 1);
  Side.Held = slot;
  EmptyItem(slot);
  Side.Holding = true;
}

void TStateWindow::SlotClick(TDControl* Sender) {
  if (!Side.Actor()) return;
  // Automatic equipping must work whatever page is open, so it passes the page check.
  if (Side.Page != 0 && !Side.AutoEquip) return;
  auto* button = static_cast<TDButton*>(Sender);
  const int tag = Sender->Tag;
  // EquipFromBag fills the hand without setting Holding for ordinary items, so the automatic flag
  // has to count as holding here.
  if (Side.Holding || Side.AutoEquip) {
    WearThrough(button, false);
  } else {
    TakeOff(tag, Side.FashionView == 1);
    if (Side.Hero && tag == kBujuk && Side.Equip[kBujuk].Def.Shape == 9 && Side.Holding && ShowHeroSpleen)
      ShowHeroSpleen(false);
    return;
  }
  if (Side.Hero && tag == kBujuk && Side.Held.Def.Shape == 9 && !Side.Holding && ShowHeroSpleen) ShowHeroSpleen(true);
}

// Takes window-relative coordinates with inclusive bounds. Results 0 and 1 are also slot indexes;
// 2 stands for the pair of slots 4 and 13, and the callers choose between them. The rectangles do
// not overlap, so the order of the tests does not matter.
int32_t TStateWindow::FigureArea(int X, int Y) const {
  if (X >= 72 && X <= 119 && Y >= 115 && Y <= 210) return 1;
  if (X >= 121 && X <= 174 && Y >= 177 && Y <= 287) return 0;
  if (X >= 140 && X <= 158 && Y >= 148 && Y <= 166) return 2;
  return -1;
}

void TStateWindow::FigureClick(int X, int Y) {
  if (!Side.Actor() || Side.Page != 0) return;
  const int area = FigureArea(X - Win->GLeft, Y - Win->GTop);
  if (area < 0) return;
  const bool fashion = Side.FashionView == 1;
  if (Side.Holding) {
    if (Side.HeldSource == -97 || Side.HeldSource == -98) return;
    if (ItemIsEmpty(Side.Held) || !ItemIsEmpty(Side.Waiting.Item)) return;
    const TItemDef& held = Side.Held.Def;
    const int c = EquipSlotOfKind(held.Kind);
    const int src = Side.HeldSource;
    if (src >= 0) {
      if (!fashion && area == 1 && Side.Equip[kWeapon].Def.SoulLevel != 0 && held.Kind == 45 && held.SoulMax != 0) {
        ApplyRequest(character_ident::CS_APPLY_ITEM_TO_EQUIP, Side.Hero ? 2 : 1);
        return;
      }
      const int base = fashion ? 30 : 0;
      // Each area accepts only its own codes. In the fashion view the base is 30, so area 1 takes
      // code 31 and sends 131, while area 2 takes 34 or 43.
      const bool fits = (area == 0 && c == base) || (area == 1 && c == base + 1) ||
                        (area == 2 && (c == base + 4 || c == base + 13));
      if (fits) Wear(fashion ? c + 100 : c, false);
    } else if (fashion && src <= -131 && src >= -145) {
      // Source -135 returns to fashion slot 4. Unlike WearThrough, the figure takes an item back
      // only while the view it came from is shown; otherwise it stays in the hand.
      Side.Fashion[-(src + 131)] = Side.Held;
      ReturnHeld();
    } else if (!fashion && src <= -1 && src >= -15) {
      Side.Equip[-(src + 1)] = Side.Held;
      ReturnHeld();
    }
    return;
  }
  // Slot 13 is taken first when filled, and slot 4 only when 13 is empty.
  const int index = area == 2 ? (ItemIsEmpty(Items()[13]) ? 4 : 13) : area;
  TakeOff(index, fashion);
}

void TStateWindow::ShowItemHint(const TGameItem& Item, bool Slot, int32_t AnchorDy, bool SetHint) {
  // BuildItemHint is passed no item, so both shared copies must be set before it is called.
  MouseItem = Item;
  Side.Hint = Item;
  std::string title, t2, t3, t4, t5;
  bool usable = true;
  BuildItemHint(title, t2, t3, t4, t5, usable, Side.Hero ? 2 : 1);
  if (!title.empty()) {
    // Zero durability decides the colour before usability does, so a worn-out item shows the same
    // red whether or not it can be used.
    uint32_t color = Item.Dura == 0 ? Rgb(255, 21, 21) : usable ? kWhite : kRed;
    int kind = 2;
    // The kind grows with the sockets: three sockets give 5. Slot hints do this only for wearable
    // kinds, figure hints for all.
    if (Item.Def.Sockets != 0 && (!Slot || WearableHintKind(Item.Def.Kind))) kind = 2 + Item.Def.Sockets;
    const int L = Win->ParentToScreenX(Win->GLeft), T = Win->ParentToScreenY(Win->GTop);
    const int half = GameScreenHeight / 2 - (Slot ? 20 : 0);
    const bool left = (Slot ? L : Win->GLeft) >= half;
    const int x = left ? L - 135 : L + 245;
    overlay_.ShowHintText(x, T + AnchorDy, title + t2 + "\\" + t3 + "\\" + t4 + "\\" + t5, color, false, kind);
    if (SetHint) BuildSetHint(overlay_, x, T + AnchorDy, Side.Hint, Side.Hero ? 2 : 1, left);
  }
  // The set hint still reads this copy, so it is emptied only at the end.
  EmptyItem(Side.Hint);
}

void TStateWindow::SlotMouseMove(TDControl* Sender) {
  // The old hint is cleared before any check, so it also vanishes when the new position has
  // nothing to show.
  overlay_.ClearHintText();
  if (Side.Page != 0 || static_cast<TDButton*>(Sender)->Pressed) return;
  const int tag = Sender->Tag;
  if (tag < 0 || tag > 13) return;
  ShowItemHint(Items()[tag], true, 140, true);
}

void TStateWindow::FigureMouseMove(int X, int Y) {
  overlay_.ClearHintText();
  if (Side.Page != 0 || Win->Pressed) return;
  const int area = FigureArea(X - Win->GLeft, Y - Win->GTop);
  if (area < 0) return;
  // The same choice as in FigureClick, so the hint describes the item a click would take.
  const int index = area == 2 ? (ItemIsEmpty(Items()[13]) ? 4 : 13) : area;
  ShowItemHint(Items()[index], false, 140, false);
}

void TStateWindow::WeaponMouseDown(TMouseButton /*Button*/, TShiftState Shift) {
  if (Side.Page != 0 || Side.FashionView != 0) return;
  // The right button held in the event's state.
  if (!(Shift & plat::app::ssRight)) return;
  const TGameItem& weapon = Side.Equip[kWeapon];
  if (weapon.Def.SoulLevel != 0 && weapon.SoulValue != 0 && CharacterRequestsHost)
    CharacterRequestsHost->SendSlotRequest(character_ident::CS_SLOT_MOUSE_DOWN, 0, Side.Owner());
}

void TStateWindow::FigureMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The figure's weapon area shares the weapon slot's handler, so both follow the same conditions.
  if (FigureArea(X - Win->GLeft, Y - Win->GTop) == 1) WeaponMouseDown(Button, Shift);
}

void TStateWindow::BujukMouseDown(TMouseButton Button) {
  if (!Side.Actor() || Side.Page != 0 || Button != plat::app::mbRight) return;
  const TGameItem& amulet = Side.Equip[kBujuk];
  // Here the owner travels in Param with Tag 0; the weapon's request carries it in Tag with Param
  // 0.
  if (amulet.Def.Kind == 2 && amulet.Def.Variant == 21 && amulet.Dura > 0 && CharacterRequestsHost)
    CharacterRequestsHost->SendSlotRequest(character_ident::CS_BUJUK_CLICK, Side.Owner(), 0);
}

void TStateWindow::RingDblClick(TDControl* Sender) {
  if (Side.Page != 0) return;
  // A tag other than the right ring's reads the left ring.
  const TGameItem& ring = Side.Equip[Sender->Tag == kRingR ? kRingR : kRingL];
  if (ring.Def.SkillBonus1Kind != 0 && ring.Dura > 0 && CharacterRequestsHost)
    CharacterRequestsHost->SendSlotRequest(character_ident::CS_RING_DBLCLICK, 0, 0);
}

void TStateWindow::BeastDirectPaint(TDXTexture* Surface) {
  if (Side.Page != 5 || !BeastSlot) return;
  const int x = BeastSlot->ParentToScreenX(BeastSlot->GLeft), y = BeastSlot->ParentToScreenY(BeastSlot->GTop);
  // The slot's own picture is drawn before the item check, so an empty slot still shows its frame.
  DrawPic(Surface, BeastSlot->ImageLibrary, BeastSlot->ImageIndex, x, y);
  const TGameItem& item = Side.Equip[14];
  if (ItemIsEmpty(item)) return;
  if (TDXTexture* p = AsDXTexture(GetStateItemImageOnly(item.Def.Look)))
    DrawImage(Surface, x + (BeastSlot->GWidth - p->Width) / 2, y + (BeastSlot->GHeight - p->Height) / 2,
              p->GetClientRect(), p, true);
}

void TStateWindow::BeastClick() {
  // As in SlotClick, automatic equipping may act while another page is open; a click by hand needs
  // page 5.
  if (!Side.Actor() || (!Side.AutoEquip && Side.Page != 5)) return;
  if (Side.Holding || Side.AutoEquip)
    WearThrough(BeastSlot, true);
  else
    TakeOff(14, false);
}

void TStateWindow::BeastMouseMove() {
  overlay_.ClearHintText();
  if (Side.Page != 5 || !BeastSlot || BeastSlot->Pressed) return;
  ShowItemHint(Side.Equip[14], true, 150, false);
}
