// A session through the game's windows, on a real X server with real input:
// the demo character uses a potion from the belt, wears a ring from the bag
// through the state window, buys at the shopkeeper, opens the group, guild
// and ranking windows and walks by a click on the mini map. Each step checks
// what the game gate recorded and what the screen shows.

#include "tests/e2e/session_fixture.h"

#include "platform/text/text.h"

namespace window_session_test {

using namespace e2e;

// Client idents the game gate records.
enum : uint16_t {
  kEquip = 1003, kUseItem = 1006, kCallHero = 5000, kSellOffCancel = 23012, kHeroPulseClick = 20114, kQueryQuestList = 20179, kBuyItem = 1014, kMiniMap = 1033, kGuildWindow = 1035, kQueryRanking = 3500,
};

// Places of the client's screen with the demo character at its first cell.
const xtest::Rect kStateWindow{726, 0, 298, 375};
const xtest::Rect kRingSlot{955, 270, 60, 40};
const xtest::Rect kDialog{0, 0, 416, 176};
const xtest::Rect kGoodsMenu{0, 176, 308, 196};
const xtest::Rect kBeltFirst{392, 587, 32, 32};
const xtest::Rect kMiniMapView{898, 26, 120, 120};
const xtest::Rect kChatBoard{200, 650, 420, 110};
constexpr int kBeltFirstX = 408, kBeltY = 603;
constexpr int kBagFirstX = 42, kBagFirstY = 110;  // the bag's first cell: the ring
constexpr int kRingSlotX = 969, kRingSlotY = 292;
constexpr int kMerchantX = 369, kMerchantY = 195;   // the shopkeeper, three cells up and left
constexpr int kBuyLinkX = 40, kBuyLinkY = 42;       // "买东西" in his dialog
constexpr int kFirstGoodsX = 40, kFirstGoodsY = 214, kBuyX = 244, kBuyY = 358;
constexpr int kDialogCloseX = 406, kDialogCloseY = 9;
constexpr int kBarMiniMapX = 232, kBarGuildX = 292, kBarGroupX = 322, kBarButtonsY = 628;
constexpr int kBarRankingX = 383, kBarRankingY = 633;
// A point of the guild window's top edge it is dragged by, and how far.
constexpr int kGuildTitleX = 300, kGuildTitleY = 20, kGuildShift = 380;
constexpr int kGuildCloseX = 591, kGuildCloseY = 11, kRankingCloseX = 680, kRankingCloseY = 159;
const xtest::Rect kRankingFirstList{432, 204, 164, 39};  // "大陆群英榜"
constexpr int kGroupCloseX = 641, kGroupCloseY = 271;
const xtest::Rect kGroupWindow{350, 260, 340, 260};
// The close buttons of the ranking, group and guild windows (the guild's at
// its first place).
const xtest::Rect kRankingClose{671, 150, 18, 18}, kGroupClose{632, 262, 18, 18}, kGuildClose{582, 2, 18, 18};
const xtest::Rect kRankingWindow{352, 108, 336, 410};
// The top of the guild window around its close button, and what it covers
// dragged right (the house and the activity bar, which stand still).
const xtest::Rect kGuildTop{400, 0, 200, 60};
const xtest::Rect kGuildDragged{620, 30, 300, 100};
// The strip's guide button and the guide window.
constexpr int kGuideX = 472;
const xtest::Rect kGuideWindow{5, 5, 376, 305};
// The bottom bar's hero buttons and the hero's panel at the top left.
constexpr int kCallHeroX = 909, kHeroStateX = 943, kHeroStateY = 620, kHeroBagX = 978, kHeroButtonsY = 639;
const xtest::Rect kHeroBagEdge{180, 30, 45, 90};  // the hero bag's right part, right of the hero's panel
const xtest::Rect kHeroPanel{0, 0, 176, 82};
// The hero's state window, its jewelry box (left of it) and its pulse panel.
const xtest::Rect kHeroStateWindow{691, 0, 298, 376};
const xtest::Rect kHeroJewelryBox{481, 160, 211, 184};
const xtest::Rect kHeroPulsePanel{46, 100, 400, 305};
// The player's bag cells (the first one's centre, the pitch), the state
// window's light slot and the mount window.
constexpr int kBagCellX = 42, kBagCellY = 110, kBagPitchX = 38, kBagPitchY = 38, kBagColumns = 8, kBagRows = 4;
constexpr int kLightSlotX = 986, kLightSlotY = 172;
const xtest::Rect kMountWindow{480, 70, 276, 296};
constexpr int kHeroJewelryX = 774, kHeroJewelryY = 287, kHeroPulseX = 836, kHeroPulseY = 103;
// Titles (or a dialog's first line) and close buttons of windows at the top
// of the screen: the shopkeeper's dialog, the broker's consignment window,
// the guide, the quest log, the shop, the notebook and the invitation.
struct TopWindow {
  xtest::Rect title, close;
};
constexpr TopWindow kDialogTop{{20, 16, 160, 16}, {399, 1, 18, 18}};
constexpr TopWindow kSellOffTop{{878, 6, 80, 18}, {1007, 2, 18, 18}};
constexpr TopWindow kGuideTop{{163, 11, 60, 18}, {344, 22, 18, 18}};
constexpr TopWindow kQuestTop{{825, 8, 60, 18}, {1004, 3, 18, 18}};
constexpr TopWindow kShopTop{{58, 8, 60, 18}, {606, 5, 18, 18}};
constexpr TopWindow kNotebookTop{{370, 13, 60, 18}, {644, 14, 17, 16}};
constexpr TopWindow kInvitationTop{{180, 6, 60, 18}, {376, 40, 18, 18}};
constexpr int kBrokerX = 561, kBrokerY = 385, kSellOffLinkX = 40, kSellOffLinkY = 42;
constexpr int kQuestButtonX = 946, kQuestButtonY = 662;

// The dark blue of the windows' panels (not grass, road or wall).

TEST_F(SessionX11, PlaysThroughTheWindowFamilies) {
  auto launcher = StartLauncher();
  ASSERT_TRUE(launcher->Started());
  ASSERT_TRUE(xtest::MapKeys(plat::text::GbkToUtf8("@马牌潜龙请酒")));
  const std::string client = LauncherToClient();
  ASSERT_FALSE(client.empty());
  auto shot = [&] { return xtest::Grab(xtest::Geometry(client)); };
  auto grew = [&](const xtest::Shot& before, const xtest::Rect& r, int seconds = 60) {
    return Eventually([&] { return Changed(before, shot(), r) > r.w * r.h / 4; }, seconds);
  };
  auto count = [&](uint16_t ident) { return Got(Gate::Game, ident).size(); };
  auto steady = [&](const xtest::Rect& r) { return Steady(client, r); };
  auto closed = [&](const xtest::Rect& r) { return PanelClosed(client, r); };

  // Past the logo into the login window, and in with the demo account.
  ASSERT_TRUE(PastTheLogo(client));
  ASSERT_TRUE(PickTheServer(client));
  ASSERT_TRUE(TypeTheLogin(client));
  ASSERT_TRUE(Next(Gate::Selection, kCharacterPage, 0)) << "the login goes through";

  // The first character is selected: start plays it in the village (a press
  // before the selection scene takes clicks is pressed again).
  bool played = false;
  for (int attempt = 0; attempt < 6 && !played; ++attempt) {
    PressAt(client, kStartX, kStartY);
    played = Next(Gate::Selection, kPlayCharacter, 0, 10).has_value();
  }
  ASSERT_TRUE(played) << "start plays the first character";
  ASSERT_TRUE(Next(Gate::Game, kBagContents, 0)) << "in the game, the bag is asked for";
  EXPECT_TRUE(Eventually([&] { return Count(shot(), kPlayView, Grass) > kPlayView.w * kPlayView.h / 3; }, 60));
  EXPECT_TRUE(Eventually([&] { return Count(shot(), kBeltFirst, BrightRed) > 20; }, 60)) << "a potion on the belt";
  Screenshot(client, "windows_village");

  // A double click on the belt's potion uses it; the bag's potion stack
  // refills its slot (its count shows).
  const xtest::Shot beforeUse = shot();
  DoubleClickAt(client, kBeltFirstX, kBeltY);
  const auto use = Next(Gate::Game, kUseItem, 0);
  ASSERT_TRUE(use) << "the potion is used";
  EXPECT_EQ(use->header.Recog, 5003);
  EXPECT_TRUE(Eventually(
      [&] {
        const xtest::Shot now = shot();
        return Changed(beforeUse, now, kBeltFirst) > 10 && Count(now, kBeltFirst, BrightRed) > 20;
      },
      20))
      << "the bag's stack refills the belt slot";
  // The server used it up and raised HP.
  const TCharStats stats = Kept().stats;
  const int32_t max_hp = stats.MaxHP, healed = std::min(max_hp, stats.HP + 30);
  EXPECT_TRUE(KeptSoon([&](const auto& c) { return !InBag(c, 5003) && c.stats.HP == healed; }));

  // F9 opens the bag, F10 the state window; the ring of the bag's first cell
  // goes onto the left ring slot.
  Key("F9");
  EXPECT_TRUE(PanelOpen(client, kBagWindow)) << "the bag window";
  Key("F10");
  EXPECT_TRUE(PanelOpen(client, kStateWindow)) << "the state window";
  xtest::Shot before = Screenshot(client, "windows_bag_and_state");
  PressAt(client, kBagFirstX, kBagFirstY);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a person's pause between pick and drop
  PressAt(client, kRingSlotX, kRingSlotY);
  const auto equip = Next(Gate::Game, kEquip, 0);
  ASSERT_TRUE(equip) << "the ring is put on";
  EXPECT_EQ(equip->header.Recog, test_support::demo::kRingId);
  EXPECT_EQ(equip->header.Param, 7) << "the left ring slot";
  EXPECT_TRUE(Eventually([&] { return Changed(before, shot(), kRingSlot) > 200; }, 60)) << "the ring in its slot";
  EXPECT_TRUE(KeptSoon([](const auto& c) {
    return c.worn[7].MakeIndex == test_support::demo::kRingId && !InBag(c, test_support::demo::kRingId);
  }));
  Screenshot(client, "windows_ring_worn");
  Key("F10");
  Key("F9");
  EXPECT_TRUE(closed(kStateBody) && closed(kBagWindow)) << "F10 and F9 close the state window and the bag";

  // The shopkeeper's dialog, his goods and a potion bought onto the belt.
  PressAt(client, kMerchantX, kMerchantY);
  const auto npc = Next(Gate::Game, kNpcClick, 0);
  ASSERT_TRUE(npc) << "the shopkeeper is clicked";
  EXPECT_EQ(npc->header.Recog, test_support::demo::kMerchantId);
  EXPECT_TRUE(PanelOpen(client, kDialog)) << "his dialog";
  EXPECT_TRUE(TitleAndCloseShown(client, kDialogTop.title, kDialogTop.close, WhiteText)) << "the dialog's first line";
  PressAt(client, kBuyLinkX, kBuyLinkY);
  const auto buyLink = Next(Gate::Game, kNpcSelect, 0);
  ASSERT_TRUE(buyLink);
  EXPECT_EQ(buyLink->text, "@buy");
  EXPECT_TRUE(PanelOpen(client, kGoodsMenu)) << "his goods";
  const int32_t gold = Kept().gold;
  const int potions = CountInBag(Kept(), "金创药");
  // Red potion pixels in the bag and on the belt.
  const xtest::Rect belt{392, 587, 264, 32};
  auto redShown = [&] {
    const xtest::Shot now = shot();
    return Count(now, kBagWindow, BrightRed) + Count(now, belt, BrightRed);
  };
  const int redBefore = redShown();
  PressAt(client, kFirstGoodsX, kFirstGoodsY);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a person's pause between choice and buy
  PressAt(client, kBuyX, kBuyY);
  const auto buy = Next(Gate::Game, kBuyItem, 0);
  ASSERT_TRUE(buy) << "the potion is bought";
  EXPECT_EQ(buy->header.Recog, test_support::demo::kMerchantId);
  EXPECT_EQ(buy->text, "金创药");
  EXPECT_TRUE(Eventually([&] { return redShown() > redBefore + 20; }, 60)) << "the new potion";
  EXPECT_TRUE(KeptSoon([&](const auto& c) { return c.gold == gold - 10 && CountInBag(c, "金创药") == potions + 1; }));
  Screenshot(client, "windows_bought");
  // Its close button closes it with the goods. (The bag goes back to its
  // place below the dialog's top rows.)
  const xtest::Rect dialogTop{0, 0, 416, 68};
  auto dialogShown = [&] { return Count(shot(), dialogTop, PanelBlue) >= dialogTop.w * dialogTop.h / 10; };
  EXPECT_TRUE(PressUntil(client, kDialogCloseX, kDialogCloseY, [&] { return !dialogShown(); }, dialogShown))
      << "the dialog closes";

  // The broker's consignment window opens at the top right: its title and
  // close button show; the close button cancels the consignment.
  {
    const std::size_t clicks = count(kNpcClick), links = count(kNpcSelect), cancels = count(kSellOffCancel);
    PressAt(client, kBrokerX, kBrokerY);
    ASSERT_TRUE(Next(Gate::Game, kNpcClick, clicks)) << "the broker is clicked";
    EXPECT_TRUE(PanelOpen(client, kDialog)) << "his dialog";
    PressAt(client, kSellOffLinkX, kSellOffLinkY);
    const auto sellOff = Next(Gate::Game, kNpcSelect, links);
    ASSERT_TRUE(sellOff);
    EXPECT_EQ(sellOff->text, "@selloff");
    EXPECT_TRUE(TitleAndCloseShown(client, kSellOffTop.title, kSellOffTop.close)) << "the consignment window";
    Screenshot(client, "windows_consignment");
    PressAt(client, kSellOffTop.close.x + 9, kSellOffTop.close.y + 9);
    EXPECT_TRUE(Next(Gate::Game, kSellOffCancel, cancels)) << "its close button cancels";
    EXPECT_TRUE(Eventually([&] { return !ShownOnScreen(client, kSellOffTop.title); }, 60)) << "and closes it";
  }

  // The bottom bar opens the ranking, group and guild windows; the ranking
  // asks the gate for the list chosen on it, the guild for its page.
  // (Each is looked for by its own close button: they open over each other.)
  auto closeShown = [&](const xtest::Rect& close) { return Eventually([&] { return ShownOnScreen(client, close); }, 60); };
  const std::size_t guilds = count(kGuildWindow), rankings = count(kQueryRanking);
  before = shot();
  PressAt(client, kBarRankingX, kBarRankingY);
  EXPECT_TRUE(closeShown(kRankingClose) && PanelOpen(client, kRankingWindow)) << "the ranking window";
  EXPECT_TRUE(grew(before, kRankingFirstList)) << "the ranking's list buttons";
  EXPECT_EQ(count(kQueryRanking), rankings) << "nothing is asked before a list is chosen";
  before = shot();
  PressAt(client, kRankingFirstList.x + kRankingFirstList.w / 2, kRankingFirstList.y + kRankingFirstList.h / 2);
  EXPECT_TRUE(Next(Gate::Game, kQueryRanking, rankings)) << "the ranking asks for the list chosen";
  EXPECT_TRUE(grew(before, kRankingFirstList)) << "its rows in place of the list buttons";
  Screenshot(client, "windows_ranking");
  PressAt(client, kBarGroupX, kBarButtonsY);
  EXPECT_TRUE(closeShown(kGroupClose) && steady(kGroupWindow)) << "the group window";
  PressAt(client, kBarGuildX, kBarButtonsY);
  EXPECT_TRUE(Next(Gate::Game, kGuildWindow, guilds)) << "the guild window asks for its page";
  EXPECT_TRUE(closeShown(kGuildClose) && PanelOpen(client, kGuildTop)) << "the guild window";
  Screenshot(client, "windows_social");
  // Each closed by its close button, the next clicked once it shows.
  for (auto [x, y, close] : {std::tuple{kGuildCloseX, kGuildCloseY, kGuildClose},
                             {kRankingCloseX, kRankingCloseY, kRankingClose}, {kGroupCloseX, kGroupCloseY, kGroupClose}}) {
    PressAt(client, x, y);
    EXPECT_TRUE(Eventually([&] { return !ShownOnScreen(client, close); }, 60)) << "a social window closes";
  }
  EXPECT_TRUE(closed(kRankingWindow)) << "the social windows close";
  {
    // The shopkeeper clicked while the guild window is open (dragged right,
    // so that he shows beside it): his dialog, the server's answer, is drawn
    // in front of it where the two meet.
    const xtest::Shot withoutGuild = shot();
    PressAt(client, kBarGuildX, kBarButtonsY);
    EXPECT_TRUE(closeShown(kGuildClose) && PanelOpen(client, kGuildTop)) << "the guild window again";
    auto drag = [&](int fromX, int toX) {
      PointAt(client, fromX, kGuildTitleY);
      xtest::Xdo("mousedown 1");
      for (int step = 1; step <= 4; ++step) PointAt(client, fromX + (toX - fromX) * step / 4, kGuildTitleY);
      xtest::Xdo("mouseup 1");
    };
    drag(kGuildTitleX, kGuildTitleX + kGuildShift);
    EXPECT_TRUE(closeShown({kGuildClose.x + kGuildShift, kGuildClose.y, kGuildClose.w, kGuildClose.h}) &&
                PanelOpen(client, kGuildDragged))
        << "the guild window dragged right";
    const xtest::Shot guildOnly = shot();
    const xtest::Rect meeting{kGuildShift + 2, 40, 416 - kGuildShift - 4, 120};  // dialog over guild window
    const std::size_t clicks = count(kNpcClick);
    PressAt(client, kMerchantX, kMerchantY);
    EXPECT_TRUE(Next(Gate::Game, kNpcClick, clicks)) << "the shopkeeper is clicked";
    EXPECT_TRUE(Eventually([&] { return Changed(guildOnly, shot(), meeting) > meeting.w * meeting.h / 2; }, 60))
        << "his dialog in front of the guild window";
    Screenshot(client, "windows_dialog_over_guild");
    auto dialogGone = [&] { return Changed(guildOnly, shot(), meeting) < meeting.w * meeting.h / 10; };
    EXPECT_TRUE(PressUntil(client, kDialogCloseX, kDialogCloseY, dialogGone, [&] { return !dialogGone(); }))
        << "his dialog closes";
    PressAt(client, kGuildCloseX + kGuildShift, kGuildCloseY);
    EXPECT_TRUE(Eventually([&] {
      return Changed(withoutGuild, shot(), kGuildDragged) < kGuildDragged.w * kGuildDragged.h / 20;
    }, 60)) << "the guild window closes";
  }

  // The mini map, and a click on it walks the player there.
  before = shot();
  PressAt(client, kBarMiniMapX, kBarButtonsY);
  ASSERT_TRUE(Next(Gate::Game, kMiniMap, 0)) << "the mini map is asked for";
  EXPECT_TRUE(grew(before, kMiniMapView)) << "the mini map";
  // A right click on the map only makes it half transparent, and a second
  // one opaque again: the player stays where he is.
  const std::size_t still = count(kWalk) + count(kRun);
  for (const char* look : {"half transparent", "opaque again"}) {
    EXPECT_TRUE(steady(kMiniMapView)) << "the mini map drawn";
    const xtest::Shot map = shot();
    PressAt(client, kMiniMapView.x + 62, kMiniMapView.y + 34, 3);
    EXPECT_TRUE(grew(map, kMiniMapView)) << "the mini map turns " << look;
  }
  EXPECT_EQ(count(kWalk) + count(kRun), still) << "a right click on the mini map moves nobody";
  const std::size_t steps = count(kWalk) + count(kRun);
  PressAt(client, kMiniMapView.x + 62, kMiniMapView.y + 34);
  EXPECT_TRUE(Eventually([&] { return count(kWalk) + count(kRun) > steps + 1; }, 60)) << "the player goes there";
  // He arrives before the next step, whose checks would see the map scroll:
  // the chat board's line of the walk's start shows by now, and the line
  // of its arrival comes under it; the view stops with him.
  const xtest::Shot walking = shot();
  EXPECT_TRUE(Eventually([&] { return Changed(walking, shot(), kChatBoard) > 100; }, 120)) << "the player arrives";
  EXPECT_TRUE(steady(kPlayView)) << "the view stops with him";
  Screenshot(client, "windows_mini_map_walk");
  // Alt+R asks for the bag again; the server answers with the bag as it now is.
  const std::size_t bags = count(kBagContents);
  Key("alt+r");
  EXPECT_TRUE(Next(Gate::Game, kBagContents, bags)) << "the bag is asked for again";
  EXPECT_TRUE(KeptSoon([](const auto& c) { return !InBag(c, 5003) && !InBag(c, test_support::demo::kRingId); }));
  // The strip's guide button opens the guide, which asks for its first entry.
  const std::size_t quests = count(kQueryQuestList);
  const xtest::Shot withoutGuide = shot();
  PressAt(client, kGuideX, kBarButtonsY);
  const auto guide = Next(Gate::Game, kQueryQuestList, quests);
  ASSERT_TRUE(guide) << "the guide asks for its entry";
  EXPECT_EQ(guide->header.Recog, 88);
  EXPECT_TRUE(Eventually([&] { return Changed(withoutGuide, shot(), kGuideWindow) > kGuideWindow.w * kGuideWindow.h / 4; }, 60))
      << "the guide window";
  EXPECT_TRUE(steady(kGuideWindow));
  EXPECT_TRUE(TitleAndCloseShown(client, kGuideTop.title, kGuideTop.close)) << "the guide";
  Screenshot(client, "windows_guide");
  PressAt(client, kGuideX, kBarButtonsY);
  // (Its place shows again before the hero's panel is looked for there.)
  EXPECT_TRUE(TitleAndCloseGone(client, kGuideTop.title, kGuideTop.close)) << "the guide closes";
  EXPECT_TRUE(steady(kGuideWindow));

  // The bottom bar's hero button calls the hero; its state window and its
  // bag open from the buttons beside it.
  EXPECT_TRUE(closed(kHeroPanel)) << "no hero's panel before the hero comes";
  PressAt(client, kCallHeroX, kHeroButtonsY);
  ASSERT_TRUE(Next(Gate::Game, kCallHero, 0)) << "the hero is called";
  EXPECT_TRUE(PanelOpen(client, kHeroPanel)) << "the hero's panel";
  PressAt(client, kHeroStateX, kHeroStateY);
  EXPECT_TRUE(PanelOpen(client, kHeroStateWindow)) << "the hero's state window";
  // Its "点击" buttons open the hero's jewelry box and its pulse panel.
  PressAt(client, kHeroJewelryX, kHeroJewelryY);
  EXPECT_TRUE(PanelOpen(client, kHeroJewelryBox)) << "the hero's jewelry box";
  Screenshot(client, "windows_hero_jewelry");
  PressAt(client, kHeroJewelryX, kHeroJewelryY);
  EXPECT_TRUE(closed(kHeroJewelryBox)) << "the hero's jewelry box closes";
  const xtest::Shot withoutPulse = shot();
  PressAt(client, kHeroPulseX, kHeroPulseY);
  EXPECT_TRUE(Next(Gate::Game, kHeroPulseClick, 0)) << "the hero's pulse is asked for";
  EXPECT_TRUE(grew(withoutPulse, kHeroPulsePanel) && steady(kHeroPulsePanel)) << "the hero's pulse panel";
  Screenshot(client, "windows_hero_pulse");
  {
    // The mouse resting on the arrows at the panel's right edge scrolls the
    // panorama; moved off them, it stops.
    const xtest::Rect panorama{kHeroPulsePanel.x + 40, kHeroPulsePanel.y + 60, 600, 170};
    const xtest::Shot still = shot();
    PointAt(client, kHeroPulsePanel.x + 690, kHeroPulsePanel.y + 150);
    EXPECT_TRUE(Eventually([&] { return Changed(still, shot(), panorama) > panorama.w * panorama.h / 4; }, 30))
        << "the panorama scrolls";
    Screenshot(client, "windows_hero_pulse_scrolled");
    PointAt(client, kHeroPulseX, kHeroPulseY);
    EXPECT_TRUE(steady(panorama)) << "and stops";
  }
  PressAt(client, kHeroPulseX, kHeroPulseY);
  EXPECT_TRUE(Eventually([&] {
    return Changed(withoutPulse, shot(), kHeroPulsePanel) < kHeroPulsePanel.w * kHeroPulsePanel.h / 10;
  }, 60)) << "the hero's pulse panel closes";
  // Opened over the player's bag, the hero bag is drawn in front of it. (The
  // bag the shopkeeper's goods showed may still be open; F9 opens it if not.)
  auto bagOpen = [&] { return Count(shot(), kBagWindow, PanelBlue) > kBagWindow.w * kBagWindow.h / 4; };
  if (!bagOpen()) Key("F9");
  EXPECT_TRUE(Eventually(bagOpen, 60)) << "the bag";
  EXPECT_TRUE(steady(kBagWindow));
  const xtest::Shot withoutHeroBag = shot();
  PressAt(client, kHeroBagX, kHeroButtonsY);
  EXPECT_TRUE(Eventually([&] { return Changed(withoutHeroBag, shot(), kHeroBagEdge) > 1000; }, 60)) << "the hero bag";
  const xtest::Rect overBag{180, 75, 45, 45};  // where the hero bag lies over the bag
  EXPECT_TRUE(Eventually([&] { return Changed(withoutHeroBag, shot(), overBag) > overBag.w * overBag.h / 2; }, 60))
      << "the hero bag in front of the bag";
  EXPECT_TRUE(steady(overBag));
  Screenshot(client, "windows_hero");
  auto heroBagGone = [&] { return Changed(withoutHeroBag, shot(), kHeroBagEdge) < kHeroBagEdge.w * kHeroBagEdge.h / 10; };
  EXPECT_TRUE(PressUntil(client, kHeroBagX, kHeroButtonsY, heroBagGone, [&] { return !heroBagGone(); }))
      << "the hero bag closes";
  PressAt(client, kHeroStateX, kHeroStateY);
  EXPECT_TRUE(closed(kStateBody)) << "the hero's state window closes";

  // "@马牌" gives a horse card (into the bag, still open); a double click wears
  // it in the light slot, and a right click on it there opens the mount window.
  EXPECT_TRUE(bagOpen()) << "the bag";
  const xtest::Shot withoutCard = shot();
  ASSERT_EQ(Say("@马牌"), "@马牌") << "the chat line is said";
  EXPECT_TRUE(KeptSoon([](const auto& c) { return InBag(c, test_support::demo::kHorseCardId); }));
  // The card lands in the bag's first free cell, wherever earlier steps left it.
  int cardX = 0, cardY = 0;
  EXPECT_TRUE(Eventually([&] {
    const xtest::Shot now = shot();
    int most = 100;
    for (int row = 0; row < kBagRows; ++row)
      for (int col = 0; col < kBagColumns; ++col) {
        const int x = kBagCellX + col * kBagPitchX, y = kBagCellY + row * kBagPitchY;
        const int changed = Changed(withoutCard, now, xtest::Rect{x - 12, y - 12, 24, 24});
        if (changed > most) most = changed, cardX = x, cardY = y;
      }
    return cardX != 0;
  }, 60)) << "the horse card shows in the bag";
  const std::size_t equips = count(kEquip);
  DoubleClickAt(client, cardX, cardY);
  const auto worn = Next(Gate::Game, kEquip, equips);
  ASSERT_TRUE(worn) << "the horse card is worn";
  EXPECT_EQ(worn->header.Recog, test_support::demo::kHorseCardId);
  EXPECT_EQ(worn->header.Param, 2) << "in the light slot";
  Key("F10");
  EXPECT_TRUE(Eventually([&] { return Count(shot(), kStateWindow, PanelBlue) > kStateWindow.w * kStateWindow.h / 4; }, 60))
      << "the state window";
  EXPECT_TRUE(steady(kStateWindow));
  PressAt(client, kLightSlotX, kLightSlotY, 3);
  EXPECT_TRUE(PanelOpen(client, kMountWindow)) << "the mount window";
  Screenshot(client, "windows_mount");
  Key("F10");
  Key("F9");
  EXPECT_TRUE(closed(kStateBody) && closed(kBagWindow)) << "F10 and F9 close the state window and the bag";

  // Windows that open at the top of the screen show their titles and close
  // buttons there: the quest log, the shop, the notebook and the invitation;
  // each close button closes its window.
  struct TopStep {
    const char* name;
    const char* file;
    std::function<void()> open;
    TopWindow top;
  };
  const TopStep tops[] = {
      {"quest log", "quest_log", [&] { PressAt(client, kQuestButtonX, kQuestButtonY); }, kQuestTop},
      {"shop", "shop", [&] { Key("ctrl+b"); }, kShopTop},
      {"notebook", "notebook", [&] { EXPECT_EQ(Say("@潜龙"), "@潜龙"); }, kNotebookTop},
      {"invitation", "invitation", [&] { EXPECT_EQ(Say("@请酒"), "@请酒"); }, kInvitationTop},
  };
  for (const TopStep& step : tops) {
    const xtest::Shot without = shot();
    step.open();
    EXPECT_TRUE(grew(without, step.top.title)) << "the " << step.name << " opens";
    EXPECT_TRUE(TitleAndCloseShown(client, step.top.title, step.top.close)) << "the " << step.name;
    Screenshot(client, std::string("windows_top_") + step.file);
    PressAt(client, step.top.close.x + step.top.close.w / 2, step.top.close.y + step.top.close.h / 2);
    EXPECT_TRUE(Eventually([&] { return Changed(without, shot(), step.top.title) < step.top.title.w * step.top.title.h / 10; }, 60))
        << "its close button closes the " << step.name;
  }

  EXPECT_TRUE(SanitizerReports().empty()) << SanitizerReports().front();
}

}  // namespace window_session_test
