#include "client/state/client_globals.h"
#include "shared/delphi/random.h"
#include "tests/client/main/input_fixture.h"

using namespace input_test;

namespace {

class ActionPipelineTest : public InputTest {
 protected:
  // One step: the request taken, the actor started, the slot sent.
  void Step(TfrmMain& m, int X, int Y, uint8_t Run) {
    MoveTargetX = X;
    MoveTargetY = Y;
    MoveRun = Run;
    m.ProcessPlayerAction();
    Start();
    m.ProcessPlayerAction();
    Finish();
  }
};

TEST_F(ActionPipelineTest, WalkAndRunAreAcceptedRefusedOrLost) {
  TfrmMain& m = World(20, 20);
  JoinGame(m);

  // Refused (the server's blocked cell): the player goes back and moves
  // wait a second.
  Step(m, test_support::demo::kBlockedX, test_support::demo::kBlockedY, 0);
  EXPECT_TRUE(m.ActionLocked);
  ASSERT_TRUE(Pump([&] { return !m.ActionLocked; }));
  EXPECT_TRUE(m.MoveFailed);
  EXPECT_EQ(PlayerActor->X, 20);
  EXPECT_EQ(PlayerActor->Y, 20);
  MoveTargetX = 21, MoveTargetY = 20, MoveRun = 0;
  m.ProcessPlayerAction();
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(MoveTargetX, -1);
  clock.Advance(1001);

  // Accepted walk and run.
  Step(m, 21, 20, 0);
  ASSERT_TRUE(Pump([&] { return !m.ActionLocked; }));
  EXPECT_EQ(PlayerActor->X, 21);
  Step(m, 25, 20, 1);
  ASSERT_TRUE(Pump([&] { return !m.ActionLocked; }));
  EXPECT_EQ(PlayerActor->X, 23);
  auto walks = GameMessages(CS_WALK);
  ASSERT_EQ(walks.size(), 2u);
  EXPECT_EQ(walks[0].header.Recog, Cell(21, 19));
  EXPECT_EQ(walks[0].header.Tag, 1);
  EXPECT_EQ(walks[1].header.Recog, Cell(21, 20));
  EXPECT_EQ(walks[1].header.Tag, 2);
  auto runs = GameMessages(CS_RUN);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].header.Recog, Cell(23, 20));
  EXPECT_EQ(m.LastActionIdent, CS_RUN);

  // Lost: the lock holds 10 s; the first look after that frees it and still
  // answers no.
  Step(m, 24, 20, 0);
  ASSERT_TRUE(gate.WaitFor(Gate::Game, CS_WALK) && Pump([&] { return GameMessages(CS_WALK).size() == 3; }));
  // The gate has handled the step and answers nothing: passes of the loop
  // would deliver whatever it sent.
  ASSERT_TRUE(gate.WaitIdle());
  for (int i = 0; i < 100; ++i) {
    clock.Advance(1);
    app.ProcessMessages();
  }
  EXPECT_TRUE(m.ActionLocked);
  MoveTargetX = 25, MoveTargetY = 20;
  m.ProcessPlayerAction();
  EXPECT_TRUE(Queued().empty());
  // The frame frees it even while the step waits for the lock to end.
  clock.Advance(10001);
  PlayerActor->CurrentAction = 11;
  m.ProcessPlayerAction();
  EXPECT_FALSE(m.ActionLocked);
  m.ActionLocked = true;
  m.LastActionTick = plat::clock::GetTickCount() - 10001;
  EXPECT_FALSE(m.CanSendAction());
  EXPECT_TRUE(m.CanSendAction());
}

TEST_F(ActionPipelineTest, BlockedStepsSideStepTurnOrRide) {
  // Walls: right of (30,30); right and upper right of (40,40).
  TfrmMain& m = World(20, 20, {{31, 30}, {41, 40}, {41, 39}});
  TActor* blocker = Spawn(500, 11, 10, 80, "鸡");
  Spawn(501, 51, 49, 80, "鸡");
  Spawn(502, 51, 50, 80, "鸡");
  ASSERT_NE(blocker, nullptr);
  struct Row {
    const char* name;
    int x, y, tx, ty;
    uint8_t run, mount;
    int hp;
    std::vector<int> queued;
    int qx, qy, qdir;  // the last queued message
  };
  const Row rows[] = {
      {"own cell", 20, 20, 20, 20, 0, 0, 100, {}, 0, 0, 0},
      {"free walk", 20, 20, 22, 22, 0, 0, 100, {CS_WALK}, 21, 21, 3},
      {"wall: left side", 30, 30, 35, 30, 0, 0, 100, {CS_WALK}, 31, 29, 1},
      {"wall: right side", 40, 40, 45, 40, 0, 0, 100, {CS_WALK}, 41, 41, 3},
      {"actor: left side only", 10, 10, 15, 10, 0, 0, 100, {CS_WALK}, 11, 9, 1},
      {"actors ahead and left: turn", 50, 50, 55, 50, 0, 0, 100, {CS_TURN}, 50, 50, 2},
      {"run one cell: turn and walk", 20, 20, 21, 20, 1, 0, 100, {CS_WALK}, 21, 20, 2},
      {"run", 20, 20, 25, 20, 1, 0, 100, {CS_RUN}, 22, 20, 2},
      {"mounted run", 20, 20, 25, 20, 1, 60, 100, {CS_RIDE_RUN}, 23, 20, 2},
      {"mounted with 9 HP walks", 20, 20, 25, 20, 1, 60, 9, {CS_WALK}, 21, 20, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PlayerActor->PlaceAt(r.x, r.y);
    PlayerActor->Dir = 4;
    PlayerActor->Mount = r.mount;
    PlayerActor->Stats.HP = r.hp;
    MoveTargetX = r.tx, MoveTargetY = r.ty, MoveRun = r.run;
    m.ProcessPlayerAction();
    EXPECT_EQ(MoveTargetX, -1);
    EXPECT_EQ(Queued(), r.queued);
    if (!r.queued.empty()) {
      const TChrMsg& last = *PlayerActor->Queue[PlayerActor->Queue.Count() - 1];
      EXPECT_EQ(last.X, r.qx);
      EXPECT_EQ(last.Y, r.qy);
      EXPECT_EQ(last.Dir, r.qdir);
    }
  }
}

TEST_F(ActionPipelineTest, AnActionEightCellsFromTheNpcOnEitherAxisClosesItsDialog) {
  TfrmMain& m = World(20, 20);
  struct Row {
    int dx, dy;
    bool closes;
  };
  const Row rows[] = {{7, 0, false}, {8, 0, true}, {-8, 0, true}, {0, 7, false},
                      {0, 8, true},  {0, -8, true}, {7, -7, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.dx << "," << r.dy);
    NpcDialogOriginX = NpcDialogOriginY = 20;
    PlayerActor->PlaceAt(20 + r.dx, 20 + r.dy);
    PlayerActor->LastClientMsg.Ident = CS_TURN;
    m.ProcessPlayerAction();
    EXPECT_EQ(NpcDialogOriginX == -1, r.closes);
  }
}

TEST(HitIntervalTest, SpeedAndServerPercent) {
  struct Row {
    int32_t base;
    int8_t speed;
    uint8_t percent;
    int32_t interval;
  };
  const Row rows[] = {
      {1400, 0, 0, 1120}, {1400, 9, 0, 600}, {1400, 20, 0, 600},
      {1400, 2, 10, 900}, {1400, 2, 100, 0}, {300, 5, 0, 0},
      {1410, 2, 5, 960},  // 1010 - Round(50.5): halves to even
  };
  for (const Row& r : rows) EXPECT_EQ(HitInterval(r.base, r.speed, r.percent), r.interval) << r.base << "/" << +r.speed;
}

TEST_F(ActionPipelineTest, CastsWithTheirGates) {
  TfrmMain& m = World(20, 20);
  auto skill = [](uint16_t id, char key, uint8_t type, uint8_t cost) {
    auto s = std::make_unique<TSkillEntry>();
    s->MagicId = id;
    s->HotKey = key;
    s->Level = 2;
    s->Effect = 9;
    SetSkillCastValues(*s, type, cost, 5, 300);
    return s;
  };
  MagicList.push_back(skill(31, '1', 0, 0));   // a self magic
  MagicList.push_back(skill(11, '2', 1, 20));  // targeted, 25 MP
  MagicList.push_back(skill(79, '3', 1, 1));   // with a cool-down
  EXPECT_EQ(m.FindMagicByKey('2')->MagicId, 11);
  EXPECT_EQ(m.FindMagicByKey('9'), nullptr);
  EXPECT_TRUE(m.GetMagicByID(0x100 | 31));

  // A self magic goes out at once, once per cast interval.
  const uint32_t sent = m.ActionCount;
  m.UseMagic(0, 0, m.FindMagicByKey('1'));
  m.UseMagic(0, 0, m.FindMagicByKey('1'));
  EXPECT_EQ(m.ActionCount, sent + 1);
  clock.Advance(501);
  m.ActionLocked = false;
  m.UseMagic(0, 0, m.FindMagicByKey('1'));
  EXPECT_EQ(m.ActionCount, sent + 2);
  m.ActionLocked = false;

  // Too little MP for a targeted magic.
  PlayerActor->Stats.MP = 24;
  m.UseMagic(600, 300, m.FindMagicByKey('2'));
  EXPECT_TRUE(Logged("SystemMessage 魔法值不够！！！"));
  EXPECT_TRUE(Queued().empty());

  // The cool-down of 79, 20 s after its effect appeared.
  MagicCooldownStart[0] = plat::clock::GetTickCount() - 20000;
  m.UseMagic(600, 300, m.FindMagicByKey('3'));
  ASSERT_FALSE(overlay.chat.empty());
  EXPECT_EQ(overlay.chat.back(), "技能凝固时间！剩余秒数:40");
  MagicCooldownStart[0] = 0;

  // At a monster under the mouse: the cast is queued with the target, and
  // its slot goes out as a spell with the magic and the target's id.
  PlayerActor->Stats.MP = 100;
  TActor* monster = Spawn(700, 25, 24, 80, "鸡");
  FocusActor = monster;
  m.UseMagic(600, 300, m.FindMagicByKey('2'));
  ASSERT_EQ(Queued(), std::vector<int>{CS_SPELL});
  EXPECT_EQ(PlayerActor->Queue[0]->X, 25);
  EXPECT_EQ(PlayerActor->Queue[0]->State, 700);
  EXPECT_EQ(PlayerActor->Queue[0]->Spell->MagicId, 11);
  EXPECT_EQ(MagicDelayExtra, 500);
  Start();
  m.ProcessPlayerAction();
  EXPECT_EQ(m.LastActionIdent, CS_SPELL);
  EXPECT_EQ(m.LastActionTag, 11);
  EXPECT_EQ(m.ActionCount, sent + 3);
  EXPECT_EQ(LockedMagicTarget, monster);
  EXPECT_EQ(LastSpellAttackTick, plat::clock::GetTickCount());
}

}  // namespace
