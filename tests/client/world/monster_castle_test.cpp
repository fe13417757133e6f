/*
 * Drives castle doors, fences, walls and flag poles through their states and checks which map
 * cells can be walked and which frames are shown. Make builds an actor at a cell, Start pushes one
 * action through it, and Free asks the shared map about the cells around it. Since marks stay on
 * that map within a test, each structure stands at its own spot. GuildName is global state, so
 * TearDown clears it for the next test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/world/action_table.h"
#include "client/world/actor_factory.h"
#include "client/world/monster_castle.h"
#include "client/state/world_values.h"
#include "client/world/monster_host.h"
#include "platform/clock/clock.h"
#include "tests/client/world/map_fixture.h"

namespace {

class MonsterCastleTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    PutMap("siege", MapBytes(120, 120, 0));
    map().LoadMap("siege", 50, 50);
  }
  void TearDown() override {
    GuildName.clear();
    MapTest::TearDown();
  }
  template <class T>
  std::unique_ptr<T> Make(int Race, int Appearance, int X, int Y) {
    auto a = std::make_unique<T>();
    a->Race = static_cast<uint8_t>(Race);
    a->Appearance = static_cast<uint16_t>(Appearance);
    a->X = X;
    a->Y = Y;
    return a;
  }
  // The running action is cancelled first, so the new message doesn't have to wait for it. The
  // message carries the actor's own cell, which keeps the structure where Make put it.
  static void Start(TActor& a, int Ident, int Dir) {
    a.CancelAction();
    a.QueueMsg(Ident, a.X, a.Y, Dir, 0, 0, "", 0, TFeature{});
    a.ProcessMsgs();
  }
  // The cells of the list that can be walked.
  std::vector<bool> Free(int X, int Y, const std::vector<std::pair<int, int>>& cells) {
    // Answers keep the order of the offsets, so an expected list can be read against them one by
    // one.
    std::vector<bool> out;
    for (auto [dx, dy] : cells) out.push_back(map().CanMoveOnMap(X + dx, Y + dy));
    return out;
  }

  plat::clock::ManualClock clock{100000};
};

TEST_F(MonsterCastleTest, DoorsBlockTheirCellsByState) {
  const std::vector<std::pair<int, int>> cells904 = {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {-1, -1},
                                                     {0, -1}, {0, -2}, {0, -3}, {-1, -2}};
  auto door = Make<TCastleDoor>(99, 904, 50, 50);
  Start(*door, 10, 1);  // shown closed with damage look 1
  EXPECT_EQ(Free(50, 50, cells904), std::vector<bool>(9, false));
  EXPECT_TRUE(door->Shown);
  Start(*door, 20, 0);  // opens: free from its start
  EXPECT_EQ(Free(50, 50, cells904), std::vector<bool>(9, true));
  door->CancelAction();
  Start(*door, 21, 0);
  EXPECT_EQ(Free(50, 50, cells904), std::vector<bool>(9, false));

  // Another appearance: open keeps three frame cells blocked; broken frees all.
  const std::vector<std::pair<int, int>> cells = {{0, 0},  {0, -1}, {0, -2}, {1, -1}, {1, -2},
                                                  {-1, -1}, {-1, 0}, {-1, 1}, {-2, 0}};
  auto other = Make<TCastleDoor>(99, 900, 60, 60);
  Start(*other, 10, 4);  // arrives open
  EXPECT_TRUE(other->Open);
  EXPECT_FALSE(other->Shown);
  // The false entries are offsets 2 to 4 of the list, that is cells (60, 58), (61, 59) and (61,
  // 58).
  EXPECT_EQ(Free(60, 60, cells), (std::vector<bool>{true, true, false, false, false, true, true, true, true}));
  other->CancelAction();
  Start(*other, 35, 0);
  EXPECT_EQ(Free(60, 60, cells), std::vector<bool>(9, true));

  // After the window moves to another block the door marks its cells again.
  auto closed = Make<TCastleDoor>(99, 904, 70, 70);
  Start(*closed, 10, 0);
  closed->Run();
  // The cell is freed by hand as a probe: if Run marked the cells every time, the next call would
  // block it again.
  map().SetCellWalkable(70, 70, true);
  closed->Run();  // same block: nothing
  EXPECT_TRUE(map().CanMoveOnMap(70, 70));
  map().LoadMap("siege", 100, 100);
  closed->Run();
  EXPECT_FALSE(map().CanMoveOnMap(70, 70));
}

TEST_F(MonsterCastleTest, FencesAndWallsBlockWhileStanding) {
  auto fence = Make<TCastlefence>(25, 0, 50, 60);
  Start(*fence, 10, 0);
  // The fence blocks the cells above and below, (50, 59) and (50, 61), but not its own.
  EXPECT_EQ(Free(50, 60, {{0, -1}, {0, 0}, {0, 1}}), (std::vector<bool>{false, true, false}));
  Start(*fence, 35, 0);
  fence->CancelAction();
  Start(*fence, 35, 0);
  EXPECT_EQ(Free(50, 60, {{0, -1}, {0, 0}, {0, 1}}), (std::vector<bool>{true, true, true}));

  auto wall = Make<TWallStructure>(98, 0, 40, 40);
  // No message is queued here: the wall marks its cell from its Dead flag when it runs.
  wall->Run();
  EXPECT_FALSE(map().CanMoveOnMap(40, 40));
  wall->Dead = true;
  wall->Run();
  EXPECT_TRUE(map().CanMoveOnMap(40, 40));
}

TEST_F(MonsterCastleTest, FlagPolesOfThePlayersGuildOnly) {
  const TRaceActionTable& t = *GetRaceActionTable(103, 0);
  const struct {
    std::string poleName, guild;
    int flagSet;
  } cases[] = {{"Lions", "Lions", 30}, {"Lions", "Bears", 0}, {"", "", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.poleName + "/" + c.guild);
    // Both names must be set before Start, because the flag set is checked right after it with no
    // Run between.
    GuildName = c.guild;
    auto pole = Make<TCastleDoorflags>(103, 0, 30, 30);
    pole->Name = c.poleName;
    Start(*pole, 10, 7);  // direction 7: full height
    EXPECT_EQ(pole->EffectNumber, 100);
    EXPECT_EQ(pole->FlagSet, c.flagSet);
    // With matching guilds the start is 30 for full height plus 30 for the flag, so 60 past the
    // record's start.
    EXPECT_EQ(pole->StartFrame, t[0].Start + 30 + c.flagSet);
  }
  // Below full height: record 2 less one frame; action 23 shows the flag.
  auto pole = Make<TCastleDoorflags>(103, 0, 30, 30);
  pole->EffectNumber = 50;
  Start(*pole, 23, 0);
  EXPECT_EQ(pole->StartFrame, t[2].Start);
  // A record of 10 frames would end at Start + 8 here, where a full run ends at Start + 9.
  EXPECT_EQ(pole->EndFrame, t[2].Start + t[2].Frames - 2);
  EXPECT_TRUE(pole->UseEffect);
}

}  // namespace
