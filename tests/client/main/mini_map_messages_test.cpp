// The server's mini-map answers and its order to open an address.

#include "client/main/server_idents.h"
#include "client/state/client_globals.h"
#include "client/windows/bar_state.h"
#include "platform/clock/clock.h"
#include "tests/client/main/worldmsg_fixture.h"

namespace {

class MiniMapMessagesTest : public WorldMsgTest {
 protected:
  void TearDown() override {
    // The bar's state is global and outlives the fixture, so each test puts it back before the
    // base teardown runs.
    ResetBarState();
    WorldMsgTest::TearDown();
  }
};

TEST_F(MiniMapMessagesTest, AnswersShowOrDropTheMapAndEndTheButtonsWait) {
  const uint32_t now = plat::clock::GetTickCount();
  // Set three seconds ahead so that the answer has a wait to end; the check for exactly `now`
  // needs a clock that stands still during the test.
  QueryCmdTick = now + 3000;  // the map button asked
  MiniMapSize = 1;
  // The map number counts from one on the wire: 3 arrives, index 2 is stored.
  Send(SC_MINIMAP_OK, 0, 3);
  EXPECT_TRUE(MiniMapShown);
  EXPECT_TRUE(MiniMapAvailable);  // one flag under both names
  EXPECT_EQ(MiniMapIndex, 2);
  EXPECT_EQ(QueryCmdTick, now);
  EXPECT_EQ(log(), std::vector<std::string>{"window 7 on"});

  log().clear();
  // Nonzero size and view, so the zeros expected below can only come from the answer.
  MiniMapSize = 2;
  MiniMapView = 2;
  QueryCmdTick = now + 3000;
  Send(SC_MINIMAP_NONE);
  EXPECT_FALSE(MiniMapShown);
  EXPECT_EQ(MiniMapSize, 0);
  EXPECT_EQ(MiniMapView, 0);
  EXPECT_EQ(QueryCmdTick, now);
  EXPECT_EQ(log(), (std::vector<std::string>{"chat 没有可用的地图.", "window 7 off"}));
}

TEST_F(MiniMapMessagesTest, AnAddressGoesToTheBrowserWindowAsItArrives) {
  Send(SC_OPEN_URL, 0, 0, 0, 0, "https://shop.example/pay?a=1&b=%s");
  // An order without an address opens nothing: the log keeps just the first one, its %s
  // unformatted.
  Send(SC_OPEN_URL);
  EXPECT_EQ(log(), std::vector<std::string>{"url https://shop.example/pay?a=1&b=%s"});
  // Both are served by the product's table.
  TServerDispatcher product(host);
  for (uint16_t ident : {SC_MINIMAP_OK, SC_MINIMAP_NONE, SC_OPEN_URL})
    EXPECT_NE(product.HandlerOf(ident, TDispatchPhase::Game), nullptr) << ident;
}

}  // namespace
