/*
 * Tests the client socket, the idle wait and the IPv4 lookup against a server on the loopback
 * address. Open only starts a connection; its outcome and the arriving data reach the socket's
 * handlers while the test polls, which PollUntil does until a condition holds. A disconnect caused
 * by Close is the exception and fires inside that call. SocketRecorder logs the events so that
 * their order can be compared. The tests of WaitFor use pipes as the watched descriptor.
 */
#include <gtest/gtest.h>

#include <asio/post.hpp>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/net/client_socket.h"
#include "platform/net/host_lookup.h"
#include "platform/net/io_context.h"
#include "platform/net/poll.h"
#include "tests/support/loopback_server.h"

using plat::net::ClientSocket;
using plat::net::ErrorEvent;
using test_support::LoopbackServer;

namespace {

// Polls the sockets until `done` holds; false after about ten seconds.
bool PollUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 10000; ++i) {
    // Polls before asking, so waiting events run at least once even when the condition already
    // holds.
    plat::net::PollAll();
    if (done()) return true;
    plat::clock::Sleep(1);
  }
  return false;
}

// Opens `socket` to the server and waits until both ends see the connection.
bool ConnectTo(ClientSocket& socket, LoopbackServer& server) {
  socket.SetAddress("127.0.0.1");
  socket.SetPort(server.port());
  socket.Open();
  // The client's side needs polling to finish. The server is asked only after that, since a failed
  // connection would leave it waiting for nothing.
  return PollUntil([&] { return socket.Connected(); }) && server.WaitClient();
}

// A socket that records its events in order.
struct SocketRecorder {
  ClientSocket socket;
  std::vector<std::string> events;
  std::string received;
  ErrorEvent error_event = ErrorEvent::General;
  int error_code = 0;
  // Setting the code to 0 in the error handler marks the error as handled. When this is false the
  // code stays, and the poll throws it as a SocketError.
  bool swallow = true;

  SocketRecorder() {
    // The handlers capture `this`, so a recorder must stay where it was built.
    socket.on_connect = [this] { events.push_back("connect"); };
    socket.on_read = [this] {
      events.push_back("read");
      // Appends, because one message may arrive in several reads.
      received += socket.ReceiveText();
    };
    socket.on_disconnect = [this] { events.push_back("disconnect"); };
    socket.on_error = [this](ErrorEvent event, int& code) {
      events.push_back("error");
      error_event = event;
      // Saved before the code is cleared below, so tests can still see the real error.
      error_code = code;
      if (swallow) code = 0;
    };
  }
  bool Saw(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
};

TEST(ClientSocket, ConnectsReadsAndSendsByAddressOrHostName) {
  for (bool by_name : {false, true}) {
    SCOPED_TRACE(by_name ? "host name" : "address");
    LoopbackServer server;
    SocketRecorder r;
    if (by_name)
      r.socket.SetHost("localhost");
    else
      r.socket.SetAddress("127.0.0.1");
    r.socket.SetPort(server.port());
    r.socket.Open();
    // The socket is active from Open on but connected only once polling has run the result, so
    // these two checks must come before the first poll.
    EXPECT_TRUE(r.socket.Active());
    EXPECT_FALSE(r.socket.Connected());
    ASSERT_TRUE(PollUntil([&] { return r.socket.Connected(); }));
    EXPECT_EQ(r.events, std::vector<std::string>{"connect"});

    ASSERT_TRUE(server.WaitClient());
    ASSERT_TRUE(server.Send("*#hello!"));
    ASSERT_TRUE(PollUntil([&] { return r.received == "*#hello!"; }));

    EXPECT_EQ(r.socket.SendText("#1ping!"), 7);
    EXPECT_TRUE(server.WaitReceived(7));
    EXPECT_EQ(server.Received(), "#1ping!");
  }
}

TEST(ClientSocket, ReceiveBufTakesWhatHasArrivedInPieces) {
  LoopbackServer server;
  ClientSocket socket;
  ASSERT_TRUE(ConnectTo(socket, server));
  ASSERT_TRUE(server.Send("abcdef"));
  // With no read handler set, the bytes stay in the socket until taken. Of the six, the first call
  // takes four and ReceiveText the last two; after that ReceiveBuf gives 0, not an error, as the
  // connection is still open.
  ASSERT_TRUE(PollUntil([&] { return socket.ReceiveLength() == 6; }));
  char piece[4];
  ASSERT_EQ(socket.ReceiveBuf(piece, 4), 4);
  EXPECT_EQ(std::string(piece, 4), "abcd");
  EXPECT_EQ(socket.ReceiveLength(), 2);
  EXPECT_EQ(socket.ReceiveText(), "ef");
  EXPECT_EQ(socket.ReceiveBuf(piece, 4), 0);
}

TEST(ClientSocket, FailedConnectionGivesTheErrorEventThenCloses) {
  struct Case {
    const char* name;
    std::string address;
    ErrorEvent event;
  };
  const uint16_t unused = test_support::UnusedLoopbackPort();
  // The second address has a part above 255 and fails as a lookup, before any connection. The
  // empty address marks the blocked case, which uses a host name and a live port so that only the
  // block can make it fail.
  for (const Case& c : {Case{"refused", "127.0.0.1", ErrorEvent::Connect},
                        Case{"bad address", "999.0.0.1", ErrorEvent::Lookup},
                        Case{"blocked", "", ErrorEvent::Connect}}) {
    SCOPED_TRACE(c.name);
    SocketRecorder r;
    // Blocked: a listening server and a host name, neither reached.
    LoopbackServer server;
    plat::net::SetConnectionsBlocked(c.address.empty());
    if (c.address.empty()) r.socket.SetHost("localhost");
    const int port = c.address.empty() ? server.port() : unused;
    r.socket.SetAddress(c.address);
    r.socket.SetPort(port);
    r.socket.Open();
    const bool closed = PollUntil([&] { return !r.socket.Active(); });
    // The block holds for more than this socket, so it is lifted before the assertion, which would
    // leave the function on failure and keep later tests blocked.
    plat::net::SetConnectionsBlocked(false);
    ASSERT_TRUE(closed);
    // No connect event comes, and the error is reported before the disconnect.
    EXPECT_EQ(r.events, (std::vector<std::string>{"error", "disconnect"}));
    EXPECT_EQ(r.error_event, c.event);
    EXPECT_NE(r.error_code, 0);
  }
}

TEST(ClientSocket, ErrorLeftUnclearedIsThrownFromPoll) {
  SocketRecorder r;
  r.swallow = false;
  r.socket.SetAddress("127.0.0.1");
  r.socket.SetPort(test_support::UnusedLoopbackPort());
  r.socket.Open();
  bool thrown = false;
  for (int i = 0; i < 10000 && !thrown; ++i) {
    // The exception comes out of PollAll itself, so this test polls in its own loop instead of
    // through PollUntil.
    try {
      plat::net::PollAll();
      plat::clock::Sleep(1);
    } catch (const plat::net::SocketError& e) {
      thrown = true;
      EXPECT_EQ(e.event(), ErrorEvent::Connect);
      EXPECT_EQ(e.code(), r.error_code);
    }
  }
  EXPECT_TRUE(thrown);
  // Throwing must not leave the socket half open: it is closed all the same.
  EXPECT_FALSE(r.socket.Active());
}

TEST(ClientSocket, OpenWithoutHostOrAddressThrows) {
  ClientSocket socket;
  socket.SetPort(7000);
  // A port alone is not enough, and the fault is thrown straight from Open, without a poll.
  EXPECT_THROW(socket.Open(), plat::net::SocketError);
  EXPECT_FALSE(socket.Active());
}

TEST(ClientSocket, PeerCloseDeliversTheLastBytesThenDisconnects) {
  LoopbackServer server;
  SocketRecorder r;
  ASSERT_TRUE(ConnectTo(r.socket, server));
  ASSERT_TRUE(server.Send("bye"));
  // The bytes and the close may both be waiting when the client next polls; the data has to be
  // delivered first.
  server.DropClient();
  ASSERT_TRUE(PollUntil([&] { return !r.socket.Active(); }));
  EXPECT_EQ(r.received, "bye");
  EXPECT_EQ(r.events.back(), "disconnect");
  EXPECT_EQ(std::count(r.events.begin(), r.events.end(), "disconnect"), 1);
  EXPECT_FALSE(r.socket.Connected());
  EXPECT_EQ(r.socket.SendText("x"), -1);
}

TEST(ClientSocket, CloseFiresDisconnectOnceAndTheSocketOpensAgain) {
  LoopbackServer server;
  SocketRecorder r;
  r.socket.SetAddress("127.0.0.1");
  r.socket.SetPort(server.port());
  r.socket.SetActive(true);
  ASSERT_TRUE(PollUntil([&] { return r.socket.Connected(); }));
  ASSERT_TRUE(server.WaitClient());

  r.socket.SetActive(false);
  // No poll lies between, so the disconnect event ran inside SetActive.
  EXPECT_EQ(r.events, (std::vector<std::string>{"connect", "disconnect"}));
  r.socket.Close();
  EXPECT_EQ(r.events.size(), 2u);
  EXPECT_EQ(r.socket.SendText("lost"), -1);
  // Text refused on a closed socket is not queued either, so it cannot turn up on the next
  // connection.
  EXPECT_EQ(r.socket.PendingSend(), 0u);
  EXPECT_TRUE(server.WaitClientClosed());

  // Closing while still connecting ends the attempt with a disconnect too.
  server.DropClient();
  r.socket.Open();
  r.socket.Close();
  ASSERT_FALSE(r.events.empty());
  EXPECT_EQ(r.events.back(), "disconnect");

  // Cleared so that the last check sees the events of the new connection alone.
  r.events.clear();
  r.socket.Open();
  ASSERT_TRUE(PollUntil([&] { return r.socket.Connected(); }));
  ASSERT_TRUE(server.WaitClient());
  EXPECT_EQ(r.socket.SendText("again"), 5);
  EXPECT_TRUE(server.WaitReceived(5));
  // An exact match also shows that the refused "lost" was never sent.
  EXPECT_EQ(server.Received(), "again");
  EXPECT_EQ(r.events, std::vector<std::string>{"connect"});
}

TEST(ClientSocket, LargeSendArrivesWholeAndInOrderWhilePolled) {
  LoopbackServer server;
  ClientSocket socket;
  ASSERT_TRUE(ConnectTo(socket, server));

  // A prime period, so a lost, doubled or swapped piece shows.
  std::string data(8 * 1024 * 1024, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
  // Two calls: the second is queued behind the first's unsent rest.
  const std::size_t half = data.size() / 2;
  // The call accepts the whole block and returns its full size even when the system takes only
  // part; the rest waits in the socket and goes out while polling.
  EXPECT_EQ(socket.SendBuf(data.data(), half), static_cast<int>(half));
  EXPECT_EQ(socket.SendBuf(data.data() + half, data.size() - half), static_cast<int>(data.size() - half));
  EXPECT_GT(socket.PendingSend(), 0u);
  ASSERT_TRUE(PollUntil([&] { return socket.PendingSend() == 0; }));
  // Nothing pending means only that the system has taken the bytes, so the server's arrival is
  // waited for separately.
  ASSERT_TRUE(server.WaitReceived(data.size()));
  // Compared inside EXPECT_TRUE so that a failure does not print two texts of 8 MB.
  EXPECT_TRUE(server.Received() == data);
}

}  // namespace

namespace {

// The loop's idle wait ends with the first of: the time, input on the
// descriptor it watches, a socket event (which runs); the descriptor stays
// open and usable.
TEST(WaitFor, EndsWithTheTimeTheDescriptorOrASocketEvent) {
  using plat::net::WaitEnd;
  using plat::net::WaitFor;
  plat::net::PollAll();  // what earlier sockets left
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  EXPECT_EQ(WaitFor(pipe[0], 1), WaitEnd::Time);
  // With -1 there is no descriptor to watch, and the time still ends the wait.
  EXPECT_EQ(WaitFor(-1, 1), WaitEnd::Time);
  ASSERT_EQ(::write(pipe[1], "x", 1), 1);
  // The time is ten minutes, so a prompt return can only come from the byte already in the pipe.
  EXPECT_EQ(WaitFor(pipe[0], 600000), WaitEnd::Descriptor);
  char byte = 0;
  // Reading the byte shows that the descriptor still works, and empties the pipe so that the next
  // wait cannot end because of it.
  EXPECT_EQ(::read(pipe[0], &byte, 1), 1);

  LoopbackServer server;
  SocketRecorder r;
  ASSERT_TRUE(ConnectTo(r.socket, server));
  ASSERT_TRUE(server.Send("#hello!"));
  EXPECT_EQ(WaitFor(pipe[0], 600000), WaitEnd::Socket);
  ASSERT_TRUE(PollUntil([&] { return r.received == "#hello!"; }));
  ::close(pipe[0]);
  ::close(pipe[1]);
}

// A watched descriptor closed under the wait, its number taken again by
// another pipe, leaves the wait to end with its time, and the number's new
// owner open.
TEST(WaitFor, EndsInItsTimeWhenItsDescriptorIsClosedAndItsNumberReused) {
  using plat::net::WaitEnd;
  plat::net::PollAll();
  int first[2];
  ASSERT_EQ(::pipe(first), 0);
  // The promise lets the test wait for the result with a limit, which a plain join could not do.
  std::promise<WaitEnd> ended;
  std::future<WaitEnd> end = ended.get_future();
  std::atomic<bool> waiting = false;
  std::thread waiter([&] {
    waiting = true;
    ended.set_value(plat::net::WaitFor(first[0], 300));
  });
  while (!waiting) std::this_thread::yield();
  // The flag is set just before WaitFor is called, so the pause gives the thread time to enter it.
  // 50 of its 300 milliseconds leave plenty for the close and reuse.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // well inside the wait
  ::close(first[0]);
  int second[2];
  ASSERT_EQ(::pipe(second), 0);
  // POSIX hands out the lowest free number, so the new pipe gets the one just closed.
  EXPECT_EQ(second[0], first[0]) << "the number taken again";
  const bool ends = end.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
  EXPECT_TRUE(ends) << "still waiting";
  // An empty handler gives the stuck wait something to run, so that the join below can finish and
  // the test fails instead of hanging.
  if (!ends) asio::post(plat::net::IoContext(), [] {});  // let it go
  waiter.join();
  if (ends) EXPECT_EQ(end.get(), WaitEnd::Time);
  char byte = 0;
  // A byte passing through the new pipe shows that the ended wait did not close the reused number.
  ASSERT_EQ(::write(second[1], "y", 1), 1);
  EXPECT_EQ(::read(second[0], &byte, 1), 1);
  // first[0] is missing on purpose: its number now belongs to second[0] and would be closed twice.
  for (int fd : {first[1], second[0], second[1]}) ::close(fd);
}

// An address comes back as it is. An empty name, or one of 256 letters, longer than DNS allows,
// gives an empty string and no exception.
TEST(LookupIPv4, GivesTheFirstIPv4AddressOrNothing) {
  struct Case {
    std::string host;
    std::string expected;
  };
  const Case cases[] = {
      {"localhost", "127.0.0.1"},
      {"10.0.0.1", "10.0.0.1"},
      {"", ""},
      {std::string(256, 'a'), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::net::LookupIPv4(c.host), c.expected) << c.host;
}

}  // namespace
