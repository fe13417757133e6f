#include "client/main/main_services_world.h"
#include "client/main/mouse_input.h"
#include "client/state/assistant_options.h"
#include "client/widgets/d_edit.h"
#include "client/widgets/d_memo.h"
#include "client/widgets/d_win_manager.h"
#include "client/widgets/d_window.h"
#include "tests/client/engine/canvas_fixture.h"
#include "tests/client/main/input_fixture.h"
#include "tests/client/widgets/widget_fixture.h"

using namespace input_test;
using namespace plat::app;

namespace {

class MouseTest : public InputTest {
 protected:
  static void Click(TfrmMain& m, int X, int Y, ShiftState Shift, MouseButton Button = mbLeft) {
    m.FormMouseDown(Button, Shift | (Button == mbLeft ? ssLeft : ssRight), X, Y);
  }
  static void ClickCell(TfrmMain& m, int CX, int CY, ShiftState Shift, MouseButton Button = mbLeft) {
    const auto [x, y] = CellPoint(CX, CY);
    Click(m, x, y, Shift, Button);
  }
  // The widget manager with only `Background`, a game-sized background window.
  static void OnlyBackground(TfrmMain& m, TDWindow& Background) {
    Background.Background = true;
    Background.GWidth = 1024;
    Background.GHeight = 768;
    m.WinManager->ClearWindows();
    m.WinManager->RegisterWindow(&Background, true);
  }
  static void Arm(std::initializer_list<TSpecialHit> Flags) {
    for (uint8_t& f : SpecialHitArmed) f = 0;
    for (TSpecialHit f : Flags) SpecialHitArmed[f] = 1;
  }
};

TEST_F(MouseTest, ClicksWalkTalkPickUpAndChooseTargets) {
  TfrmMain& m = InGame();
  JoinGame(m);
  TActor* npc = Spawn(900, 20, 15, 50, "村长");
  TActor* monster = Spawn(901, 26, 20, 80, "鸡");
  TActor* player = Spawn(902, 14, 20, 0, "张三");

  // The ground: walk, with Ctrl run. The release leaves the step the press
  // asked for (no frame has taken it yet); once it has gone, a release stops.
  ClickCell(m, 23, 22, 0);
  EXPECT_EQ(MoveTargetX, 23);
  EXPECT_EQ(MoveTargetY, 22);
  EXPECT_EQ(MoveRun, 0);
  m.FormMouseUp(mbLeft, 0, 0, 0);
  EXPECT_EQ(MoveTargetX, 23);
  m.ProcessPlayerAction();
  EXPECT_EQ(MoveTargetX, -1);
  PlayerActor->DropClientMsgs();
  ClickCell(m, 23, 22, ssCtrl);
  EXPECT_EQ(MoveRun, 1);
  // Right button: one cell away turns, two cells away runs.
  ClickCell(m, 20, 21, 0, mbRight);
  EXPECT_EQ(Queued(), std::vector<int>{CS_TURN});
  Start();
  Finish();
  ClickCell(m, 20, 22, 0, mbRight);
  EXPECT_EQ(MoveRun, 1);
  EXPECT_EQ(MoveTargetY, 22);

  // An NPC is talked to, a monster 6 cells away is run to (the cell next to
  // it), a player is chosen but not attacked without Shift.
  PendingNpcClick.Index = 4;
  const auto [nx, ny] = ActorPoint(npc);
  Click(m, nx, ny, 0);
  EXPECT_EQ(PendingNpcClick.Index, -1);
  const auto [mx, my] = ActorPoint(monster);
  Click(m, mx, my, 0);
  EXPECT_EQ(AutoAttackTarget, monster);
  EXPECT_EQ(MoveTargetX, 25);
  EXPECT_EQ(MoveRun, 1);
  MoveTargetX = -1;
  const auto [px, py] = ActorPoint(player);
  Click(m, px, py, 0);
  EXPECT_EQ(AutoAttackTarget, player);
  EXPECT_EQ(MoveTargetX, -1);
  Click(m, px, py, ssShift);
  EXPECT_EQ(MoveTargetX, 15);

  // The own cell picks up.
  ClickCell(m, 20, 20, 0);
  ASSERT_TRUE(gate.WaitFor(Gate::Game, CS_PICKUP));
  ASSERT_TRUE(gate.WaitFor(Gate::Game, CS_NPC_CLICK));
  EXPECT_EQ(GameMessages(CS_NPC_CLICK).at(0).header.Recog, 900);
}

// A press on the ground held past 300 ms repeats on every move: the walk
// (left button), the run with Ctrl and the run of the right button follow
// the pointer; before that time a move leaves the target where it is.
TEST_F(MouseTest, AHeldPressOnTheGroundMovesItsTargetWithThePointer) {
  TfrmMain& m = InGame();
  const struct {
    const char* name;
    MouseButton button;
    ShiftState shift;
    int run;
  } cases[] = {{"left", mbLeft, 0, 0}, {"left with Ctrl", mbLeft, ssCtrl, 1}, {"right", mbRight, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ShiftState held = c.shift | (c.button == mbLeft ? ssLeft : ssRight);
    clock.Advance(1000);
    ClickCell(m, 23, 22, c.shift, c.button);
    ASSERT_EQ(MoveTargetX, 23);
    const auto [x1, y1] = CellPoint(17, 24);
    clock.Advance(200);
    m.FormMouseMove(held, x1, y1);
    EXPECT_EQ(MoveTargetX, 23) << "before the repeat";
    const auto [x2, y2] = CellPoint(16, 17);
    clock.Advance(150);
    m.FormMouseMove(held, x2, y2);
    EXPECT_EQ(MoveTargetX, 16);
    EXPECT_EQ(MoveTargetY, 17);
    EXPECT_EQ(MoveRun, c.run);
    m.ProcessPlayerAction();  // the press's step goes
    m.FormMouseMove(held, x2, y2);
    m.FormMouseUp(c.button, c.shift, x2, y2);
    EXPECT_EQ(MoveTargetX, -1);
    PlayerActor->DropClientMsgs();
  }
}

TEST_F(MouseTest, MovingOverThePlayersBodyNotesIt) {
  TfrmMain& m = InGame();
  JoinGame(m);
  // A body image solid in every pixel, drawn at the player's cell.
  CanvasFixture canvas;
  auto body = canvas.Texture(40, 60, kFormatA8R8G8B8);
  for (int y = 0; y < 60; ++y) body->FillSpan(0, y, 40, 0xFFFFFF);
  PlayScene->UpdateScene();
  PlayScene->FillRowLists();  // places the view
  PlayerActor->Body = body.get();
  PlayerActor->BodyPX = PlayerActor->BodyPY = 0;
  const auto [cx, cy] = CellPoint(PlayerActor->X, PlayerActor->Y);
  std::pair<int, int> on{-1, -1};
  for (int dy = -100; dy <= 40 && on.first < 0; dy += 4)
    for (int dx = -48; dx <= 48 && on.first < 0; dx += 4)
      if (PlayScene->IsPlayerAt(cx + dx, cy + dy)) on = {cx + dx, cy + dy};
  ASSERT_GE(on.first, 0) << "no point on the player";
  m.FormMouseMove(0, on.first, on.second);
  EXPECT_TRUE(MouseOverPlayer);
  const auto [fx, fy] = CellPoint(PlayerActor->X + 4, PlayerActor->Y + 3);
  m.FormMouseMove(0, fx, fy);
  EXPECT_FALSE(MouseOverPlayer);
  PlayerActor->Body = nullptr;
}

TEST_F(MouseTest, AttackTargetChoosesTheArmedHit) {
  TfrmMain& m = InGame();
  TActor* monster = Spawn(901, 21, 20, 80, "鸡");
  struct Row {
    const char* name;
    std::initializer_list<TSpecialHit> armed;
    int mp;
    int ident;
    bool stillArmed;  // the first armed flag after the hit
  };
  const Row rows[] = {
      {"plain", {}, 50, CS_HIT, false},
      {"fire without MP", {shFIR}, 6, CS_HIT, true},
      {"fire", {shFIR}, 7, 3025, false},
      {"fire 3 before fire", {shFIR, shFIR3}, 7, 3071, true},
      {"power", {shPWR}, 0, 3018, false},
      {"wide stays armed", {shWID}, 3, 3024, true},
      {"daily", {shDAILY2}, 10, 3057, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Arm(r.armed);
    PlayerActor->Stats.MP = r.mp;
    clock.Advance(2000);
    m.AttackTarget(monster);
    ASSERT_EQ(Queued().size(), 1u);
    EXPECT_EQ(Queued()[0], r.ident);
    if (r.armed.size() > 0) {
      EXPECT_EQ(SpecialHitArmed[*r.armed.begin()] != 0, r.stillArmed);
    }
    PlayerActor->DropClientMsgs();
  }
  // The hit interval holds the next hit back.
  Arm({});
  m.AttackTarget(monster);
  EXPECT_TRUE(Queued().empty());

  // A warrior with automatic long hits who knows 113 hits with 3063.
  DCheckVyrLongHit = true;
  auto skill = std::make_unique<TSkillEntry>();
  skill->MagicId = 113;
  MagicList.push_back(std::move(skill));
  clock.Advance(2000);
  m.AttackTarget(monster);
  EXPECT_EQ(Queued(), std::vector<int>{3063});
  DCheckVyrLongHit = false;
  PlayerActor->DropClientMsgs();

  // A dead target is walked to, never hit.
  monster->Dead = true;
  clock.Advance(2000);
  m.AttackTarget(monster);
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(MoveTargetX, 20);  // the cell before it on the player's side
  EXPECT_EQ(MoveRun, 1);
}

TEST_F(MouseTest, TheMouseTimerKeepsAttackingAndWarnsOfWornEquipment) {
  TfrmMain& m = InGame();
  TActor* monster = Spawn(901, 21, 20, 80, "鸡");
  TActor* player = Spawn(902, 19, 20, 0, "张三");
  AutoAttackTarget = monster;
  clock.Advance(2000);
  m.MouseTimerTimer();
  EXPECT_EQ(Queued(), std::vector<int>{CS_HIT});
  PlayerActor->DropClientMsgs();
  monster->Dead = true;
  m.MouseTimerTimer();
  EXPECT_EQ(AutoAttackTarget, nullptr);
  // A player is kept under attack only with the assistant's option.
  AutoAttackTarget = player;
  clock.Advance(2000);
  m.MouseTimerTimer();
  EXPECT_TRUE(Queued().empty());
  DCheckVyrAvoidShift = true;
  m.MouseTimerTimer();
  EXPECT_EQ(Queued(), std::vector<int>{CS_HIT});
  DCheckVyrAvoidShift = false;
  AutoAttackTarget = nullptr;

  // Durability below 30 % warns once a minute; 30 % does not.
  DCheckVyrDuraWarning = true;
  EquipItems[0].Def.Name.Assign("布衣");
  EquipItems[0].Dura = 29, EquipItems[0].DuraMax = 100;
  EquipItems[3].Def.Name.Assign("项链");
  EquipItems[3].Dura = 30, EquipItems[3].DuraMax = 100;
  overlay.chat.clear();
  clock.Advance(60001);
  m.MouseTimerTimer();
  m.MouseTimerTimer();
  EXPECT_EQ(overlay.chat, (std::vector<std::string>{"提示:您的[布衣]持久力低于30%,请及时进行修理!"}));
  DCheckVyrDuraWarning = false;
}

// A new main window starts the mouse timer's ticks anew, as a new program
// does: its first pass warns of worn equipment although the last window
// warned only now.
TEST_F(MouseTest, EachMainWindowStartsTheMouseTimersTicksAnew) {
  clock.Advance(60001);
  for (int window = 0; window < 2; ++window) {
    SCOPED_TRACE(window);
    main.reset();
    TfrmMain& m = InGame();
    DCheckVyrDuraWarning = true;
    EquipItems[0].Def.Name.Assign("布衣");
    EquipItems[0].Dura = 29, EquipItems[0].DuraMax = 100;
    overlay.chat.clear();
    m.MouseTimerTimer();
    EXPECT_EQ(overlay.chat, (std::vector<std::string>{"提示:您的[布衣]持久力低于30%,请及时进行修理!"}));
  }
  DCheckVyrDuraWarning = false;
}

// A press on a memo (the guild editor's) leaves the keys to it, and so does a
// press on a button of its window; a press on a button of a window without
// an edit hands them to the shown chat line.
TEST_F(MouseTest, APressLeavesTheKeysToAMemoButTakesThemFromAButton) {
  TfrmMain& m = InGame();
  ASSERT_TRUE(m.WinManager);
  TDWindow background, window;
  OnlyBackground(m, background);
  auto place = [&](TDControl& c, TDControl& parent, int x, int y, int w, int h) {
    c.SetDParent(&parent);
    c.GLeft = x, c.GTop = y, c.GWidth = w, c.GHeight = h;
    c.Visible = true;
  };
  place(window, background, 100, 100, 300, 200);
  TDMemo memo;
  place(memo, window, 10, 10, 200, 100);
  TDButton button;
  button.EnableFocus = true;
  place(button, window, 10, 150, 40, 20);
  TDWindow other;
  place(other, background, 500, 100, 200, 100);
  TDButton otherButton;
  otherButton.EnableFocus = true;
  place(otherButton, other, 10, 10, 40, 20);
  TDEdit chat;
  place(chat, background, 200, 700, 300, 20);
  chat.SetAsMainEdit();

  m.FormMouseDown(mbLeft, ssLeft, 150, 150);
  m.FormMouseUp(mbLeft, 0, 150, 150);
  EXPECT_EQ(FocusedControl, &memo);
  m.FormMouseDown(mbLeft, ssLeft, 120, 260);
  m.FormMouseUp(mbLeft, 0, 120, 260);
  EXPECT_EQ(FocusedControl, &memo);
  m.FormMouseDown(mbLeft, ssLeft, 520, 120);
  m.FormMouseUp(mbLeft, 0, 520, 120);
  EXPECT_EQ(FocusedControl, &chat);

  m.WinManager->ClearWindows();
  FocusedControl = MainEdit = MouseCaptureControl = MouseOverControl = WheelTargetControl = nullptr;
}

// A press inside a shown window that no widget takes (a clear pixel of its
// picture) does not reach the map; looked at while the button is held, as
// the release ends any walk.
TEST_F(MouseTest, APressInsideAShownWindowThatNoWidgetTakesStaysOffTheMap) {
  TfrmMain& m = InGame();
  JoinGame(m);
  FakeHost host;
  WidgetHost = &host;
  THGImages* lib = host.AddLibrary("ui");
  host.AddPicture(lib, 1, {300, 200, 50});
  TDWindow background, window;
  OnlyBackground(m, background);
  window.SetDParent(&background);
  window.GLeft = 100, window.GTop = 100, window.GWidth = 300, window.GHeight = 200;
  window.ImageLibrary = lib;
  window.ImageIndex = 1;
  window.Visible = true;

  const auto [cx, cy] = CellPoint(23, 22);
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    window.Visible = shown;
    window.GLeft = cx - 50, window.GTop = cy - 10;  // the clear column over the cell
    Click(m, cx, cy, 0);
    EXPECT_EQ(MoveTargetX, shown ? -1 : 23);
    m.FormMouseUp(mbLeft, 0, cx, cy);
  }
  m.WinManager->ClearWindows();
  WidgetHost = nullptr;
}

// A double click's second press reaches the map only when its first did: a
// window hidden by the first click, or by the double click itself (the
// treasure box's prize), leaves the NPC behind it unclicked by the second
// press, its hold and its release. A double click on the map, or on a
// window that stays, goes where it went before.
TEST_F(MouseTest, TheSecondPressOfADoubleClickGoesWhereTheFirstWent) {
  TfrmMain& m = InGame();
  TActor* npc = Spawn(900, 20, 15, 50, "村长");
  const auto [nx, ny] = ActorPoint(npc);
  TDWindow background, window;
  OnlyBackground(m, background);
  window.SetDParent(&background);
  window.GLeft = nx - 50, window.GTop = ny - 50, window.GWidth = 100, window.GHeight = 100;
  TDButton button;
  button.SetDParent(&window);
  button.GLeft = 30, button.GTop = 30, button.GWidth = 40, button.GHeight = 40;
  button.Visible = true;

  struct Case {
    const char* name;
    bool window, hideOnClick, hideOnDoubleClick, onMap;
  };
  for (const Case& c : {Case{"on the map", false, false, false, true},
                        Case{"the click hides the window", true, true, false, false},
                        Case{"the double click hides the window", true, false, true, false},
                        Case{"the window stays", true, false, false, false}}) {
    SCOPED_TRACE(c.name);
    window.Visible = c.window;
    int doubleClicks = 0;
    button.OnClick = [&](TDControl*, int, int) {
      if (c.hideOnClick) window.SetVisible(false);
    };
    button.OnDblClick = [&](TDControl*) {
      ++doubleClicks;
      if (c.hideOnDoubleClick) window.SetVisible(false);
    };
    // The events of a double click in the window's order.
    m.FormMouseDown(mbLeft, ssLeft, nx, ny);
    m.FormClick(nx, ny);
    m.FormMouseUp(mbLeft, 0, nx, ny);
    const int expectedNpcIndex = c.onMap ? -1 : 4;
    PendingNpcClick.Index = 4;
    m.FormDblClick(nx, ny);
    m.FormMouseDown(mbLeft, ssLeft | ssDouble, nx, ny);
    EXPECT_EQ(PendingNpcClick.Index, expectedNpcIndex) << "the second press";
    EXPECT_EQ(doubleClicks, c.window && !c.hideOnClick ? 1 : 0);
    PendingNpcClick.Index = 4;
    MoveTargetX = 7;
    clock.Advance(400);  // held: the press repeats on a move, but clicks no NPC again
    m.FormMouseMove(ssLeft, nx, ny);
    EXPECT_EQ(PendingNpcClick.Index, 4) << "the held press";
    EXPECT_EQ(MoveTargetX, c.onMap ? -1 : 7) << "the held press";
    m.FormMouseUp(mbLeft, 0, nx, ny);
    EXPECT_EQ(MoveTargetX, c.onMap ? -1 : 7) << "the release";
    MoveTargetX = -1;
  }
  m.WinManager->ClearWindows();
  MouseCaptureControl = FocusedControl = MouseOverControl = WheelTargetControl = nullptr;
}

}  // namespace
