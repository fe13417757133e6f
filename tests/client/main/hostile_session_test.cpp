// A player's session played against gates that misbehave: the client as the
// program builds it (scenes, world, dialog forms, the main window on the
// recording device), driven through the main window's own key and mouse
// events and the manual clock.

#include <algorithm>

#include "tests/client/main/session_fixture.h"

using namespace session_test;

namespace {

constexpr const char* kConnectionLost = "与服务器的连接已断开，请重新登录。";

// What the plain session sends, gate by gate.
const std::vector<Request>& SessionRequests() {
  static const std::vector<Request> requests = {
      {Gate::Login, CS_LOGO_CLICK},
      {Gate::Login, CS_LOGIN},
      {Gate::Login, CS_CHOOSE_SERVER},
      {Gate::Selection, CS_CHARACTER_PAGE},
      {Gate::Selection, CS_PLAY_CHARACTER},
      {Gate::Game, test_support::kRunLogin},
      {Gate::Game, CS_BAG_CONTENTS},
      {Gate::Game, CS_WALK},
      {Gate::Game, CS_WALK},
      {Gate::Game, CS_CHAT},
      {Gate::Game, CS_PICKUP},  // standing on the item picks it up
      {Gate::Game, CS_PICKUP},  // and so does the key
      {Gate::Game, CS_LEAVE_GAME},
      {Gate::Selection, CS_CHARACTER_PAGE},
  };
  return requests;
}

using HostileSession = ClientSession;

// The requests with each run of pick-ups counted as one.
std::vector<Request> OnePickUp(std::vector<Request> requests) {
  const auto repeated = [](const Request& a, const Request& b) {
    return a.gate == Gate::Game && a.ident == CS_PICKUP && b.gate == a.gate && b.ident == a.ident;
  };
  requests.erase(std::unique(requests.begin(), requests.end(), repeated), requests.end());
  return requests;
}

// A gate that splits, batches, pads or sprinkles its answers: the session
// goes through as with a plain gate and sends the same requests.
struct SwitchCase {
  const char* name;
  GateServer::Hostile hostile;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class HostileSwitch : public HostileSession, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(HostileSwitch, TheSessionGoesThroughWithTheSameRequests) {
  Start(GetParam().hostile);
  EXPECT_EQ(Play(SessionSteps()), "");
  EXPECT_EQ(shownBoxes, std::vector<std::string>{"是否确认退出？"});
  // Whether the key's pick-up goes out depends on whether the answer to the
  // automatic one has already cleared the cell: the pick-ups count once.
  EXPECT_EQ(OnePickUp(Requests()), OnePickUp(SessionRequests()));
}

GateServer::Hostile With(void (*set)(GateServer::Hostile&)) {
  GateServer::Hostile h;
  set(h);
  return h;
}

INSTANTIATE_TEST_SUITE_P(
    Gates, HostileSwitch,
    ::testing::Values(SwitchCase{"plain", {}},
                      SwitchCase{"split", With([](GateServer::Hostile& h) { h.byte_at_a_time = true; })},
                      SwitchCase{"batched", With([](GateServer::Hostile& h) { h.one_write = true; })},
                      SwitchCase{"junk", With([](GateServer::Hostile& h) { h.junk_bytes = 40; })},
                      SwitchCase{"unknown_idents", With([](GateServer::Hostile& h) { h.unknown_idents = true; })}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

// A dropped connection at each stage: the player is told, the login scene
// is current again and leads back in, and no file of the client folder
// changed.
struct DropCase {
  const char* name;
  Gate gate;
  uint16_t ident;        // the request the gate answers by closing
  const char* lastStep;  // the step during which the gate drops
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class HostileDrop : public HostileSession, public ::testing::WithParamInterface<DropCase> {
 protected:
  // Every file of the folder is as it was; new ones are only the
  // character's assistant settings, which entering the game writes.
  void ExpectKept(const std::map<std::string, std::string>& before) {
    const auto now = SettingsFiles();
    for (const auto& [name, bytes] : before) {
      const auto it = now.find(name);
      EXPECT_TRUE(it != now.end() && it->second == bytes) << name << " changed or went";
    }
    for (const auto& [name, bytes] : now) {
      if (before.count(name)) continue;
      const std::string file = fs::path(name).filename().string();
      EXPECT_TRUE(file == "VyrAssistant.ini" || file == "ItemFilter.dat") << name << " is new";
    }
  }
};

TEST_P(HostileDrop, IsToldAndTheLoginLeadsBackIn) {
  const DropCase& c = GetParam();
  GateServer::Hostile drop;
  drop.drop_on = {c.gate, c.ident};
  Start(drop);
  const auto before = SettingsFiles();
  const std::vector<Step> steps = SessionSteps();
  auto last = std::find_if(steps.begin(), steps.end(), [&](const Step& s) { return s.first == std::string(c.lastStep); });
  ASSERT_NE(last, steps.end());
  EXPECT_EQ(Play({steps.begin(), last}), "");
  last->second();  // the gate drops meanwhile
  ASSERT_TRUE(Pump([&] { return !shownBoxes.empty(); }));
  EXPECT_EQ(shownBoxes, std::vector<std::string>{kConnectionLost});
  EXPECT_TRUE(Pump([&] { return main->ConnectionStage == 0 && main->SocketConnected; }));
  EXPECT_EQ(Current(), LoginScene.get());
  EXPECT_FALSE(app.Terminated());
  ExpectKept(before);

  // The way back in: the start logo, the server and the same account reach
  // the selection again.
  gate->SetHostile({});
  EXPECT_EQ(Play({steps[1], steps[2]}), "");
  ExpectKept(before);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, HostileDrop,
    ::testing::Values(DropCase{"login_gate_after_the_login", Gate::Login, CS_LOGIN, "login"},
                      DropCase{"selection_gate", Gate::Selection, CS_CHARACTER_PAGE, "login"},
                      DropCase{"game_gate_while_entering", Gate::Game, test_support::kRunLogin, "enter"},
                      DropCase{"game_gate_in_the_game", Gate::Game, CS_CHAT, "chat"}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

// The login gate lost before a login was sent ends the program after its box.
TEST_F(HostileSession, TheLoginGateLostBeforeALoginEndsTheProgram) {
  GateServer::Hostile drop;
  drop.drop_on = {Gate::Login, CS_LOGO_CLICK};
  Start(drop);
  const auto before = SettingsFiles();
  EXPECT_EQ(Play(SessionSteps()), "server");
  ASSERT_TRUE(Pump([&] { return app.Terminated(); }));
  EXPECT_EQ(shownBoxes, std::vector<std::string>{"服务器关闭或网络不稳定,请联系官方客服人员!!"});
  EXPECT_EQ(Current(), LoginScene.get());
  EXPECT_EQ(SettingsFiles(), before);
}

// Bodies cut short at the game gate: the world cannot be read whole (the map
// name is cut), yet the client stays up in the play scene and the player
// can still log out to the selection.
TEST_F(HostileSession, CutBodiesAtTheGameGateLeaveTheWayOut) {
  GateServer::Hostile cut;
  cut.cut_bodies = true;
  cut.only_at = Gate::Game;
  Start(cut);
  const std::vector<Step> steps = SessionSteps();
  EXPECT_EQ(Play({steps[0], steps[1], steps[2]}), "");
  ASSERT_TRUE(ClickControl("DscStart"));
  ASSERT_TRUE(Pump([&] { return Current() == PlayScene.get() && PlayerActor && Count(Gate::Game, CS_BAG_CONTENTS) > 0; }));
  EXPECT_FALSE(GameMap && GameMap->IsOpen());
  EXPECT_TRUE(LogOut());
  EXPECT_EQ(shownBoxes, std::vector<std::string>{"是否确认退出？"});
  EXPECT_EQ(Count(Gate::Game, CS_LEAVE_GAME), 1);
}

}  // namespace
