// Every request of the bags and the equipment that keeps an item aside while
// the server decides, through the real main window against a gate that
// answers each with every acceptance and every refusal it may send: after the
// answer the item is shown exactly once, where the answer put it, and gold is
// never shown as an item.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "client/main/client_idents.h"
#include "client/main/main_services_bag.h"
#include "client/main/main_services_dialogs.h"
#include "client/main/server_idents.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/state/held_item.h"
#include "client/windows/bar_state.h"
#include "client/windows/character/bag_family.h"
#include "client/windows/character/bag_state.h"
#include "client/windows/character/character_family.h"
#include "client/windows/character/character_state.h"
#include "client/windows/frm_dlg.h"
#include "client/world/actor.h"
#include "tests/client/main/main_fixture.h"
#include "tests/support/gate_server.h"

using namespace main_test;
using namespace test_support;

namespace {

constexpr int32_t kId = 7300;

// The gate keeps every request of the table unanswered: each case pushes
// the answer it tries.
GateScript SilentScript() {
  GateScript s = DefaultGateScript();
  for (uint16_t ident : {CS_EQUIP, CS_UNEQUIP, CS_HERO_EQUIP, CS_HERO_UNEQUIP, CS_BAG_TO_HERO_BAG, CS_HERO_BAG_TO_BAG,
                         CS_DROP_ITEM, CS_HERO_DROP_ITEM})
    s.Prepend(When(Gate::Game, ident, {}));
  return s;
}

TGameItem Item(uint8_t Kind, uint16_t Variant = 0) {
  TGameItem item{};
  item.Def.Name.Assign("物品");
  item.Def.Kind = Kind;
  item.Def.Variant = Variant;
  item.Def.Look = 1;
  item.MakeIndex = kId;
  item.Dura = item.DuraMax = 1;
  return item;
}

// Where an item can be shown: every slot of the player and the hero that a
// window draws, and the cursor.
struct TShown {
  std::vector<std::string> places;  // "array:index" of each slot holding the item
  bool gold = false;                // a slot or a waiting record shows gold as an item
};

void Scan(TShown& out, const char* name, const TGameItem* a, int n, int32_t id) {
  for (int i = 0; i < n; ++i) {
    if (ItemIsEmpty(a[i])) continue;
    if (a[i].MakeIndex == id) out.places.push_back(std::string(name) + ":" + std::to_string(i));
    if (ItemName(a[i]) == GoldName) out.gold = true;
  }
}

TShown Shown(int32_t id) {
  TShown out;
  Scan(out, "bag", BagItems, kBagGridLast + 1, id);  // the overflow slots are never drawn
  Scan(out, "equip", EquipItems, 15, id);
  Scan(out, "fashion", FashionItems, 15, id);
  Scan(out, "zodiac", ZodiacItems, 12, id);
  Scan(out, "jewelry", JewelryItems, 6, id);
  Scan(out, "herobag", HeroBagItems, HeroBagShownSlots(), id);
  Scan(out, "heroequip", HeroEquipItems, 15, id);
  Scan(out, "herofashion", HeroFashionItems, 15, id);
  Scan(out, "herozodiac", HeroZodiacItems, 12, id);
  Scan(out, "herojewelry", HeroJewelryItems, 6, id);
  if (HoldingItem) Scan(out, "held", &HeldItem, 1, id);
  if (HeroHoldingItem) Scan(out, "heroheld", &HeroHeldItem, 1, id);
  return out;
}

// The array slot a slot code of an equip request names.
std::string PlaceOfCode(int32_t code, bool hero) {
  const std::string h = hero ? "hero" : "";
  if (code >= 0 && code <= 14) return h + "equip:" + std::to_string(code);
  if (code >= 101 && code <= 112) return h + "zodiac:" + std::to_string(code - 101);
  if (code >= 121 && code <= 126) return h + "jewelry:" + std::to_string(code - 121);
  if (code >= 130 && code <= 144) return h + "fashion:" + std::to_string(code - 130);
  return "?";
}

// The worn slot a take-off source code names.
std::string PlaceOfSource(int32_t source, bool hero) {
  const std::string h = hero ? "hero" : "";
  if (source >= -15) return h + "equip:" + std::to_string(-source - 1);
  if (source >= -112) return h + "zodiac:" + std::to_string(-source - 101);
  if (source >= -126) return h + "jewelry:" + std::to_string(-source - 121);
  return h + "fashion:" + std::to_string(-source - 131);
}

// One answer the server may give a request, and where the item is afterwards.
struct TAnswer {
  std::vector<ServerMessage> messages;
  std::string place;  // "array:index", "bag" or "herobag" for any slot there, "" for nowhere
};

// One request: Send puts the item where the request starts from and makes
// the window send it.
struct TRequest {
  std::string name;
  uint16_t ident;
  std::function<void()> send;
  std::vector<TAnswer> answers;
  int32_t id = kId;
};

class HeldItemsGateTest : public GateWindowTest {
 protected:
  HeldItemsGateTest() : GateWindowTest(SilentScript()) {}
  ~HeldItemsGateTest() override {
    FreeDialogForms();
    PlayerActor = nullptr;
    HeroActor = nullptr;
    ResetCharacterState();
    ResetBarState();
  }

  void Start() {
    WriteServerSettings(gate.port(Gate::Game));
    TfrmMain& m = MakeWithServices();
    CreateDialogForms();
    ASSERT_NE(BagFamily, nullptr);
    ASSERT_NE(CharacterFamily(), nullptr);
    m.FormShow();
    ASSERT_TRUE(Pump([&] { return m.SocketConnected; }));
    PlayerActor = &player;
    HeroActor = &hero;
    player.Gold = 5000;
  }

  // Every item array, the cursors and the waiting records empty; the bag's
  // guards open.
  void Clear() {
    for (TGameItem* a : {BagItems, HeroBagItems}) std::fill(a, a + kBagSlots, TGameItem{});
    for (TGameItem* a : {EquipItems, FashionItems, HeroEquipItems, HeroFashionItems}) std::fill(a, a + 15, TGameItem{});
    for (TGameItem* a : {ZodiacItems, HeroZodiacItems}) std::fill(a, a + 12, TGameItem{});
    for (TGameItem* a : {JewelryItems, HeroJewelryItems}) std::fill(a, a + 6, TGameItem{});
    WaitingItem = HeroWaitingItem = TWaitingItem{};
    HoldingItem = HeroHoldingItem = false;
    HeldItem = HeroHeldItem = TGameItem{};
    HeldItemSource = HeroHeldItemSource = 0;
    ClearPendingItems();
    ResetBagState();
    HeroBagSize = 20;
    clock.Advance(10000);
  }

  TItemBag& bag() { return BagFamily->ItemBag; }
  THeroItemBag& heroBag() { return BagFamily->HeroItemBag; }
  void BagClick(int s) { bag().DItemGridGridSelect(&bag().DItemGrid, (s - 6) % 8, (s - 6) / 8, 0); }
  void HeroClick(int s) { heroBag().DHeroItemGridGridSelect(&heroBag().DHeroItemGrid, s % 5, s / 5, 0); }
  void Hold(bool Hero, int32_t Source, const TGameItem& It) {
    (Hero ? HeroHoldingItem : HoldingItem) = true;
    (Hero ? HeroHeldItemSource : HeldItemSource) = Source;
    (Hero ? HeroHeldItem : HeldItem) = It;
  }
  void ClickGround() {
    bag().DItemBag.SetVisible(false);
    FrmDlg->FindControl("DLOGO")->SetVisible(false);
    FrmDlg->DBackground.Background = true;
    FrmDlg->DBackground.MouseDown(plat::app::mbLeft, plat::app::ssLeft, 400, 300);
    FrmDlg->DBackground.MouseUp(plat::app::mbLeft, 0, 400, 300);
  }

  int Count(uint16_t ident) {
    int n = 0;
    for (const auto& m : gate.Messages()) n += m.gate == Gate::Game && m.header.Ident == ident;
    return n;
  }
  bool Settled() {
    return ItemIsEmpty(WaitingItem.Item) && ItemIsEmpty(HeroWaitingItem.Item) && PendingItems.empty();
  }

  // Sends the request once per answer, answers it and checks what is shown.
  void Run(const TRequest& r) {
    for (const TAnswer& a : r.answers) {
      SCOPED_TRACE(r.name + " answered " + std::to_string(a.messages.front().header.Ident));
      Clear();
      r.send();
      ASSERT_FALSE(Settled()) << "no request";
      ++sent[r.ident];
      EXPECT_TRUE(Shown(r.id).places.empty()) << "shown while the server decides";
      ASSERT_TRUE(gate.Push(Gate::Game, a.messages));
      ASSERT_TRUE(Pump([&] { return Settled(); }));
      const TShown shown = Shown(r.id);
      EXPECT_FALSE(shown.gold);
      if (a.place.empty()) {
        EXPECT_TRUE(shown.places.empty()) << shown.places.front();
        continue;
      }
      ASSERT_EQ(shown.places.size(), 1u);
      const std::string& at = shown.places.front();
      EXPECT_EQ(a.place.find(':') == std::string::npos ? at.substr(0, at.find(':')) : at, a.place);
    }
  }

  // Every request the table made reached the gate.
  void ExpectSent() {
    for (const auto& [ident, n] : sent) EXPECT_TRUE(Pump([&] { return Count(ident) >= n; })) << ident;
  }

  TActor player, hero;
  std::map<uint16_t, int> sent;  // requests made, by ident
};

std::vector<TAnswer> Each(std::initializer_list<uint16_t> idents, const std::string& place) {
  std::vector<TAnswer> out;
  for (uint16_t i : idents) out.push_back({{HeaderMsg(i)}, place});
  return out;
}
std::vector<TAnswer> operator+(std::vector<TAnswer> a, const std::vector<TAnswer>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Every worn slot, the player's and the hero's, taken off onto its bag's grid.
TEST_F(HeldItemsGateTest, TakeOffsEndInTheBagOrBackInTheirSlot) {
  ASSERT_NO_FATAL_FAILURE(Start());
  for (bool heroSide : {false, true}) {
    for (int32_t source = -1; source >= -255; --source) {
      if (WornSlotOfSource(source, heroSide) == nullptr) continue;
      const std::string home = PlaceOfSource(source, heroSide);
      auto send = [&, heroSide, source] {
        Hold(heroSide, source, Item(5));
        heroSide ? HeroClick(3) : BagClick(20);
      };
      Clear();
      send();
      if (Settled()) {
        // Put down on the grid without the server: in the bag at once.
        EXPECT_EQ(Shown(kId).places, std::vector<std::string>{heroSide ? "herobag:3" : "bag:20"}) << source;
        continue;
      }
      TRequest r{(heroSide ? "hero take-off " : "take-off ") + std::to_string(source),
                 heroSide ? CS_HERO_UNEQUIP : CS_UNEQUIP,
                 send, {}};
      if (heroSide) {
        r.answers = Each({SC_HERO_EQUIP_FAIL, SC_HERO_UNEQUIP_OK}, "herobag") +
                    Each({SC_HERO_UNEQUIP_FAIL, SC_HERO_UNEQUIP_FAIL_EXTRA, SC_HERO_UNEQUIP_FAIL_JEWEL,
                          SC_HERO_UNEQUIP_FAIL_SET2},
                         home);
      } else {
        r.answers = Each({SC_UNEQUIP_TO_BAG, SC_UNEQUIP_OK}, "bag") +
                    Each({SC_UNEQUIP_FAIL, SC_UNEQUIP_FAIL_EXTRA, SC_UNEQUIP_FAIL_JEWEL, SC_UNEQUIP_FAIL_SET2}, home);
      }
      Run(r);
    }
  }
  ExpectSent();
}

// Every item a bag holds, worn through the automatic equipping (which picks
// the slot button of its kind) or dropped on a jewelry slot.
TEST_F(HeldItemsGateTest, EquipsEndInTheirSlotOrBackInTheBag) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TCharacterFamily& f = *CharacterFamily();
  struct TWear {
    std::string name;
    bool hero;
    std::function<void()> send;
  };
  std::vector<TWear> wears;
  for (bool heroSide : {false, true}) {
    for (int kind = 0; kind < 256; ++kind) {
      // The zodiac kind picks its slot by the variant, the amulet needs 21.
      const std::vector<uint16_t> variants =
          kind == 61 ? std::vector<uint16_t>{0, 5, 11, 12} : std::vector<uint16_t>{kind == 2 ? uint16_t{21} : uint16_t{0}};
      for (uint16_t variant : variants) {
        const int slot = heroSide ? 3 : 10;
        wears.push_back({"kind " + std::to_string(kind) + "/" + std::to_string(variant), heroSide,
                         [&f, heroSide, kind, variant, slot] {
                           (heroSide ? HeroBagItems : BagItems)[slot] = Item(static_cast<uint8_t>(kind), variant);
                           f.EquipFromBag(heroSide ? 2 : 1, slot);
                         }});
      }
    }
    for (int tag = 1; tag <= 6; ++tag)
      wears.push_back({"jewelry slot " + std::to_string(tag), heroSide, [this, &f, heroSide, tag] {
                         Hold(heroSide, 12, Item(19));
                         f.JewelryZodiac.SlotClick(heroSide ? TJewelryZodiacWindows::Hero : TJewelryZodiacWindows::Player,
                                                   false, tag);
                       }});
  }
  int requests = 0;
  for (const TWear& w : wears) {
    SCOPED_TRACE(w.name + (w.hero ? " (hero)" : ""));
    Clear();
    const uint16_t ident = w.hero ? CS_HERO_EQUIP : CS_EQUIP;
    w.send();
    if (Settled()) {
      // Not worn: still in its bag, once.
      EXPECT_EQ(Shown(kId).places.size(), 1u);
      continue;
    }
    ++requests;
    const int32_t code = (w.hero ? HeroWaitingItem : WaitingItem).Source;
    const uint16_t ok = code <= 14 ? (w.hero ? SC_HERO_EQUIP_OK : SC_EQUIP_OK)
                        : code < 130 ? (w.hero ? SC_HERO_EQUIP_EXTRA_OK : SC_EQUIP_EXTRA_OK)
                                     : (w.hero ? SC_HERO_EQUIP_SET2_OK : SC_EQUIP_SET2_OK);
    TRequest r{w.name, ident, w.send,
               Each({ok}, PlaceOfCode(code, w.hero)) +
                   Each({w.hero ? SC_HERO_EQUIP_FAIL : SC_EQUIP_FAIL}, w.hero ? "herobag" : "bag")};
    Run(r);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(requests, 40);
  ExpectSent();
}

// Items passing between the bags, gold given to the hero, and items dropped
// on the ground.
TEST_F(HeldItemsGateTest, MovesGoldAndDropsEndInOnePlace) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const auto bagToHero = [this] {
    BagItems[10] = Item(5);
    bag().DItemGridGridMouseMove(&bag().DItemGrid, 4, 0, plat::app::ssRight);
  };
  const auto heroToBag = [this] {
    HeroBagItems[3] = Item(5);
    heroBag().DHeroItemGridGridMouseMove(&heroBag().DHeroItemGrid, 3, 0, plat::app::ssRight);
  };
  const auto heldToHero = [this] {
    Hold(false, 10, Item(5));
    HeroClick(4);
  };
  const auto heroHeldToBag = [this] {
    Hold(true, 3, Item(5));
    BagClick(30);
  };
  const auto drop = [this] {
    Hold(false, 10, Item(5));
    ClickGround();
    bag().DItemBag.SetVisible(true);
  };
  const auto heroDrop = [this] {
    Hold(true, 3, Item(5));
    ClickGround();
    bag().DItemBag.SetVisible(true);
  };
  const std::vector<TRequest> requests = {
      {"bag to hero bag", CS_BAG_TO_HERO_BAG, bagToHero,
       Each({SC_BAG_TO_HERO_OK, SC_BAG_TO_HERO_OK2}, "herobag") + Each({SC_BAG_TO_HERO_FAIL}, "bag")},
      {"held to hero bag", CS_BAG_TO_HERO_BAG, heldToHero,
       Each({SC_BAG_TO_HERO_OK, SC_BAG_TO_HERO_OK2}, "herobag") + Each({SC_BAG_TO_HERO_FAIL}, "bag")},
      {"hero bag to bag", CS_HERO_BAG_TO_BAG, heroToBag,
       Each({SC_HERO_TO_BAG_OK}, "bag") + std::vector<TAnswer>{{{HeaderMsg(SC_PENDING_SETTLE, -1, 1)}, "herobag"}}},
      {"hero's held to bag", CS_HERO_BAG_TO_BAG, heroHeldToBag,
       Each({SC_HERO_TO_BAG_OK}, "bag") + std::vector<TAnswer>{{{HeaderMsg(SC_PENDING_SETTLE, -1, 1)}, "herobag"}}},
      {"drop", CS_DROP_ITEM, drop,
       {{{TextMsg(SC_DROP_ACCEPTED, "物品", kId)}, ""}, {{TextMsg(SC_DROP_REFUSED, "物品", kId)}, "bag"}}},
      {"hero drop", CS_HERO_DROP_ITEM, heroDrop,
       {{{TextMsg(SC_HERO_DROP_ACCEPTED, "物品", kId)}, ""}, {{TextMsg(SC_HERO_DROP_REFUSED, "物品", kId)}, "herobag"}}},
  };
  for (const TRequest& r : requests) Run(r);
  ExpectSent();
  // Gold dropped on the hero's grid is asked for; whatever the answer, no
  // bag shows it and the amount stays the server's.
  for (uint16_t answer : {SC_BAG_TO_HERO_OK, SC_BAG_TO_HERO_OK2, SC_BAG_TO_HERO_FAIL}) {
    SCOPED_TRACE(answer);
    Clear();
    const int before = Count(CS_BAG_TO_HERO_BAG);
    bag().DGoldClick(&bag().DGold);
    ASSERT_EQ(HeldItemSource, -98);
    HeroClick(0);
    ASSERT_TRUE(Pump([&] { return Count(CS_BAG_TO_HERO_BAG) > before; }));
    ASSERT_TRUE(gate.Push(Gate::Game, {HeaderMsg(answer)}));
    ASSERT_TRUE(Pump([&] { return Settled() && ItemOpReady; }));
    EXPECT_FALSE(Shown(0).gold);
    EXPECT_EQ(CountBagItems(), 0);
    EXPECT_EQ(player.Gold, 5000);
  }
}

}  // namespace
