/*
 * These tests run the HTTP client against servers inside the test process and check three things:
 * the returned Result, the begin, progress and end callbacks, and where the body lands. Most cases
 * register a reply with Set, ask for its Url and compare the outcome with what was registered. The
 * cut-answer and silent-server cases drive a raw LoopbackServer or a manual clock from inside
 * on_progress, because the fetch call does not return until the transfer is over.
 */
#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/http/http_client.h"
#include "tests/support/http_test_server.h"
#include "tests/support/loopback_server.h"

using plat::http::Client;
using plat::http::Result;
using test_support::HttpTestServer;

namespace {

// A client that records its events as text.
struct Recorder {
  Client client;
  std::vector<std::string> events;
  // Starts at -1 so that a callback that did not run can be told from one that reported 0.
  std::int64_t total = -1;
  std::int64_t last_progress = -1;

  // The callbacks capture this, so a Recorder must stay where it was built: those of a copied or
  // moved one would still write to the first object.
  Recorder() {
    client.on_begin = [this](std::int64_t t) {
      events.push_back("begin");
      total = t;
    };
    client.on_progress = [this](std::int64_t received) { last_progress = received; };
    client.on_end = [this] { events.push_back("end"); };
  }
};

TEST(HttpClient, GetTextReturnsTheBodyWithBeginProgressAndEnd) {
  HttpTestServer server;
  // The second line holds bytes that are not valid UTF-8, and both lines end in CRLF, so a
  // conversion of the text would show in the comparison.
  const std::string list = "group|name|127.0.0.1|7000\r\n;\xB7\xFE\xCE\xF1\r\n";
  server.Set("/list.txt", {.body = list});
  Recorder r;
  std::string text;
  Result result = r.client.GetText(server.Url("/list.txt"), text);
  EXPECT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.bytes, static_cast<std::int64_t>(list.size()));
  EXPECT_EQ(text, list);
  EXPECT_EQ(r.events, (std::vector<std::string>{"begin", "end"}));
  EXPECT_EQ(r.total, static_cast<std::int64_t>(list.size()));
  EXPECT_EQ(r.last_progress, static_cast<std::int64_t>(list.size()));
  // One GET and nothing else: no size query comes first and no retry follows.
  EXPECT_EQ(server.Requests(), std::vector<std::string>{"GET /list.txt HTTP/1.1"});
}

TEST(HttpClient, FailuresAreNeverSuccessAndErrorBodiesAreNotDelivered) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    // The short body case promises 100 bytes and sends 40, so the connection ends 60 bytes early.
    long long declared_length;
    bool drop;
    long expected_status;
    // Whether begin and end are expected. A refused status gives neither; the short body got a
    // good status first, so it gives both although it fails.
    bool begun;
  };
  const Case cases[] = {
      {"not found", 404, "no such file", -1, false, 404, false},
      {"server error", 500, "oops", -1, false, 500, false},
      {"redirect", 302, "moved", -1, false, 302, false},
      {"short body", 200, std::string(40, 'x'), 100, false, 200, true},
      {"dropped before answering", 200, "", -1, true, 0, false},
  };
  HttpTestServer server;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpTestServer::Reply reply;
    reply.status = c.status;
    reply.body = c.body;
    reply.declared_length = c.declared_length;
    reply.drop = c.drop;
    server.Set("/file", reply);
    Recorder r;
    std::ostringstream out;
    Result result = r.client.GetToStream(server.Url("/file"), out);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.cancelled);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(result.status, c.expected_status);
    const std::vector<std::string> events =
        c.begun ? std::vector<std::string>{"begin", "end"} : std::vector<std::string>{};
    EXPECT_EQ(r.events, events);
    if (c.status >= 300) {
      EXPECT_EQ(out.str(), "");
    }

    // Old text in the string must be cleared by a failed fetch, and the 40 bytes of the short body
    // must not be handed over either.
    std::string text = "stale";
    EXPECT_FALSE(r.client.GetText(server.Url("/file"), text).ok);
    EXPECT_EQ(text, "");
  }
}

TEST(HttpClient, OnlyHttpAddressesAreFetched) {
  const TempFolder temp;
  const auto path = temp.path() / "local.txt";
  // The temporary stream closes at the end of this statement, so the file exists with its content
  // and the refusal comes from the address, not from a missing file.
  std::ofstream(path) << "local secret";
  Client client;
  std::string text;
  Result result = client.GetText("file://" + path.string(), text);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(text, "");
}

TEST(HttpClient, GetToFileWritesTheBodyUnchanged) {
  HttpTestServer server;
  std::string body(300000, '\0');
  // The step 31 is odd, so each run of 256 bytes holds every byte value once (7, 38, 69 and so
  // on), including zero, CR and LF.
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 31 + 7);
  server.Set("/Data/Prguse.wzl", {.body = body});
  const TempFolder temp;
  const auto& dir = temp.path();
  const auto path = dir / "Prguse.wzl.Bak";
  // With text already in the target, a client that appended would fail the comparison below.
  std::ofstream(path) << "older and longer content than nothing";

  Client client;
  Result result = client.GetToFile(server.Url("/Data/Prguse.wzl"), path);
  EXPECT_TRUE(result.ok) << result.error;
  std::ifstream in(path, std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A plain comparison keeps a mismatch from printing two 300,000-byte strings.
  EXPECT_TRUE(written == body);

  // The replacing form: the whole answer replaces the file.
  std::ofstream(dir / "list.txt") << "saved";
  server.Set("/list.txt", {.body = "new list"});
  ASSERT_TRUE(client.GetReplacingFile(server.Url("/list.txt"), dir / "list.txt").ok);
  std::ifstream list(dir / "list.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(list), std::istreambuf_iterator<char>()), "new list");

  // The parent folders do not exist, and the client is expected to report that rather than create
  // them.
  Result missing_folder = client.GetToFile(server.Url("/Data/Prguse.wzl"), dir / "no" / "such" / "file");
  EXPECT_FALSE(missing_folder.ok);
  EXPECT_FALSE(missing_folder.error.empty());
}

// A raw peer that answers with the first line of a header block and closes:
// no success, and a file fetch reports the failure.
TEST(HttpClient, AnAnswerCutInsideItsHeadersFails) {
  // None of the three has the blank line that ends a header block. The second even announces an
  // empty body, so only the missing line makes it incomplete.
  for (const char* head : {"HTTP/1.1 200 OK\r\n", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n", ""}) {
    SCOPED_TRACE(head);
    test_support::LoopbackServer peer;
    Client client;
    bool sent = false;
    // The fetch occupies this thread, so the peer gets its turn here; the flag makes it answer
    // once.
    client.on_progress = [&](std::int64_t) {
      if (!sent && peer.WaitClient(0)) {
        sent = true;
        peer.Send(head);
        peer.DropClient();
      }
    };
    const TempFolder dir;
    std::ofstream(dir.path() / "list.txt") << "saved list";
    const Result result = client.GetReplacingFile("http://127.0.0.1:" + std::to_string(peer.port()) + "/list.txt",
                                                  dir.path() / "list.txt");
    // Shows that a connection was made, so the failure comes from the cut answer.
    EXPECT_TRUE(sent);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.cancelled);
    EXPECT_FALSE(result.error.empty());
    std::ifstream in(dir.path() / "list.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "saved list");
    // A failed replacement leaves the saved file as it was and no partial file beside it.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "list.txt.part"));
  }
}

// A server that accepts and never answers is given up after the stall
// time-out, counted on the manual clock.
TEST(HttpClient, ASilentServerTimesOut) {
  plat::clock::ManualClock clock(1000);
  test_support::LoopbackServer silent;
  Client client;
  client.stall_timeout_ms = 5000;
  int calls = 0;
  client.on_progress = [&](std::int64_t) {
    ++calls;
    // Time moves by 1000 a call against a limit of 5000, so a handful of calls reaches the
    // time-out without real waiting; 60 is a loose upper bound.
    clock.Advance(1000);
  };
  std::string text;
  const Result result = client.GetText("http://127.0.0.1:" + std::to_string(silent.port()) + "/", text);
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.cancelled);
  EXPECT_NE(result.error.find("time"), std::string::npos);
  EXPECT_LE(calls, 60);
}

TEST(HttpClient, CancelFromProgressEndsAStalledTransfer) {
  HttpTestServer server;
  server.Set("/big", {.body = std::string(1 << 20, 'z'), .sent_bytes = 1000, .stall = true});
  Recorder r;
  int progress_calls = 0;
  // This replaces the Recorder's own progress callback. The server stops after 1000 bytes, so the
  // cancel comes at exactly that count while the announced total is still 1048576.
  r.client.on_progress = [&](std::int64_t received) {
    ++progress_calls;
    if (received >= 1000) r.client.Cancel();
  };
  std::ostringstream out;
  Result result = r.client.GetToStream(server.Url("/big"), out);
  EXPECT_TRUE(result.cancelled);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.bytes, 1000);
  EXPECT_EQ(r.total, 1 << 20);
  EXPECT_EQ(r.events, (std::vector<std::string>{"begin", "end"}));
  EXPECT_GT(progress_calls, 0);

  // A cancel does not carry over to the next transfer.
  server.Set("/small", {.body = "ok"});
  // Clears the cancelling callback; the client must also work with none set.
  r.client.on_progress = nullptr;
  std::string text;
  EXPECT_TRUE(r.client.GetText(server.Url("/small"), text).ok);
  EXPECT_EQ(text, "ok");
}

}  // namespace
