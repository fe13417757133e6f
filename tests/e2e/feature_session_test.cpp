// A session through the feature windows, on a real X server with real input:
// the demo character moves, merges and splits items in the bag, binds a skill
// to a key, puts a ring into the zodiac window and takes it off, refines a blade, brings and feeds
// the pet, opens the auction, sells to the shopkeeper, plays the drinking
// game, lets the assistant pick up the candle and opens a treasure box.
// Each step checks what the game gate recorded and what the screen shows.

#include "tests/e2e/session_fixture.h"

#include "platform/text/text.h"

namespace feature_session_test {

using namespace e2e;
using namespace test_support::demo;

// Client idents the game gate records.
enum : uint16_t {
  kEquip = 1003, kUnequip = 1004, kSkillKey = 1008, kSellPrice = 1012, kSellItem = 1013, kDrinkFist = 20080,
  kDaysItems = 20204, kStackMerge = 20213, kSplitStack = 20214, kPetPickup = 20628, kPetFeed = 20634, kAuctionMyItems = 20636,
  kBoxOpen = 20029, kBoxSpin = 20030, kBoxTake = 20033, kUseItem = 1006, kMiniMapAsk = 1033, kShopAsk = 9000,
};

// Places of the client's screen with the demo character at his first cell.
const xtest::Rect kBagFirstCell{24, 92, 36, 36};
const xtest::Rect kBagRow2Col6{214, 130, 36, 36};
const xtest::Rect kBeltSixth{611, 587, 32, 32};
const xtest::Rect kBoxCell{176, 92, 36, 36};  // the bag's first row, fifth cell: free once the hat is sold
const xtest::Rect kClosedBox{387, 333, 180, 150};
// The ring's left margin, beside its cards: the closed box's brown body
// until the opening ends, the ring's dark face after.
const xtest::Rect kRingMargin{420, 385, 20, 85};
const xtest::Rect kKeyDialog{326, 295, 372, 179};
const xtest::Rect kStateWindow{726, 0, 298, 375};
const xtest::Rect kDialog{0, 0, 416, 176};
const xtest::Rect kZodiacWindow{465, 55, 262, 282};
const xtest::Rect kZodiacFirstSlot{508, 162, 36, 36};
const xtest::Rect kRefineWindow{150, 120, 260, 330};
const xtest::Rect kPetWindow{240, 200, 400, 220};
const xtest::Rect kAuctionWindow{303, 214, 468, 290};
const xtest::Rect kSellWindow{262, 176, 136, 180};
const xtest::Rect kSellPriceLine{318, 179, 60, 16};  // the price on the sell window's top line
const xtest::Rect kAssistantWindow{279, 224, 466, 300};
const xtest::Rect kDrinkWindow{174, 50, 500, 420};
const xtest::Rect kCandleCell{395, 280, 44, 40};
const xtest::Rect kThrowButton{564, 336, 60, 24};
constexpr int kBagRow2Y = 148;
constexpr int kRingX = 42, kRingY = 110, kRingToX = 232;
constexpr int kBeltSixthX = 627, kBeltY = 600, kStackX = 42;
constexpr int kHealIconX = 767, kHealIconY = 163, kKeyF5X = 504, kKeyF5Y = 390, kKeyOkX = 644, kKeyOkY = 432;
constexpr int kEquipTabX = 762, kEquipTabY = 77, kZodiacButtonX = 940, kZodiacButtonY = 287;
constexpr int kZodiacSlotX = 526, kZodiacSlotY = 180, kZodiacCloseX = 710, kZodiacCloseY = 73;
constexpr int kRefineActivityX = 852, kRefineActivityY = 52;
constexpr int kRightBagBladeX = 672, kRightBagRow1Y = 108, kRefineMainX = 272, kRefineMainY = 343;
constexpr int kStoneBeltX = 496, kRefineStoneX = 212, kRefineStoneY = 231, kRefineOkX = 282, kRefineOkY = 424;
constexpr int kRefineCloseX = 397, kRefineCloseY = 160;
// The activity bar's merge and gem buttons and the close buttons of their windows.
struct TCraftActivity {
  const char* name;
  int x, closeX;
};
constexpr TCraftActivity kCraftActivities[] = {{"merge", 960, 378}, {"gem", 798, 392}};
constexpr int kActivityY = 52, kCraftCloseY = 225, kCraftWindowX = 250, kCraftWindowY = 300;
const xtest::Rect kCraftWindow{100, 180, 300, 190};
constexpr int kPetBringX = 863, kPetBringY = 575, kPetStateY = 545, kPetFeedX = 568, kPetFeedY = 345;
constexpr int kPetCloseX = 603, kPetCloseY = 234;
constexpr int kAuctionX = 986, kAuctionY = 542, kAuctionCloseX = 748, kAuctionCloseY = 234;
constexpr int kStartPriceX = 440, kStartPriceY = 342, kKeywordX = 467, kKeywordY = 476;
constexpr int kMerchantX = 369, kMerchantY = 195, kSellLinkX = 87, kSellLinkY = 42;
constexpr int kRightBagHatX = 634, kSellSpotX = 320, kSellSpotY = 269, kSellOkX = 362, kSellOkY = 333;
constexpr int kDialogCloseX = 406, kDialogCloseY = 9;
constexpr int kFistX = 589, kFistY = 310, kThrowX = 594, kThrowY = 348, kDrinkCloseX = 611, kDrinkCloseY = 92;
constexpr int kAssistantItemsTabX = 363, kAssistantTabY = 247, kPickAllX = 619, kPickAllY = 478;
constexpr int kAssistantCloseX = 727, kAssistantCloseY = 240, kOneWestX = 465, kOneWestY = 304;
constexpr int kClosedBoxX = 477, kClosedBoxY = 420, kBoxStartX = 514, kBoxStartY = 464;
constexpr int kThirdPrizeX = 562, kThirdPrizeY = 322, kBoxFaceX = 422, kBoxFaceY = 474;
// The open box's ring of prizes but the third prize's cell and its light,
// and clear of the start button's glow below: the light shows there on
// every other cell it passes or stops on.
const xtest::Rect kRingBesideThird{432, 291, 160, 138};
const xtest::Rect kRingBesideThirdParts[] = {{0, 0, 100, 138}, {100, 62, 60, 76}};

// The dark blue of the windows' panels (not grass, road or wall).
// The yellow of the ring's badge.
bool Yellow(int r, int g, int b) { return r > 200 && g > 180 && b < 90; }
// The dark face of the treasure box's ring (not the brown of the closed box).
bool RingFace(int r, int g, int b) { return r < 75 && g < 75 && b < 90; }

// Waits until the treasure box's light has stopped on the third prize: the
// rest of the ring looks as it did while the client draws on (the bar's
// clock moves on three times). The light steps at least every 400 ms of
// drawing and blinks where it stops, so it shows there unless it stopped on
// the third prize. Small grabs follow each other closely, so that a light
// running round the ring is not caught on that cell each time.
bool LightStoppedOnThirdPrize(const std::string& client) {
  const xtest::Rect at = xtest::Geometry(client);
  auto grab = [&](const xtest::Rect& r) { return xtest::Grab({at.x + r.x, at.y + r.y, r.w, r.h}); };
  const xtest::Rect wholeClock{0, 0, kBarClock.w, kBarClock.h};
  xtest::Shot reference, clock;
  int ticks = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (ticks < 3 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    xtest::Shot nowClock = grab(kBarClock), now = grab(kRingBesideThird);
    if (now.pixels.empty() || nowClock.pixels.empty()) continue;
    const bool same = !reference.pixels.empty() &&
                      std::all_of(std::begin(kRingBesideThirdParts), std::end(kRingBesideThirdParts),
                                  [&](const xtest::Rect& r) { return Changed(reference, now, r) == 0; });
    if (!same) {
      reference = std::move(now);
      ticks = 0;
    } else if (Changed(clock, nowClock, wholeClock) > 0) {
      ++ticks;
    }
    clock = std::move(nowClock);
  }
  return ticks >= 3;
}

TEST_F(SessionX11, PlaysTheFeatureWindows) {
  auto launcher = StartLauncher();
  ASSERT_TRUE(launcher->Started());
  ASSERT_TRUE(xtest::MapKeys(plat::text::GbkToUtf8("@宝箱斗酒")));
  const std::string client = EnterTheVillage();
  ASSERT_FALSE(client.empty());
  auto shot = [&] { return xtest::Grab(xtest::Geometry(client)); };
  auto grew = [&](const xtest::Shot& before, const xtest::Rect& r, int seconds = 60) {
    return Eventually([&] { return Changed(before, shot(), r) > r.w * r.h / 4; }, seconds);
  };
  auto count = [&](uint16_t ident) { return Got(Gate::Game, ident).size(); };
  auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };

  Key("F9");
  EXPECT_TRUE(PanelOpen(client, kBagWindow));
  xtest::Shot before = shot();

  // The ring moves to another cell; the belt's three potions join the bag's six.
  PressAt(client, kRingX, kRingY);
  pause(500);
  PressAt(client, kRingToX, kBagRow2Y);
  EXPECT_TRUE(Eventually([&] { return Count(shot(), kBagRow2Col6, Yellow) > 100; }, 60)) << "the ring moved";
  EXPECT_LT(Count(shot(), kBagFirstCell, Yellow), 20);
  PressAt(client, kBeltSixthX, kBeltY);
  pause(500);
  PressAt(client, kStackX, kBagRow2Y);
  const auto merge = Next(Gate::Game, kStackMerge, 0);
  ASSERT_TRUE(merge) << "the stacks are merged";
  EXPECT_EQ(merge->header.Recog, 5102);
  EXPECT_EQ(merge->header.Param, 3);
  EXPECT_EQ(merge->text, "5101");
  EXPECT_TRUE(Eventually([&] { return Count(shot(), kBeltSixth, BrightRed) == 0; }, 60)) << "the belt slot empties";
  EXPECT_TRUE(KeptSoon([](const auto& c) {
    return !InBag(c, 5101) && std::any_of(c.bag.begin(), c.bag.end(), [](const TGameItem& i) { return i.MakeIndex == 5102 && i.Dura == 9; });
  }));
  Screenshot(client, "feature_bag_merged");
  Key("F9");
  EXPECT_TRUE(PanelClosed(client, kBagWindow)) << "F9 closes the bag";

  // F11's skill page: the heal's icon opens the key dialog; F5 and OK bind it.
  Key("F11");
  EXPECT_TRUE(PanelOpen(client, kStateWindow)) << "the skill page";
  before = shot();
  PressAt(client, kHealIconX, kHealIconY);
  EXPECT_TRUE(PanelOpen(client, kKeyDialog)) << "the key dialog";
  Screenshot(client, "feature_key_dialog");
  PressAt(client, kKeyF5X, kKeyF5Y);
  pause(300);
  PressAt(client, kKeyOkX, kKeyOkY);
  const auto key = Next(Gate::Game, kSkillKey, 0);
  ASSERT_TRUE(key) << "the key is bound";
  EXPECT_EQ(key->header.Recog, 2);
  EXPECT_EQ(key->header.Param, '5');
  EXPECT_TRUE(PanelClosed(client, kKeyDialog)) << "OK closes the key dialog";

  // The equipment page's zodiac button opens the zodiac window.
  const xtest::Shot skills = shot();
  PressAt(client, kEquipTabX, kEquipTabY);
  EXPECT_TRUE(grew(skills, kStateBody) && Steady(client, kStateBody)) << "the equipment page";
  PressAt(client, kZodiacButtonX, kZodiacButtonY);
  EXPECT_TRUE(PanelOpen(client, kZodiacWindow)) << "the zodiac window";
  Key("F9");
  EXPECT_TRUE(PanelOpen(client, kBagWindow)) << "the bag";
  // The ring goes into the first slot; picked from it and clicked into the
  // bag, it comes off into the bag's first free cell.
  const struct {
    int fromX, fromY, toX, toY;
    uint16_t ident, param;
    xtest::Rect shownIn;
    bool worn;
  } moves[] = {{kRingToX, kBagRow2Y, kZodiacSlotX, kZodiacSlotY, kEquip, 101, kZodiacFirstSlot, true},
               {kZodiacSlotX, kZodiacSlotY, kRingToX, kBagRow2Y, kUnequip, 100, kBagFirstCell, false}};
  for (const auto& m : moves) {
    // (The worn ring is taken only once the client has the answer to its
    // putting on, which a slow client may not have when the ring is drawn:
    // a click before it is not taken and leaves all as it was, so a person
    // clicks again.)
    std::optional<GateServer::Received> sent;
    for (int tries = 0; tries < (m.worn ? 1 : 3) && !sent; ++tries) {
      PressAt(client, m.fromX, m.fromY);
      pause(500);
      PressAt(client, m.toX, m.toY);
      sent = Next(Gate::Game, m.ident, 0, m.worn ? 60 : 10);
    }
    ASSERT_TRUE(sent) << "the ring is " << (m.worn ? "put on" : "taken off");
    EXPECT_EQ(sent->header.Recog, kRingId);
    EXPECT_EQ(sent->header.Param, m.param);
    EXPECT_TRUE(Eventually([&] { return Count(shot(), m.shownIn, Yellow) > 100; }, 60)) << "the ring in its place";
    EXPECT_TRUE(KeptSoon([&](const test_support::DemoCharacter& c) {
      return InBag(c, kRingId) != m.worn && c.extra_worn.count(101) == (m.worn ? 1u : 0u);
    }));
    if (m.worn) Screenshot(client, "feature_zodiac");
  }
  PressAt(client, kZodiacCloseX, kZodiacCloseY);
  EXPECT_TRUE(PanelClosed(client, kZodiacWindow)) << "the zodiac window closes";
  Key("F10");
  Key("F9");
  EXPECT_TRUE(PanelClosed(client, kStateBody) && PanelClosed(client, kBagWindow)) << "F10 and F9 close their windows";

  // The activity bar's refine window: the blade and the stone are refined.
  PressAt(client, kRefineActivityX, kRefineActivityY);
  EXPECT_TRUE(PanelOpen(client, kRefineWindow) && PanelOpen(client, kRightBagWindow)) << "the refine window and the bag";
  PressAt(client, kRightBagBladeX, kRightBagRow1Y);
  pause(500);
  PressAt(client, kRefineMainX, kRefineMainY);
  pause(500);
  PressAt(client, kStoneBeltX, kBeltY);
  pause(500);
  PressAt(client, kRefineStoneX, kRefineStoneY);
  pause(500);
  PressAt(client, kRefineOkX, kRefineOkY);
  const auto refine = Next(Gate::Game, kDaysItems, 0);
  ASSERT_TRUE(refine) << "the blade is refined";
  EXPECT_EQ(refine->text, std::to_string(kSocketBladeId) + "/0/0/0/" + std::to_string(kRefineStoneId) + "/0");
  pause(1500);
  Screenshot(client, "feature_refined");
  PressAt(client, kRefineCloseX, kRefineCloseY);
  EXPECT_TRUE(PanelClosed(client, kRefineWindow)) << "the refine window closes";
  Key("F9");
  EXPECT_TRUE(PanelClosed(client, kRightBagWindow)) << "F9 closes the bag";

  // F9 answers the first press after a click on an activity button and on
  // the window it opens (the merge and gem windows), and again once the
  // window is closed.
  {
    const xtest::Rect bagPlaces{0, 70, 800, 251};  // the bag's left and right places
    // (Judged against a shot of the places once they hold still: a window
    // the last click opened or closed is drawn in full first.)
    auto steady = [&] {
      xtest::Shot last;
      Steady(client, bagPlaces, 20, &last, 40);
      return last;
    };
    // (A toggle within half a second of a window showing the bag leaves it
    // shown, so the first F9 waits past that.)
    auto f9Toggles = [&](const char* after) {
      const xtest::Shot before = steady();
      pause(600);
      Key("F9");
      EXPECT_TRUE(Eventually([&] { return Changed(before, shot(), bagPlaces) > 20000; }, 60)) << "F9 after " << after;
      Key("F9");
      EXPECT_TRUE(Eventually([&] { return Changed(before, shot(), bagPlaces) < 20000; }, 60))
          << "F9 again after " << after;
    };
    for (const auto& a : kCraftActivities) {
      before = shot();
      PressAt(client, a.x, kActivityY);
      EXPECT_TRUE(grew(before, kCraftWindow)) << a.name;
      f9Toggles(a.name);
      PressAt(client, kCraftWindowX, kCraftWindowY);
      f9Toggles(a.name);
      const xtest::Shot open = shot();
      PressAt(client, a.closeX, kCraftCloseY);
      EXPECT_TRUE(grew(open, kCraftWindow)) << a.name << " closed";
      f9Toggles(a.name);
    }
    Key("F9");  // the gem window showed the bag beside it
    EXPECT_TRUE(PanelClosed(client, kBagWindow) && PanelClosed(client, kRightBagWindow)) << "F9 closes the bag";
  }

  // The pet is brought, its window opened and the pet fed.
  PressAt(client, kPetBringX, kPetBringY);
  ASSERT_TRUE(Next(Gate::Game, kPetPickup, 0)) << "the pet is brought";
  // (Its state opens once the pet has come; a press before does nothing and
  // is made again.)
  bool petWindow = false;
  for (int tries = 0; tries < 3 && !petWindow; ++tries) {
    PressAt(client, kPetBringX, kPetStateY);
    petWindow = PanelOpen(client, kPetWindow);
  }
  EXPECT_TRUE(petWindow) << "the pet window";
  PressAt(client, kPetFeedX, kPetFeedY);
  ASSERT_TRUE(Next(Gate::Game, kPetFeed, 0)) << "the pet is fed";
  pause(1000);
  Screenshot(client, "feature_pet");
  PressAt(client, kPetCloseX, kPetCloseY);
  // (The auction's window opens where the pet window was.)
  EXPECT_TRUE(PanelClosed(client, kPetWindow)) << "the pet window closes";

  // The auction's listing window.
  PressAt(client, kAuctionX, kAuctionY);
  ASSERT_TRUE(Next(Gate::Game, kAuctionMyItems, 0)) << "the listing window asks for its lots";
  EXPECT_TRUE(PanelOpen(client, kAuctionWindow)) << "the listing window";
  Screenshot(client, "feature_auction");
  // Digits go into the start price, not to the belt (whose fifth slot holds
  // the lamp oil).
  const xtest::Shot beltBefore = shot();
  PressAt(client, kStartPriceX, kStartPriceY);
  Key("BackSpace");
  Type("5");
  pause(500);
  Screenshot(client, "feature_auction_price");
  PressAt(client, kAuctionCloseX, kAuctionCloseY);
  EXPECT_TRUE(PanelClosed(client, kAuctionWindow)) << "the listing window closes";

  // The shopkeeper buys the hat.
  PressAt(client, kMerchantX, kMerchantY);
  ASSERT_TRUE(Next(Gate::Game, kNpcClick, 0)) << "the shopkeeper is clicked";
  // Sent after the digit, so anything the digit sent came before it.
  EXPECT_EQ(count(kUseItem), 0u) << "a digit typed into the price used a belt item";
  EXPECT_LT(Changed(beltBefore, shot(), {396, 587, 260, 32}), 50) << "the belt is untouched";
  EXPECT_TRUE(PanelOpen(client, kDialog)) << "his dialog";
  PressAt(client, kSellLinkX, kSellLinkY);
  const auto sell = Next(Gate::Game, kNpcSelect, 0);
  ASSERT_TRUE(sell);
  EXPECT_EQ(sell->text, "@sell");
  EXPECT_TRUE(PanelOpen(client, kSellWindow) && PanelOpen(client, kRightBagWindow)) << "the sell window and the bag";
  const xtest::Shot noPrice = shot();
  const auto price = Carry(client, {kRightBagHatX, kRightBagRow1Y}, {kSellSpotX, kSellSpotY}, kSellPrice);
  ASSERT_TRUE(price) << "the hat's price is asked for";
  EXPECT_EQ(price->header.Param, kHatId);
  // OK sells once the server's price shows on the window's top line.
  EXPECT_TRUE(Eventually([&] { return Changed(noPrice, shot(), kSellPriceLine) > 20; }, 60) &&
              Steady(client, kSellWindow))
      << "the price";
  Screenshot(client, "feature_sell_price");
  PressAt(client, kSellOkX, kSellOkY);
  const auto sold = Next(Gate::Game, kSellItem, 0);
  ASSERT_TRUE(sold) << "the hat is sold";
  EXPECT_EQ(sold->header.Param, kHatId);
  // (He does not sell hats: 10 gold for it.)
  EXPECT_TRUE(KeptSoon([](const auto& c) { return !InBag(c, kHatId) && c.gold == 1010; }));
  // (The bag goes back to its place at the left, below the dialog's top rows.)
  const xtest::Rect dialogTop{0, 0, 416, 68};
  auto dialogGone = [&] { return Count(shot(), dialogTop, WindowFace) < dialogTop.w * dialogTop.h / 10; };
  EXPECT_TRUE(PressUntil(client, kDialogCloseX, kDialogCloseY, dialogGone, [&] { return !dialogGone(); }))
      << "the dialog closes";
  EXPECT_TRUE(PanelOpen(client, kBagWindow)) << "the bag at its place";
  Key("F9");
  EXPECT_TRUE(PanelClosed(client, kBagWindow)) << "F9 closes the bag";

  // The assistant's "pick up everything": the candle is picked up on arrival.
  Key("F12");
  EXPECT_TRUE(PanelOpen(client, kAssistantWindow)) << "the assistant";
  const xtest::Shot firstTab = shot();
  PressAt(client, kAssistantItemsTabX, kAssistantTabY);
  EXPECT_TRUE(Eventually([&] { return Changed(firstTab, shot(), kAssistantWindow) > 500; }, 60) &&
              Steady(client, kAssistantWindow))
      << "its items page";
  // Hot keys pressed in the keyword box are the box's: no bag, mini map or shop.
  PressAt(client, kKeywordX, kKeywordY);
  for (const char* key : {"F9", "Tab", "ctrl+b"}) Key(key);
  pause(500);
  PressAt(client, kPickAllX, kPickAllY);
  pause(500);
  Screenshot(client, "feature_assistant");
  PressAt(client, kAssistantCloseX, kAssistantCloseY);
  EXPECT_TRUE(PanelClosed(client, kAssistantWindow)) << "the assistant closes";
  // Two steps west (the view keeps the player at its centre).
  const std::size_t pickups = count(kPickup);
  // (Pressed once the view has stopped with the last step: a loaded client
  // may show one frame of the step for a while, and a press aimed by it hits
  // the player's own cell. A press read with its release in one pass of a
  // slow client steps all the same.)
  for (int step = 1; step <= 2; ++step) {
    const std::size_t steps = count(kWalk);
    EXPECT_TRUE(StillWhileDrawing(client, kPlayView)) << "the view stops";
    PressAt(client, kOneWestX, kOneWestY);
    EXPECT_TRUE(Next(Gate::Game, kWalk, steps)) << "step " << step;
  }
  EXPECT_EQ(count(kMiniMapAsk) + count(kShopAsk), 0u) << "a hot key in the keyword box acted";
  EXPECT_LT(Count(shot(), kBagWindow, PanelBlue), kBagWindow.w * kBagWindow.h / 4) << "F9 in the keyword box";
  const auto pick = Next(Gate::Game, kPickup, pickups);
  if (!pick) Screenshot(client, "feature_candle_missed");
  ASSERT_TRUE(pick) << "the candle is picked up";
  EXPECT_EQ(pick->header.Param, kCandleX);
  EXPECT_EQ(pick->header.Tag, kCandleY);
  EXPECT_TRUE(KeptSoon([](const auto& c) { return InBag(c, 5006); }));
  pause(1500);
  Screenshot(client, "feature_candle_picked");
  // Picked up, the candle is gone from the ground for good: the player on
  // its cell asks for nothing more.
  {
    EXPECT_TRUE(KeptSoon([](const auto& c) {
      const auto village = c.ground.find(kMapName);
      return village != c.ground.end() &&
             std::none_of(village->second.begin(), village->second.end(),
                          [](const test_support::DemoGroundItem& g) { return g.id == kCandleGroundId; });
    }));
    const std::size_t asked = count(kPickup);
    pause(2000);
    EXPECT_LE(count(kPickup), asked + 1) << "pick-ups of what is gone";
  }
  // "@斗酒": the drinking game; a fist is thrown.
  before = shot();
  EXPECT_EQ(Say("@斗酒"), "@斗酒");
  EXPECT_TRUE(grew(before, kDrinkWindow)) << "the drinking game";
  // A hand is taken once the game's first round has come; the throw button
  // shows then. (A click before it is repeated.)
  bool thrown = false;
  for (int tries = 0; tries < 5 && !thrown; ++tries) {
    before = shot();
    PressAt(client, kFistX, kFistY);
    thrown = grew(before, kThrowButton, 5);
  }
  EXPECT_TRUE(thrown) << "the throw button";
  PressAt(client, kThrowX, kThrowY);
  const auto fist = Next(Gate::Game, kDrinkFist, 0);
  ASSERT_TRUE(fist) << "a fist is thrown";
  EXPECT_EQ(fist->header.Recog, kDrinkerId);
  EXPECT_EQ(fist->header.Param, 0);
  pause(1500);
  const xtest::Shot drinking = Screenshot(client, "feature_drink");
  PressAt(client, kDrinkCloseX, kDrinkCloseY);
  // (It covers the bag's cells: gone before the box comes.)
  EXPECT_TRUE(Eventually([&] { return Changed(drinking, shot(), kDrinkWindow) > kDrinkWindow.w * kDrinkWindow.h / 2; }, 60))
      << "the drinking game closed";

  // "@宝箱" gives a treasure box (into the bag) and its key (onto the belt).
  Key("F9");
  EXPECT_TRUE(Eventually([&] { return Count(shot(), kBagWindow, PanelBlue) > kBagWindow.w * kBagWindow.h / 2; }, 60))
      << "the bag for the box";
  before = shot();
  EXPECT_EQ(Say("@宝箱"), "@宝箱");
  EXPECT_TRUE(grew(before, kBoxCell)) << "the box in the bag";
  EXPECT_TRUE(Eventually([&] { return Changed(before, shot(), kBeltSixth) > 200; }, 60)) << "its key on the belt";
  Screenshot(client, "feature_treasure_box");
  // A double click on the box shows it closed; the key from the belt opens
  // it; "重试" runs the light, which stops on the third prize, taken by a
  // double click.
  before = shot();
  DoubleClickAt(client, kBoxCell.x + 18, kBoxCell.y + 18);
  EXPECT_TRUE(grew(before, kClosedBox)) << "the closed box";
  const xtest::Shot closedBox = Screenshot(client, "feature_box_closed");
  // A click on it with nothing in the hand puts it back; shown again. (The
  // next double click waits until both are drawn: the box in its cell and
  // the closed box gone, so that the shot it is judged by shows neither
  // the closed box nor the empty cell.)
  PressAt(client, kClosedBoxX, kClosedBoxY);
  EXPECT_TRUE(Eventually([&] {
    const xtest::Shot now = shot();
    return Changed(closedBox, now, kBoxCell) > kBoxCell.w * kBoxCell.h / 4 &&
           Changed(closedBox, now, kClosedBox) > kClosedBox.w * kClosedBox.h / 4;
  }, 60)) << "the box back in the bag";
  before = shot();
  DoubleClickAt(client, kBoxCell.x + 18, kBoxCell.y + 18);
  const bool again = grew(before, kClosedBox);
  if (!again) Screenshot(client, "feature_box_again_missed");
  EXPECT_TRUE(again) << "the closed box again";
  PressAt(client, kBeltSixthX, kBeltY);
  pause(500);
  PressAt(client, kClosedBoxX, kClosedBoxY);
  const auto open = Next(Gate::Game, kBoxOpen, 0);
  ASSERT_TRUE(open) << "the box is opened with its key";
  EXPECT_EQ(open->header.Recog, kBoxId);
  EXPECT_EQ(open->text, std::to_string(kBoxKeyId));
  // (The opening's last pictures reach up to the ring's top row: the start
  // button answers only once the ring is shown.)
  EXPECT_TRUE(Eventually([&] { return Count(shot(), kRingMargin, RingFace) > kRingMargin.w * kRingMargin.h * 4 / 5; }, 60))
      << "the ring of prizes";
  pause(1000);
  Screenshot(client, "feature_box_open");
  PressAt(client, kBoxStartX, kBoxStartY);
  ASSERT_TRUE(Next(Gate::Game, kBoxSpin, 0)) << "the light is started";
  // The light runs nine laps (a double click while it runs is not taken);
  // the pointer waits on the box's face, where it shows no hint.
  before = shot();
  PointAt(client, kBoxFaceX, kBoxFaceY);
  ASSERT_TRUE(LightStoppedOnThirdPrize(client)) << "the light stops on the third prize";
  Screenshot(client, "feature_box_stopped");
  DoubleClickAt(client, kThirdPrizeX, kThirdPrizeY);
  const auto take = Next(Gate::Game, kBoxTake, 0);
  ASSERT_TRUE(take) << "the prize under the light is taken";
  EXPECT_EQ(take->header.Recog, 1);
  EXPECT_TRUE(Eventually([&] { return Changed(before, shot(), kBoxCell) > 100; }, 60)) << "the sword in the bag";
  // Box and key are used up; the prize shown is the one in the bag.
  EXPECT_TRUE(KeptSoon([](const auto& c) {
    return !InBag(c, kBoxId) && !InBag(c, kBoxKeyId) && InBag(c, kBoxPrizeId + 2);
  }));
  Screenshot(client, "feature_box_prize");

  // Shift with the right button over the stack of nine splits two off: a
  // second stack with an id of its own (in the bag or on the belt), which
  // "整理" (Alt+R) shows too.
  {
    auto potionCells = [&] {
      const xtest::Shot s = shot();
      int n = 0;
      for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 8; ++col) n += Count(s, {24 + 38 * col, 92 + 38 * row, 36, 36}, BrightRed) > 40;
      for (int slot = 0; slot < 6; ++slot) n += Count(s, {392 + 44 * slot, 587, 32, 32}, BrightRed) > 40;
      return n;
    };
    const int stacks = potionCells();
    const xtest::Shot beforeSplit = shot();
    // (The split comes with a move the game sees while both are held.)
    PressAndMoveAt(client, kStackX, kBagRow2Y, 3, "Shift_L");
    ASSERT_TRUE(ShowsOver(client, beforeSplit, kMessageBox)) << "the split prompt";
    Screenshot(client, "feature_split_prompt");
    Type("2");
    Key("Return");
    xtest::Xdo("mousemove_relative 0 300");  // (the stack's hint would hide the bag)
    const auto split = Next(Gate::Game, kSplitStack, 0);
    ASSERT_TRUE(split) << "the split is sent";
    EXPECT_EQ(split->header.Recog, 5102);
    EXPECT_EQ(split->header.Param, 2);
    auto twoStacks = [](const auto& c) {
      return std::count_if(c.bag.begin(), c.bag.end(), [](const TGameItem& i) {
               return i.MakeIndex == 5102 ? i.Dura == 7 : i.Def.Name.Str() == "金创药" && i.Dura == 2;
             }) == 2;
    };
    EXPECT_TRUE(KeptSoon(twoStacks));
    EXPECT_TRUE(Eventually([&] { return potionCells() == stacks + 1; }, 60)) << "a second stack in the bag";
    Screenshot(client, "feature_bag_split");
    // (The bag is refreshed five seconds after the last request at the earliest.)
    const std::size_t asked = count(kBagContents);
    std::optional<GateServer::Received> again;
    for (int tries = 0; tries < 10 && !again; ++tries) {
      Key("alt+r");
      again = Next(Gate::Game, kBagContents, asked, 2);
    }
    ASSERT_TRUE(again) << "the bag is asked for again";
    pause(1500);
    EXPECT_EQ(potionCells(), stacks + 1) << "the server's bag has both stacks";
  }
  EXPECT_TRUE(SanitizerReports().empty()) << SanitizerReports().front();
}

}  // namespace feature_session_test
