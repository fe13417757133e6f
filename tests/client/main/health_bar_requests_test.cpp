/*
 * Sends the bar's requests from a real main window to a loopback server and compares the whole
 * byte stream with frames built here. Connected brings the window up against the server; the test
 * then runs a table of calls in order and adds up the expected bytes, because each frame's digit
 * depends on the frames before it.
 */
#include <chrono>
#include <thread>

#include "client/main/client_idents.h"
#include "client/main/window_requests_bar.h"
#include "tests/client/main/main_fixture.h"
#include "tests/support/loopback_server.h"

using namespace main_test;

namespace {

// The bar family's requests as the server receives them.
class BarRequestsTest : public MainWindowTest {
 protected:
  // The ini names the port the peer got at run time, so it is written before the window is made.
  // The socket is real, so the wait goes by the steady clock and pumps messages until connected;
  // after ten seconds it gives up.
  TfrmMain& Connected() {
    Write("Client.ini", "[Setup]\r\nServerAddr=" + Scrambled("127.0.0.1") + "\r\nServerPort=" +
                            Scrambled(std::to_string(peer.port())) + "\r\n");
    TfrmMain& m = MakeWithServices();
    m.FormShow();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!m.SocketConnected && std::chrono::steady_clock::now() < end) {
      app.ProcessMessages();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(peer.WaitClient());
    return m;
  }

  test_support::LoopbackServer peer;
};

// One frame is '#', the digit, the encoded header, the encoded body and '!'.
std::string Frame(char digit, uint16_t ident, int32_t recog, uint16_t param, uint16_t tag, uint16_t series,
                  const std::string& body) {
  return std::string("#") + digit + EncodeMessageHeader(MakeMessageHeader(ident, recog, param, tag, series)) +
         EncodeString(body) + "!";
}

TEST_F(BarRequestsTest, SplitMergeAndTheBarsCommandsOnTheWire) {
  TfrmMain& m = Connected();
  TBarRequests bar(m);
  // A call and the header fields and body it must produce; ident 0 marks a call that must send
  // nothing.
  struct Row {
    std::function<void()> send;
    uint16_t ident;
    int32_t recog;
    uint16_t param, tag;
    std::string body;
  };
  const Row rows[] = {
      {[&] { bar.SendSplitItem(74565, 5, "药"); }, CS_SPLIT_ITEM, 74565, 5, 1, "药"},
      {[&] { bar.SendApplyItemToItem(30, 6, 1, "31"); }, CS_STACK_MERGE, 30, 6, 1, "31"},
      {[&] { bar.SendApplyItemToItem(30, 0, 1, "31"); }, 0, 0, 0, 0, ""},  // nothing to merge
      {[&] { bar.SendMenuCommand(1, "?"); }, CS_MENU_COMMAND, 0, 1, 0, "?"},
      {[&] { bar.SendMenuCommand(0, "@Gift-3"); }, CS_MENU_COMMAND, 0, 0, 0, "@Gift-3"},
      {[&] { bar.SendCallHero(1); }, CS_CALL_HERO, 0, 1, 0, ""},
      {[&] { bar.SendPetPickup(); }, CS_PET_PICKUP, 0, 0, 0, ""},
      {[&] { bar.SendItemToHeroBag(245, 44, "Ring"); }, CS_BAG_TO_HERO_BAG, 44, 245, 0, "Ring"},
      {[&] { bar.SendHeroFusion(); }, CS_HERO_ATTACK_MODE, 0, 0, 0, ""},
      {[&] { bar.SendHeroReadyMode(); }, CS_HERO_READY_MODE, 0, 0, 0, ""},
      {[&] { bar.SendChatLineClick("cmd", 216, 3); }, CS_QUERY_CHAT_ITEM, 0, 216, 3, "cmd"},
  };
  std::string expected;
  char digit = '1';
  for (const Row& r : rows) {
    r.send();
    // A silent call uses up no digit, so the menu command after it is frame 3. A stray frame here
    // would upset all that follows.
    if (r.ident == 0) continue;
    expected += Frame(digit, r.ident, r.recog, r.param, r.tag, 0, r.body);
    // Digits run 1 to 9 and start again at 1, never 0: ten of the eleven rows send, so the last
    // frame carries '1' again.
    digit = digit == '9' ? '1' : static_cast<char>(digit + 1);
  }
  peer.WaitReceived(expected.size());
  EXPECT_EQ(peer.Received(), expected);
}

}  // namespace
