// A session through the trade windows, on a real X server with real input:
// the demo character takes off his robe through the state window (where the
// heavy armour is refused), trades
// with the pedlar, buys from the pedlar's stall and from the consignment
// broker, consigns the blade he bought through the broker and withdraws it,
// buys in the shop and opens the friend and quest windows. Each step checks what the
// game gate recorded and what the screen shows.

#include "tests/e2e/session_fixture.h"
#include "tests/support/demo_rules.h"
#include "tests/support/demo_shop.h"
#include "tests/support/gate_script_keeper.h"

#include "platform/text/text.h"

namespace trade_session_test {

using namespace e2e;
using namespace test_support::demo;

// Client idents the game gate records.
enum : uint16_t {
  kEquip = 1003, kUnequip = 1004, kDealRequest = 1025, kDealAddItem = 1026, kDealConfirm = 1030, kQueryShopPage = 9000,
  kShopBuy = 9002, kQueryQuestList = 20179, kViewStall = 20244, kStallBuy = 20247, kSellOffAdd = 23002,
  kSellOffDel = 23007, kSellOffEnd = 23015, kSellOffListCancel = 23024, kSellOffBuy = 23026,
  kGoodsDetail = 1015, kBuyItem = 1014, kStoreItem = 1031, kTakeBackStored = 1032,
};

// Places of the client's screen with the demo character at his first cell.
const xtest::Rect kStateWindow{726, 0, 298, 375};
const xtest::Rect kDressSlot{955, 190, 60, 45};
const xtest::Rect kBagRobeCell{138, 130, 36, 36};  // the bag's first free cell: second row, fourth
const xtest::Rect kBagArmourCell{100, 92, 36, 36};  // the bag's first row, third cell
const xtest::Rect kChatBoard{200, 650, 420, 110};
const xtest::Rect kRemoteDeal{690, 0, 228, 160};  // the pedlar's offer
const xtest::Rect kOwnDeal{690, 162, 228, 176};
const xtest::Rect kOwnFirstCell{712, 222, 30, 28};  // the first cell of the player's offer
const xtest::Rect kStallView{252, 18, 280, 313};
const xtest::Rect kStallFirstWare{294, 121, 40, 40};
const xtest::Rect kDialog{0, 0, 416, 176};
const xtest::Rect kSellOffList{0, 176, 304, 215};
const xtest::Rect kSellOffWindow{814, 0, 208, 200};
const xtest::Rect kSellOffFirstCell{826, 29, 34, 28};
const xtest::Rect kBagRingCell{24, 92, 36, 36};         // the bag's first row, first cell
// The blade bought at the stall: the bag's second row, fifth cell; the
// place under it where its hint shows; both with the bag beside the dialog.
const xtest::Rect kBagBladeCell{176, 130, 36, 36};
const xtest::Rect kBladeHint{176, 168, 170, 120};
constexpr int kBesideDialogDX = 440, kBesideDialogDY = -70;
// The seller window's buyer and yuanbao fields.
const xtest::Rect kBuyerField{906, 110, 90, 18};
const xtest::Rect kPriceField{906, 140, 38, 18};
const xtest::Rect kShop{0, 0, 628, 404};
const xtest::Rect kShopChosenName{18, 252, 70, 30};
const xtest::Rect kFriendWindow{160, 120, 208, 284};
const xtest::Rect kQuestWindow{690, 5, 330, 385};
const xtest::Rect kLeftOfQuests{380, 60, 300, 160};  // the village between the friend and quest windows
constexpr int kDressSlotX = 985, kDressSlotY = 212, kBagRobeX = 80, kBagRobeY = 180, kBagArmourX = 118,
              kBagArmourY = 110;
constexpr int kBarTradeX = 262, kBarFriendX = 352, kBarButtonsY = 628, kQuestButtonX = 945, kQuestButtonY = 663;
constexpr int kBagSwordX = 80, kBagSwordY = 148;  // the bag's second row, second cell: the wooden sword
constexpr int kOwnGridX = 730, kOwnGridY = 235, kDealOkX = 870, kDealOkY = 300;
constexpr int kPedlarX = 415, kPedlarY = 375, kBrokerX = 561, kBrokerY = 385;
constexpr int kFirstWareX = 314, kFirstWareY = 141, kStallBuyX = 460, kStallBuyY = 283, kStallCloseX = 528,
              kStallCloseY = 76;
constexpr int kPromptOkX = 540, kPromptOkY = 437, kNoticeOkX = 650, kNoticeOkY = 437;
constexpr int kOffersLinkX = 105, kOffersLinkY = 42, kSellOffBuyX = 216, kSellOffBuyY = 367;
constexpr int kDialogCloseX = 406, kDialogCloseY = 9;
constexpr int kSellOffLinkX = 40, kSellOffLinkY = 42, kMineLinkX = 40, kMineLinkY = 58;
constexpr int kBagRingX = 42, kBagRingY = 110, kBagBladeX = 194, kBagBladeY = 148, kSellOffCellX = 843, kSellOffCellY = 43;
constexpr int kBuyerNameX = 951, kBuyerNameY = 119, kPriceX = 925, kPriceY = 149, kSellOffOkX = 925, kSellOffOkY = 179;
constexpr int kListCancelX = 70, kListCancelY = 368;
constexpr int kShopGoodsX = 372, kShopGoodsY = 85, kShopBuyX = 357, kShopCloseX = 473, kShopButtonsY = 374;
constexpr int kQuestCloseX = 960, kQuestCloseY = 363;

// The yuanbao the pedlar's stall shows for his blade.
const int32_t kBladePrice = test_support::DemoPedlarStall()[0].price;

// The yellow of the ring's badge.
bool Yellow(int r, int g, int b) { return r > 200 && g > 180 && b < 90; }
// The blue of the robe and the steel of the swords.
bool RobeBlue(int r, int g, int b) { return b > 150 && r < 90 && g < 120; }

xtest::Rect Moved(const xtest::Rect& r, int dx, int dy) { return {r.x + dx, r.y + dy, r.w, r.h}; }

// Pixels of `r` in `a` that differ from the same place moved by (dx, dy) in `b`.
int ChangedMoved(const xtest::Shot& a, const xtest::Shot& b, const xtest::Rect& r, int dx, int dy) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) {
      const bool inside = x >= 0 && y >= 0 && x < a.area.w && y < a.area.h && x + dx >= 0 && y + dy >= 0 &&
                          x + dx < b.area.w && y + dy < b.area.h;
      n += !inside || a.At(x, y) != b.At(x + dx, y + dy);
    }
  return n;
}

TEST_F(SessionX11, TradesInTheVillage) {
  auto launcher = StartLauncher();
  ASSERT_TRUE(launcher->Started());
  ASSERT_TRUE(xtest::MapKeys(plat::text::GbkToUtf8(kTraderName)));
  const std::string client = EnterTheVillage();
  ASSERT_FALSE(client.empty());
  auto shot = [&] { return xtest::Grab(xtest::Geometry(client)); };
  auto panel = [&](const xtest::Rect& r) { return Count(shot(), r, PanelBlue) > r.w * r.h / 2; };
  auto count = [&](uint16_t ident) { return Got(Gate::Game, ident).size(); };
  auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  // A bag cell under the pointer shows its item's hint below it: the hint
  // once it has come and holds still.
  auto hintOf = [&](int x, int y, const xtest::Rect& under) -> std::optional<xtest::Shot> {
    const xtest::Shot without = shot();
    PointAt(client, x, y);
    if (!Eventually([&] { return Changed(without, shot(), under) > 200; }, 60)) return std::nullopt;
    xtest::Shot last = shot(), now = shot();
    Eventually([&] { return Changed(std::exchange(last, now), now = shot(), under) == 0; }, 10);
    return now;
  };
  // Types a line into the message box's input line that a click opens, and
  // waits until the field it fills shows it.
  auto typeInto = [&](int x, int y, const std::string& utf8, const xtest::Rect& field,
                      const char* what) -> ::testing::AssertionResult {
    const xtest::Shot before = shot();
    PressAt(client, x, y);
    if (!ShowsOver(client, before, kMessageBox)) return ::testing::AssertionFailure() << "no input box for " << what;
    Type(utf8);
    Key("Return");
    if (!Eventually([&] { return Changed(before, shot(), field) > 10; }, 60))
      return ::testing::AssertionFailure() << what << " not shown in its field";
    return ::testing::AssertionSuccess();
  };

  // The robe comes off through the state window into the bag.
  Key("F9");
  Key("F10");
  EXPECT_TRUE(Eventually([&] { return panel(kBagWindow) && panel(kStateWindow); }, 60)) << "the bag and state windows";
  xtest::Shot before = shot();
  EXPECT_EQ(Count(before, kBagRobeCell, RobeBlue), 0);
  PressAt(client, kDressSlotX, kDressSlotY);
  pause(500);
  PressAt(client, kBagRobeX, kBagRobeY);
  const auto off = Next(Gate::Game, kUnequip, 0);
  ASSERT_TRUE(off) << "the robe is taken off";
  EXPECT_EQ(off->header.Recog, 5002);
  EXPECT_EQ(off->header.Param, 0) << "the dress slot";
  EXPECT_TRUE(Eventually([&] { return Count(shot(), kBagRobeCell, RobeBlue) > 40; }, 60)) << "the robe in the bag";
  EXPECT_TRUE(Eventually([&] { return Changed(before, shot(), kDressSlot) > 100; }, 60)) << "the dress slot empties";
  EXPECT_TRUE(KeptSoon([](const auto& c) { return c.worn[0].MakeIndex == 0 && InBag(c, 5002); }));
  Screenshot(client, "trade_robe_off");
  // The heavy armour held over the dress slot is refused: it comes back to
  // its cell and the chat board says why.
  {
    const xtest::Shot withArmour = shot();
    const auto worn = Carry(client, {kBagArmourX, kBagArmourY}, {kDressSlotX, kDressSlotY}, kEquip);
    ASSERT_TRUE(worn) << "the armour is put on";
    EXPECT_EQ(worn->header.Recog, kRefusedArmourId);
    EXPECT_TRUE(Eventually([&] { return Changed(withArmour, shot(), kChatBoard) > 150; }, 60))
        << "the chat board says why";
    EXPECT_TRUE(Eventually([&] { return Count(shot(), kBagArmourCell, RobeBlue) > 40; }, 60)) << "the armour back";
    EXPECT_TRUE(KeptSoon([](const auto& c) { return InBag(c, kRefusedArmourId) && c.worn[0].MakeIndex == 0; }));
    Screenshot(client, "trade_armour_refused");
  }
  Key("F10");
  Key("F9");
  pause(1000);

  // The bottom bar's trade button: the pedlar's offer above the player's;
  // the wooden sword goes onto the player's grid and the trade is confirmed.
  before = shot();
  PressAt(client, kBarTradeX, kBarButtonsY);
  ASSERT_TRUE(Next(Gate::Game, kDealRequest, 0)) << "a trade is asked for";
  EXPECT_TRUE(Eventually([&] { return panel(kRemoteDeal) && panel(kOwnDeal) && panel(kBagWindow); }, 60))
      << "the two trade windows and the bag";
  const xtest::Shot emptyOffer = shot();
  PressAt(client, kBagSwordX, kBagSwordY);
  pause(500);
  PressAt(client, kOwnGridX, kOwnGridY);
  const auto offered = Next(Gate::Game, kDealAddItem, 0);
  ASSERT_TRUE(offered) << "the sword is offered";
  EXPECT_EQ(offered->header.Recog, 5103);
  // The deal window takes its OK once the server's answer has put the sword
  // on the player's grid (the pointer waits on OK, off the sword's hint).
  PointAt(client, kDealOkX, kDealOkY);
  EXPECT_TRUE(Eventually([&] { return Changed(emptyOffer, shot(), kOwnFirstCell) > 100; }, 60))
      << "the sword on the player's grid";
  Screenshot(client, "trade_offer");
  PressAt(client, kDealOkX, kDealOkY);
  ASSERT_TRUE(Next(Gate::Game, kDealConfirm, 0)) << "the trade is confirmed";
  EXPECT_TRUE(Eventually([&] { return !panel(kRemoteDeal) && !panel(kOwnDeal); }, 60)) << "the trade windows close";
  // The sword went to the pedlar; his blade and 5000 gold came.
  EXPECT_TRUE(KeptSoon([](const auto& c) { return !InBag(c, 5103) && InBag(c, kTraderBladeId) && c.gold == 6000; }));
  Screenshot(client, "trade_done");
  Key("F9");
  pause(1000);

  // A click on the pedlar shows his stall; its first ware is bought.
  before = shot();
  PressAt(client, kPedlarX, kPedlarY);
  const auto stall = Next(Gate::Game, kViewStall, 0);
  ASSERT_TRUE(stall) << "the pedlar's stall is asked for";
  EXPECT_EQ(stall->header.Recog, kTraderId);
  EXPECT_TRUE(Eventually([&] { return panel(kStallView); }, 60)) << "his stall";
  pause(1000);
  const xtest::Shot wares = shot();
  PressAt(client, kFirstWareX, kFirstWareY);
  pause(500);
  PressAt(client, kStallBuyX, kStallBuyY);
  ASSERT_TRUE(ShowsOver(client, wares, kMessageBox)) << "the stall's purchase prompt";
  Screenshot(client, "trade_stall_prompt");
  PressAt(client, kPromptOkX, kPromptOkY);
  const auto bought = Next(Gate::Game, kStallBuy, 0);
  ASSERT_TRUE(bought) << "the blade is bought";
  EXPECT_EQ(bought->header.Recog, kTraderBladeId + 1);
  EXPECT_TRUE(Eventually([&] { return Changed(wares, shot(), kStallFirstWare) > 200; }, 60)) << "its place empties";
  EXPECT_TRUE(KeptSoon([](const auto& c) { return InBag(c, kTraderBladeId + 1) && c.yuanbao == kStartYuanbao - kBladePrice; }))
      << "the price it shows taken";
  Screenshot(client, "trade_stall_bought");
  PressAt(client, kStallCloseX, kStallCloseY);
  pause(1000);

  // The broker's dialog and the offer the pedlar makes through him, bought.
  before = shot();
  PressAt(client, kBrokerX, kBrokerY);
  const auto broker = Next(Gate::Game, kNpcClick, 0);
  ASSERT_TRUE(broker) << "the broker is clicked";
  EXPECT_EQ(broker->header.Recog, kBrokerId);
  EXPECT_TRUE(PanelOpen(client, kDialog)) << "his dialog";
  PressAt(client, kOffersLinkX, kOffersLinkY);
  const auto offers = Next(Gate::Game, kNpcSelect, 0);
  ASSERT_TRUE(offers);
  EXPECT_EQ(offers->text, "@selloffbuy");
  EXPECT_TRUE(Eventually([&] { return panel(kSellOffList); }, 60)) << "the offer";
  pause(500);
  Screenshot(client, "trade_consignment");
  PressAt(client, kSellOffBuyX, kSellOffBuyY);
  ASSERT_TRUE(Next(Gate::Game, kSellOffBuy, 0)) << "the offer is bought";
  EXPECT_TRUE(Eventually([&] { return !panel(kSellOffList); }, 60)) << "the offer closes";
  EXPECT_TRUE(KeptSoon([](const auto& c) { return InBag(c, kTraderBladeId + 10); }));
  // Both wares of the offer arrive, and its yuanbao are taken.
  EXPECT_TRUE(KeptSoon([](const auto& c) {
    return InBag(c, kTraderBladeId + 11) && c.yuanbao == kStartYuanbao - kBladePrice - kSellOffPrice;
  }));
  // The player's own consignment through the same dialog: the blade bought at
  // the stall goes onto the seller's grid (the ring too, and back) for the
  // pedlar at 88 yuanbao and is handed over; the broker's list of it shows
  // it, and its Cancel brings it back as itself: its picture and its hint.
  const std::size_t selects = count(kNpcSelect);
  PressAt(client, kSellOffLinkX, kSellOffLinkY);
  const auto sellOff = Next(Gate::Game, kNpcSelect, selects);
  ASSERT_TRUE(sellOff);
  EXPECT_EQ(sellOff->text, "@selloff");
  EXPECT_TRUE(Eventually([&] { return panel(kSellOffWindow) && panel(kBagWindow); }, 60)) << "the seller's window";
  const std::optional<xtest::Shot> bladeHint = hintOf(kBagBladeX, kBagBladeY, kBladeHint);
  ASSERT_TRUE(bladeHint) << "the blade's hint";
  Screenshot(client, "trade_blade_hint");
  const xtest::Shot withBlade = shot();
  const auto added = Carry(client, {kBagBladeX, kBagBladeY}, {kSellOffCellX, kSellOffCellY}, kSellOffAdd);
  ASSERT_TRUE(added) << "the blade goes onto the grid";
  EXPECT_EQ(added->header.Recog, kTraderBladeId + 1);
  EXPECT_EQ(added->text, "宝刀");
  EXPECT_TRUE(Eventually([&] { return Changed(withBlade, shot(), kSellOffFirstCell) > 200; }, 60)) << "on the grid";
  // The ring joins it (shown once the server took it) and is taken back
  // onto the bag.
  const xtest::Shot withRing = shot();
  PressAt(client, kBagRingX, kBagRingY);
  pause(500);
  PressAt(client, kSellOffCellX + 38, kSellOffCellY);
  const auto ring = Next(Gate::Game, kSellOffAdd, 1);
  ASSERT_TRUE(ring) << "the ring goes onto the grid";
  EXPECT_EQ(ring->header.Recog, kRingId);
  // (Until the client has drawn the drop, its last frame shows the ring
  // there too, on the pointer: what a frame drawn after it shows there is
  // the ring the answer put on the grid.)
  const xtest::Rect secondCell{kSellOffFirstCell.x + 38, kSellOffFirstCell.y, kSellOffFirstCell.w, kSellOffFirstCell.h};
  ASSERT_TRUE(DrawnSinceNow(client)) << "the client draws on";
  ASSERT_TRUE(Eventually([&] { return Changed(withRing, shot(), secondCell) > 200; }, 60)) << "the ring on the grid";
  pause(500);
  PressAt(client, kSellOffCellX + 38, kSellOffCellY);
  // Picked up, it follows the pointer to its empty cell of the bag.
  PointAt(client, kBagRingX, kBagRingY);
  ASSERT_TRUE(Eventually([&] { return Count(shot(), kBagRingCell, Yellow) > 100; }, 60)) << "the ring on the pointer";
  PressAt(client, kBagRingX, kBagRingY);
  const auto back = Next(Gate::Game, kSellOffDel, 0);
  ASSERT_TRUE(back) << "the ring is taken back";
  EXPECT_EQ(back->header.Recog, kRingId);
  EXPECT_EQ(back->text, "铁戒指");
  EXPECT_TRUE(Eventually([&] { return Count(shot(), kBagRingCell, Yellow) > 100; }, 60)) << "the ring in its cell";
  ASSERT_TRUE(typeInto(kBuyerNameX, kBuyerNameY, plat::text::GbkToUtf8(kTraderName), kBuyerField, "the buyer"));
  ASSERT_TRUE(typeInto(kPriceX, kPriceY, "88", kPriceField, "the price"));
  const xtest::Shot filled = Screenshot(client, "trade_consignment_filled");
  PressAt(client, kSellOffOkX, kSellOffOkY);
  const auto handed = Next(Gate::Game, kSellOffEnd, 0);
  ASSERT_TRUE(handed) << "the consignment is handed over";
  EXPECT_EQ(handed->header.Recog, 88);
  EXPECT_EQ(handed->header.Param, 0) << "no diamonds";
  EXPECT_EQ(handed->header.Tag, 0xFFFF);
  EXPECT_EQ(handed->text, kTraderName);
  EXPECT_TRUE(Eventually([&] { return Changed(filled, shot(), kSellOffFirstCell) > 200; }, 60)) << "the grid empties";
  EXPECT_TRUE(KeptSoon([](const auto& c) { return !InBag(c, kTraderBladeId + 1) && InBag(c, kRingId); }));
  EXPECT_GT(Changed(withBlade, shot(), kBagBladeCell), 200) << "the broker keeps the blade";
  const std::size_t clicks = count(kNpcClick);
  PressAt(client, kBrokerX, kBrokerY);
  ASSERT_TRUE(Next(Gate::Game, kNpcClick, clicks)) << "the broker again";
  // (His links take clicks once his answer has shown the dialog.)
  EXPECT_TRUE(PanelOpen(client, kDialog)) << "his dialog again";
  PressAt(client, kMineLinkX, kMineLinkY);
  const auto mine = Next(Gate::Game, kNpcSelect, selects + 1);
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->text, "@selloffmine");
  EXPECT_TRUE(Eventually([&] { return panel(kSellOffList); }, 60)) << "the player's consignment";
  pause(500);
  const xtest::Shot listed = Screenshot(client, "trade_consignment_mine");
  PressAt(client, kListCancelX, kListCancelY);
  ASSERT_TRUE(Next(Gate::Game, kSellOffListCancel, 0)) << "the consignment is withdrawn";
  const xtest::Rect movedBlade = Moved(kBagBladeCell, kBesideDialogDX, kBesideDialogDY);
  EXPECT_TRUE(Eventually([&] { return Changed(listed, shot(), movedBlade) > 200; }, 60)) << "the blade back in the bag";
  EXPECT_FALSE(panel(kSellOffList));
  EXPECT_TRUE(KeptSoon([](const auto& c) { return InBag(c, kTraderBladeId + 1); }));
  // Itself again: its picture and its hint as before it went (not a potion's
  // picture and a hint of its weight alone).
  const std::optional<xtest::Shot> backHint = hintOf(kBagBladeX + kBesideDialogDX, kBagBladeY + kBesideDialogDY,
                                                     Moved(kBladeHint, kBesideDialogDX, kBesideDialogDY));
  ASSERT_TRUE(backHint) << "the returned blade's hint";
  Screenshot(client, "trade_blade_back_hint");
  EXPECT_LT(ChangedMoved(*bladeHint, *backHint, kBagBladeCell, kBesideDialogDX, kBesideDialogDY), 20) << "its picture";
  EXPECT_LT(ChangedMoved(*bladeHint, *backHint, kBladeHint, kBesideDialogDX, kBesideDialogDY),
            kBladeHint.w * kBladeHint.h / 50)
      << "its hint";
  Screenshot(client, "trade_consignment_withdrawn");
  PressAt(client, kDialogCloseX, kDialogCloseY);
  pause(1000);

  // The shopkeeper keeps what is stored with him: his list of kept items
  // (with the bag beside it), the ring put into his storage window and
  // listed there after, and taken back once. His wooden swords' detailed
  // list shows each at the price it costs; the second one is bought.
  {
    constexpr int kShopkeeperX = 369, kShopkeeperY = 198;  // three cells north-west
    constexpr int kBuyLinkX = 40, kGetBackLinkX = 88, kStoreLinkX = 40, kFirstLinksY = 41, kSecondLinksY = 57;
    constexpr int kMenuRowX = 40, kMenuFirstRowY = 214, kMenuOkX = 242, kMenuOkY = 358;
    constexpr int kStoreSlotX = 317, kStoreSlotY = 268, kStoreOkX = 358, kStoreOkY = 333;
    constexpr int kSideBagRingX = 483, kSideBagRingY = 108;  // the bag's first cell, beside the dialog
    const xtest::Rect kGoodsMenu{0, 176, 308, 199}, kStorageWindow{262, 176, 136, 180};
    auto menuRow = [&](int row) { PressAt(client, kMenuRowX, kMenuFirstRowY + 13 * row); };
    // A link pressed while his answer to a hand-over is still on its way
    // does nothing (for up to five seconds): the player presses it again.
    auto link = [&](int x, int y, const char* command) {
      const std::size_t before = count(kNpcSelect);
      PressUntil(client, x, y, [&] { return count(kNpcSelect) > before; }, [&] { return panel(kDialog); }, 6);
      const auto sent = Next(Gate::Game, kNpcSelect, before);
      return sent && sent->text == command;
    };
    const std::size_t clicks = count(kNpcClick);
    PressAt(client, kShopkeeperX, kShopkeeperY);
    const auto shopkeeper = Next(Gate::Game, kNpcClick, clicks);
    ASSERT_TRUE(shopkeeper) << "the shopkeeper is clicked";
    EXPECT_EQ(shopkeeper->header.Recog, kMerchantId);
    EXPECT_TRUE(PanelOpen(client, kDialog)) << "his dialog";
    ASSERT_TRUE(link(kGetBackLinkX, kSecondLinksY, "@getback"));
    EXPECT_TRUE(PanelOpen(client, kGoodsMenu)) << "what he keeps";
    const std::size_t kept = Kept().stored.size();
    const xtest::Shot keeps = shot();
    ASSERT_TRUE(link(kStoreLinkX, kSecondLinksY, "@storage"));
    EXPECT_TRUE(Eventually([&] { return Changed(keeps, shot(), kStorageWindow) > kStorageWindow.w * kStorageWindow.h / 4; }, 60) &&
                Steady(client, kStorageWindow))
        << "his storage window";
    PressAt(client, kSideBagRingX, kSideBagRingY);
    pause(500);
    PressAt(client, kStoreSlotX, kStoreSlotY);
    pause(1000);
    PressAt(client, kStoreOkX, kStoreOkY);
    const auto handed = Next(Gate::Game, kStoreItem, 0);
    ASSERT_TRUE(handed) << "the ring is handed over";
    EXPECT_EQ(handed->header.Param, kRingId);
    EXPECT_TRUE(KeptSoon([&](const auto& c) { return !InBag(c, kRingId) && c.stored.size() == kept + 1; }));
    pause(500);
    // The ring's row of his list, the last: lettered (white, or red while
    // chosen) on the dark panel.
    const xtest::Rect lastRow{14, 176 + 32 + 13 * static_cast<int>(kept), 200, 13};
    auto lettersInRow = [&] {
      const xtest::Shot s = shot();
      if (Count(s, kGoodsMenu, PanelBlue) < kGoodsMenu.w * kGoodsMenu.h / 2) return -1;  // no list
      return Count(s, lastRow, [](int r, int g, int b) { return std::max({r, g, b}) > 150; });
    };
    ASSERT_TRUE(link(kGetBackLinkX, kSecondLinksY, "@getback"));
    EXPECT_TRUE(Eventually([&] { return lettersInRow() > 20; }, 60)) << "the ring in his list";
    Screenshot(client, "trade_shopkeeper_keeps");
    menuRow(static_cast<int>(kept));
    pause(500);
    PressAt(client, kMenuOkX, kMenuOkY);
    const auto taken = Next(Gate::Game, kTakeBackStored, 0);
    ASSERT_TRUE(taken) << "the ring is taken back";
    EXPECT_EQ(taken->header.Param, kRingId);
    EXPECT_TRUE(KeptSoon([&](const auto& c) { return InBag(c, kRingId) && c.stored.size() == kept; }));
    // (Pressed, the row turns red at once; the answer takes it off the list.)
    EXPECT_TRUE(Eventually([&] { return lettersInRow() == 0; }, 60)) << "it leaves his list";

    // A list is pressed once it has replaced the one before: the goods'
    // list heads a price column the kept list lacks; the two swords leave
    // the goods' third row empty.
    const xtest::Rect header{14, 184, 290, 16}, thirdRow{14, 176 + 32 + 13 * 2, 200, 13};
    const int32_t gold = Kept().gold;
    const xtest::Shot keptList = shot();
    ASSERT_TRUE(link(kBuyLinkX, kFirstLinksY, "@buy"));
    EXPECT_TRUE(Eventually([&] { return Changed(keptList, shot(), header) > 60; }, 60) && Steady(client, kGoodsMenu))
        << "his goods";
    menuRow(2);  // the wooden sword
    pause(500);
    PressAt(client, kMenuOkX, kMenuOkY);
    const auto detail = Next(Gate::Game, kGoodsDetail, 0);
    ASSERT_TRUE(detail) << "its detailed list is asked for";
    EXPECT_EQ(detail->text, "木剑");
    EXPECT_TRUE(Eventually([&] { return panel(kGoodsMenu) && Count(shot(), thirdRow, [](int r, int g, int b) {
                             return std::max({r, g, b}) > 150;
                           }) == 0; }, 60) && Steady(client, kGoodsMenu))
        << "the swords";
    Screenshot(client, "trade_shopkeeper_swords");
    menuRow(1);
    pause(500);
    PressAt(client, kMenuOkX, kMenuOkY);
    const auto sword = Next(Gate::Game, kBuyItem, 0);
    ASSERT_TRUE(sword) << "the second sword is bought";
    EXPECT_EQ(sword->header.Param, 7002);
    EXPECT_TRUE(KeptSoon([&](const auto& c) {
      return c.gold == gold - test_support::DemoMerchantPrice("木剑") && InBag(c, 7002);
    }));
    PressAt(client, kDialogCloseX, kDialogCloseY);
    pause(1000);
  }

  // Ctrl+B opens the shop; its second goods is bought.
  Key("ctrl+b");
  ASSERT_TRUE(Next(Gate::Game, kQueryShopPage, 0)) << "the shop asks for its page";
  EXPECT_TRUE(Eventually([&] { return panel(kShop); }, 60)) << "the shop";
  // Its goods come after its frame: the row is pressed again until the
  // shop names the chosen goods at its left.
  auto white = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
  bool chosen = false;
  for (int attempt = 0; attempt < 4 && !chosen; ++attempt) {
    PressAt(client, kShopGoodsX, kShopGoodsY);
    chosen = Eventually([&] { return Count(shot(), kShopChosenName, white) > 100; }, 15);
  }
  ASSERT_TRUE(chosen) << "the goods are chosen";
  const xtest::Shot choice = shot();
  PressAt(client, kShopBuyX, kShopButtonsY);
  ASSERT_TRUE(ShowsOver(client, choice, kMessageBox)) << "the purchase prompt";
  Screenshot(client, "trade_shop_prompt");
  PressAt(client, kPromptOkX, kPromptOkY);
  const auto shopBuy = Next(Gate::Game, kShopBuy, 0);
  ASSERT_TRUE(shopBuy) << "the goods are bought";
  const test_support::DemoShopGoods goods = test_support::DemoShopPage(0, 0)[1];
  const std::string goodsName = goods.item.Def.Name.Str();
  EXPECT_EQ(shopBuy->text, goodsName);
  EXPECT_EQ(shopBuy->header.Param, 1) << "one of them";
  pause(1000);
  Screenshot(client, "trade_shop_bought");
  // The goods reach the bag for the yuanbao the shop shows.
  EXPECT_TRUE(KeptSoon([&](const auto& c) {
    return CountInBag(c, goodsName) == 1 &&
           c.yuanbao == kStartYuanbao - kBladePrice - kSellOffPrice - goods.price / 100;
  }));
  PressAt(client, kNoticeOkX, kNoticeOkY);
  pause(500);
  PressAt(client, kShopCloseX, kShopButtonsY);
  EXPECT_TRUE(Eventually([&] { return !panel(kShop); }, 60)) << "the shop closes";

  // The friend window from the bottom bar, the quest log from its quest
  // button (the quest log's scroll tracks stay inside it). (The bag may be
  // open behind the friend window: it is told by the change it makes.)
  before = shot();
  PressAt(client, kBarFriendX, kBarButtonsY);
  EXPECT_TRUE(Eventually(
      [&] { return Changed(before, shot(), kFriendWindow) > kFriendWindow.w * kFriendWindow.h / 3; }, 60))
      << "the friend window";
  const std::size_t quests = count(kQueryQuestList);
  before = shot();
  PressAt(client, kQuestButtonX, kQuestButtonY);
  ASSERT_TRUE(Next(Gate::Game, kQueryQuestList, quests)) << "the quest log asks for its list";
  EXPECT_TRUE(Eventually([&] { return Changed(before, shot(), kQuestWindow) > kQuestWindow.w * kQuestWindow.h / 2; }, 60))
      << "the quest log";
  pause(1000);
  EXPECT_LT(Count(shot(), kLeftOfQuests, PanelBlue), kLeftOfQuests.w * kLeftOfQuests.h / 10);
  Screenshot(client, "trade_friends_and_quests");
  PressAt(client, kQuestCloseX, kQuestCloseY);
  PressAt(client, kBarFriendX, kBarButtonsY);
  EXPECT_TRUE(SanitizerReports().empty()) << SanitizerReports().front();
}

}  // namespace trade_session_test
