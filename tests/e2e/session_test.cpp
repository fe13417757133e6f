// A player's session from the launcher into the game, on a real X server
// with real input: the launcher lists the demo server, writes out and starts
// the client, which is then played against the scripted gates. Each step
// checks what the gates recorded and what the screen shows.

#include "tests/e2e/session_fixture.h"

namespace session_test {

using namespace e2e;

constexpr uint16_t kDropItem = 1000, kGuildWindow = 1035;

TEST_F(SessionX11, FromTheLauncherIntoTheClient) {
  auto launcher = StartLauncher();
  ASSERT_TRUE(launcher->Started());
  const std::string client = LauncherToClient();
  ASSERT_FALSE(client.empty());
  // The written-out client is the program the launcher carried, with the
  // demo server handed over.
  EXPECT_EQ(fs::file_size(game / "Client.dat"), fs::file_size(ORV2_PROGRAM));
  EXPECT_TRUE(Eventually([&] { return gates->Connections(Gate::Login) > launcherConnections; }, 120))
      << "the client connects to the login gate";
  EXPECT_TRUE(Eventually([&] { return Varied(xtest::Grab(xtest::Geometry(client))) > 0; }, 120));
  Screenshot(client, "client_start");

  // The login gate drops before a login: the game's message box tells the
  // player (the client ends once it is answered); the files stay.
  gates->Drop(Gate::Login);
  const xtest::Rect box{300, 310, 420, 150};  // inside the centred box
  EXPECT_TRUE(Eventually([&] { return Lit(xtest::Grab(xtest::Geometry(client)), box) > box.w * box.h / 2; }, 30))
      << "the message box is shown";
  Screenshot(client, "login_gate_lost");
  EXPECT_FALSE(ClientPids().empty()) << "the client waits for the answer";
  EXPECT_EQ(ReadBytes(bagCache).size(), kBagCacheSize) << "the bag cache stays";
  EXPECT_TRUE(fs::exists(game / "Client.ini"));

  EXPECT_TRUE(SanitizerReports().empty()) << SanitizerReports().front();
}


TEST_F(SessionX11, PlaysASessionFromLoginToQuit) {
  auto launcher = StartLauncher();
  ASSERT_TRUE(launcher->Started());
  const std::string client = LauncherToClient();
  ASSERT_FALSE(client.empty());
  auto shot = [&] { return xtest::Grab(xtest::Geometry(client)); };
  auto pressCell = [&](int dx, int dy, int button = 1, int holdMs = 200) {
    return PressAt(client, kFeetX + 48 * dx, kFeetY + 32 * dy, button, nullptr, holdMs);
  };
  // A press on the cell (dx, dy) from the player, once the last step has
  // ended (the view stops with him: a press while it scrolls aims at the
  // cell under the pointer then, and a loaded client may show one frame of
  // the scroll for a while); pressed again (as a person would) while the
  // player stands still. Gives back the message of `ident` it made the
  // client send.
  auto act = [&](int dx, int dy, int button, uint16_t ident) -> std::optional<GateServer::Received> {
    const std::size_t before = Got(Gate::Game, ident).size();
    // A press is repeated only when no answer came in a long while: a loaded
    // machine may take many seconds to send one, and a second press would
    // then be a second step. Each repeat is held longer, for a client too
    // slow to see the last one held.
    for (int holdMs : {200, 400, 800, 800}) {
      StillWhileDrawing(client, kPlayView);
      pressCell(dx, dy, button, holdMs);
      if (auto sent = Next(Gate::Game, ident, before, 30)) return Got(Gate::Game, ident)[before];
    }
    return std::nullopt;
  };

  // The start logo on white; a click on it asks the login gate for the
  // server list.
  ASSERT_TRUE(PastTheLogo(client));
  Screenshot(client, "servers");

  // Keys typed before the game go nowhere: no chat line reaches a gate.
  Type("hello");
  Key("space");
  Key("Return");

  // The demo server, then account and password into the login window.
  ASSERT_TRUE(PickTheServer(client));
  const xtest::Shot loginScene = Screenshot(client, "login");

  // The new-account window opened, left with its cancel button and opened
  // again shows its fields both times, and the second time takes what is
  // typed into them.
  const xtest::Rect fields[] = {{335, 271, 114, 14}, {335, 390, 113, 14}, {581, 276, 114, 16}, {581, 454, 162, 16}};
  const xtest::Rect accountWindow{200, 160, 624, 448};
  PressAt(client, kNewAccountX, kNewAccountY);
  ASSERT_TRUE(ShowsOver(client, loginScene, accountWindow)) << "the new-account window opens";
  const xtest::Shot firstOpening = Screenshot(client, "new_account_first");
  PressAt(client, kNewAccountCancelX, kNewAccountCancelY);
  ASSERT_TRUE(LooksAgainAs(client, loginScene, accountWindow)) << "its cancel button closes it";
  PressAt(client, kNewAccountX, kNewAccountY);
  ASSERT_TRUE(ShowsOver(client, loginScene, accountWindow)) << "the new-account window opens again";
  const xtest::Shot secondOpening = Screenshot(client, "new_account_second");
  for (const xtest::Rect& r : fields)
    EXPECT_LT(Changed(firstOpening, secondOpening, r), r.w * r.h / 5) << "the field at " << r.x << "," << r.y;

  // A new account from the login window: its fields in order with Tab (the
  // e-mail comes filled in), OK, the server's answer in a box, answered.
  EXPECT_TRUE(TypeAndSee(client, "newbie1", fields[0], 30, "the new account"));
  for (const char* field : {"pass1", "pass1", "Li Lei", "", "13800000000", "q", "a"}) {
    Key("Tab");
    if (*field) Type(field);
  }
  Screenshot(client, "new_account");
  PressAt(client, kNewAccountOkX, kNewAccountOkY);
  const auto account = Next(Gate::Login, kCreateAccount, 0);
  ASSERT_TRUE(account) << "the new account is sent";
  // The answer's box, known by the gold edge along its top: a loaded client
  // may still show the new-account window there, which OK has closed.
  const xtest::Rect boxTop{kMessageBox.x + 4, kMessageBox.y - 2, kMessageBox.w - 8, 3};
  ASSERT_TRUE(Eventually([&] { return Count(shot(), boxTop, FieldFrame) > boxTop.w * boxTop.h * 9 / 10; }, 60))
      << "the answer is shown in a box";
  EXPECT_GT(Lit(Screenshot(client, "new_account_answer"), {300, 310, 420, 150}), 420 * 150 / 2);
  Key("Return");
  ASSERT_TRUE(LooksAgainAs(client, loginScene, accountWindow)) << "the box and the window are gone";
  ASSERT_TRUE(TypeTheLogin(client));
  const auto login = Next(Gate::Login, kLogin, 0);
  ASSERT_TRUE(login) << "the login is sent";
  EXPECT_EQ(login->text, std::string(test_support::kDemoAccount) + "/" + test_support::kDemoPassword);
  const auto server = Next(Gate::Login, kChooseServer, 0);
  ASSERT_TRUE(server) << "the server is chosen";
  EXPECT_EQ(server->text, test_support::demo::kServerName);

  // The selection scene lists the account's characters.
  ASSERT_TRUE(Next(Gate::Selection, kCharacterPage, 0)) << "the selection gate is asked for the characters";
  EXPECT_TRUE(Got(Gate::Login, kChat).empty()) << "keys typed at the login scene send nothing";
  ASSERT_TRUE(ShowsOver(client, loginScene, kScreen)) << "the selection scene";
  std::this_thread::sleep_for(std::chrono::seconds(1));  // the characters' list, asked for above
  const xtest::Shot selection = Screenshot(client, "selection");
  EXPECT_EQ(Count(selection, kScreen, Grass), 0);

  // A new mage named Aria in the free third slot.
  PressAt(client, kCreateX, kCreateY);
  ASSERT_TRUE(ShowsOver(client, selection, {212, 116, 598, 396})) << "the creation window opens";
  // The name field keeps the keys while the class is picked, and shows its box.
  Type("Ar");
  PressAt(client, kMageX, kMageY);
  Type("ia");
  const xtest::Rect nameBoxTop{566, 197, 176, 1};
  auto boxed = [](int r, int g, int b) { return r > g && g > b && b > 40; };
  EXPECT_TRUE(Eventually([&] { return Count(shot(), nameBoxTop, boxed) > 120; }, 30)) << "the name field's box";
  Screenshot(client, "create");
  PressAt(client, kCreateOkX, kCreateOkY);
  const auto created = Next(Gate::Selection, kCreateCharacter, 0);
  ASSERT_TRUE(created) << "the creation is sent";
  ASSERT_GE(created->fields.size(), 4u);
  EXPECT_EQ(created->fields[1], "Aria");
  EXPECT_EQ(created->fields[3], "1") << "a mage";
  ASSERT_TRUE(Next(Gate::Selection, kCharacterPage, 1)) << "the list is asked for again";
  EXPECT_TRUE(Eventually([&] { return Changed(selection, shot(), kThirdSlot) > 2000; }, 30))
      << "the new character stands in the third slot";
  // The mage button's class description went with the creation window.
  const xtest::Rect classHint{590, 310, 60, 120};
  auto white = [](int r, int g, int b) { return r > 230 && g > 230 && b > 230; };
  EXPECT_TRUE(Eventually([&] { return Count(shot(), classHint, white) < 10; }, 10)) << "the class hint is gone";
  EXPECT_TRUE(Steady(client, kThirdSlot)) << "the new character drawn";
  Screenshot(client, "created");

  // Aria is selected (she turns round in her slot) and started: the game
  // gate takes her run login and the village is drawn around her.
  PressAt(client, 770, 280);
  auto turning = [&] {
    const xtest::Shot before = shot();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return Changed(before, shot(), kThirdSlot) > 200;
  };
  EXPECT_TRUE(Eventually(turning, 60)) << "Aria turns round";
  PressAt(client, kStartX, kStartY);
  const auto play = Next(Gate::Selection, kPlayCharacter, 0);
  ASSERT_TRUE(play) << "start plays the selected character";
  EXPECT_EQ(play->text, std::string(test_support::kDemoAccount) + "/Aria");
  ASSERT_TRUE(Next(Gate::Game, kBagContents, 0)) << "in the game, the bag is asked for";
  ASSERT_EQ(RunLogins().size(), 1u);
  EXPECT_EQ(RunLogins().front().rfind(std::string(test_support::kDemoAccount) + "/Aria/", 0), 0u);
  EXPECT_TRUE(Eventually([&] { return Count(shot(), kPlayView, Grass) > kPlayView.w * kPlayView.h / 3; }, 60))
      << "the village's grass";
  const xtest::Rect potionCell{kFeetX + 96 - 16, kFeetY - 16, 32, 32};
  EXPECT_TRUE(Eventually([&] { return Count(shot(), potionCell, BrightRed) > 20; }, 30)) << "the potion two cells east";
  xtest::Shot before = Screenshot(client, "village");

  // Two steps east onto the potion: the map scrolls under the player.
  auto step = act(1, 0, 1, kWalk);
  ASSERT_TRUE(step) << "a step is sent";
  EXPECT_EQ(step->header.Recog, Cell(21, 20));
  step = act(1, 0, 1, kWalk);
  ASSERT_TRUE(step);
  EXPECT_EQ(step->header.Recog, Cell(22, 20));
  EXPECT_TRUE(Eventually([&] { return Changed(before, shot(), kPlayView) > kPlayView.w * kPlayView.h / 4; }, 30))
      << "the view follows the player";
  Screenshot(client, "walked");

  // A click on the player's own cell picks the potion up.
  const auto pickup = act(0, 0, 1, kPickup);
  ASSERT_TRUE(pickup) << "the pick-up is sent";
  EXPECT_EQ(pickup->header.Param, 22);
  EXPECT_EQ(pickup->header.Tag, 20);

  // Running: two cells a step, with the right button; the potion's cell
  // behind is empty now.
  step = act(2, 0, 3, kRun);
  ASSERT_TRUE(step) << "a run is sent";
  EXPECT_EQ(step->header.Recog, Cell(24, 20));
  const xtest::Rect ranFrom{kFeetX - 96 - 16, kFeetY - 16, 32, 32};
  EXPECT_TRUE(Eventually([&] { return Count(shot(), ranFrom, BrightRed) == 0; }, 30)) << "the potion left the ground";
  Screenshot(client, "picked");

  // The stack of six potions, held from the bag and pressed on free ground
  // away from her, lies beside her, on the cell she ran from; the press,
  // held past the time a press on the map repeats, walks nowhere. Running
  // back onto it picks it up again (the item filter picks up potions).
  {
    auto aria = [&] { return script.players->Get("Aria"); };
    auto potionsOnGround = [](const test_support::DemoCharacter& c) {
      const auto village = c.ground.find(test_support::demo::kMapName);
      return village == c.ground.end() ? 0
                                       : static_cast<int>(std::count_if(
                                             village->second.begin(), village->second.end(),
                                             [](const test_support::DemoGroundItem& g) { return g.item.Def.Name.Str() == "金创药"; }));
    };
    Key("F9");
    ASSERT_TRUE(Eventually([&] { return Count(shot(), kBagWindow, PanelBlue) > kBagWindow.w * kBagWindow.h / 2; }, 30))
        << "the bag opens";
    PressAt(client, 42, 148);  // the bag's second row, first cell
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto steps = [&] { return Got(Gate::Game, kWalk).size() + Got(Gate::Game, kRun).size(); };
    const std::size_t stepsBefore = steps();
    PointAt(client, kFeetX + 96, kFeetY + 64);
    xtest::Xdo("mousedown 1");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    xtest::Xdo("mouseup 1");
    const auto dropped = Next(Gate::Game, kDropItem, 0);
    ASSERT_TRUE(dropped) << "the stack is dropped";
    EXPECT_EQ(dropped->text, "金创药");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(steps(), stepsBefore) << "the press that dropped the stack walks nowhere";
    EXPECT_TRUE(Eventually([&] { return potionsOnGround(aria()) == 1; }, 60)) << "it lies on the village's ground";
    Key("F9");
    EXPECT_TRUE(Eventually([&] { return Count(shot(), ranFrom, BrightRed) > 20; }, 60)) << "it shows where it lies";
    Screenshot(client, "dropped");
    const std::size_t pickups = Got(Gate::Game, kPickup).size();
    ASSERT_TRUE(act(-2, 0, 3, kRun));
    const auto again = Next(Gate::Game, kPickup, pickups);
    ASSERT_TRUE(again) << "the pick-up is sent";
    EXPECT_EQ(again->header.Param, 22);
    EXPECT_TRUE(Eventually([&] { return potionsOnGround(aria()) == 0; }, 60)) << "it leaves the ground";
    const test_support::DemoCharacter back = aria();
    EXPECT_TRUE(std::any_of(back.bag.begin(), back.bag.end(),
                            [](const TGameItem& i) { return i.Def.Name.Str() == "金创药" && i.Dura == 6; }))
        << "the stack is back in the bag";
    step = act(2, 0, 3, kRun);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->header.Recog, Cell(24, 20));
  }

  // The elder two cells north is clicked.
  const xtest::Shot beforeNpc = shot();
  const auto npc = act(0, -2, 1, kNpcClick);
  ASSERT_TRUE(npc) << "the NPC click is sent";
  EXPECT_EQ(npc->header.Recog, test_support::demo::kNpcId);

  // The elder's dialog opens at the top left; its "@exit" link closes it.
  const xtest::Rect dialog{0, 0, 416, 176};
  EXPECT_TRUE(Eventually([&] { return Changed(beforeNpc, shot(), dialog) > dialog.w * dialog.h / 4; }, 30) &&
              PanelOpen(client, dialog))
      << "the dialog";
  Screenshot(client, "npc_dialog");
  const std::size_t selects = Got(Gate::Game, kNpcSelect).size();
  PressAt(client, 32, 57);
  const auto select = Next(Gate::Game, kNpcSelect, selects);
  ASSERT_TRUE(select) << "the dialog link is sent";
  EXPECT_EQ(select->header.Recog, test_support::demo::kNpcId);
  EXPECT_NE(select->text.find("@exit"), std::string::npos) << select->text;

  // Chat: the chat line opens with Enter (Escape first closes it where it
  // is already open), the text goes to the game gate and its echo comes back.
  Key("Escape");
  Key("Return");
  Type("hello");
  Key("Return");
  const auto said = Next(Gate::Game, kChat, 0);
  ASSERT_TRUE(said) << "the chat line is sent";
  EXPECT_NE(said->text.find("hello"), std::string::npos) << said->text;
  std::this_thread::sleep_for(std::chrono::seconds(2));
  Screenshot(client, "chat");

  // The bottom bar's mini-map button and its labels: the player does not
  // move, and the keyboard still works afterwards. The pet status button
  // opens the pet window, and a second press closes it again.
  const std::size_t steps = Got(Gate::Game, kWalk).size() + Got(Gate::Game, kRun).size();
  for (auto [x, y] : {std::pair{kBarMapX, kBarMapY}, {kBarStateX, kBarStateY}, {kBarPetX, kBarPetY},
                      {kBarStateX, kBarStateY}}) {
    PressAt(client, x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
  }
  Screenshot(client, "bar_clicked");
  // (A pet the label brought before the second press on the state button
  // has its window open then, over the cells she runs to next: she closes it.
  // A loaded client may still be taking the bar's presses: whether the window
  // is open is read once it has held still for a while, or her press on its
  // close button would land on the map.)
  const xtest::Rect petWindow{240, 200, 400, 220};
  auto petWindowGone = [&] { return Count(shot(), petWindow, WindowFace) < petWindow.w * petWindow.h / 10; };
  EXPECT_TRUE(StillWhileDrawing(client, petWindow));
  if (!petWindowGone()) {
    EXPECT_TRUE(PressUntil(client, 603, 234, petWindowGone, [&] { return !petWindowGone(); }));
  }
  EXPECT_EQ(Got(Gate::Game, kWalk).size() + Got(Gate::Game, kRun).size(), steps) << "a bar click moves nobody";
  Key("Return");
  Type("still here");
  Key("Return");
  const auto again = Next(Gate::Game, kChat, 1);
  ASSERT_TRUE(again) << "the keyboard works after the bar clicks";
  EXPECT_EQ(again->text, "still here");

  // The mini map the bar's button opened shows the people around her at
  // their cells: the elder two cells north in an NPC's green, the chicken in
  // red. The guild window's chat page holds what the guild said before.
  {
    auto green = [](int r, int g, int b) { return g > 200 && r < 80 && b < 80; };
    auto red = [](int r, int g, int b) { return r > 200 && g < 60 && b < 60; };
    const int mapLeft = 1024 - 125, mapTop = 27;  // the small view; a cell is 1.5 pixels across, 1 down
    auto around = [&](int cellX, int cellY) { return xtest::Rect{mapLeft + cellX * 3 / 2 - 3, mapTop + cellY - 3, 7, 7}; };
    EXPECT_TRUE(Eventually([&] { return Count(shot(), around(24, 18), green) >= 6; }, 60)) << "the elder's mark";
    EXPECT_TRUE(Eventually([&] { return Count(shot(), around(16, 23), red) >= 6; }, 60)) << "the chicken's mark";
    Screenshot(client, "mini_map_marks");

    constexpr int kBarGuildX = 292, kBarGuildY = 628, kGuildChatX = 125, kGuildChatY = 434, kGuildCloseX = 593,
                  kGuildCloseY = 11;
    const xtest::Rect lines{18, 37, 200, 40}, guildPage{20, 40, 560, 350}, guildClose{582, 2, 18, 18};
    auto chatGreen = [](int r, int g, int b) { return g > 100 && r < 40 && b < 40; };
    const std::size_t asked = Got(Gate::Game, kGuildWindow).size();
    PressAt(client, kBarGuildX, kBarGuildY);
    ASSERT_TRUE(Next(Gate::Game, kGuildWindow, asked)) << "the guild window is asked for";
    EXPECT_TRUE(Eventually([&] { return ShownOnScreen(client, guildClose); }, 60) && PanelOpen(client, guildPage))
        << "the guild window";
    EXPECT_LT(Count(shot(), lines, chatGreen), 20) << "its home page";
    PressAt(client, kGuildChatX, kGuildChatY);
    EXPECT_TRUE(Eventually([&] { return Count(shot(), lines, chatGreen) > 100; }, 60)) << "the guild's chat";
    Screenshot(client, "guild_chat");
    PressAt(client, kGuildCloseX, kGuildCloseY);
    EXPECT_TRUE(PanelClosed(client, guildPage)) << "the guild window closes";
  }

  // On to the house door at (30, 16): runs, steps, then a step into the
  // closed door asks for it to open.
  ASSERT_TRUE(act(2, 0, 3, kRun));
  ASSERT_TRUE(act(2, -2, 3, kRun));
  ASSERT_TRUE(act(1, -1, 1, kWalk));
  step = act(1, 0, 1, kWalk);
  ASSERT_TRUE(step);
  EXPECT_EQ(step->header.Recog, Cell(30, 17));
  EXPECT_TRUE(Steady(client, kPlayView, 30)) << "the view stops with the player";
  const xtest::Shot closed = Screenshot(client, "door_closed");
  const auto door = act(0, -1, 1, kDoorOpen);
  ASSERT_TRUE(door) << "the door is asked to open";
  EXPECT_EQ(door->header.Param, test_support::demo::kDoorX);
  EXPECT_EQ(door->header.Tag, test_support::demo::kDoorY);
  const xtest::Rect doorway{kFeetX - 24, kFeetY - 80, 48, 64};
  EXPECT_TRUE(Eventually([&] { return Changed(closed, shot(), doorway) > 300; }, 30)) << "the door opens";
  Screenshot(client, "door_open");

  // Through the door into the field: the map changes. (A press held while
  // the door opened may have taken the step already.)
  const int32_t doorCell = Cell(test_support::demo::kDoorX, test_support::demo::kDoorY);
  auto intoTheDoor = [&] {
    for (const auto& m : Got(Gate::Game, kWalk))
      if (m.header.Recog == doorCell) return true;
    return false;
  };
  if (!intoTheDoor()) {
    step = act(0, -1, 1, kWalk);
    ASSERT_TRUE(step) << "the step into the door is sent";
    EXPECT_EQ(step->header.Recog, doorCell);
  }
  EXPECT_TRUE(Eventually([&] { return Changed(closed, shot(), kPlayView) > kPlayView.w * kPlayView.h / 2; }, 30))
      << "the field is drawn";
  EXPECT_TRUE(Steady(client, kPlayView, 30)) << "the view stops with the player";
  const xtest::Shot field = Screenshot(client, "field");
  EXPECT_GT(Count(field, kPlayView, Grass), kPlayView.w * kPlayView.h / 3);

  // The carter two cells east takes her back to the village ("回村"), whose
  // ground shows as she left it: the candle, and no potion.
  {
    const auto carter = act(2, 0, 1, kNpcClick);
    ASSERT_TRUE(carter) << "the carter is clicked";
    EXPECT_EQ(carter->header.Recog, test_support::demo::kCarterId);
    EXPECT_TRUE(Eventually([&] { return Changed(field, shot(), dialog) > dialog.w * dialog.h / 4; }, 30) &&
                PanelOpen(client, dialog))
        << "his dialog";
    const std::size_t before = Got(Gate::Game, kNpcSelect).size();
    PressAt(client, 32, 41);
    const auto home = Next(Gate::Game, kNpcSelect, before);
    ASSERT_TRUE(home) << "回村 is sent";
    EXPECT_EQ(home->text, "@village");
    const xtest::Rect house{776, 100, 248, 90};  // the village's house, where the field has grass and trees
    EXPECT_TRUE(Eventually([&] { return Changed(field, shot(), house) > house.w * house.h / 2; }, 30))
        << "the village is drawn";
    const test_support::DemoCharacter aria = script.players->Get("Aria");
    EXPECT_EQ(aria.map, test_support::demo::kMapName);
    const auto& ground = aria.ground.at(test_support::demo::kMapName);
    ASSERT_EQ(ground.size(), 1u);
    EXPECT_EQ(ground[0].id, test_support::demo::kCandleGroundId);
    EXPECT_TRUE(Steady(client, kPlayView, 30)) << "the village drawn";
    EXPECT_EQ(Count(Screenshot(client, "village_again"), {kFeetX + 96 - 16, kFeetY - 16, 32, 32}, BrightRed), 0)
        << "the potion stays picked up";
  }

  // The assistant's window is open when Alt+X and OK in the game's box
  // leave the game for the selection, which it does not follow.
  const xtest::Rect assistant{279, 224, 466, 300};
  const xtest::Shot villageAgain = shot();
  Key("F12");
  EXPECT_TRUE(Eventually([&] { return Changed(villageAgain, shot(), assistant) > assistant.w * assistant.h / 2; }, 30) &&
              PanelOpen(client, assistant))
      << "the assistant opens";
  const xtest::Shot withAssistant = Screenshot(client, "assistant_before_logout");
  Key("alt+x");
  ASSERT_TRUE(ShowsOver(client, withAssistant, kMessageBox)) << "the box asks whether to leave";
  Screenshot(client, "logout_box");
  PressAt(client, kBoxOkX, kBoxOkY);
  ASSERT_TRUE(Next(Gate::Game, kLeaveGame, 0, 30)) << "the game is left";
  ASSERT_TRUE(Next(Gate::Selection, kCharacterPage, 2)) << "the selection gate lists the characters again";
  EXPECT_TRUE(Eventually([&] { return Count(shot(), kScreen, Grass) == 0; }, 30)) << "the selection scene";
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const xtest::Shot selectionAgain = Screenshot(client, "selection_again");
  EXPECT_GT(Changed(withAssistant, selectionAgain, assistant), assistant.w * assistant.h / 2)
      << "the assistant is gone with the game";

  // Quit ends the client.
  PressAt(client, kQuitX, kQuitY);
  EXPECT_TRUE(Eventually([&] { return ClientPids().empty(); }, 30)) << "the client ends";
  EXPECT_TRUE(SanitizerReports().empty()) << SanitizerReports().front();
}

}  // namespace session_test
