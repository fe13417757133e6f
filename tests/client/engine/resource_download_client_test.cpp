/*
 * Runs a download client against a resource server on the loopback and checks the files written,
 * the calls on the map and the requests that reach the server. A typical test fills the served
 * folder, queues names with AddIncomingRequest and pumps until a condition holds. Answers are
 * handled in order, so several tests queue a map last and take its opening as the sign that
 * everything before it was dealt with. Where the exact bytes matter, the server's own answers are
 * switched off and frames are sent raw. Time limits are tested by moving a manual clock, not by
 * waiting.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "tests/client/engine/resource_download_fixture.h"
#include "tests/support/loopback_server.h"

using test_support::ResourceServer;

namespace {

// Paths are relative to the root with forward slashes, so they compare with plain literals.
// Folders are left out, so a new empty folder does not change the set.
std::set<std::string> FilesBelow(const std::filesystem::path& root) {
  std::set<std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file()) files.insert(std::filesystem::relative(e.path(), root).generic_string());
  return files;
}

TEST_F(ResourceDownloadTest, MapArrivesPlainOrPacked) {
  // Both rounds use the same client and server, so each has its own file name and the packed round
  // cannot pass on the plain round's file.
  for (bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "7QZip" : "plain");
    const std::string name = packed ? "1.map" : "0.map";
    const std::string content = "cells " + std::string(5000, packed ? 'p' : 'q');
    WriteBytes(Served("Map/" + name), content);
    server_->SetPackMaps(packed);
    // The client holds a pointer to map_, so the counters are reset in place. Without this the
    // second round would see opened at 1 before its map arrived.
    map_ = FakeMap{};
    client_->AddIncomingRequest(".\\Map\\" + name, kDownloadMap);
    ASSERT_TRUE(PumpUntil([&] { return map_.opened == 1; }));
    EXPECT_EQ(ReadBytes(Game("Map/" + name)), content);
    EXPECT_EQ(map_.invalidated, 1);
    // The fake starts at 0, so -1 can only come from a call by the client.
    EXPECT_EQ(map_.drawnTileX, -1);
  }
}

TEST_F(ResourceDownloadTest, SoundArrivesUnlessThereAlready) {
  WriteClientIni("localhost", std::to_string(server_->port()));  // a host name serves as well
  WriteBytes(Served("wav/old.wav"), "server copy");
  WriteBytes(Served("Music/7.mp3"), "music");
  // The two copies hold different texts, so the last check tells a kept file from an overwritten
  // one.
  WriteBytes(Game("Wav/old.wav"), "mine");
  client_->AddIncomingRequest("wav\\old.wav", kDownloadSound);
  client_->AddIncomingRequest(".\\Music\\7.mp3", kDownloadSound);
  std::filesystem::create_directories(Game("Music"));
  // Answers come in request order: once the music is there, both were handled.
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(Game("Music/7.mp3")); }));
  EXPECT_EQ(ReadBytes(Game("Music/7.mp3")), "music");
  EXPECT_EQ(ReadBytes(Game("Wav/old.wav")), "mine");
}

TEST_F(ResourceDownloadTest, TheFirstMusicMakesItsFolder) {
  WriteBytes(Served("Music/8.mp3"), "music");
  WriteBytes(Served("Wav/Town/bell.wav"), "bell");
  // SetUp makes Data, Map and Wav but no Music. This guards the premise, since with the folder
  // already there the test would prove nothing.
  ASSERT_FALSE(std::filesystem::exists(Game("Music")));
  client_->AddIncomingRequest(".\\Music\\8.mp3", kDownloadSound);
  // Town is missing below the game's Wav folder too, so a nested folder has to be made as well.
  // Being second in the queue, the bell also shows that the music was handled.
  client_->AddIncomingRequest("wav\\Town\\bell.wav", kDownloadSound);
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(Game("Wav/Town/bell.wav")); }));
  EXPECT_EQ(ReadBytes(Game("Music/8.mp3")), "music");
  EXPECT_EQ(ReadBytes(Game("Wav/Town/bell.wav")), "bell");
}

TEST_F(ResourceDownloadTest, RequestsOfAKindGoInOneFrameAfterConnecting) {
  WriteBytes(Served("Map/2.map"), "two");
  client_->AddIncomingRequest(std::string(45, 'n'), kDownloadLibrary);  // cut to 40
  client_->AddIncomingRequest("", kDownloadLibrary);                    // dropped
  client_->AddIncomingRequest("x.txt", kDownloadFile);                  // never asked for
  client_->AddIncomingRequest("Map\\2.map", kDownloadMap);
  client_->AddIncomingRequest("Map\\3.map", kDownloadMap);
  // One call empties Incoming into the lists by kind and starts connecting, but sends nothing yet.
  // A list's slot is its kind less one: libraries, kind 1, wait in Requests[0] and maps, kind 3,
  // in Requests[2].
  client_->ProcessRequests();
  EXPECT_TRUE(client_->Incoming.empty());
  EXPECT_EQ(client_->Requests[0].size(), 1u);  // waits for the connection
  ASSERT_TRUE(PumpUntilRequests(3));
  auto got = server_->Requests();
  // Five names were added, and the empty one and x.txt drop out. The server lists each name as its
  // own entry, even when several came together.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].kind, 1u);
  EXPECT_EQ(got[0].text, std::string(40, 'n'));
  EXPECT_EQ(got[1].kind, 3u);
  EXPECT_EQ(got[1].text, "Map\\2.map");
  EXPECT_EQ(got[2].text, "Map\\3.map");
  EXPECT_TRUE(client_->Pending.empty());
}

TEST_F(ResourceDownloadTest, NoticesStopLaterRequests) {
  WriteBytes(Served("Map/9.map"), "nine");
  client_->AddIncomingRequest("Items", kDownloadLibrary);  // the server has no Items
  client_->AddIncomingRequest("Items|12", kDownloadImage);
  // A notice is remembered by name and kind, and the name matches in any letter case: "items"
  // finds "Items".
  ASSERT_TRUE(PumpUntil([&] { return client_->CheckClient("Items|12", 2) && client_->CheckClient("items", 1); }));
  // An image notice covers just its own index, so 13 may still be asked for after 12 was refused.
  EXPECT_FALSE(client_->CheckClient("Items|13", 2));

  client_->AddIncomingRequest("Items", kDownloadLibrary);
  client_->AddIncomingRequest("Items|12", kDownloadImage);
  // Queued after the two refused names, so once this map opens, those two would have reached the
  // server if they had been sent at all.
  client_->AddIncomingRequest("Map\\9.map", kDownloadMap);
  ASSERT_TRUE(PumpUntil([&] { return map_.opened == 1; }));
  auto got = server_->Requests();
  // The list runs from the server's start: two requests from the first round and the map.
  ASSERT_EQ(got.size(), 3u);  // only the map was asked again
  EXPECT_EQ(got[2].text, "Map\\9.map");
}

TEST_F(ResourceDownloadTest, SplitAnswerWithGarbageIsHandledOnceComplete) {
  // The server still records requests but sends nothing by itself, which leaves the answer's bytes
  // to the test.
  server_->SetAnswering(false);
  client_->AddIncomingRequest("Map\\5.map", kDownloadMap);
  ASSERT_TRUE(PumpUntilRequests(1));
  const std::string frame = ResourceServer::AnswerFrame(3, "Map\\5.map", 0, 1, std::string(3000, 'm'));
  // Seven bytes of noise and the first 1000 of the frame make 1007 bytes, which end before the
  // frame does.
  const std::string first = "noise\x55\xAA" + frame.substr(0, 1000);
  ASSERT_TRUE(server_->SendRaw(first));
  // ReceivedBytes counts raw bytes, noise included. Waiting for it makes sure the client has taken
  // in the first part, so that the next check does not pass merely because nothing had arrived.
  ASSERT_TRUE(PumpUntil([&] { return client_->ReceivedBytes >= static_cast<int64_t>(first.size()); }));
  EXPECT_EQ(map_.opened, 0);
  ASSERT_TRUE(server_->SendRaw(frame.substr(1000)));
  ASSERT_TRUE(PumpUntil([&] { return map_.opened == 1; }));
  EXPECT_EQ(ReadBytes(Game("Map/5.map")), std::string(3000, 'm'));
}

// Answers the client did not ask for, or whose names would put a file
// outside its own folder and kind, change nothing.
TEST_F(ResourceDownloadTest, UnaskedAndMisplacedFilesAreRefused) {
  // An absolute path beside the game folder. The test looks for this file by itself at the end,
  // because the listing of the game folder would not show it.
  const std::string outside = (game_.path().parent_path() / "orv-dl-outside.map").string();
  struct Case {
    uint32_t kind;
    std::string asked;   // empty: not asked
    std::string answer;  // name in the answer
  };
  // Each asked row uses the same name in the request and the answer, so being asked for is not
  // enough: the name must also fit its kind. The rows cover parent steps, a drive, an absolute
  // path, a subfolder of Map, a wrong extension and a wrong folder.
  const Case cases[] = {
      {3, "", "Map\\unasked.map"},
      {3, "..\\up.map", "..\\up.map"},
      {3, "Map\\..\\up2.map", "Map\\..\\up2.map"},
      {3, "C:\\drive.map", "C:\\drive.map"},
      {3, outside, outside},
      {3, "Map\\sub\\deep.map", "Map\\sub\\deep.map"},
      {3, "Map\\notamap.txt", "Map\\notamap.txt"},
      {3, "Data\\Items.wzl", "Data\\Items.wzl"},
      {4, "Map\\wrong.wav", "Map\\wrong.wav"},
      {4, "wav\\..\\up.wav", "wav\\..\\up.wav"},
      {4, "Client.ini", "Client.ini"},
      {5, "", "any.txt"},
  };
  // With the subfolder present, the deep.map case cannot pass merely because its folder is
  // missing.
  std::filesystem::create_directories(Game("Map/sub"));
  server_->SetAnswering(false);
  std::size_t asked = 0;
  for (const Case& c : cases)
    if (!c.asked.empty()) {
      client_->AddIncomingRequest(c.asked, static_cast<int>(c.kind));
      ++asked;
    }
  client_->AddIncomingRequest("Map\\last.map", kDownloadMap);
  // Ten rows are asked for, so with last.map the server must see 11 requests. The odd names do go
  // out, and the refusal comes when the answer arrives.
  ASSERT_TRUE(PumpUntilRequests(asked + 1));
  // Taken before any answer is sent, so that every later difference comes from the answers.
  const std::set<std::string> before = FilesBelow(game_.path());
  std::string raw;
  for (const Case& c : cases) raw += ResourceServer::AnswerFrame(c.kind, c.answer, 0, 1, "evil");
  // The one acceptable answer goes last. When its map opens, the frames before it have been
  // handled, and the client has not lost its place in the stream.
  raw += ResourceServer::AnswerFrame(3, "Map\\last.map", 0, 1, "last");
  ASSERT_TRUE(server_->SendRaw(raw));
  ASSERT_TRUE(PumpUntil([&] { return map_.opened >= 1; }));
  // A count above 1 would mean that a refused map was opened too.
  EXPECT_EQ(map_.opened, 1);
  std::set<std::string> expected = before;
  expected.insert("Map/last.map");
  EXPECT_EQ(FilesBelow(game_.path()), expected);
  EXPECT_FALSE(std::filesystem::exists(outside));
  EXPECT_FALSE(std::filesystem::exists(game_.path().parent_path() / "up.map"));
}

TEST_F(ResourceDownloadTest, AnUnaskedNoticeIsIgnored) {
  server_->SetAnswering(false);
  client_->AddIncomingRequest("Map\\last.map", kDownloadMap);
  ASSERT_TRUE(PumpUntilRequests(1));
  // Kind 6 is the notice. It is sent ahead of the map that was asked for, so once the map opens
  // the notice has been handled.
  ASSERT_TRUE(server_->SendRaw(ResourceServer::AnswerFrame(6, "Items", 0, 1, "") +
                               ResourceServer::AnswerFrame(3, "Map\\last.map", 0, 1, "last")));
  ASSERT_TRUE(PumpUntil([&] { return map_.opened == 1; }));
  EXPECT_FALSE(client_->CheckClient("Items", 1));
}

TEST_F(ResourceDownloadTest, ClosedConnectionIsDroppedAndMadeAgain) {
  WriteBytes(Served("Map/a.map"), "a");
  WriteBytes(Served("Map/b.map"), "b");
  client_->AddIncomingRequest("Map\\a.map", kDownloadMap);
  ASSERT_TRUE(PumpUntil([&] { return map_.opened == 1; }));
  server_->DropClient();
  // Wait until the client has let go of the old connection, so that the next request has to open a
  // new one.
  ASSERT_TRUE(PumpUntil([&] { return client_->Connection == nullptr; }));
  client_->AddIncomingRequest("Map\\b.map", kDownloadMap);
  // map_ is not reset here, so the count goes on from the first map.
  ASSERT_TRUE(PumpUntil([&] { return map_.opened == 2; }));
  EXPECT_EQ(server_->Connections(), 2);
}

TEST_F(ResourceDownloadTest, UnreachableOrSilentServerIsDroppedAndRequestsWait) {
  WriteClientIni("127.0.0.1", std::to_string(test_support::UnusedLoopbackPort()));
  client_->AddIncomingRequest("Map\\a.map", kDownloadMap);
  client_->ProcessRequests();
  ASSERT_NE(client_->Connection, nullptr);
  // The condition is checked right after polling, before the next ProcessRequests could try again
  // for the request that still waits.
  ASSERT_TRUE(PumpUntil([&] { return client_->Connection == nullptr; }));
  EXPECT_EQ(client_->Requests[2].size(), 1u);  // still queued for the next try

  // A connection that makes no progress for more than 10 s is given up.
  test_support::LoopbackServer silent;
  WriteClientIni("127.0.0.1", std::to_string(silent.port()));
  // Nothing new is queued: the map request left from the failed try is enough to make the client
  // connect, now to the port just written.
  client_->ProcessRequests();
  ASSERT_NE(client_->Connection, nullptr);
  TFLoadClient* first = client_->Connection.get();
  // Exactly 10000 ms is still allowed and 10001 is not. The pointer compare shows that the same
  // connection was kept, not replaced by a new one.
  clock_.Advance(10000);
  client_->ProcessRequests();
  EXPECT_EQ(client_->Connection.get(), first);
  clock_.Advance(1);  // not polled, so never established: nothing refreshed it
  client_->ProcessRequests();
  EXPECT_EQ(client_->Connection, nullptr);

  // The same across the wrap of the 32-bit tick.
  clock_.Set(0xFFFFFFFFu - 5000);
  client_->ProcessRequests();
  ASSERT_NE(client_->Connection, nullptr);
  first = client_->Connection.get();
  // The tick passes its top and reads 4999. The unsigned 32-bit difference from the start is still
  // 10000, while a plain compare of the two ticks would give a wrong age.
  clock_.Advance(10000);
  client_->ProcessRequests();
  EXPECT_EQ(client_->Connection.get(), first);
  clock_.Advance(1);
  client_->ProcessRequests();
  EXPECT_EQ(client_->Connection, nullptr);
}

TEST_F(ResourceDownloadTest, NothingHappensWhileDownloadsAreOff) {
  enabled_ = false;
  client_->AddIncomingRequest("Map\\a.map", kDownloadMap);
  client_->ProcessRequests();
  // The request stays in Incoming and is neither sorted into a list nor thrown away.
  EXPECT_EQ(client_->Incoming.size(), 1u);
  EXPECT_EQ(client_->Connection, nullptr);
}

TEST_F(ResourceDownloadTest, ServerSettingsComeScrambledFromClientIni) {
  struct Case {
    const char* what;
    std::string ini;
    std::string addr;
    int port;
  };
  // Address and port fall back separately: in the last row the port 70000 is above 65535 and gives
  // 7100, while the address "host" is kept.
  const Case cases[] = {
      {"scrambled values",
       "[HttpServer]\r\nServerAddr=" + Scrambled("10.1.2.3") + "\r\nServerPort=" + Scrambled("8080") + "\r\n",
       "10.1.2.3", 8080},
      {"missing keys: defaults", "[HttpServer]\r\n", "127.0.0.1", 7100},
      {"odd or non-hex texts: defaults", "[HttpServer]\r\nServerAddr=ABC\r\nServerPort=zz\r\n", "127.0.0.1", 7100},
      {"port out of range: default port",
       "[HttpServer]\r\nServerAddr=" + Scrambled("host") + "\r\nServerPort=" + Scrambled("70000") + "\r\n", "host",
       7100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(Game("Client.ini"), c.ini);
    TDownloadServerSettings s = ReadDownloadServerSettings();
    EXPECT_EQ(s.ServerAddr, c.addr);
    EXPECT_EQ(s.ServerPort, c.port);
  }

  // A replaced key decodes the values; the defaults keep their built-in key.
  ::setenv(kScrambleKeySetting, "other!", 1);
  // Scrambled reads the key when called, so it has to run after the key was replaced for the text
  // to match what the reader decodes. The port is left out to bring in its default.
  WriteBytes(Game("Client.ini"), "[HttpServer]\r\nServerAddr=" + Scrambled("10.9.8.7") + "\r\n");
  TDownloadServerSettings s = ReadDownloadServerSettings();
  ::unsetenv(kScrambleKeySetting);
  EXPECT_EQ(s.ServerAddr, "10.9.8.7");
  EXPECT_EQ(s.ServerPort, 7100);
}

// Records what the speed label draws.
struct SpeedSurface final : IDownloadSpeedSurface {
  void FillRectAlpha(int X, int Y, int Width, int Height, uint32_t Color, uint8_t Alpha) override {
    // One string holds the whole call, so a single compare checks place, size, colour and alpha. A
    // later call replaces it.
    box = std::to_string(X) + "," + std::to_string(Y) + " " + std::to_string(Width) + "x" + std::to_string(Height) +
          " " + std::to_string(Color) + "/" + std::to_string(Alpha);
  }
  // Six pixels for each byte, not each character, so a character of three UTF-8 bytes counts as
  // 18.
  int TextWidth(const std::string& Text) override { return static_cast<int>(Text.size()) * 6; }
  void TextOutOutlined(int X, int, const std::string& Text, uint32_t) override {
    text = Text;
    textX = X;
  }
  // These keep the last draw until cleared. A test empties text before a draw to find out whether
  // that draw wrote anything.
  std::string box, text;
  int textX = 0;
};

TEST_F(ResourceDownloadTest, SpeedLabel) {
  SpeedSurface s;
  client_->DrawSpeed(s);
  EXPECT_EQ(s.text, "");  // nothing received yet

  struct Case {
    int64_t bytes;
    std::string text;
  };
  // Up to and including 1048576 bytes the label shows KB, so that value gives 1024.00KB. One byte
  // more switches to MB and gives 1.00MB.
  for (const Case& c : {Case{1048576, "(1024.00KB/秒)"}, Case{1048577, "(1.00MB/秒)"}, Case{512, "(0.50KB/秒)"}}) {
    client_->ReceivedBytes = c.bytes;
    // Just over a second, so the next draw closes the count and shows it.
    clock_.Advance(1001);
    client_->DrawSpeed(s);
    EXPECT_EQ(s.text, c.text);
    EXPECT_EQ(client_->ReceivedBytes, 0);  // the second passed: the count starts again
  }
  EXPECT_EQ(s.box, "739,6 80x33 " + std::to_string(0x232323) + "/150");
  // The text is centred at 744 + 35 = 779, the middle of the box from 739 to 819. The last text
  // has 12 bytes in UTF-8, so it is 72 wide and starts at 744 - 36 + 35 = 743.
  EXPECT_EQ(s.textX, 744 - static_cast<int>(s.text.size()) * 3 + 35);

  // With nothing awaited the label goes with the second that had data.
  s.text.clear();
  clock_.Advance(201);
  client_->DrawSpeed(s);
  EXPECT_EQ(s.text, "");

  // While an answer is awaited it stays for 3 s after the last data, then goes.
  server_->SetAnswering(false);
  client_->AddIncomingRequest("Map\\5.map", kDownloadMap);
  // The request must have gone out before the draws below, or no answer would be awaited.
  ASSERT_TRUE(PumpUntilRequests(1));
  // Set by hand, since the quiet server sends no data to count.
  client_->ReceivedBytes = 512;
  clock_.Advance(1001);
  client_->DrawSpeed(s);
  EXPECT_EQ(s.text, "(0.50KB/秒)");
  s.text.clear();
  // Counted from the draw that showed the last data: at 2999 ms the label is still drawn, at 3000
  // ms it is gone.
  clock_.Advance(2999);
  client_->DrawSpeed(s);
  EXPECT_FALSE(s.text.empty());
  s.text.clear();
  clock_.Advance(1);
  client_->DrawSpeed(s);
  EXPECT_EQ(s.text, "");
}

}  // namespace
