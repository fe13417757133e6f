#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/state/bag_operations.h"
#include "client/state/data_loaders.h"
#include "client/world/auto_play.h"
#include "client/world/auto_play_host.h"
#include "client/world/map.h"
#include "client/world/path_finder.h"
#include "shared/delphi/random.h"
#include "tests/client/world/world_fixture.h"

namespace {

// The main window as automatic play sees it: records every request; an
// auto-walk sets the path finder's target and mode as the real one does.
class FakeAutoPlayHost : public IAutoPlayHost {
 public:
  bool keyPending = false;
  int pickupIndex = -1;
  int freeSupply = 0;
  std::vector<std::string> log;
  std::vector<std::string> chat;

  bool MagicKeyPending() override { return keyPending; }
  void UseMagic(int, int, const TSkillEntry* Magic) override {
    log.push_back("cast " + std::to_string(Magic ? Magic->MagicId : 0));
  }
  void SetCastPoint(int, int) override {}
  void SetMoveTarget(int X, int Y, bool Run) override {
    log.push_back(std::string(Run ? "run " : "step ") + std::to_string(X) + "," + std::to_string(Y));
  }
  void AutoGotoXY(int X, int Y, uint8_t Mode) override {
    log.push_back("goto " + std::to_string(X) + "," + std::to_string(Y) + " mode " + std::to_string(Mode));
    PathFinder->WalkTargetX = X;
    PathFinder->WalkTargetY = Y;
    PathFinder->Quiet = Mode;
  }
  int PickupItemIndex() override { return pickupIndex; }
  void SetPickupItemIndex(int Index) override { pickupIndex = Index; }
  void SendPickup() override { log.push_back("pickup"); }
  void SendQueryUserName(int32_t Id, int, int) override { log.push_back("name " + std::to_string(Id)); }
  void SendHeroTarget(int32_t Id, int, int) override { log.push_back("hero " + std::to_string(Id)); }
  void AddChatLine(const std::string& Text, uint32_t, uint32_t) override { chat.push_back(Text); }
  int FreeSupply(int) override { return freeSupply; }
  void HeroGauge(int32_t& Rage, int32_t& RageMax, int32_t& MP) override { Rage = RageMax = MP = 0; }
  bool AssistantOption(const std::string&) override { return false; }

  // The entries starting with Prefix, taken out of the log.
  std::vector<std::string> Take(const std::string& Prefix) {
    std::vector<std::string> out, rest;
    for (const std::string& s : log) (s.rfind(Prefix, 0) == 0 ? out : rest).push_back(s);
    log = rest;
    return out;
  }
};

class AutoPlayTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    PathFinder = std::make_unique<TTarselMap>();
    AutoPlayHost = &host;
    ClearBag();
    MagicList.clear();
    FilterItems.clear();
  }
  void TearDown() override {
    AutoPlayHost = nullptr;
    PathFinder.reset();
    MagicList.clear();
    FilterItems.clear();
    WorldTest::TearDown();
  }
  TActor* Player(int Job, int X = 50, int Y = 60) {
    scene().SendMsg(50, 1, X, Y, 0, 0, 0, FeatureOf(0, 0, 0, Job), "");
    PlayerActor->Job = static_cast<uint8_t>(Job);
    PlayerActor->Stats.MaxWeight = 100;
    PlayerActor->Stats.MaxHP = 100;
    PlayerActor->Stats.HP = 100;
    return PlayerActor;
  }
  static void GiveMagic(int Id) {
    auto m = std::make_unique<TSkillEntry>();
    *m = TSkillEntry{};
    m->MagicId = static_cast<uint16_t>(Id);
    MagicList.push_back(std::move(m));
  }
  // Ticks every 100 ms for Ms.
  void Play(int Ms) {
    for (int t = 0; t < Ms; t += 100) {
      clock.Advance(100);
      play.Tick();
    }
  }
  void DropItem(int X, int Y, const std::string& Name) {
    auto item = std::make_unique<TDropItem>();
    item->X = X;
    item->Y = Y;
    item->Name = Name;
    GroundItems.push_back(std::move(item));
    TShowItem filter;
    filter.Name = Name;
    filter.AutoPlayPickup = true;
    FilterItems.push_back(filter);
  }

  FakeAutoPlayHost host;
  TGuaJi play;
};

TEST_F(AutoPlayTest, WarriorPicksTheNearestAllowedMonsterAndAsksItsName) {
  Player(0);
  Spawn(10, 53, 61);                  // 3 cells east, 1 south
  Spawn(11, 50, 62);                  // 2 cells south: nearest
  Spawn(12, 51, 59, 50);              // an NPC is never a target
  Spawn(13, 49, 61, 80, "guard(x)");  // nor a name with a bracket
  play.Start();
  Play(1100);
  ASSERT_NE(play.Target, nullptr);
  EXPECT_EQ(play.Target->RecogId, 11);
  EXPECT_EQ(AutoAttackTarget, play.Target);
  EXPECT_EQ(host.Take("name"), std::vector<std::string>{"name 11"});
  // A name list limits the choice.
  play.Stop();
  play.ServerControl("#m10,other");
  EXPECT_FALSE(play.Active);
  EXPECT_EQ(play.Names, (std::vector<std::string>{"m10", "other"}));
  scene().FindActor(10)->Name = "m10";
  play.Start();
  Play(200);
  ASSERT_NE(play.Target, nullptr);
  EXPECT_EQ(play.Target->RecogId, 10);
}

TEST_F(AutoPlayTest, TargetsAreSoughtWithinElevenCellsOnEachAxis) {
  Player(1);  // a wizard takes any target off its own cell
  struct Row {
    int dx, dy;
    bool found;
  };
  const Row rows[] = {{11, 0, true}, {-11, 0, true}, {0, 11, true}, {0, -11, true}, {11, 11, true},
                      {12, 0, false}, {-12, 0, false}, {0, 12, false}, {0, -12, false}, {11, -12, false}};
  int32_t id = 100;
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.dx << "," << r.dy);
    TActor* monster = Spawn(++id, 50 + r.dx, 60 + r.dy);
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(play.FindTarget(), r.found ? monster : nullptr);
    monster->Removed = true;
  }
}

TEST_F(AutoPlayTest, PickingUpStopsAtFortySixUsedBagSlots) {
  Player(1);
  GiveMagic(1);
  DropItem(51, 60, "gem");  // i = 1
  Spawn(10, 50, 56);        // t = 16: the item is nearer
  play.MapMode = true;
  struct Row {
    int used;
    int action;
  };
  for (const Row& r : {Row{45, 2}, Row{46, 1}, Row{47, 1}}) {
    ClearBag();
    for (int slot = 0; slot < r.used; ++slot) BagItems[slot].Def.Name.Assign("石");
    EXPECT_EQ(CountBagItems(), r.used);
    EXPECT_EQ(play.ChooseAction(), r.action) << r.used;
  }
}

TEST_F(AutoPlayTest, AnItemGoesFirstOnlyWhenTheTargetIsMoreThanTwoFarther) {
  Player(1);
  GiveMagic(1);
  DropItem(51, 61, "gem");  // i = 2
  play.MapMode = true;
  struct Row {
    int x, y;
    int action;
  };
  int32_t id = 10;
  for (const Row& r : {Row{50, 58, 1}, Row{51, 58, 2}}) {  // t = 4 = i + 2; t = 5
    TActor* monster = Spawn(++id, r.x, r.y);
    ASSERT_NE(monster, nullptr);
    play.Target = nullptr;
    EXPECT_EQ(play.ChooseAction(), r.action) << r.x << "," << r.y;
    monster->Removed = true;
  }
}

TEST_F(AutoPlayTest, WarriorGivesUpATargetItCannotReachInALine) {
  Player(0);
  Spawn(10, 54, 60);
  GameMap->SetCellWalkable(52, 60, false);
  GameMap->SetCellWalkable(53, 60, false);
  EXPECT_FALSE(play.CanReachInLine(54, 60));
  play.Target = scene().FindActor(10);
  play.Attack();
  EXPECT_EQ(play.Target, nullptr);
  EXPECT_EQ(play.SkipTarget, scene().FindActor(10));
  EXPECT_EQ(play.FindTarget(), nullptr);  // skipped from now on
}

// The line from the player (50, 60) steps on every cell up to the target,
// whose own cell, taken by the monster, ends a straight line; a line that
// turns on the way, or a target next to the cell before it, is reached.
TEST_F(AutoPlayTest, ALineToATargetIsBlockedByEveryTakenCellOnIt) {
  Player(0);
  struct Case {
    int tx, ty;
    std::vector<std::pair<int, int>> blocked;
    bool reached;
  };
  const Case cases[] = {
      {54, 60, {}, false},        // straight: the monster's cell
      {54, 61, {}, true},         // the line turns after two cells
      {54, 61, {{51, 60}}, false},
      {52, 60, {}, true},         // the cell before it is next to the player
      {52, 60, {{51, 60}}, false},
      {53, 60, {}, false},        // odd: the last step is a single one, onto the monster's cell
      {53, 63, {}, false},        // the same on a slant
      {53, 60, {{52, 60}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tx) + "," + std::to_string(c.ty));
    Spawn(10, c.tx, c.ty);
    for (auto [x, y] : c.blocked) GameMap->SetCellWalkable(x, y, false);
    EXPECT_EQ(play.CanReachInLine(c.tx, c.ty), c.reached);
    for (auto [x, y] : c.blocked) GameMap->SetCellWalkable(x, y, true);
    scene().DeleteActor(10);
  }
}

TEST_F(AutoPlayTest, WizardCastsItsBestSkillNoFasterThanTheCastPause) {
  Player(1);
  for (int id : {1, 11, 23, 58}) GiveMagic(id);
  Spawn(10, 52, 60);
  ScopedRandomSource noChance([](int32_t) { return 0; });
  EXPECT_EQ(play.ChooseSkill()->MagicId, 11);  // one monster: the single-target list
  Spawn(11, 51, 61);
  Spawn(12, 50, 61);
  EXPECT_EQ(play.ChooseSkill()->MagicId, 58);  // more than 2 around: the area list
  play.Start();
  Play(3000);
  const auto casts = host.Take("cast");
  EXPECT_GE(casts.size(), 2u);
  EXPECT_LE(casts.size(), 3u);  // one per 1000 ms at the most
  for (const std::string& c : casts) EXPECT_EQ(c, "cast 58");
  // Nothing is cast while a magic key waits.
  host.keyPending = true;
  Play(3000);
  EXPECT_TRUE(host.Take("cast").empty());
}

TEST_F(AutoPlayTest, TaoistSummonsAtMostOncePerTwoSeconds) {
  Player(2);
  GiveMagic(17);
  host.freeSupply = 1;
  Spawn(10, 52, 60);
  play.Target = scene().FindActor(10);
  ASSERT_NE(play.ChooseSkill(), nullptr);
  EXPECT_EQ(play.ChooseSkill(), nullptr);  // within 2000 ms
  clock.Advance(2001);
  EXPECT_NE(play.ChooseSkill(), nullptr);
  // Without free amulets an amulet of shape 5 in the bag serves.
  host.freeSupply = 0;
  EXPECT_FALSE(play.HasSupply(1));
  TGameItem& amulet = BagItems[20];
  amulet.Def.Name.Assign("amulet");
  amulet.Def.Kind = 25;
  amulet.Def.Shape = 5;
  amulet.MakeIndex = 7;
  EXPECT_TRUE(play.HasSupply(1));
  EXPECT_FALSE(play.HasSupply(2));
}

TEST_F(AutoPlayTest, ItemsArePickedUpOnlyInMapModeWhenTheyAreNearerThanTheTarget) {
  Player(1);
  GiveMagic(1);
  DropItem(53, 60, "gem");  // i = 9
  Spawn(10, 50, 57);        // t = 9: attack
  play.MapMode = true;
  EXPECT_EQ(play.ChooseAction(), 1);
  scene().FindActor(10)->Y = 56;  // t = 16: pick up
  EXPECT_EQ(play.ChooseAction(), 2);
  play.MapMode = false;
  EXPECT_EQ(play.ChooseAction(), 1);
  play.MapMode = true;
  PlayerActor->Stats.Weight = 98;  // carried weight within 2 of the maximum
  EXPECT_EQ(play.ChooseAction(), 1);
  PlayerActor->Stats.Weight = 0;

  // The walk there, and the pick-up request on arrival.
  play.Start();
  Play(100);
  EXPECT_EQ(host.Take("goto"), std::vector<std::string>{"goto 53,60 mode 1"});
  EXPECT_EQ(host.pickupIndex, 0);
  EXPECT_TRUE(GroundItems[0]->Tried);
  Play(300);
  EXPECT_TRUE(host.Take("pickup").empty());  // still walking
  PlayerActor->X = 53;
  Play(100);
  EXPECT_EQ(host.Take("pickup"), std::vector<std::string>{"pickup"});
  EXPECT_EQ(PathFinder->Quiet, 0);
}

TEST_F(AutoPlayTest, WandersWhenAloneAndStopsWithThePlayerOrTheMap) {
  Player(0);
  play.Start();
  Play(100);
  const auto walks = host.Take("goto");
  ASSERT_EQ(walks.size(), 1u);
  EXPECT_NE(walks[0].find("mode 2"), std::string::npos);
  EXPECT_GT(play.WanderX, 0);
  EXPECT_TRUE(scene().CanWalkOnMap(play.WanderX, play.WanderY));
  Play(500);
  EXPECT_TRUE(host.Take("goto").empty());  // walking there
  PlayerActor->X = play.WanderX;
  PlayerActor->Y = play.WanderY;
  Play(100);
  EXPECT_EQ(host.Take("goto").size(), 1u);  // arrived: a new point

  PlayerActor->Dead = true;
  Play(100);
  EXPECT_FALSE(play.Active);
  PlayerActor->Dead = false;
  play.Start();
  EXPECT_TRUE(play.Active);
  PutMap("v", MapBytes(60, 40, 0));
  GameMap->LoadMap("v", 0, 0);
  Play(100);
  EXPECT_FALSE(play.Active);
  play.Start();
  scene().SendMsg(30, 1, 0, 0, 0, 0, 0, FeatureOf(0), "");
  PlayerActor = nullptr;
  Play(100);
  EXPECT_FALSE(play.Active);
}

TEST_F(AutoPlayTest, WanderPointsUseWidthForXAndHeightForYAndGiveUp) {
  PutMap("wide", MapBytes(200, 40, 0));
  GameMap->LoadMap("wide", 0, 0);
  Player(0, 10, 10);
  for (int k = 0; k < 50; ++k) {
    int x = 0, y = 0;
    ASSERT_TRUE(play.RandomWalkPoint(x, y));
    EXPECT_LT(x, 200);
    EXPECT_LT(y, 40);
  }
  {
    // The highest draw of each range lands inside the map only with the
    // width bounding x and the height bounding y (a 40-high map keeps 20
    // cells of margin).
    ScopedRandomSource top([](int32_t n) { return n > 0 ? n - 1 : 0; });
    int x = 0, y = 0;
    ASSERT_TRUE(play.RandomWalkPoint(x, y));
    EXPECT_EQ(x, 198);
    EXPECT_EQ(y, 38);
  }
  for (int x = 0; x < 200; ++x)
    for (int y = 0; y < 40; ++y) GameMap->SetCellWalkable(x, y, false);
  int x = 0, y = 0;
  EXPECT_FALSE(play.RandomWalkPoint(x, y));
  play.Start();
  Play(200);  // a step that finds no point ends
  EXPECT_TRUE(host.Take("goto").empty());
}

TEST_F(AutoPlayTest, ServerTextsToggleAndChatInMapMode) {
  Player(0);
  play.ServerControl("#开启地图挂机");
  EXPECT_TRUE(play.Active);
  EXPECT_TRUE(play.MapMode);
  EXPECT_EQ(host.chat, std::vector<std::string>{"[开始自动挂机]"});
  play.ServerControl("#开启地图挂机");  // toggles off
  EXPECT_FALSE(play.Active);
  EXPECT_EQ(host.chat.back(), "[停止自动挂机]");
  play.ServerControl("#开启挂机");
  EXPECT_TRUE(play.Active);
  EXPECT_FALSE(play.MapMode);
  host.pickupIndex = 4;
  play.ServerControl("#关闭挂机");
  EXPECT_FALSE(play.Active);
  EXPECT_EQ(host.pickupIndex, -1);
}

TEST_F(AutoPlayTest, HurtWizardStepsAwayFromTheCrowdAndOtherwiseKeepsInRange) {
  Player(1);
  GiveMagic(1);
  Spawn(10, 50, 58);  // north
  Spawn(11, 51, 58);
  play.Target = scene().FindActor(10);
  PlayerActor->Stats.HP = 60;  // below 70 of 100
  clock.Advance(1001);
  play.Attack();
  // Two cells away: east is the first direction with no monster within 2.
  EXPECT_EQ(host.Take("run"), std::vector<std::string>{"run 52,60"});
  // Healthy and far from its target: it runs back into range.
  PlayerActor->Stats.HP = 100;
  Spawn(12, 58, 60);
  play.Target = scene().FindActor(12);
  clock.Advance(1001);
  play.Attack();
  EXPECT_EQ(host.Take("run"), std::vector<std::string>{"run 58,60"});
}

}  // namespace
