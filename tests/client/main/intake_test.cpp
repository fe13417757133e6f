/*
 * Checks how received text becomes packets, and what the small handlers do with a packet's text.
 * Receive adds a read to RecvBuffer; Tick takes that text over into PacketBuffer, cuts out what
 * stands between '#' and '!' and hands it to a sink, leaving an unfinished rest for a later tick.
 * The sink may hold, clear, refill, re-enter or throw, and the globals DecodeHeld and IntakeBusy
 * carry that state. The last tests call the handlers directly with a fake host whose log shows
 * what they asked for.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "client/main/packet_intake.h"
#include "platform/clock/clock.h"
#include "shared/string_helpers.h"
#include "tests/client/main/dispatch_fake_host.h"

namespace {

class IntakeTest : public ::testing::Test {
 protected:
  // The handlers write to globals such as SpecialHitArmed, so a flag armed by one test would
  // otherwise still be set in the next.
  void SetUp() override { ResetDispatchGlobals(); }
  void TearDown() override { ResetDispatchGlobals(); }

  // Feeds each read, then runs one tick; returns the packets cut.
  std::vector<std::string> Run(const std::vector<std::string>& reads) {
    std::vector<std::string> packets;
    for (const std::string& r : reads) {
      intake.Receive(r);
      // The view points into the intake's own text, so it is copied here before another read or
      // tick can change that text.
      intake.Tick([&](std::string_view p) { packets.emplace_back(p); });
    }
    return packets;
  }

  TPacketIntake intake;
};

// CutPacket must agree with CaptureBetween on both the packet and the rest: "#ab!cd" gives "ab"
// with 4 characters consumed, leaving "cd". As substr throws when its start is past the end,
// Consumed may not exceed the text's length either.
TEST_F(IntakeTest, CutMatchesCaptureBetween) {
  for (const char* text : {"#ab!cd", "xx#ab!", "#!rest", "ab!cd", "ab#cd", "!#a!", "#a#b!", "a!b#c", "##!", "#a!!"}) {
    std::string captured;
    const std::string rest = CaptureBetween(text, '#', '!', captured);
    const TPacketCut cut = CutPacket(text);
    EXPECT_EQ(std::string(cut.Packet), captured) << text;
    EXPECT_EQ(std::string(text).substr(cut.Consumed), rest) << text;
  }
}

TEST_F(IntakeTest, CutsPacketsFromReads) {
  const std::string kHeader(16, 'A');  // an encoded header's 16 characters
  struct Case {
    const char* what;
    std::vector<std::string> reads;
    std::vector<std::string> packets;
    std::string left;
  };
  // One tick runs per read, and left is what PacketBuffer holds after the last. A second '#' only
  // 4 characters after the first, as in "#junk#", abandons the first frame, while one that follows
  // a full 16-character header belongs to the body. An empty packet stops the tick with "#one!"
  // still uncut, yet "#junk#!#one!" gives "one" in the same tick.
  const Case cases[] = {
      {"two in one read, in order", {"#one!#two!"}, {"one", "two"}, ""},
      {"split across reads", {"#o", "ne!#t", "wo!"}, {"one", "two"}, ""},
      {"junk and keep-alives between frames", {"**junk#one!*#two!xx"}, {"one", "two"}, "xx"},
      {"a lone ! waits for more text", {"!"}, {}, "!"},
      {"a # without ! stays", {"#one!#tw"}, {"one"}, "#tw"},
      {"empty packet ends the tick", {"#!#one!"}, {}, "#one!"},
      {"text with ! but no # is dropped", {"ab!cd"}, {}, ""},
      {"a frame that never ended gives way to the next", {"#ju", "nk#one!#two!"}, {"one", "two"}, ""},
      {"an unended frame before an empty one", {"#junk#!#one!"}, {"one"}, ""},
      {"a # in the raw body of a header-led packet is text", {"#" + kHeader + "#body!"}, {kHeader + "#body"}, ""},
      {"an unended frame before a packet with a # in its body",
       {"#junk#" + kHeader + "#body!"}, {kHeader + "#body"}, ""},
  };
  for (const Case& c : cases) {
    // The cases share one intake, so a rest such as "#tw" would run into the next case's text.
    intake.Clear();
    EXPECT_EQ(Run(c.reads), c.packets) << c.what;
    EXPECT_EQ(intake.PacketBuffer, c.left) << c.what;
  }
}

TEST_F(IntakeTest, EverySplitPointGivesTheSamePackets) {
  const std::string stream = "*#" + std::string(40, 'a') + "!x#bb!#cc!";
  // The two cuts i <= j split the 52 characters into three reads, some of them empty, so a break
  // also falls directly before and after the '#' and '!' marks.
  for (size_t i = 0; i <= stream.size(); ++i) {
    for (size_t j = i; j <= stream.size(); ++j) {
      intake.Clear();
      const auto packets = Run({stream.substr(0, i), stream.substr(i, j - i), stream.substr(j)});
      ASSERT_EQ(packets, (std::vector<std::string>{std::string(40, 'a'), "bb", "cc"})) << i << "," << j;
    }
  }
}

TEST_F(IntakeTest, HeldDecodeKeepsPacketsUntilReleased) {
  std::vector<std::string> packets;
  auto sink = [&](std::string_view p) {
    packets.emplace_back(p);
    // The hold takes effect after the current packet: "hold" itself is delivered, and "#b!#c!"
    // stays in PacketBuffer through later ticks until the flag is 0 again.
    if (p == "hold") DecodeHeld = 1;
  };
  intake.Receive("#a!#hold!#b!#c!");
  intake.Tick(sink);
  EXPECT_EQ(packets, (std::vector<std::string>{"a", "hold"}));
  intake.Tick(sink);
  EXPECT_EQ(packets.size(), 2u);
  EXPECT_EQ(intake.PacketBuffer, "#b!#c!");
  DecodeHeld = 0;
  intake.Tick(sink);
  EXPECT_EQ(packets, (std::vector<std::string>{"a", "hold", "b", "c"}));
}

TEST_F(IntakeTest, PartialPacketIsCappedAndReadingResynchronises) {
  // With its '#' this is one character over the cap; the small intake below gets exactly the cap
  // and loses nothing.
  intake.Receive("#" + std::string(kMaxPartialPacket, 'x'));
  intake.Tick([](std::string_view) {});
  EXPECT_LE(intake.PacketBuffer.size(), kMaxPartialPacket);
  // A partial packet that stays under the cap is kept whole.
  TPacketIntake small;
  small.Receive("#" + std::string(kMaxPartialPacket - 1, 'x'));
  small.Tick([](std::string_view) {});
  EXPECT_EQ(small.PacketBuffer.size(), kMaxPartialPacket);

  // An endless "#" is dropped; the next "#" starts a packet again.
  std::vector<std::string> packets;
  // Had the old '#' survived, the second one would lie far beyond a header's length and count as
  // body text, so getting just "ok" shows that the opening mark went too.
  intake.Receive(std::string(100, 'y') + "#ok!");
  intake.Tick([&](std::string_view p) { packets.emplace_back(p); });
  EXPECT_EQ(packets, (std::vector<std::string>{"ok"}));
  // Two of these reads together already exceed the cap, so eight rounds pass it repeatedly and
  // show that the buffer stays bounded.
  for (int i = 0; i < 8; ++i) {
    intake.Receive("#" + std::string(kMaxPartialPacket / 2, 'z'));
    intake.Tick([](std::string_view) {});
    EXPECT_LE(intake.PacketBuffer.size(), kMaxPartialPacket + 1);
  }
}

TEST_F(IntakeTest, ReenteredTickDoesNothing) {
  std::vector<std::string> packets;
  bool inner = true;
  // The type is spelled out because the lambda names sink itself, which auto would not allow.
  TPacketIntake::TPacketSink sink = [&](std::string_view p) {
    packets.emplace_back(p);
    intake.Receive("#late!");
    // IntakeBusy makes this inner call return false at once. The outer tick had already taken its
    // text, so "#late!" waits in RecvBuffer for the next one.
    inner = intake.Tick(sink);
  };
  intake.Receive("#a!");
  EXPECT_TRUE(intake.Tick(sink));
  EXPECT_FALSE(inner);
  EXPECT_EQ(packets, (std::vector<std::string>{"a"}));
  EXPECT_EQ(intake.RecvBuffer, "#late!");
  EXPECT_EQ(IntakeBusy, 0);
}

TEST_F(IntakeTest, FailedPacketEndsTheTickAndLaterOnesWait) {
  std::vector<std::string> packets;
  auto sink = [&](std::string_view p) {
    packets.emplace_back(p);
    if (p == "bad") throw std::runtime_error("not a number");
  };
  intake.Receive("#bad!#next!");
  // Tick catches the exception and reports it as false. The bad packet is already removed, so it
  // isn't retried, and IntakeBusy must be back to 0 or later ticks would be refused.
  EXPECT_FALSE(intake.Tick(sink));
  EXPECT_EQ(IntakeBusy, 0);
  EXPECT_EQ(intake.PacketBuffer, "#next!");
  EXPECT_TRUE(intake.Tick(sink));
  EXPECT_EQ(packets, (std::vector<std::string>{"bad", "next"}));
}

TEST_F(IntakeTest, ClearInsideAHandlerDropsTheOldText) {
  std::vector<std::string> packets;
  auto sink = [&](std::string_view p) {
    packets.emplace_back(p);
    if (p == "reconnect") {
      intake.Clear();
      intake.Receive("#fresh!");
    }
  };
  intake.Receive("#reconnect!#stale!");
  // The running tick may neither cut "#stale!" nor put it back after the Clear; "#fresh!" is read
  // by the second tick.
  intake.Tick(sink);
  intake.Tick(sink);
  EXPECT_EQ(packets, (std::vector<std::string>{"reconnect", "fresh"}));
}

// Packets are cut in place: one whose handler empties the buffers (a new
// connection made inside a modal box) still reads its own text to the end of
// the call, and the text after it is dropped.
TEST_F(IntakeTest, APacketOutlivesAClearMadeByItsHandler) {
  // The 300 extra characters keep the text out of a string's small inline storage, so the 5000
  // received after the Clear would overwrite it if its memory were reused too early.
  const std::string body = "reconnect" + std::string(300, 'b');
  std::vector<std::string> seen;
  auto sink = [&](std::string_view p) {
    if (p.starts_with("reconnect")) {
      intake.Clear();
      intake.Receive("#fresh!" + std::string(5000, 'x'));
    }
    seen.emplace_back(p);
  };
  intake.Receive("#" + body + "!#stale!");
  EXPECT_TRUE(intake.Tick(sink));
  EXPECT_TRUE(intake.PacketBuffer.empty());
  intake.Tick(sink);
  EXPECT_EQ(seen, (std::vector<std::string>{body, "fresh"}));
}

TEST_F(IntakeTest, WorksOnTheWindowsBuffers) {
  std::string recv, packets;
  TPacketIntake windowIntake(recv, packets);
  recv = "#a!#b";
  std::vector<std::string> cut;
  auto sink = [&](std::string_view p) {
    cut.emplace_back(p);
    // The strings are emptied directly, without Clear, so the intake has to notice the change by
    // itself and drop "#stale!".
    if (p == "c") {  // the window's connect event empties its buffers
      recv.clear();
      packets.clear();
      recv = "#new!";
    }
  };
  windowIntake.Tick(sink);
  EXPECT_EQ(packets, "#b");
  recv = "!#c!#stale!";
  windowIntake.Tick(sink);
  EXPECT_TRUE(packets.empty());
  windowIntake.Tick(sink);
  EXPECT_EQ(cut, (std::vector<std::string>{"a", "b", "c", "new"}));
}

TEST_F(IntakeTest, ActionResults) {
  struct Case {
    const char* text;
    std::vector<std::string> calls;
    int flag;  // armed flag after the text, -1 none
  };
  // Keywords match as a whole and by case: "DAILY" arms 30 but "DAILY3" arms 33, and "good" does
  // nothing. Leading slashes are skipped and text from a later slash is ignored. After "FAIL" the
  // move is undone before the lock is cleared.
  const Case cases[] = {
      {"GOOD", {"ClearActionLock"}, -1},
      {"GOOD/extra", {"ClearActionLock"}, -1},
      {"//GOOD", {"ClearActionLock"}, -1},
      {"good", {}, -1},
      {"FAIL", {"MoveFailed", "ClearActionLock"}, -1},
      {"PWR2", {}, 2},
      {"UPWR", {}, -1},
      {"LNG3", {}, 7},
      {"CID", {}, 19},
      {"QTWN", {}, 18},
      {"4FIR", {}, 29},
      {"DAILY3", {}, 33},
      {"DAILY", {}, 30},
      {"DRAGON1", {}, 35},
      {"QHCHLKU", {}, 24},
  };
  for (const Case& c : cases) {
    ResetDispatchGlobals();
    FakeDispatchHost host;
    HandleActionResult(host, c.text);
    EXPECT_EQ(host.log, c.calls) << c.text;
    // Going through all flags also proves that no other one was armed; with -1 none may be.
    for (int i = 0; i < kSpecialHitCount; ++i) EXPECT_EQ(SpecialHitArmed[i], i == c.flag ? 1 : 0) << c.text << " " << i;
  }
}

TEST_F(IntakeTest, DisarmAndFireTick) {
  plat::clock::ManualClock clock(5000);
  FakeDispatchHost host;
  HandleActionResult(host, "FIR1");
  EXPECT_EQ(SpecialHitArmed[26], 1);
  EXPECT_EQ(FireArmTick, 5000u);
  clock.Advance(10);
  HandleActionResult(host, "UFIR1");
  EXPECT_EQ(SpecialHitArmed[26], 0);
  // Only arming stamps the tick, so disarming at 5010 leaves it at 5000.
  EXPECT_EQ(FireArmTick, 5000u);
  HandleActionResult(host, "PWR");
  HandleActionResult(host, "UDAILY");
  EXPECT_EQ(SpecialHitArmed[0], 1);  // no keyword disarms it
}

TEST_F(IntakeTest, DigNotice) {
  struct Case {
    const char* packet;
    bool player;
    bool dig;
  };
  // The notice needs the exact text "=DIG" and an existing player.
  const Case cases[] = {
      {"=DIG", true, true}, {"=DIG", false, false}, {"=DIGX", true, false}, {"=dig", true, false}, {"DIG", true, false},
  };
  for (const Case& c : cases) {
    FakeDispatchHost host;
    PlayerActor = c.player ? FakePlayerActor() : nullptr;
    HandleShortPacket(host, c.packet);
    EXPECT_EQ(host.log, c.dig ? std::vector<std::string>{"Dig"} : std::vector<std::string>{}) << c.packet;
  }
}

TEST_F(IntakeTest, PriceQueryOnceAfterHalfASecondInSellAndRepairModes) {
  plat::clock::ManualClock clock(1000);
  for (int mode = 0; mode <= 4; ++mode) {
    ResetClientState();
    FakeDispatchHost host;
    host.sellMode = mode;
    CurMerchantId = 77;
    SellDlgItem.MakeIndex = 12;
    SellDlgItem.Def.Name.Assign("刀");
    PriceQueryPending = true;
    // The clock runs on from mode to mode, so the wait is counted from its current time. It must
    // exceed 500 ms: in mode 0 nothing happens at 1500, and the query goes out at 1501.
    PriceQueryTick = clock.Now();
    clock.Advance(500);
    RunPriceQuery(host);
    EXPECT_TRUE(host.log.empty()) << mode;
    clock.Advance(1);
    RunPriceQuery(host);
    // A second call must send nothing more. Modes 2 to 4 send no query at all, yet the pending
    // flag is cleared there too.
    RunPriceQuery(host);
    std::vector<std::string> expected;
    if (mode == 0) expected = {"SellPrice 77 12 刀"};
    if (mode == 1) expected = {"RepairCost 77 12 刀"};
    EXPECT_EQ(host.log, expected) << mode;
    EXPECT_FALSE(PriceQueryPending);
  }
  ResetClientState();
}

}  // namespace
