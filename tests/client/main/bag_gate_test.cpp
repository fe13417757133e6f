#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "client/main/client_idents.h"
#include "client/main/item_use.h"
#include "client/main/main_services_bag.h"
#include "client/main/main_services_dialogs.h"
#include "client/main/server_dispatch.h"
#include "client/main/server_idents.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/state/held_item.h"
#include "client/state/held_item_services.h"
#include "client/state/item_hint.h"
#include "client/windows/bar_family.h"
#include "client/windows/bar_state.h"
#include "client/windows/character/bag_family.h"
#include "client/windows/character/bag_state.h"
#include "client/windows/character/character_family.h"
#include "client/windows/character/character_state.h"
#include "client/windows/character/state_window.h"
#include "client/windows/frm_dlg.h"
#include "client/world/actor.h"
#include "tests/client/main/dispatch_fake_host.h"
#include "tests/client/main/main_fixture.h"
#include "tests/support/gate_server.h"

using namespace main_test;
using namespace test_support;

namespace {

using plat::app::ssCtrl;
using plat::app::ssRight;
using plat::app::ssShift;

// Item ids whose requests the gate accepts, refuses or never answers.
enum : int32_t {
  kAccepted = 7001,
  kRefused = 7002,
  kLost = 7003,
  kPartly = 7004,
  kHeld = 7010,
  kWorn = 7011,
  kSword = 7012,
};

TGameItem Item(const std::string& Name, uint8_t Kind, int32_t Id, uint16_t Dura = 1, uint16_t DuraMax = 1,
               uint16_t StackMax = 0) {
  TGameItem item{};
  item.Def.Name.Assign(Name);
  item.Def.Kind = Kind;
  item.Def.Look = 1;
  item.Def.StackMax = StackMax;
  item.MakeIndex = Id;
  item.Dura = Dura;
  item.DuraMax = DuraMax;
  return item;
}

// An item of the held-item table: any kind, an id whose requests the gate
// leaves to the test to answer.
TGameItem Ware(uint8_t Kind, uint16_t Variant = 0) {
  TGameItem item = Item("物品", Kind, kLost);
  item.Def.Variant = Variant;
  return item;
}

GateScript BagScript() {
  GateScript s = DefaultGateScript();
  auto on = [&](uint16_t ident, int32_t recog, std::vector<ServerMessage> answers) -> GateRule& {
    GateRule& r = s.Prepend(When(Gate::Game, ident, std::move(answers)));
    r.recog = recog;
    return r;
  };
  for (uint16_t ident : {CS_STACK_MERGE, CS_BAG_TO_HERO_BAG, CS_HERO_BAG_TO_BAG, CS_UNEQUIP, CS_USE_ITEM,
                         CS_HERO_USE_ITEM, CS_EQUIP, CS_HERO_EQUIP, CS_HERO_UNEQUIP, CS_DROP_ITEM, CS_HERO_DROP_ITEM})
    on(ident, kLost, {});  // never answered
  on(CS_STACK_MERGE, kAccepted, {HeaderMsg(SC_PENDING_SETTLE, 0)});
  on(CS_STACK_MERGE, kRefused, {HeaderMsg(SC_PENDING_SETTLE, -1)});
  on(CS_STACK_MERGE, kPartly, {HeaderMsg(SC_PENDING_SETTLE, 4, 0)});
  on(CS_UNEQUIP, kAccepted, {HeaderMsg(SC_UNEQUIP_TO_BAG)});
  on(CS_UNEQUIP, kRefused, {HeaderMsg(SC_UNEQUIP_FAIL)});
  on(CS_BAG_TO_HERO_BAG, kAccepted, {HeaderMsg(SC_BAG_TO_HERO_OK)});
  on(CS_BAG_TO_HERO_BAG, kRefused, {HeaderMsg(SC_BAG_TO_HERO_FAIL)});
  on(CS_HERO_BAG_TO_BAG, kAccepted, {HeaderMsg(SC_HERO_TO_BAG_OK)});
  // Wearing the blade gives the worn sword back into the bag.
  on(CS_EQUIP, kWorn, {HeaderMsg(SC_EQUIP_OK), RecordMsg(SC_ITEM_ADDED, Item("木剑", 5, kSword))});
  on(CS_USE_ITEM, kAccepted, {HeaderMsg(SC_USE_ACCEPTED)});
  on(CS_USE_ITEM, kRefused, {HeaderMsg(SC_USE_REFUSED)});
  on(CS_HERO_USE_ITEM, kAccepted, {HeaderMsg(SC_HERO_BAG_ARRANGED)});
  on(CS_DROP_ITEM, kAccepted, {TextMsg(SC_DROP_ACCEPTED, "木剑", kAccepted)});
  on(CS_HERO_DROP_ITEM, kAccepted, {TextMsg(SC_HERO_DROP_ACCEPTED, "布衣", kAccepted)});
  on(CS_DROP_ITEM, kRefused, {TextMsg(SC_DROP_REFUSED, "铁剑", kRefused)});
  on(CS_HERO_DROP_ITEM, kRefused, {TextMsg(SC_HERO_DROP_REFUSED, "头盔", kRefused)});
  TGameItem rest = Item("金创药", 0, kAccepted, 15, 50, 50), part = Item("金创药", 0, 7020, 5, 50, 50);
  on(CS_SPLIT_ITEM, kAccepted, {RecordMsg(SC_ITEM_UPDATED, rest), RecordMsg(SC_ITEM_ADDED, part)});
  return s;
}

// Where an item can be shown: every slot of the player and the hero that a
// window draws, and the cursor.
struct TShown {
  std::vector<std::string> places;   // "array:index" of each slot holding the item
  bool gold = false;                 // a slot or a waiting record shows gold as an item
  std::vector<std::string> foreign;  // slots showing a record that is not the item
};

void Scan(TShown& out, const char* name, const TGameItem* a, int n, int32_t id) {
  for (int i = 0; i < n; ++i) {
    if (ItemIsEmpty(a[i])) continue;
    const std::string place = std::string(name) + ":" + std::to_string(i);
    if (a[i].MakeIndex == id) out.places.push_back(place);
    else out.foreign.push_back(place);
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
  int32_t id = kLost;
};

class BagGateTest : public GateWindowTest {
 protected:
  BagGateTest() : GateWindowTest(BagScript()) {}
  ~BagGateTest() override {
    FreeDialogForms();
    PlayerActor = nullptr;
    HeroActor = nullptr;
    ResetCharacterState();  // automatic equipping changes the state window's page
  }

  // The window connected to the game gate with the player (and the hero) in the game.
  void Start() {
    WriteServerSettings(gate.port(Gate::Game));
    TfrmMain& m = MakeWithServices();
    main = &m;
    CreateDialogForms();
    ASSERT_NE(BagFamily, nullptr);
    m.FormShow();
    ASSERT_TRUE(Pump([&] { return m.SocketConnected; }));
    ResetBarState();
    ResetBagState();
    PlayerActor = &player;
    HeroActor = &hero;
    HeroBagSize = 20;
    clock.Advance(10000);
    bag().DItemBag.SetVisible(true);
  }
  TItemBag& bag() { return BagFamily->ItemBag; }
  THeroItemBag& heroBag() { return BagFamily->HeroItemBag; }

  // A left click on bag slot s through the form's background, as the mouse gives it.
  void Click(int s, TShiftState Shift = 0) {
    const int x = bag().DItemGrid.ParentToScreenX(bag().DItemGrid.GLeft) + (s - 6) % 8 * 38 + 19;
    const int y = bag().DItemGrid.ParentToScreenY(bag().DItemGrid.GTop) + (s - 6) / 8 * 35 + 17;
    FrmDlg->DBackground.MouseDown(plat::app::mbLeft, plat::app::ssLeft | Shift, x, y);
    FrmDlg->DBackground.MouseUp(plat::app::mbLeft, Shift, x, y);
  }
  void Move(int s, TShiftState Shift) { bag().DItemGridGridMouseMove(&bag().DItemGrid, (s - 6) % 8, (s - 6) / 8, Shift); }
  void DblClick(int s) {
    bag().DItemGrid.SelCol = (s - 6) % 8;
    bag().DItemGrid.SelRow = (s - 6) / 8;
    bag().DItemGridDblClick(&bag().DItemGrid);
  }
  // A left click on free ground: the bag closed, the login picture gone and
  // the background placed as in the game (no engine places it here).
  void ClickGround() {
    bag().DItemBag.SetVisible(false);
    FrmDlg->FindControl("DLOGO")->SetVisible(false);
    FrmDlg->DBackground.Background = true;
    FrmDlg->DBackground.MouseDown(plat::app::mbLeft, plat::app::ssLeft, 400, 300);
    FrmDlg->DBackground.MouseUp(plat::app::mbLeft, 0, 400, 300);
  }
  void HeroClick(int slot, TShiftState Shift = 0) {
    heroBag().DHeroItemGridGridSelect(&heroBag().DHeroItemGrid, slot % 5, slot / 5, Shift);
  }
  void HeroMove(int slot, TShiftState Shift) {
    heroBag().DHeroItemGridGridMouseMove(&heroBag().DHeroItemGrid, slot % 5, slot / 5, Shift);
  }

  // The next message of `ident` the gate received, after waiting for it.
  GateServer::Received Sent(uint16_t ident) {
    const int n = ++seen[ident];
    EXPECT_TRUE(Pump([&] { return Count(ident) >= n; })) << ident;
    GateServer::Received next;
    int k = 0;
    for (const auto& m : gate.Messages())
      if (m.header.Ident == ident && ++k == n) next = m;
    return next;
  }
  // Runs the messages a while, long enough for an answer to come.
  void Settle() {
    int passes = 0;
    Pump([&] { return ++passes > 300; });
  }
  int Count(uint16_t ident) {
    int n = 0;
    for (const auto& m : gate.Messages()) n += m.header.Ident == ident;
    return n;
  }
  static void ExpectHeader(const GateServer::Received& m, uint16_t ident, int32_t recog, uint16_t param, uint16_t tag,
                           uint16_t series, const std::string& text) {
    EXPECT_EQ(m.header.Ident, ident);
    EXPECT_EQ(m.header.Recog, recog);
    EXPECT_EQ(m.header.Param, param);
    EXPECT_EQ(m.header.Tag, tag);
    EXPECT_EQ(m.header.Series, series);
    EXPECT_EQ(m.body, text.empty() ? std::string() : EncodeString(text));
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

  void Hold(bool Hero, int32_t Source, const TGameItem& It) {
    (Hero ? HeroHoldingItem : HoldingItem) = true;
    (Hero ? HeroHeldItemSource : HeldItemSource) = Source;
    (Hero ? HeroHeldItem : HeldItem) = It;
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
      EXPECT_EQ(shown.foreign, std::vector<std::string>{});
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
  TfrmMain* main = nullptr;
  std::map<uint16_t, int> seen;
  std::map<uint16_t, int> sent;  // requests the table made, by ident
};

TEST_F(BagGateTest, TheRealProgramSetsEveryBagHook) {
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(FrmDlg->FindControl("DItemBag"), &bag().DItemBag);
  EXPECT_EQ(FrmDlg->FindControl("DHeroItemBag"), &heroBag().DHeroItemBag);
  for (TDControl* c : std::initializer_list<TDControl*>{&bag().DItemGrid, &heroBag().DHeroItemGrid})
    EXPECT_TRUE(static_cast<bool>(static_cast<TDGrid*>(c)->OnGridSelect) && static_cast<TDGrid*>(c)->OnDblClick);
  for (TDButton* b : {&bag().DGold, &bag().DCloseBag, &bag().DArrangement, &bag().DArrangementEx,
                      &heroBag().DHeroItemGridClose})
    EXPECT_TRUE(static_cast<bool>(b->OnClick)) << b->Name;
  // The item hints read the player from the real program.
  HintItem = Item("木剑", 5, 1);
  std::string title, t2, t3, t4, t5;
  bool usable = false;
  BuildItemHint(title, t2, t3, t4, t5, usable, 1);
  EXPECT_EQ(title, "~木剑\\");
}

TEST_F(BagGateTest, EquippedItemsDroppedOnTheBagAreTakenOffOnlyWhenTheServerAgrees) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // Accepted: the ring reaches the bag with the answer, not before.
  HoldingItem = true;
  HeldItemSource = -8;
  HeldItem = Item("戒指", 22, kAccepted);
  Click(20);
  // Checked before the wait for the request, which may already run the answer.
  EXPECT_FALSE(HoldingItem);
  EXPECT_EQ(FindBagItem(Item("戒指", 22, kAccepted)), -1);
  ExpectHeader(Sent(CS_UNEQUIP), CS_UNEQUIP, kAccepted, 7, 0, 0, "戒指");
  ASSERT_TRUE(Pump([] { return FindBagItem(Item("戒指", 22, kAccepted)) >= 0; }));
  EXPECT_TRUE(ItemIsEmpty(WaitingItem.Item));
  // Refused: the necklace goes back into its slot.
  HoldingItem = true;
  HeldItemSource = -4;
  HeldItem = Item("项链", 19, kRefused);
  Click(21);
  ExpectHeader(Sent(CS_UNEQUIP), CS_UNEQUIP, kRefused, 3, 0, 0, "项链");
  ASSERT_TRUE(Pump([] { return EquipItems[3].MakeIndex == kRefused; }));
  EXPECT_EQ(FindBagItem(Item("项链", 19, kRefused)), -1);
}

// A double click wears the blade; the sword the server gives back and the
// item that arrives after it take cells of their own.
TEST_F(BagGateTest, ItemsArrivingAfterADoubleClickWearTakeTheirOwnCells) {
  ASSERT_NO_FATAL_FAILURE(Start());
  EquipItems[1] = Item("木剑", 5, kSword);
  BagItems[6] = Item("金创药", 3, 7060);
  BagItems[8] = Item("青钢剑", 5, kWorn);
  const int x = bag().DItemGrid.ParentToScreenX(bag().DItemGrid.GLeft) + 2 * 38 + 19;
  const int y = bag().DItemGrid.ParentToScreenY(bag().DItemGrid.GTop) + 17;
  // The mouse's events of a double click, then a move.
  TDControl& form = FrmDlg->DBackground;
  form.MouseDown(plat::app::mbLeft, plat::app::ssLeft, x, y);
  form.MouseUp(plat::app::mbLeft, 0, x, y);
  form.DblClick(x, y);
  form.MouseDown(plat::app::mbLeft, plat::app::ssLeft | plat::app::ssDouble, x, y);
  form.MouseUp(plat::app::mbLeft, 0, x, y);
  clock.Advance(200);
  form.MouseMove(0, x + 1, y);
  ExpectHeader(Sent(CS_EQUIP), CS_EQUIP, kWorn, 1, 0, 0, "青钢剑");
  ASSERT_TRUE(Pump([] { return EquipItems[1].MakeIndex == kWorn && FindBagItem(Item("木剑", 5, kSword)) >= 0; }));
  ASSERT_TRUE(gate.Push(Gate::Game, {RecordMsg(SC_ITEM_ADDED, Item("马牌", 30, 7061))}));
  ASSERT_TRUE(Pump([] { return FindBagItem(Item("马牌", 30, 7061)) >= 0; }));
  EXPECT_NE(FindBagItem(Item("马牌", 30, 7061)), FindBagItem(Item("木剑", 5, kSword)));
  EXPECT_GE(FindBagItem(Item("木剑", 5, kSword)), 0);
  EXPECT_FALSE(HoldingItem);
  EXPECT_EQ(FindBagItem(Item("青钢剑", 5, kWorn)), -1);
}

// The double click's second press held a while, the mouse moving (or the
// mouse timer repeating its place) under it: the blade is worn once the
// press ends, and the sword the server gives back into the emptied cell
// stays there when the press ends.
TEST_F(BagGateTest, TheSwordGivenBackForADoubleClickWearStaysInTheBag) {
  ASSERT_NO_FATAL_FAILURE(Start());
  EquipItems[1] = Item("木剑", 5, kSword);
  BagItems[6] = Item("青钢剑", 5, kWorn);
  const int x = bag().DItemGrid.ParentToScreenX(bag().DItemGrid.GLeft) + 19;
  const int y = bag().DItemGrid.ParentToScreenY(bag().DItemGrid.GTop) + 17;
  TDControl& form = FrmDlg->DBackground;
  form.MouseDown(plat::app::mbLeft, plat::app::ssLeft, x, y);
  form.MouseUp(plat::app::mbLeft, 0, x, y);
  form.DblClick(x, y);
  form.MouseDown(plat::app::mbLeft, plat::app::ssLeft | plat::app::ssDouble, x, y);
  for (int i = 0; i < 3; ++i) {
    clock.Advance(50);
    form.MouseMove(plat::app::ssLeft, x, y);
  }
  Settle();  // time for the answer to a wear sent while the press is down
  form.MouseUp(plat::app::mbLeft, 0, x, y);
  clock.Advance(200);
  form.MouseMove(0, x, y);
  ExpectHeader(Sent(CS_EQUIP), CS_EQUIP, kWorn, 1, 0, 0, "青钢剑");
  ASSERT_TRUE(Pump([] { return EquipItems[1].MakeIndex == kWorn && FindBagItem(Item("木剑", 5, kSword)) >= 0; }));
  form.MouseMove(0, x + 40, y);
  EXPECT_FALSE(HoldingItem) << ItemName(HeldItem);
  EXPECT_EQ(Shown(kSword).places, std::vector<std::string>{"bag:6"});
  EXPECT_EQ(Count(CS_EQUIP), 1);
}

TEST_F(BagGateTest, ItemsDroppedOnTheGroundLeaveWithTheServersAnswer) {
  ASSERT_NO_FATAL_FAILURE(Start());
  struct Case {
    bool hero;
    const char* name;
    int32_t id;
    bool accepted;
  };
  for (const Case& c : {Case{false, "木剑", kAccepted, true}, Case{false, "铁剑", kRefused, false},
                        Case{true, "布衣", kAccepted, true}, Case{true, "头盔", kRefused, false}}) {
    SCOPED_TRACE(c.name);
    const TGameItem item = Item(c.name, 5, c.id);
    (c.hero ? HeroHoldingItem : HoldingItem) = true;
    (c.hero ? HeroHeldItemSource : HeldItemSource) = 9;
    (c.hero ? HeroHeldItem : HeldItem) = item;
    ClickGround();
    const uint16_t ident = c.hero ? CS_HERO_DROP_ITEM : CS_DROP_ITEM;
    ExpectHeader(Sent(ident), ident, c.id, 0, 0, 0, c.name);
    EXPECT_FALSE(HoldingItem || HeroHoldingItem);
    ASSERT_TRUE(Pump([&] { return FindPendingItem(c.name, c.id) == nullptr; }));
    const int back = c.hero ? FindHeroBagItem(item) : FindBagItem(item);
    EXPECT_EQ(back >= 0, !c.accepted);
  }
}

TEST_F(BagGateTest, DragAndDropInsideTheBagIsLocal) {
  ASSERT_NO_FATAL_FAILURE(Start());
  BagItems[6] = Item("木剑", 5, 8001);
  BagItems[7] = Item("布衣", 10, 8002);
  Click(6);
  Click(7);
  Click(40);
  EXPECT_FALSE(HoldingItem);
  EXPECT_EQ(BagItems[7].MakeIndex, 8001);
  EXPECT_EQ(BagItems[40].MakeIndex, 8002);
  EXPECT_TRUE(ItemIsEmpty(BagItems[6]));
  // A link of the sword into the chat line with Shift.
  Click(7, ssShift);
  EXPECT_EQ(FrmDlg->BarFamily->Chat.DEditsay->GetText(), "{木剑=8001}");
  EXPECT_EQ(gate.Messages().size(), 0u);
}

TEST_F(BagGateTest, StackMergeAcceptedRefusedPartlyAndLost) {
  ASSERT_NO_FATAL_FAILURE(Start());
  struct Case {
    int32_t target;
    int heldCount;  // the held stack's count in the bag afterwards; 0: none
  };
  const Case cases[] = {{kAccepted, 0}, {kRefused, 3}, {kPartly, 4}};
  int sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    BagItems[10] = Item("金创药", 0, c.target, 6, 10, 10);
    BagItems[11] = Item("金创药", 0, kHeld, 3, 10, 10);
    Click(11);
    Click(10);
    ExpectHeader(Sent(CS_STACK_MERGE), CS_STACK_MERGE, c.target, 3, 1, 0, std::to_string(kHeld));
    ++sent;
    ASSERT_TRUE(Pump([&] { return Count(CS_STACK_MERGE) == sent && ItemOpReady; }));
    const int slot = FindBagItem(Item("金创药", 0, kHeld));
    if (c.heldCount == 0) {
      EXPECT_EQ(slot, -1);
    } else {
      ASSERT_GE(slot, 0);
      EXPECT_EQ(BagItems[slot].Dura, c.heldCount);
      ZeroItem(BagItems[slot]);
    }
    EXPECT_TRUE(ItemIsEmpty(WaitingItem.Item));
    clock.Advance(600);
  }
  // Lost: the held stack waits for an answer that never comes; further
  // drops swap instead of merging.
  BagItems[10] = Item("金创药", 0, kLost, 6, 10, 10);
  BagItems[11] = Item("金创药", 0, kHeld, 3, 10, 10);
  Click(11);
  Click(10);
  ExpectHeader(Sent(CS_STACK_MERGE), CS_STACK_MERGE, kLost, 3, 1, 0, std::to_string(kHeld));
  Settle();
  EXPECT_EQ(WaitingItem.Item.MakeIndex, kHeld);
  EXPECT_FALSE(ItemOpReady);
  BagItems[12] = Item("金创药", 0, 7030, 3, 10, 10);
  clock.Advance(600);
  Click(12);
  Click(10);
  EXPECT_EQ(HeldItem.MakeIndex, kLost);  // swapped
}

TEST_F(BagGateTest, SplitSendsTheTypedCountAndTheServerFillsTheBag) {
  ASSERT_NO_FATAL_FAILURE(Start());
  BagItems[15] = Item("金创药", 0, kAccepted, 20, 50, 50);
  dialogs.input = "5";
  Move(15, ssShift | ssRight);
  ExpectHeader(Sent(CS_SPLIT_ITEM), CS_SPLIT_ITEM, kAccepted, 5, 1, 0, "金创药");
  ASSERT_TRUE(Pump([] { return FindBagItem(Item("金创药", 0, 7020)) >= 0; }));
  EXPECT_EQ(BagItems[15].Dura, 15);
}

TEST_F(BagGateTest, DoubleClickUsesAnItemAndTheAnswerSettlesIt) {
  ASSERT_NO_FATAL_FAILURE(Start());
  BagItems[8] = Item("金创药", 0, kAccepted);
  DblClick(8);
  ExpectHeader(Sent(CS_USE_ITEM), CS_USE_ITEM, kAccepted, 0, 0, 0, "金创药");
  ASSERT_TRUE(Pump([] { return ItemIsEmpty(EatingItem); }));
  EXPECT_EQ(FindBagItem(Item("金创药", 0, kAccepted)), -1);
  BagItems[9] = Item("回城卷", 3, kRefused);
  clock.Advance(1000);
  DblClick(9);
  ExpectHeader(Sent(CS_USE_ITEM), CS_USE_ITEM, kRefused, 0, 0, 0, "回城卷");
  ASSERT_TRUE(Pump([] { return FindBagItem(Item("回城卷", 3, kRefused)) >= 0; }));
}

// A belt potion whose use is refused comes back; the belt's refill from the
// grid waits for an accepted use of that potion only, so a later use of
// another item leaves the belt and the grid as they are.
TEST_F(BagGateTest, ARefusedBeltUseLeavesNoRefillForTheNextUse) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const TGameItem potion = Item("金创药", 0, kLost), stack = Item("金创药", 0, 7070, 5, 10, 10);
  const TGameItem scroll = Item("回城卷", 3, kAccepted);
  for (uint16_t back : {SC_USE_REFUSED, SC_PENDING_USE_BACK}) {
    SCOPED_TRACE(back);
    ClearBag();
    BagItems[0] = potion;
    BagItems[10] = stack;
    BagItems[12] = scroll;
    ZeroItem(EatingItem), ZeroItem(EatingPotion);
    clock.Advance(6000);
    main->EatItem(0);
    ASSERT_TRUE(ItemIsEmpty(BagItems[0]));
    // Refused, or one of it handed back, as the server says.
    ASSERT_TRUE(gate.Push(Gate::Game, {HeaderMsg(back)}));
    ASSERT_TRUE(Pump([&] { return FindBagItem(potion) >= 0; }));
    const int potionAt = FindBagItem(potion);
    clock.Advance(6000);
    DblClick(12);
    ASSERT_EQ(EatingItem.MakeIndex, kAccepted);
    ASSERT_TRUE(Pump([] { return ItemIsEmpty(EatingItem); }));
    EXPECT_EQ(FindBagItem(potion), potionAt);
    EXPECT_EQ(FindBagItem(stack), 10);
    EXPECT_EQ(FindBagItem(scroll), -1);
  }
}

// The belt slot a use emptied is refilled from the grid only while it is
// still empty: an item that arrived there meanwhile stays.
TEST_F(BagGateTest, AnAcceptedBeltUseKeepsAnItemThatArrivedInItsSlot) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const TGameItem potion = Item("金创药", 0, kLost), stack = Item("金创药", 0, 7070, 5, 10, 10);
  const TGameItem arrived = Item("金创药", 0, 7071);
  BagItems[0] = potion;
  BagItems[10] = stack;
  main->EatItem(0);
  ASSERT_TRUE(ItemIsEmpty(BagItems[0]));
  ASSERT_TRUE(gate.Push(Gate::Game, {RecordMsg(SC_ITEM_ADDED, arrived), HeaderMsg(SC_USE_ACCEPTED)}));
  ASSERT_TRUE(Pump([] { return ItemIsEmpty(EatingItem); }));
  EXPECT_EQ(FindBagItem(arrived), 0);
  EXPECT_EQ(FindBagItem(stack), 10);
  EXPECT_EQ(FindBagItem(potion), -1);
}

TEST_F(BagGateTest, ItemsPassBetweenTheBagsOneTransferAtATime) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // Right-button drag to the hero: accepted and refused.
  BagItems[6] = Item("木剑", 5, kAccepted);
  Move(6, ssRight);
  ExpectHeader(Sent(CS_BAG_TO_HERO_BAG), CS_BAG_TO_HERO_BAG, kAccepted, 6, 0, 0, "木剑");
  ASSERT_TRUE(Pump([] { return FindHeroBagItem(Item("木剑", 5, kAccepted)) >= 0; }));
  BagItems[7] = Item("布衣", 10, kRefused);
  Move(7, ssRight);
  ExpectHeader(Sent(CS_BAG_TO_HERO_BAG), CS_BAG_TO_HERO_BAG, kRefused, 7, 0, 0, "布衣");
  ASSERT_TRUE(Pump([] { return FindBagItem(Item("布衣", 10, kRefused)) >= 0; }));
  // Ctrl + click in the hero bag sends the clicked slot back to the player.
  const int slot = FindHeroBagItem(Item("木剑", 5, kAccepted));
  HeroClick(slot, ssCtrl);
  ExpectHeader(Sent(CS_HERO_BAG_TO_BAG), CS_HERO_BAG_TO_BAG, kAccepted, static_cast<uint16_t>(slot), 0, 0, "木剑");
  ASSERT_TRUE(Pump([] { return FindBagItem(Item("木剑", 5, kAccepted)) >= 0; }));
  // Lost: the item waits in HeroWaitingItem and no second transfer goes out.
  BagItems[8] = Item("头盔", 15, kLost);
  BagItems[9] = Item("靴子", 52, 7040);
  Move(8, ssRight);
  ExpectHeader(Sent(CS_BAG_TO_HERO_BAG), CS_BAG_TO_HERO_BAG, kLost, 8, 0, 0, "头盔");
  Settle();
  Move(9, ssRight);
  EXPECT_EQ(Count(CS_BAG_TO_HERO_BAG), 3);
  EXPECT_EQ(HeroWaitingItem.Item.MakeIndex, kLost);
  EXPECT_EQ(BagItems[9].MakeIndex, 7040);
}

// Two gives to the hero before the first is answered, by each way of giving:
// the second stays where it was, and the first, refused, comes back into the
// bag; each item is shown once.
TEST_F(BagGateTest, ASecondGiveToTheHeroWaitsAndTheRefusedFirstComesBack) {
  ASSERT_NO_FATAL_FAILURE(Start());
  struct Way {
    const char* name;
    std::function<void(int, const TGameItem&)> give;  // the item given from bag slot s
    const char* second_place;
  };
  const Way ways[] = {
      {"right drag", [this](int s, const TGameItem& it) { BagItems[s] = it, Move(s, ssRight); }, "bag"},
      {"ctrl click",
       [this](int s, const TGameItem& it) {
         BagItems[s] = it;
         bag().DItemGridGridSelect(&bag().DItemGrid, (s - 6) % 8, (s - 6) / 8, ssCtrl);
       },
       "bag"},
      {"held onto the hero bag", [this](int s, const TGameItem& it) { Hold(false, s, it), HeroClick(4); }, "held"},
  };
  const TGameItem first = Item("木剑", 5, kLost), second = Item("布衣", 10, 7030);
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    Clear();
    w.give(10, first);
    ASSERT_EQ(HeroWaitingItem.Item.MakeIndex, kLost);
    w.give(11, second);
    ASSERT_TRUE(gate.Push(Gate::Game, {HeaderMsg(SC_BAG_TO_HERO_FAIL)}));
    ASSERT_TRUE(Pump([&] { return Settled(); }));
    const TShown a = Shown(kLost), b = Shown(second.MakeIndex);
    ASSERT_EQ(a.places.size(), 1u);
    EXPECT_EQ(a.places.front().substr(0, 4), "bag:");
    ASSERT_EQ(b.places.size(), 1u);
    EXPECT_EQ(b.places.front().substr(0, b.places.front().find(':')), w.second_place);
  }
}

TEST_F(BagGateTest, HeroStacksMergeAndHeroItemsAreUsed) {
  ASSERT_NO_FATAL_FAILURE(Start());
  HeroBagItems[1] = Item("金创药", 0, kAccepted, 6, 10, 10);
  HeroBagItems[2] = Item("金创药", 0, kHeld, 3, 10, 10);
  HeroClick(2);
  HeroClick(1);
  ExpectHeader(Sent(CS_STACK_MERGE), CS_STACK_MERGE, kAccepted, 3, 2, 0, std::to_string(kHeld));
  ASSERT_TRUE(Pump([] { return ItemOpReady; }));
  EXPECT_TRUE(ItemIsEmpty(WaitingItem.Item));
  heroBag().DHeroItemGrid.SelCol = 1;
  heroBag().DHeroItemGrid.SelRow = 0;
  heroBag().DHeroItemGridDblClick(&heroBag().DHeroItemGrid);
  ExpectHeader(Sent(CS_HERO_USE_ITEM), CS_HERO_USE_ITEM, kAccepted, 0, 0, 0, "金创药");
}

TEST_F(BagGateTest, EveryOtherRequestOfTheBagsGoesOutAsWritten) {
  ASSERT_NO_FATAL_FAILURE(Start());
  heroBag().DHeroItemBag.SetVisible(true);
  // The refresh button with both bags shown, and the warehouse button.
  bag().DArrangementClick(&bag().DArrangement);
  ExpectHeader(Sent(CS_BAG_CONTENTS), CS_BAG_CONTENTS, 0, 0, 0, 0, "");
  ExpectHeader(Sent(CS_HERO_BAG_CONTENTS), CS_HERO_BAG_CONTENTS, 0, 0, 0, 0, "");
  bag().DArrangementExClick(&bag().DArrangementEx);
  ExpectHeader(Sent(CS_MENU_COMMAND), CS_MENU_COMMAND, 0, 0, 0, 0, "@MaterialWarehouse");
  // An item of the NPC dialog's box 2 put on the bag: taken back from that NPC, then placed.
  CurMerchantId = 0x00030005;
  HoldingItem = true;
  HeldItemSource = -250;
  HeldItem = Item("令牌", 40, 7050);
  Click(30);
  ExpectHeader(Sent(CS_SPOT_ITEM2), CS_SPOT_ITEM2, 7050, 2, 5, 3, "令牌");
  EXPECT_EQ(BagItems[30].MakeIndex, 7050);
  // The player's bag item dropped on the hero's grid, and the hero's on the player's.
  HoldingItem = true;
  HeldItemSource = 12;
  HeldItem = Item("木剑", 5, 7051);
  HeroClick(3);
  ExpectHeader(Sent(CS_BAG_TO_HERO_BAG), CS_BAG_TO_HERO_BAG, 7051, 243, 0, 0, "木剑");
  HeroHoldingItem = true;
  HeroHeldItemSource = 4;
  HeroHeldItem = Item("布衣", 10, 7052);
  Click(31);
  ExpectHeader(Sent(CS_HERO_BAG_TO_BAG), CS_HERO_BAG_TO_BAG, 7052, 251, 0, 0, "布衣");
  // The hero's ring taken off onto its own grid.
  ZeroItem(HeroWaitingItem.Item);
  HeroHoldingItem = true;
  HeroHeldItemSource = -9;
  HeroHeldItem = Item("戒指", 22, 7053);
  HeroClick(5);
  ExpectHeader(Sent(CS_HERO_UNEQUIP), CS_HERO_UNEQUIP, 7053, 8, 0, 0, "戒指");
}

TEST_F(BagGateTest, HostileSizesAndAnswersNeverReachPastTheBags) {
  ASSERT_NO_FATAL_FAILURE(Start());
  heroBag().DHeroItemBag.SetVisible(true);
  for (int32_t size : {100000, -3, 52}) {
    ASSERT_TRUE(gate.Push(Gate::Game, {HeaderMsg(SC_HERO_BAG_SIZE, size)}));
    ASSERT_TRUE(Pump([&] { return HeroBagSize == std::clamp(size, 0, kBagSlots); })) << size;
    for (int row = 0; row < heroBag().DHeroItemGrid.RowCount; ++row)
      for (int col = 0; col < 5; ++col) {
        EXPECT_LT(heroBag().LiveSlot(col, row), kBagSlots);
        HeroClick(col + row * 5);
        HeroMove(col + row * 5, ssRight);
      }
  }
  // Answers nobody asked for move nothing into the bags.
  const int before = CountBagItems();
  ASSERT_TRUE(gate.Push(Gate::Game, {HeaderMsg(SC_PENDING_SETTLE, 5), HeaderMsg(SC_BAG_TO_HERO_OK),
                                     HeaderMsg(SC_HERO_TO_BAG_OK), HeaderMsg(SC_BAG_TO_HERO_FAIL)}));
  Settle();
  EXPECT_EQ(CountBagItems(), before);
  EXPECT_TRUE(ItemOpReady);
}

std::vector<TAnswer> Each(std::initializer_list<uint16_t> idents, const std::string& place) {
  std::vector<TAnswer> out;
  for (uint16_t i : idents) out.push_back({{HeaderMsg(i)}, place});
  return out;
}
std::vector<TAnswer> operator+(std::vector<TAnswer> a, const std::vector<TAnswer>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The requests of the bags and the equipment that keep an item aside while
// the server decides, each answered with every acceptance and refusal it may
// get: afterwards the item is shown exactly once, where the answer put it,
// and gold is never shown as an item.

// Every worn slot, the player's and the hero's, taken off onto its bag's grid.
TEST_F(BagGateTest, TakeOffsEndInTheBagOrBackInTheirSlot) {
  ASSERT_NO_FATAL_FAILURE(Start());
  for (bool heroSide : {false, true}) {
    for (int32_t source = -1; source >= -255; --source) {
      if (WornSlotOfSource(source, heroSide) == nullptr) continue;
      const std::string home = PlaceOfSource(source, heroSide);
      auto send = [&, heroSide, source] {
        Hold(heroSide, source, Ware(5));
        heroSide ? HeroClick(3) : Click(20);
      };
      Clear();
      send();
      if (Settled()) {
        // Put down on the grid without the server: in the bag at once.
        EXPECT_EQ(Shown(kLost).places, std::vector<std::string>{heroSide ? "herobag:3" : "bag:20"}) << source;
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
TEST_F(BagGateTest, EquipsEndInTheirSlotOrBackInTheBag) {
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
                           (heroSide ? HeroBagItems : BagItems)[slot] = Ware(static_cast<uint8_t>(kind), variant);
                           f.EquipFromBag(heroSide ? 2 : 1, slot);
                         }});
      }
    }
    for (int tag = 1; tag <= 6; ++tag)
      wears.push_back({"jewelry slot " + std::to_string(tag), heroSide, [this, &f, heroSide, tag] {
                         Hold(heroSide, 12, Ware(19));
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
      EXPECT_EQ(Shown(kLost).places.size(), 1u);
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

// A bag item held over the state window's equipment slot of its kind, the
// player's and the hero's: worn through the server, or back in the bag.
TEST_F(BagGateTest, SlotDropsEndInTheirSlotOrBackInTheBag) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TCharacterFamily& f = *CharacterFamily();
  int requests = 0;
  for (bool heroSide : {false, true}) {
    TStateWindow& w = heroSide ? f.HeroState : f.State;
    for (int kind = 0; kind < 256; ++kind) {
      const int tag = EquipSlotOfKind(kind);
      if (tag < 0 || tag >= static_cast<int>(w.Slots.size()) || !w.Slots[static_cast<size_t>(tag)]) continue;
      const std::string name = "kind " + std::to_string(kind) + (heroSide ? " on the hero's slot " : " on slot ") +
                               std::to_string(tag);
      SCOPED_TRACE(name);
      auto send = [&w, heroSide, kind, tag, this] {
        Hold(heroSide, heroSide ? 3 : 10, Ware(static_cast<uint8_t>(kind), kind == 2 ? 21 : 0));
        w.Side.Page = 0;
        w.Side.FashionView = 0;
        w.SlotClick(w.Slots[static_cast<size_t>(tag)]);
      };
      Clear();
      send();
      if (Settled()) continue;  // not worn there
      ++requests;
      const int32_t code = (heroSide ? HeroWaitingItem : WaitingItem).Source;
      const uint16_t ok = code <= 14 ? (heroSide ? SC_HERO_EQUIP_OK : SC_EQUIP_OK)
                          : code < 130 ? (heroSide ? SC_HERO_EQUIP_EXTRA_OK : SC_EQUIP_EXTRA_OK)
                                       : (heroSide ? SC_HERO_EQUIP_SET2_OK : SC_EQUIP_SET2_OK);
      Run({name, heroSide ? CS_HERO_EQUIP : CS_EQUIP, send,
           Each({ok}, PlaceOfCode(code, heroSide)) +
               Each({heroSide ? SC_HERO_EQUIP_FAIL : SC_EQUIP_FAIL}, heroSide ? "herobag" : "bag")});
      if (HasFatalFailure()) return;
    }
  }
  EXPECT_GT(requests, 20);
  ExpectSent();
}

// Items passing between the bags, gold given to the hero, and items dropped
// on the ground.
TEST_F(BagGateTest, MovesGoldAndDropsEndInOnePlace) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const auto bagToHero = [this] {
    BagItems[10] = Ware(5);
    bag().DItemGridGridMouseMove(&bag().DItemGrid, 4, 0, plat::app::ssRight);
  };
  const auto heroToBag = [this] {
    HeroBagItems[3] = Ware(5);
    heroBag().DHeroItemGridGridMouseMove(&heroBag().DHeroItemGrid, 3, 0, plat::app::ssRight);
  };
  const auto heldToHero = [this] {
    Hold(false, 10, Ware(5));
    HeroClick(4);
  };
  const auto heroHeldToBag = [this] {
    Hold(true, 3, Ware(5));
    Click(30);
  };
  const auto drop = [this] {
    Hold(false, 10, Ware(5));
    ClickGround();
    bag().DItemBag.SetVisible(true);
  };
  const auto heroDrop = [this] {
    Hold(true, 3, Ware(5));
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
       {{{TextMsg(SC_DROP_ACCEPTED, "物品", kLost)}, ""}, {{TextMsg(SC_DROP_REFUSED, "物品", kLost)}, "bag"}}},
      {"hero drop", CS_HERO_DROP_ITEM, heroDrop,
       {{{TextMsg(SC_HERO_DROP_ACCEPTED, "物品", kLost)}, ""}, {{TextMsg(SC_HERO_DROP_REFUSED, "物品", kLost)}, "herobag"}}},
  };
  for (const TRequest& r : requests) Run(r);
  ExpectSent();
  // Gold dropped on the hero's grid is asked for; whatever the answer, no
  // bag shows it and the amount stays the server's.
  player.Gold = 5000;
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
    EXPECT_EQ(Shown(0).places, std::vector<std::string>{});
    EXPECT_EQ(Shown(0).foreign, std::vector<std::string>{});
    EXPECT_EQ(CountBagItems(), 0);
    EXPECT_EQ(player.Gold, 5000);
  }
}

TEST(BagDispatchTest, EveryAnswerTheBagsWaitForHasAHandler) {
  FakeDispatchHost host;
  TServerDispatcher dispatcher(host);
  for (uint16_t ident : {SC_BAG_CONTENTS, SC_HERO_BAG_CONTENTS, SC_HERO_BAG_SIZE, SC_HERO_TO_BAG_OK, SC_BAG_TO_HERO_OK,
                         SC_BAG_TO_HERO_OK2, SC_BAG_TO_HERO_FAIL, SC_PENDING_SETTLE, SC_UNEQUIP_TO_BAG, SC_UNEQUIP_FAIL,
                         SC_ITEM_ADDED, SC_ITEM_UPDATED, SC_USE_ACCEPTED, SC_USE_REFUSED, SC_HERO_BAG_ARRANGED,
                         SC_HERO_MOVING_TO_HERO_BAG})
    EXPECT_NE(dispatcher.HandlerOf(ident, TDispatchPhase::Game), nullptr) << ident;
}

}  // namespace
