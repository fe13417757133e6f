/*
 * Applies the server's answers about items and skills to the global state of the player and the
 * hero. The binding table routes each message to a handler, and TItemSide lets the same equip,
 * take-off and delete code serve either side. A worn-item change waits in a TWaitingItem until an
 * answer puts the item in a slot, returns it to a bag or discards it; the record is then cleared.
 * Items being used or dropped wait in records of their own. Full lists empty their target first
 * and then fill it item by item.
 */
#include "client/main/item_messages.h"

#include <cstring>
#include <memory>
#include <string>

#include "client/engine/debug_out.h"
#include "client/main/dispatch_host.h"
#include "client/main/item_use.h"
#include "client/main/message_records.h"
#include "client/state/bag_cache.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/state/held_item.h"
#include "client/state/world_values.h"
#include "client/windows/bar_state.h"
#include "client/world/actor.h"
#include "platform/clock/clock.h"
#include "shared/number_helpers.h"
#include "shared/string_helpers.h"

namespace {
namespace item_messages {

using M = TServerMessage;

// Items shown around one actor.
constexpr size_t kMaxShownItems = 64;

// The player's or the hero's item arrays.
struct TItemSide {
  // The members are references, so a side built for one message writes straight into the globals.
  // The array sizes stay in the types, which lets PutAt and EmptyMatching take their bounds from
  // them.
  TGameItem (&Equip)[15];
  TGameItem (&Fashion)[15];
  TGameItem (&Zodiac)[12];
  TGameItem (&Jewelry)[6];
  TWaitingItem& Waiting;
  // Refers to the global pointer itself and can be null, so check it before use.
  TActor*& Actor;
  bool Hero;
};

TItemSide PlayerSide() { return {EquipItems, FashionItems, ZodiacItems, JewelryItems, WaitingItem, PlayerActor, false}; }
TItemSide HeroSide() {
  return {HeroEquipItems, HeroFashionItems, HeroZodiacItems, HeroJewelryItems, HeroWaitingItem, HeroActor, true};
}

// Name and MakeIndex must both match; an empty slot never does, even for an empty name and index
// 0.
bool IsNamed(const TGameItem& a, const std::string& name, int32_t makeIndex) {
  return !ItemIsEmpty(a) && a.MakeIndex == makeIndex && a.Def.Name.Equals(name);
}

// Stores the item at Index when the index lies inside the array; a server
// index outside it stores nothing.
void PutAt(TGameItem* array, int64_t count, int64_t index, const TGameItem& item) {
  if (index >= 0 && index < count) array[index] = item;
}
template <size_t N>
void PutAt(TGameItem (&array)[N], int64_t index, const TGameItem& item) {
  // N comes from the array type, so the bound cannot drift from the real length.
  PutAt(array, static_cast<int64_t>(N), index, item);
}

void ToBag(const TItemSide& side, const TGameItem& item) {
  if (side.Hero) {
    AddHeroBagItem(item);
  } else {
    AddBagItem(item, false);
  }
}

// A settled record keeps no source either: a later move that fills only the
// item part is not read as gold.
void ClearWaiting(TWaitingItem& w) {
  ZeroItem(w.Item);
  w.Source = 0;
}

// A refused take-off: the item goes back into the worn slot its source names,
// whichever refusal answers; into the bag when that slot has been filled meanwhile.
void TakeOffRefused(const TItemSide& side) {
  const TWaitingItem& w = side.Waiting;
  // A source that names no worn slot moves nothing. The record is not cleared here; EquipAnswer
  // does that afterwards.
  TGameItem* slot = WornSlotOfSource(w.Source, side.Hero);
  if (slot == nullptr) return;
  if (ItemIsEmpty(*slot)) {
    *slot = w.Item;
  } else {
    ToBag(side, w.Item);
  }
}

// The feature of an equip answer replaces the actor's.
void TakeFeature(const TItemSide& side, std::string_view body) {
  if (side.Actor == nullptr) return;
  TFeature f{};
  // An answer without a whole feature leaves the look as it is.
  if (!DecodeRecordBodyTwice(body, f)) {
    DebugOut("equip answer without a whole feature: the look is kept");
    return;
  }
  // Reached only with a fully decoded feature, so the actor never gets a partly filled one.
  side.Actor->Feature = f;
  side.Actor->ApplyFeature();
}

// What an answer does with the waiting item. Several message codes can share one kind; the binding
// table pairs each code with a kind and a side.
enum class TEquipAnswer { EquipOk, ExtraOk, Set2Ok, UnequipOk, UnequipFail, BackToBag, Clear };

void EquipAnswer(const TItemSide& side, TEquipAnswer kind, std::string_view body) {
  // These three kinds carry a feature in the body. When the hero is absent they return before the
  // final ClearWaiting, so the hero's waiting record stays filled.
  const bool withFeature = kind == TEquipAnswer::EquipOk || kind == TEquipAnswer::Set2Ok || kind == TEquipAnswer::UnequipOk;
  // The hero's feature rows wait for the hero.
  if (side.Hero && withFeature && side.Actor == nullptr) return;
  // Source tells where the item belongs: 0 to 14 are equip slots, 101 to 112 zodiac, 121 to 126
  // jewelry, and from 130 on fashion.
  const int64_t s = side.Waiting.Source;
  const TGameItem& item = side.Waiting.Item;
  switch (kind) {
    case TEquipAnswer::EquipOk:
      TakeFeature(side, body);
      PutAt(side.Equip, s, item);
      break;
    case TEquipAnswer::ExtraOk:
      // Source 101 goes to zodiac slot 0 and 112 to slot 11; 121 goes to jewelry slot 0 and 126 to
      // slot 5. A source outside both ranges stores nothing.
      if (s >= 101 && s <= 112) PutAt(side.Zodiac, s - 101, item);
      if (s >= 121 && s <= 126) PutAt(side.Jewelry, s - 121, item);
      break;
    case TEquipAnswer::Set2Ok:
      TakeFeature(side, body);
      // 130 goes to slot 0 and 144 to slot 14; 145 would give 15, which PutAt turns away.
      if (s >= 130) PutAt(side.Fashion, s - 130, item);
      break;
    case TEquipAnswer::UnequipOk:
      TakeFeature(side, body);
      // A take-off the server accepts ends in the bag.
      if (WornSlotOfSource(side.Waiting.Source, side.Hero) != nullptr) ToBag(side, item);
      break;
    case TEquipAnswer::UnequipFail: TakeOffRefused(side); break;
    case TEquipAnswer::BackToBag: ToBag(side, item); break;
    case TEquipAnswer::Clear: break;
  }
  // Must come last: item refers to this very record, so clearing it earlier would store an empty
  // item.
  ClearWaiting(side.Waiting);
}

template <TEquipAnswer Kind, bool Hero>
void EquipRow(IDispatchHost&, const M& m) {
  // A table row has room for a handler but not for extra arguments, so kind and side are template
  // parameters and each pair becomes its own function.
  EquipAnswer(Hero ? HeroSide() : PlayerSide(), Kind, m.Body);
}

// Item list bodies: encoded items separated by "/", up to the first empty
// one; items cut short are dropped.
template <class F>
void ForEachItem(std::string_view body, const char* step, F f) {
  std::string rest(body);
  while (!rest.empty()) {
    std::string token;
    rest = SplitAtChar(rest, token, '/');
    // In "A/B//C" the items A and B are read, then the empty token ends the loop and C is not
    // reached.
    if (token.empty()) break;
    TGameItem item{};
    // A failed decode skips just this item; the loop goes on with the next one.
    if (DecodeWholeItem(token, item, step)) f(item);
  }
}

// Name lists: name and MakeIndex pairs, each followed by "/".
template <class F>
void ForEachNamePair(std::string_view body, F f) {
  // Here the whole body is decoded before it is split, while ForEachItem splits first and decodes
  // each token.
  std::string rest = DecodeString(body);
  while (!rest.empty()) {
    std::string name, index;
    rest = SplitAtChar(rest, name, '/');
    rest = SplitAtChar(rest, index, '/');
    // "Sword/17/Ring/" yields Sword with 17; Ring has no index, so the loop ends there.
    if (name.empty() || index.empty()) break;
    f(name, ParseIntDef(index, 0));
  }
}

template <size_t N>
void EmptyMatching(TGameItem (&array)[N], size_t count, const std::string& name, int32_t makeIndex) {
  // The caller's count may be smaller than the array, as with the 13 of 15 equip slots in
  // DeleteItem; the test against N keeps a larger one inside it.
  for (size_t i = 0; i < count && i < N; ++i) {
    if (IsNamed(array[i], name, makeIndex)) ZeroItem(array[i]);
  }
}

void DeleteItem(const TItemSide& side, const std::string& name, int32_t makeIndex, bool allSets) {
  if (side.Hero) {
    DeleteHeroBagItem(name, makeIndex);
  } else {
    DeleteBagItem(name, makeIndex);
  }
  // Bag and worn slots are both searched, so an item is found wherever it lies. Equip slots 0 to
  // 12 take part.
  EmptyMatching(side.Equip, 13, name, makeIndex);
  // A single removal ends here; the list removals pass true and go on to zodiac and jewelry.
  if (!allSets) return;
  EmptyMatching(side.Zodiac, 12, name, makeIndex);
  EmptyMatching(side.Jewelry, 6, name, makeIndex);
}

void AddItem(IDispatchHost& host, const M& m, bool hero) {
  TGameItem item{};
  // An item that does not decode is neither added nor announced.
  if (!DecodeWholeItem(m.Body, item, "ClientGetAddItem")) return;
  if (hero) {
    AddHeroBagItem(item);
    host.WorldMsgs().AddSystemMessage("英雄 " + item.Def.Name.Str() + " 被发现.");
  } else {
    AddBagItem(item, false);
    host.WorldMsgs().AddSystemMessage(item.Def.Name.Str() + " 被发现.");
  }
}

void UpdateItem(const M& m, bool hero) {
  TGameItem item{};
  if (!DecodeWholeItem(m.Body, item, "ClientGetUpdateItem")) return;
  const std::string name = item.Def.Name.Str();
  // The places are tried in order: bag, held item, sell dialog (player only), worn slots. The
  // first of them that has the item ends the search.
  if (hero ? UpdateHeroBagItem(item) : UpdateBagItem(item)) return;
  // A reference, so the assignment below replaces the global held item and not a copy.
  TGameItem& held = hero ? HeroHeldItem : HeldItem;
  if (IsNamed(held, name, item.MakeIndex)) {
    held = item;
    return;
  }
  if (!hero && IsNamed(SellDlgItem, name, item.MakeIndex)) {
    SellDlgItem = item;
    return;
  }
  TGameItem (&equip)[15] = hero ? HeroEquipItems : EquipItems;
  // The loop does not stop at a match; each of the slots 0 to 12 that matches is replaced.
  for (int i = 0; i <= 12; ++i) {
    if (IsNamed(equip[i], name, item.MakeIndex)) equip[i] = item;
  }
}

// Matched by MakeIndex only.
void UpdateItemFor(const M& m) {
  TGameItem item{};
  if (!DecodeWholeItem(m.Body, item, "ClientGetUpdateItemFor")) return;
  // The side comes from the message itself here, while UpdateItem is told it by its table row.
  const bool hero = m.Header.Param == 1;
  // Because the name is not compared, an item whose name changed with the update is still found.
  auto sameId = [&](const TGameItem& a) { return !ItemIsEmpty(a) && a.MakeIndex == item.MakeIndex; };
  if (hero ? UpdateHeroBagItemById(item) : UpdateBagItemById(item)) return;
  TGameItem& held = hero ? HeroHeldItem : HeldItem;
  if (sameId(held)) {
    held = item;
    return;
  }
  if (!hero && sameId(SellDlgItem)) {
    SellDlgItem = item;
    return;
  }
  TGameItem (&equip)[15] = hero ? HeroEquipItems : EquipItems;
  for (int i = 0; i <= 12; ++i) {
    if (sameId(equip[i])) equip[i] = item;
  }
}

void DropRefused(const M& m, bool hero) {
  const std::string name = DecodeString(m.Body);
  TGameItem* pending = FindPendingItem(name, m.Header.Recog);
  // Without a pending entry nothing goes into the bag, so the refusal cannot create an item.
  if (pending == nullptr) return;
  // Copied so that the item no longer depends on the pending entry, which is removed below.
  const TGameItem copy = *pending;
  if (hero) {
    AddHeroBagItem(copy);
  } else {
    AddBagItem(copy, false);
  }
  RemovePendingItem(name, m.Header.Recog);
}

// Durability of one slot: changed only when the slot holds an item.
template <size_t N>
void SetDura(TGameItem (&array)[N], const TMessageHeader& h) {
  // Param is the zero-based slot. For the 6 jewelry slots 5 is the last one accepted, and 6
  // changes nothing.
  if (h.Param >= N || ItemIsEmpty(array[h.Param])) return;
  // Only the low 16 bits of Recog are kept: 65537 would store 1.
  array[h.Param].Dura = static_cast<uint16_t>(h.Recog & 0xFFFF);
  array[h.Param].DuraMax = h.Tag;
}

// The array is a template argument, so each table row gets a plain function bound to its own
// global. The length is part of the array type, hence one template each for 15, 12 and 6 slots.
template <TGameItem (&Array)[15]>
void Dura15(IDispatchHost&, const M& m) {
  SetDura(Array, m.Header);
}
template <TGameItem (&Array)[12]>
void Dura12(IDispatchHost&, const M& m) {
  SetDura(Array, m.Header);
}
template <TGameItem (&Array)[6]>
void Dura6(IDispatchHost&, const M& m) {
  SetDura(Array, m.Header);
}

void ItemState(IDispatchHost&, const M& m) {
  bool matched = false;
  // Runs through all 47 cells without stopping, so each cell with this MakeIndex gets the new
  // value.
  for (int i = 0; i <= 46; ++i) {
    if (!ItemIsEmpty(BagItems[i]) && BagItems[i].MakeIndex == m.Header.Recog) {
      BagItems[i].Def.NeedKind = static_cast<uint8_t>(m.Header.Tag & 0xFF);
      matched = true;
    }
  }
  // The hero's bag is searched only when the player's bag had no match.
  if (matched) return;
  const int32_t n = ClampHeroBagSize(HeroBagSize);
  for (int i = 0; i < n; ++i) {
    if (!ItemIsEmpty(HeroBagItems[i]) && HeroBagItems[i].MakeIndex == m.Header.Recog)
      HeroBagItems[i].Def.NeedKind = static_cast<uint8_t>(m.Header.Tag & 0xFF);
  }
}

void ActorItems(IDispatchHost& host, const M& m) {
  TActor* actor = host.Actors().FindActor(m.Header.Recog);
  if (actor == nullptr) return;
  // Cleared before decoding, so an empty body leaves the actor with no shown items.
  actor->ShownItems.clear();
  ForEachItem(m.Body, "ClientGetActorItems", [&](const TGameItem& item) {
    // This return leaves only the lambda: the remaining items are still decoded but no longer
    // added.
    if (actor->ShownItems.size() >= kMaxShownItems) return;
    TShownItem shown;
    shown.Item = item;
    actor->ShownItems.push_back(shown);
  });
}

void UseItemPrompt(IDispatchHost& host, const M& m) {
  TUsePrompt p{};
  p.Kind = static_cast<uint8_t>(m.Header.Tag & 0xFF);
  p.Shown = 1;
  // Param 30 becomes 30000, the same milliseconds that StartTick counts in.
  p.Duration = static_cast<int32_t>(m.Header.Param) * 1000;
  p.StartTick = plat::clock::GetTickCount();
  // Leaves before the list is touched, so a broken item neither pushes out an older prompt nor
  // opens the window.
  if (!DecodeWholeItem(m.Body, p.Item, "ClientGetUseItemPrompt")) return;
  // Dropping the oldest entry first keeps the list within kMaxUsePrompts after the push.
  if (UsePrompts.size() >= kMaxUsePrompts) UsePrompts.erase(UsePrompts.begin());
  UsePrompts.push_back(p);
  // Owner 1 offers a hero-bag item: an entry of the player's bag with its name
  // and id is not the player's to lose here; the server's bag list settles it.
  if (p.Kind == 1) host.WorldMsgs().SendBagContents();
  host.WorldMsgs().SetWindowVisible(TWorldWindow::DTaskAdd, true);
}

// Moves between bag and hero bag. Gold given to the hero is no item: the
// server's gold values settle it, and its record goes nowhere.
void MoveAnswer(TWaitingItem& record, bool toHeroBag) {
  // Record and destination are separate choices: a refused move to the hero has its item in
  // HeroWaitingItem, yet it returns to the player's bag.
  if (!IsGoldSource(record.Source)) {
    if (toHeroBag) {
      AddHeroBagItem(record.Item);
    } else {
      AddBagItem(record.Item, false);
    }
  }
  ClearWaiting(record);
  // Both flags are set for gold too, since that move is settled as well.
  BagMoveReady = 1;
  ItemOpReady = true;
}

void PendingSettle(IDispatchHost&, const M& m) {
  // Param only selects the bag that receives the item and is arranged; the item comes from the
  // player's WaitingItem in both cases.
  const bool hero = m.Header.Param != 0;
  // Recog 0 discards the item. A positive value returns it with that durability, so 500 sets Dura
  // to 500, and a negative one returns it unchanged.
  if (m.Header.Recog != 0) {
    if (m.Header.Recog > 0) WaitingItem.Item.Dura = static_cast<uint16_t>(m.Header.Recog & 0xFFFF);
    if (hero) {
      AddHeroBagItem(WaitingItem.Item);
    } else {
      AddBagItem(WaitingItem.Item, false);
    }
  }
  ClearWaiting(WaitingItem);
  if (hero) {
    ArrangeHeroBag();
  } else {
    ArrangeBag();
  }
  BagMoveReady = 1;
  ItemOpReady = true;
}

// Answers to using an item: the kept copy goes back into the bag or is
// dropped; an accepted use from the belt refills the belt slot. The refill
// belongs to that use alone: any other answer drops it, so that a later use
// never writes an old copy over the belt.
void DropRefill() {
  ZeroItem(EatStackItem);
  // 200 means no slot: it lies past the bag cells 0 to 46, so the belt test in UseAccepted fails.
  EatStackSlot = 200;
}

void UseBack(IDispatchHost&, const M&) {
  // The copy must reach the bag before the next line empties it.
  AddBagItem(EatingPotion, true);
  ZeroItem(EatingPotion);
  DropRefill();
}

void UseAccepted(IDispatchHost&, const M&) {
  // The item is used up, so both kept copies are dropped and neither returns to the bag.
  ZeroItem(EatingItem);
  ZeroItem(EatingPotion);
  // The stack as the grid holds it now moves to the belt; a belt slot that an
  // arriving item filled meanwhile keeps it, and a stack gone meanwhile moves
  // nowhere.
  const int at = FindBagItem(EatStackItem);
  // The slot test comes first because it guards the index into BagItems. A stack found at a place
  // below kBeltSlots is already on the belt and stays there.
  if (EatStackSlot < kBeltSlots && at >= kBeltSlots && ItemIsEmpty(BagItems[EatStackSlot])) {
    BagItems[EatStackSlot] = BagItems[at];
    // Without this the stack would lie both on the belt and in its old cell.
    ZeroItem(BagItems[at]);
  }
  DropRefill();
}

void UseRefused(IDispatchHost&, const M& m) {
  // Param 1 returns the potion copy, another value the item copy; the one not chosen keeps its
  // content.
  TGameItem& kept = m.Header.Param == 1 ? EatingPotion : EatingItem;
  AddBagItem(kept, false);
  ZeroItem(kept);
  DropRefill();
}

// Skills: the class text "内功" selects the inner-force list.
void AddSkill(const TSkillEntry& entry, bool hero) {
  // Side and class text together choose one of four lists. An entry with another class text goes
  // to the ordinary skill list.
  const bool inner = entry.ClassText.Equals("内功");
  TSkillList& list = hero ? (inner ? HeroInnerForceMagics : HeroMagicList) : (inner ? InnerForceMagics : MagicList);
  // The list owns its own heap copy, so the caller's entry may go out of scope.
  list.push_back(std::make_unique<TSkillEntry>(entry));
}

void SkillAdded(const M& m, bool hero) {
  if (m.Body.empty()) return;
  TSkillEntry entry{};
  if (DecodeWholeSkill(m.Body, entry, "ClientGetAddMagic")) AddSkill(entry, hero);
}

// Replaces both skill lists of one side: they are emptied first, then AddSkill sorts each entry
// into its list. An empty body therefore leaves both empty, which can happen for the hero; the
// player's table row lets no empty body through.
void SkillList(const M& m, bool hero) {
  (hero ? HeroMagicList : MagicList).clear();
  (hero ? HeroInnerForceMagics : InnerForceMagics).clear();
  std::string rest(m.Body);
  while (!rest.empty()) {
    std::string token;
    rest = SplitAtChar(rest, token, '/');
    if (token.empty()) break;
    TSkillEntry entry{};
    if (DecodeWholeSkill(token, entry, "ClientGetMyMagics")) AddSkill(entry, hero);
  }
}

// The last entry with the magic id, in the skill list, else in the inner-force list.
TSkillList::iterator LastSkill(TSkillList& list, int32_t magicId) {
  // Searches from the back, stepping before reading because end() holds no entry. With ids 5, 7, 5
  // a search for 5 returns the third.
  for (auto it = list.end(); it != list.begin();) {
    --it;
    if ((*it)->MagicId == magicId) return it;
  }
  return list.end();
}

// Passes f the list along with the iterator, since erasing needs the list that owns the entry.
// When neither list has the id, f is not called.
template <class F>
void WithLastSkill(int32_t magicId, bool hero, F f) {
  TSkillList& main = hero ? HeroMagicList : MagicList;
  TSkillList& inner = hero ? HeroInnerForceMagics : InnerForceMagics;
  auto it = LastSkill(main, magicId);
  // The result must be compared with the end of the list that was searched; iterators of two lists
  // do not compare.
  if (it != main.end()) {
    f(main, it);
    return;
  }
  it = LastSkill(inner, magicId);
  if (it != inner.end()) f(inner, it);
}

void SkillRemoved(const M& m, bool hero) {
  // Erasing also frees the entry, because the list holds it by unique_ptr. An earlier entry with
  // the same id stays.
  WithLastSkill(m.Header.Recog, hero, [](TSkillList& list, TSkillList::iterator it) { list.erase(it); });
}

void SkillTraining(const M& m, bool hero) {
  // Tag is the low half and Series the high half: Tag 1 with Series 2 gives 2 * 65536 + 1 =
  // 131073.
  const auto points = static_cast<int32_t>(static_cast<uint32_t>(m.Header.Tag) | static_cast<uint32_t>(m.Header.Series) << 16);
  WithLastSkill(m.Header.Recog, hero, [&](TSkillList&, TSkillList::iterator it) {
    (*it)->Level = static_cast<uint8_t>(m.Header.Param & 0xFF);
    (*it)->TrainPoints = points;
  });
}

using E = TEquipAnswer;
constexpr auto G = TDispatchPhase::Game;

// The one place where message codes meet handlers. The lambdas capture nothing and work on
// globals, so a row keeps no state between messages.
constexpr THandlerBinding kBindings[] = {
    // Equip answers.
    {SC_EQUIP_OK, G, EquipRow<E::EquipOk, false>},
    {SC_HERO_EQUIP_OK, G, EquipRow<E::EquipOk, true>},
    {SC_EQUIP_EXTRA_OK, G, EquipRow<E::ExtraOk, false>},
    {SC_HERO_EQUIP_EXTRA_OK, G, EquipRow<E::ExtraOk, true>},
    {SC_EQUIP_SET2_OK, G, EquipRow<E::Set2Ok, false>},
    {SC_HERO_EQUIP_SET2_OK, G, EquipRow<E::Set2Ok, true>},
    {SC_UNEQUIP_OK, G, EquipRow<E::UnequipOk, false>},
    {SC_HERO_UNEQUIP_OK, G, EquipRow<E::UnequipOk, true>},
    // Every take-off refusal puts the item back by its source.
    {SC_UNEQUIP_FAIL, G, EquipRow<E::UnequipFail, false>},
    {SC_HERO_UNEQUIP_FAIL, G, EquipRow<E::UnequipFail, true>},
    {SC_UNEQUIP_FAIL_EXTRA, G, EquipRow<E::UnequipFail, false>},
    {SC_HERO_UNEQUIP_FAIL_EXTRA, G, EquipRow<E::UnequipFail, true>},
    {SC_UNEQUIP_FAIL_JEWEL, G, EquipRow<E::UnequipFail, false>},
    {SC_HERO_UNEQUIP_FAIL_JEWEL, G, EquipRow<E::UnequipFail, true>},
    {SC_UNEQUIP_FAIL_SET2, G, EquipRow<E::UnequipFail, false>},
    {SC_HERO_UNEQUIP_FAIL_SET2, G, EquipRow<E::UnequipFail, true>},
    {SC_EQUIP_FAIL, G, EquipRow<E::BackToBag, false>},
    {SC_UNEQUIP_TO_BAG, G, EquipRow<E::BackToBag, false>},
    {SC_HERO_EQUIP_FAIL, G, EquipRow<E::BackToBag, true>},
    {SC_PENDING_CLEAR, G, EquipRow<E::Clear, false>},
    {SC_PENDING_CLEAR2, G, EquipRow<E::Clear, false>},
    {SC_HERO_PENDING_CLEAR, G, EquipRow<E::Clear, true>},
    {SC_PENDING_BACK, G, EquipRow<E::BackToBag, false>},
    {SC_PENDING_BACK2, G, EquipRow<E::BackToBag, false>},
    // Moves between bag and hero bag.
    {SC_HERO_TO_BAG_OK, G, [](IDispatchHost&, const M&) { MoveAnswer(WaitingItem, false); }},
    {SC_BAG_TO_HERO_OK, G, [](IDispatchHost&, const M&) { MoveAnswer(HeroWaitingItem, true); }},
    {SC_BAG_TO_HERO_OK2, G, [](IDispatchHost&, const M&) { MoveAnswer(HeroWaitingItem, true); }},
    {SC_BAG_TO_HERO_FAIL, G, [](IDispatchHost&, const M&) { MoveAnswer(HeroWaitingItem, false); }},
    {SC_PENDING_SETTLE, G, PendingSettle},
    // Held items and drops.
    {SC_HAND_CLEAR, G,
     [](IDispatchHost&, const M&) {
       HoldingItem = false;
       ZeroItem(HeldItem);
       // The waiting record goes too, so a later answer finds no item there to put back.
       ClearWaiting(WaitingItem);
     }},
    {SC_HERO_HAND_CLEAR, G,
     [](IDispatchHost&, const M&) {
       HeroHoldingItem = false;
       ZeroItem(HeroHeldItem);
     }},
    {SC_HERO_HAND_BACK, G,
     [](IDispatchHost&, const M&) {
       AddHeroBagItem(HeroHeldItem);
       HeroHoldingItem = false;
       ZeroItem(HeroHeldItem);
     }},
    {SC_PENDING_USE_BACK, G, UseBack},
    {SC_USE_ACCEPTED, G, UseAccepted},
    {SC_USE_REFUSED, G, UseRefused},
    {SC_HERO_BAG_ARRANGED, G,
     [](IDispatchHost&, const M&) {
       // Discards the item the hero was using, whereas SC_HERO_MOVING_TO_HERO_BAG below returns it
       // to the bag.
       ZeroItem(HeroEatingItem);
       ArrangeHeroBag();
     }},
    {SC_HERO_MOVING_TO_HERO_BAG, G,
     [](IDispatchHost&, const M&) {
       AddHeroBagItem(HeroEatingItem);
       ZeroItem(HeroEatingItem);
     }},
    {SC_DROP_ACCEPTED, G, [](IDispatchHost&, const M& m) { RemovePendingItem(DecodeString(m.Body), m.Header.Recog); }},
    {SC_HERO_DROP_ACCEPTED, G,
     [](IDispatchHost&, const M& m) { RemovePendingItem(DecodeString(m.Body), m.Header.Recog); }},
    {SC_DROP_REFUSED, G, [](IDispatchHost&, const M& m) { DropRefused(m, false); }},
    {SC_HERO_DROP_REFUSED, G, [](IDispatchHost&, const M& m) { DropRefused(m, true); }},
    // Lists and single items.
    {SC_ITEM_ADDED, G, [](IDispatchHost& h, const M& m) { AddItem(h, m, false); }},
    {SC_HERO_ITEM_ADDED, G, [](IDispatchHost& h, const M& m) { AddItem(h, m, true); }},
    {SC_USE_ITEM_PROMPT, G, UseItemPrompt},
    {SC_BAG_CONTENTS, G,
     [](IDispatchHost& h, const M& m) {
       // The held item is put back before the bag is rebuilt, so that it does not stay in hand
       // beside the new list.
       if (HoldingItem) ReturnHeldItem();
       ClientGetBagItems(h, m.Body, m.Header.Tag);
     }},
    {SC_HERO_BAG_CONTENTS, G,
     [](IDispatchHost&, const M& m) {
       if (HeroHoldingItem) ReturnHeroHeldItem();
       ClientGetHeroBagItems(m.Body);
     }},
    {SC_ITEM_REMOVED, G,
     [](IDispatchHost&, const M& m) {
       TGameItem item{};
       // The decoded item serves only to name the one to delete, by name and MakeIndex.
       if (DecodeWholeItem(m.Body, item, "ClientGetDelItem")) DeleteItem(PlayerSide(), item.Def.Name.Str(), item.MakeIndex, false);
     }},
    {SC_HERO_ITEM_REMOVED, G,
     [](IDispatchHost&, const M& m) {
       TGameItem item{};
       if (DecodeWholeItem(m.Body, item, "ClientGetHeroDelItem")) DeleteItem(HeroSide(), item.Def.Name.Str(), item.MakeIndex, false);
     }},
    {SC_ITEMS_REMOVED, G,
     [](IDispatchHost&, const M& m) {
       ForEachNamePair(m.Body, [](const std::string& n, int32_t i) { DeleteItem(PlayerSide(), n, i, true); });
     }},
    {SC_HERO_ITEMS_REMOVED, G,
     [](IDispatchHost&, const M& m) {
       ForEachNamePair(m.Body, [](const std::string& n, int32_t i) { DeleteItem(HeroSide(), n, i, true); });
     }},
    {SC_ITEM_UPDATED, G, [](IDispatchHost&, const M& m) { UpdateItem(m, false); }},
    {SC_HERO_ITEM_UPDATED, G, [](IDispatchHost&, const M& m) { UpdateItem(m, true); }},
    {SC_ITEM_UPDATED_FOR, G, [](IDispatchHost&, const M& m) { UpdateItemFor(m); }},
    {SC_EQUIPMENT_LIST, G, [](IDispatchHost&, const M& m) { ClientGetEquipments(m.Header, m.Body, false); }},
    {SC_HERO_EQUIPMENT_LIST, G, [](IDispatchHost&, const M& m) { ClientGetEquipments(m.Header, m.Body, true); }},
    {SC_ITEM_STATE, G, ItemState},
    {SC_ACTOR_ITEMS, G, ActorItems},
    // Durability.
    {SC_EQUIP_DURABILITY, G, Dura15<EquipItems>},
    {SC_SET2_DURABILITY, G, Dura15<FashionItems>},
    {SC_ZODIAC_DURABILITY, G, Dura12<ZodiacItems>},
    {SC_JEWELRY_DURABILITY, G, Dura6<JewelryItems>},
    {SC_HERO_EQUIP_DURABILITY, G, Dura15<HeroEquipItems>},
    {SC_HERO_SET2_DURABILITY, G, Dura15<HeroFashionItems>},
    {SC_HERO_ZODIAC_DURABILITY, G, Dura12<HeroZodiacItems>},
    {SC_HERO_JEWELRY_DURABILITY, G, Dura6<HeroJewelryItems>},
    // Skills.
    {SC_SKILL_ADDED, G, [](IDispatchHost&, const M& m) { SkillAdded(m, false); }},
    {SC_HERO_SKILL_ADDED, G, [](IDispatchHost&, const M& m) { SkillAdded(m, true); }},
    {SC_SKILL_LIST, G,
     [](IDispatchHost&, const M& m) {
       // An empty body must stop here, as SkillList would clear the player's skills.
       if (!m.Body.empty()) SkillList(m, false);
     }},
    {SC_HERO_SKILL_LIST, G, [](IDispatchHost&, const M& m) { SkillList(m, true); }},
    {SC_SKILL_REMOVED, G, [](IDispatchHost&, const M& m) { SkillRemoved(m, false); }},
    {SC_HERO_SKILL_REMOVED, G, [](IDispatchHost&, const M& m) { SkillRemoved(m, true); }},
    {SC_SKILL_TRAINING, G, [](IDispatchHost&, const M& m) { SkillTraining(m, false); }},
    {SC_HERO_SKILL_TRAINING, G, [](IDispatchHost&, const M& m) { SkillTraining(m, true); }},
};

}  // namespace item_messages
}  // namespace

void ClientGetBagItems(IDispatchHost& host, std::string_view Body, int32_t Tag) {
  // Tag 1 adds the items to what the bag already holds; another value replaces the contents.
  if (Tag != 1) ClearBag();
  item_messages::ForEachItem(Body, "ClientGetBagItems", [](const TGameItem& item) { AddBagItem(item, false); });
  // Runs after the items are in, as it works on the filled bag for this server and character.
  ApplyBagCache(ServerName, host.WorldMsgs().CharName());
}

void ClientGetHeroBagItems(std::string_view Body) {
  // There is no adding variant for the hero: each message replaces the whole bag, and an empty
  // body leaves it empty.
  for (TGameItem& item : HeroBagItems) ZeroItem(item);
  item_messages::ForEachItem(Body, "ClientGetHeroBagItems", [](const TGameItem& item) { AddHeroBagItem(item); });
  ArrangeHeroBag();
  // Set last, so the flag is raised only once the bag is filled and arranged.
  HeroBagReceived = true;
}

void ClientGetEquipments(const TMessageHeader& Msg, std::string_view Body, bool Hero) {
  const item_messages::TItemSide side = Hero ? item_messages::HeroSide() : item_messages::PlayerSide();
  TGameItem* array = nullptr;
  // All size cells are emptied, first to last are the slot numbers accepted from the server, and
  // shift turns such a number into an array index.
  int size = 0, first = 0, last = -1, shift = 0;
  switch (Msg.Param) {
    case 0: array = side.Equip, size = 15, first = 0, last = 14; break;
    case 1: array = side.Fashion, size = 15, first = 0, last = 13; break;
    // Zodiac and jewelry slots count from 1: zodiac slot 1 goes to index 0 and 12 to index 11,
    // while slot 0 is skipped.
    case 2: array = side.Zodiac, size = 12, first = 1, last = 12, shift = 1; break;
    case 3: array = side.Jewelry, size = 6, first = 1, last = 6, shift = 1; break;
    // An unknown set returns before anything is emptied.
    default: return;
  }
  // The message describes the whole set, so slots it does not mention end up empty.
  for (int i = 0; i < size; ++i) ZeroItem(array[i]);
  std::string rest(Body);
  while (!rest.empty()) {
    std::string slotText, itemText;
    rest = SplitAtChar(rest, slotText, '/');
    rest = SplitAtChar(rest, itemText, '/');
    if (slotText.empty() || itemText.empty()) break;
    const int32_t slot = ParseIntDef(slotText, -1);
    // A slot text that is no number becomes -1, below each set's first slot, so the pair is
    // skipped and the loop goes on.
    if (slot < first || slot > last) continue;
    TGameItem item{};
    // An item that does not decode leaves its slot empty from the clearing above.
    if (DecodeWholeItem(itemText, item, Hero ? "ClientGetHeroEquipments" : "ClientGetEquipments")) array[slot - shift] = item;
  }
}

// The span points at a static table, so it stays valid for the whole run.
std::span<const THandlerBinding> ItemMessageBindings() { return item_messages::kBindings; }
