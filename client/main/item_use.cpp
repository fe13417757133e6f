// Using items by hand and the automatic potions of the mouse timer.

#include "client/main/item_use.h"

#include <algorithm>
#include <cstring>

#include "client/engine/debug_out.h"
#include "client/engine/sound_list.h"
#include "client/main/main_window.h"
#include "client/main/message_records.h"
#include "client/main/walk_to.h"
#include "client/state/assistant_options.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/state/short_string.h"
#include "client/world/actor.h"
#include "shared/delphi/rounding.h"
#include "shared/delphi/ticks.h"
#include "shared/message_codec.h"
#include "shared/string_helpers.h"

// Asks the server to use an item from the cursor, the bag or the hero bag, and keeps a copy of it
// in a waiting record. EatItem and HeroEatItem check the kind and the five-second wait, and most
// requests then go out through Send. After a use by the player, EatItem notes a stack for the belt
// slot and lets UnpackBundle(0) look for a bundle of the item just used. AutoUsePotions feeds the
// same two methods with slots it picks itself and falls back on UnpackBundle(1..3).
// UnpackBundle(0) finds nothing until ClientGetRefillTable has filled RefillTable.
TGameItem EatingItem{};
uint32_t EatTick = 0;
TGameItem EatingPotion{};
uint32_t EatingPotionTick = 0;
TGameItem HeroEatingItem{};
uint32_t HeroEatTick = 0;
uint8_t HeldItemBeltSlot = 50;
uint8_t EatStackSlot = 200;
TGameItem EatStackItem{};
std::vector<TRefillEntry> RefillTable;

// The ticks need no reset, because this file reads each of them only while its item is not empty.
// RefillTable is kept.
void ResetItemUse() {
  ZeroItem(EatingItem);
  ZeroItem(EatingPotion);
  ZeroItem(HeroEatingItem);
  ZeroItem(EatStackItem);
  EatStackSlot = 200;
  HeldItemBeltSlot = 50;
}

namespace {

constexpr uint32_t kAnswerWaitMs = 5000;
constexpr int kBundleKind = 31;
constexpr int kBundleShape = 100;
// The count runs over bag slots 0 to 46, belt included. The test is "more than 5 free", so 5 free
// slots refuse a bundle and 6 allow it.
constexpr int kFreeSlotsCounted = 47;
constexpr int kFreeSlotsNeeded = 5;

#pragma pack(push, 1)
struct TRefillRecord {
  int32_t Shape;
  uint8_t NameLength;
  char Name[15];
};
#pragma pack(pop)
// The decoder writes straight into the struct, so its size must match the wire record: 4 + 1 + 15
// = 20 bytes, which holds only with the packing above.
static_assert(sizeof(TRefillRecord) == 20);

bool IsPotionKind(int Kind) { return Kind == 0 || Kind == 1 || Kind == 3; }

bool IsBundle(const TGameItem& Item) {
  return !ItemIsEmpty(Item) && Item.Def.Kind == kBundleKind && Item.Def.Shape >= kBundleShape;
}

int FreeBagSlots() {
  int free = 0;
  for (int i = 0; i < kFreeSlotsCounted; ++i)
    if (ItemIsEmpty(BagItems[i])) ++free;
  return free;
}

// A hero item without a positive MakeIndex sends nothing, though its sound can still play. A use
// by the player also drops a pending NPC click.
void Send(TfrmMain& M, const TGameItem& Item, bool Hero, bool Sound) {
  if (Hero) {
    if (Item.MakeIndex > 0) M.SendHeroEat(Item.MakeIndex, ItemName(Item));
  } else {
    ClearPendingNpcClick();
    M.SendEat(Item.MakeIndex, ItemName(Item));
  }
  if (Sound) ItemUseSound(Item.Def.Kind, Item.Def.Shape);
}

void NoBagSpace(TfrmMain& M) {
  if (M.Services.Overlay) M.Services.Overlay->AddChatLine("包裹空间不够，无法解包！", 0xFFFFFF, 0xFF0000);
}

// Uses the bundle in bag slot Index.
bool UseBundle(TfrmMain& M, int Index) {
  // Copied first, since Send needs the index and name after the slot has been emptied.
  const TGameItem bundle = BagItems[Index];
  EmptyItem(BagItems[Index]);
  Send(M, bundle, false, false);
  return true;
}

}  // namespace

// Index -1 uses the item on the cursor, 0 to kBagSlots - 1 a bag slot, and other values do
// nothing. An item leaves the cursor or its slot before the request goes out, so it cannot be used
// twice while the answer is pending.
void TfrmMain::EatItem(int Index) {
  const uint32_t now = plat::clock::GetTickCount();
  // A potion unanswered for more than 5 s no longer blocks the next one.
  if (!ItemIsEmpty(EatingPotion) && MoreThanElapsed(EatingPotionTick, kAnswerWaitMs)) ZeroItem(EatingPotion);
  int beltSlot = -1;
  if (Index == -1) {
    if (!HoldingItem || (Services.Input && Services.Input->TreasureBoxVisible())) return;
    const TGameItem item = HeldItem;
    HoldingItem = false;
    EatingItem = item;
    if (IsPotionKind(item.Def.Kind)) {
      // Another potion is still waiting, so the held one goes back to the bag and nothing is sent.
      if (!ItemIsEmpty(EatingPotion)) {
        AddBagItem(item, false);
        return;
      }
      EatingPotion = item;
      EatingPotionTick = now;
    }
    EatTick = now;
    if (item.Def.Kind == 48) {
      // The box waits in its window; the hand is empty, so a click on the
      // closed box with nothing held can give it back.
      EmptyItem(HeldItem);
      if (Services.Input) Services.Input->ShowTreasureBox();
      return;
    }
    // This kind asks the player first; any answer but yes returns the item to the bag unsent.
    if (item.Def.Kind == 4 && item.Def.Shape < 100 &&
        RunMessageBox("[" + ItemName(item) + "] 你想要开始训练吗？", mbYes | mbNo) != mrYes) {
      AddBagItem(item, false);
      return;
    }
    Send(*this, EatingItem, false, true);
    if (HeldItemBeltSlot != 50) beltSlot = HeldItemBeltSlot;
  } else if (Index >= 0 && Index < kBagSlots) {
    if (!ItemIsEmpty(EatingItem) && MoreThanElapsed(EatTick, kAnswerWaitMs)) ZeroItem(EatingItem);
    TGameItem& slot = BagItems[Index];
    if (ItemIsEmpty(slot)) return;
    const int kind = slot.Def.Kind;
    if (IsPotionKind(kind) && !ItemIsEmpty(EatingPotion)) return;
    // From a bag slot, kinds above 3 are ignored except 60. Kinds 4 and 48 have their own handling
    // in the cursor branch.
    if (kind > 3 && kind != 60) return;
    // The copy must come before EmptyItem, because slot is a reference into the bag.
    EatingItem = slot;
    if (IsPotionKind(kind)) {
      EatingPotion = slot;
      EatingPotionTick = now;
    }
    EatTick = now;
    EmptyItem(slot);
    Send(*this, EatingItem, false, true);
    if (Index < kBeltSlots) beltSlot = Index;
  } else {
    return;
  }
  // When the item came from the belt, the first item of the same name in the bag grid is noted as
  // its replacement. It stays in its own slot for now.
  if (beltSlot >= 0 && beltSlot < kBeltSlots && !ItemIsEmpty(EatingItem) && EatingItem.Def.Kind < 4) {
    const std::string name = ItemName(EatingItem);
    for (int i = kBeltSlots; i < kBagSlots; ++i) {
      if (ItemIsEmpty(BagItems[i]) || ItemName(BagItems[i]) != name) continue;
      EatStackItem = BagItems[i];
      EatStackSlot = static_cast<uint8_t>(beltSlot);
      break;
    }
  }
  // Runs after the used item has left its place, so that item no longer counts as remaining stock.
  UnpackBundle(0);
}

void TfrmMain::HeroEatItem(int Index) {
  const uint32_t now = plat::clock::GetTickCount();
  // True for up to 5 s after the last hero use. From the cursor this holds back only potion kinds;
  // from the hero bag it holds back every kind.
  const bool waiting = !ItemIsEmpty(HeroEatingItem) && !MoreThanElapsed(HeroEatTick, kAnswerWaitMs);
  if (Index == -1) {
    if (!HeroHoldingItem) return;
    const TGameItem item = HeroHeldItem;
    if (waiting && IsPotionKind(item.Def.Kind)) {
      HeroHoldingItem = false;
      AddHeroBagItem(item);
      return;
    }
    HeroHoldingItem = false;
    HeroEatingItem = item;
    HeroEatTick = now;
    if (item.Def.Kind == 4 && item.Def.Shape < 100 &&
        RunMessageBox("是否开始修炼“" + ItemName(item) + "”？", mbYes | mbNo) != mrYes) {
      AddHeroBagItem(item);
      // Cleared on refusal, or the unsent item would hold up further uses for 5 s.
      ZeroItem(HeroEatingItem);
      return;
    }
    Send(*this, item, true, true);
    return;
  }
  // The clamp keeps a HeroBagSize outside the array from admitting a bad index.
  const int size = std::clamp(HeroBagSize, 0, kBagSlots);
  if (Index < 0 || Index >= size || waiting) return;
  TGameItem& slot = HeroBagItems[Index];
  if (ItemIsEmpty(slot)) return;
  const int kind = slot.Def.Kind;
  if (kind > 3 && kind != 60) return;
  HeroEatingItem = slot;
  HeroEatTick = now;
  // An item of kind 2 and shape 9 stays in its slot while the request is out; the others are taken
  // out at once.
  const bool repairPotion = kind == 2 && slot.Def.Shape == 9;
  if (!repairPotion) EmptyItem(slot);
  Send(*this, HeroEatingItem, true, true);
}

// Returns true only when a bundle was sent for use. Kind 1 to 3 looks for the bundle by its
// Variant; Kind 0 looks for the one that RefillTable names for EatingItem.
bool TfrmMain::UnpackBundle(int Kind) {
  const int free = FreeBagSlots();
  if (Kind >= 1 && Kind <= 3) {
    int candidate = -1;
    for (int i = kBagSlots - 1; i >= 0 && candidate < 0; --i)
      if (!ItemIsEmpty(BagItems[i]) && BagItems[i].Def.Variant == Kind) candidate = i;
    if (candidate < 0) return false;
    const uint16_t shape = BagItems[candidate].Def.Shape;
    // The bundle's Shape is compared with the Variant of each bag item; one match means there is
    // still stock, so nothing is unpacked.
    for (int i = 0; i < kBagSlots; ++i)
      if (!ItemIsEmpty(BagItems[i]) && BagItems[i].Def.Variant == shape) return false;
    if (free > kFreeSlotsNeeded) return IsBundle(BagItems[candidate]) && UseBundle(*this, candidate);
    NoBagSpace(*this);
    return false;
  }
  if (Kind != 0 || ItemIsEmpty(EatingItem)) return false;
  const TItemDef& used = EatingItem.Def;
  if (!((used.Kind == 0 && used.Shape != 3) || (used.Kind == 3 && used.Shape != 4))) return false;
  const std::string name = ItemName(EatingItem);
  // Unpacking waits until the last item of this name is gone from belt and grid.
  for (const TGameItem& item : BagItems)
    if (!ItemIsEmpty(item) && ItemName(item) == name) return false;
  const auto entry = std::find_if(RefillTable.begin(), RefillTable.end(),
                                  [&](const TRefillEntry& e) { return e.Name == name; });
  if (entry == RefillTable.end()) return false;
  const int bundleShape = entry->Shape;
  if (free > kFreeSlotsNeeded) {
    for (int i = kBagSlots - 1; i >= 0; --i)
      if (IsBundle(BagItems[i]) && BagItems[i].Def.Shape == bundleShape) return UseBundle(*this, i);
    return false;
  }
  // With too little room the player is told only if an item of the wanted shape is there to
  // unpack; otherwise it stays silent.
  for (const TGameItem& item : BagItems)
    if (!ItemIsEmpty(item) && item.Def.Shape == bundleShape) {
      NoBagSpace(*this);
      break;
    }
  return false;
}

void ClientGetRefillTable(std::string_view Body) {
  // The old table goes first, so an empty Body leaves it empty.
  RefillTable.clear();
  std::string rest(Body), piece;
  while (!rest.empty()) {
    rest = SplitToken(rest, piece, "/");
    if (piece.empty()) continue;
    TRefillRecord record{};
    DecodeBuffer(piece, &record, sizeof record);
    // A piece too short for 20 decoded bytes is reported and skipped, and the records after it are
    // still read.
    if (piece.size() < EncodedLength(sizeof record)) {
      ReportCutRecord("ClientGetRefillTable");
      continue;
    }
    TRefillEntry entry;
    entry.Shape = record.Shape;
    // NameLength is a byte from the server and can be up to 255, so it is capped at the 15 bytes
    // the record holds.
    entry.Name.assign(record.Name, std::min<size_t>(record.NameLength, sizeof record.Name));
    RefillTable.push_back(std::move(entry));
  }
}

void TfrmMain::ClientGetRefillTable(const std::string& Body) { ::ClientGetRefillTable(Body); }

namespace {

// Last tries of the automatic potions: player HP, MP, specials (shared),
// return scroll; hero HP, MP, specials (shared).
uint32_t PotionTicks[7] = {};

// Interval is in seconds: 2 becomes 2000 ms, and zero or less becomes 0. A true result stamps Tick
// at once, so a missing potion also warns no more than once per interval.
bool Due(const TPotionOption& Option, uint32_t& Tick) {
  if (!Option.On) return false;
  const double ms = Option.Interval * 1000;
  if (!MoreThanElapsed(Tick, ms <= 0 ? 0u : static_cast<uint32_t>(Round(ms)))) return false;
  Tick = plat::clock::GetTickCount();
  return true;
}

// The integer division comes first: Max 250 and Percent 50 give 2 * 50 = 100. A Max under 100
// gives a threshold of 0.
bool Below(int32_t Value, int32_t Max, int32_t Percent) { return Value < (Max / 100) * Percent; }

// The highest slot of Bag (Size slots) that Match accepts, or -1.
template <typename F>
int FindFromTop(const TGameItem* Bag, int Size, F Match) {
  for (int i = Size - 1; i >= 0; --i)
    if (!ItemIsEmpty(Bag[i]) && Match(Bag[i])) return i;
  return -1;
}

}  // namespace

// Without a living player the hero's potions are skipped as well. HP and MP are read once before
// each loop, so the steps of a pass compare the same values.
void TfrmMain::AutoUsePotions() {
  TActor* p = PlayerActor;
  if (!p || p->Dead) return;
  IMainOverlay* overlay = Services.Overlay;
  auto warn = [&](const std::string& Text) {
    if (overlay) overlay->AddChatLine(Text, 0xFF, 0xFFFFFF);
  };
  auto potion = [](int Shape, int Refine) {
    // A Refine of -1 accepts any refine value.
    return [=](const TGameItem& i) {
      return i.Def.Kind == 0 && i.Def.Shape == Shape && (Refine < 0 || i.Def.Refine == Refine);
    };
  };
  struct Step {
    const TPotionOption& Option;
    int TickIndex;
    bool Hp;
    int Shape, Refine, Bundle;
    const char* Missing;
  };
  const int32_t hp = p->Stats.HP, mp = p->Stats.MP, maxHp = p->Stats.MaxHP, maxMp = p->Stats.MaxMP;
  const Step player[] = {
      {PlayerHpPotion, 0, true, 0, 0, 1, "提示:您的[金创药]没了,请及时补充!"},
      {PlayerMpPotion, 1, false, 0, 1, 2, "提示:您的[魔法药]没了,请及时补充!"},
      {PlayerSpecialHp, 2, true, 1, -1, 3, "提示:您的[特殊药品]没了,请及时补充!"},
      {PlayerSpecialMp, 2, false, 1, -1, 3, "提示:您的[特殊药品]没了,请及时补充!"},
  };
  for (const Step& s : player) {
    // The level is tested before Due, so a healthy actor does not use up the interval.
    if (!(s.Hp ? Below(hp, maxHp, s.Option.Percent) : Below(mp, maxMp, s.Option.Percent))) continue;
    if (!Due(s.Option, PotionTicks[s.TickIndex])) continue;
    const int found = FindFromTop(BagItems, kBagSlots, potion(s.Shape, s.Refine));
    if (found >= 0) EatItem(found);
    else if (!UnpackBundle(s.Bundle)) warn(s.Missing);
  }
  // Auto-play is switched off here whether or not a scroll was found.
  if (Below(hp, maxHp, PlayerReturnScroll.Percent) && Due(PlayerReturnScroll, PotionTicks[3])) {
    const int found = FindFromTop(BagItems, kBagSlots, [](const TGameItem& i) { return ItemName(i) == ReturnScrollName; });
    if (found >= 0) EatItem(found);
    else warn("提示:您的[" + ReturnScrollName + "]没了,请及时补充!");
    if (Services.Input) Services.Input->AutoPlaySetActive(false);
  }
  TActor* hero = HeroActor;
  if (!hero) return;
  const int32_t heroHp = hero->Stats.HP, heroMp = hero->Stats.MP;
  const int32_t heroMaxHp = hero->Stats.MaxHP, heroMaxMp = hero->Stats.MaxMP;
  const int heroSize = std::clamp(HeroBagSize, 0, kBagSlots);
  // Bundle is 0 throughout, as the hero loop warns directly instead of unpacking. The two special
  // potions share tick 6, so the first one due makes the other wait.
  const Step heroSteps[] = {
      {HeroHpPotion, 4, true, 0, 0, 0, "提示:(英雄)的[金创药]没了,请及时补充!"},
      {HeroMpPotion, 5, false, 0, 1, 0, "提示:(英雄)的[魔法药]没了,请及时补充!"},
      {HeroSpecialHp, 6, true, 1, -1, 0, "提示:(英雄)的[特殊药品]没了,请及时补充!"},
      {HeroSpecialMp, 6, false, 1, -1, 0, "提示:(英雄)的[特殊药品]没了,请及时补充!"},
  };
  for (const Step& s : heroSteps) {
    if (!(s.Hp ? Below(heroHp, heroMaxHp, s.Option.Percent) : Below(heroMp, heroMaxMp, s.Option.Percent))) continue;
    if (!Due(s.Option, PotionTicks[s.TickIndex])) continue;
    const int found = FindFromTop(HeroBagItems, heroSize, potion(s.Shape, s.Refine));
    if (found >= 0) HeroEatItem(found);
    else warn(s.Missing);
  }
}
