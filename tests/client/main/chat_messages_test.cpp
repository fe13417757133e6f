/*
 * Feeds single packets to a dispatcher that holds just the chat bindings and checks what the
 * handlers do with them. Text for the screen goes into a real TDrawScreen, whose queues and
 * countdown the tests read directly. Boxes, histories, sign icons, commands and the closing of the
 * window become lines of one log, so their order can be checked as well. Dispatch globals are
 * reset around each test.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "client/main/chat_messages.h"
#include "client/scenes/draw_screen.h"
#include "client/state/palette.h"
#include "shared/delphi/date_time.h"
#include "tests/client/main/dispatch_fake_host.h"
#include "tests/client/scenes/overlay_painter.h"

namespace {

// The handlers' host: overlay work goes to a real overlay, the rest is logged.
class FakeChatHost final : public IChatMessageHost {
 public:
  FakeChatHost() { screen.Painter = &painter; }
  // Speaker 5 is the one on the black list; the tests name the speaker in Recog.
  bool SpeakerBlackListed(int32_t Id) override { return Id == 5; }
  void ShowSystemMessage(uint16_t Param, uint16_t Tag, uint16_t Series, const std::string& Text) override {
    screen.ShowSystemMessage(Param, Tag, Series, Text);
  }
  void AddSystemMessage(const std::string& Text) override { screen.AddSystemMessage(Text); }
  void AddChatLine(const std::string& Text, uint32_t Color, uint32_t BackColor) override {
    screen.AddChatLine(Text, Color, BackColor);
  }
  // Returns false and leaves Seconds alone when no countdown is active, so a message can change a
  // running countdown but not start one.
  bool RestartCountdown(int32_t Seconds) override {
    if (!screen.Countdown.Active) return false;
    screen.Countdown.Seconds = Seconds;
    return true;
  }
  bool ShoutsHidden() override { return shoutsHidden; }
  void AppendGuildChat(const std::string& Line) override { log.push_back("guild " + Line); }
  void AddWhisperLog(const std::string& Line) override { log.push_back("whisper " + Line); }
  // Logs the button set before the text, then takes the next queued answer. With no answer queued
  // it returns 1, so tests that don't care about the answer need not set one.
  int RunMessageBox(const std::string& Text, int Buttons) override {
    log.push_back("box " + std::to_string(Buttons) + " " + Text);
    if (answers.empty()) return 1;
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  void CloseMainWindow() override { log.push_back("close"); }
  void SetSignIcon(const std::string& Command) override { log.push_back("sign " + Command); }
  void HideSignIcon() override { log.push_back("sign hidden"); }
  void UnlockNpcRequests() override { log.push_back("unlock"); }
  void SendMenuCommand(const std::string& Command) override { log.push_back("send " + Command); }

  // Declared before the screen, which keeps a pointer to it: members are destroyed in reverse
  // order, so the painter outlives the screen.
  RecordingPainter painter;
  TDrawScreen screen;
  std::vector<std::string> log;
  std::deque<int> answers;
  bool shoutsHidden = false;
};

class ChatHostDispatch final : public FakeDispatchHost {
 public:
  IChatMessageHost* ChatHost() override { return &chat; }
  FakeChatHost chat;
};

class ChatMessages : public ::testing::Test {
 protected:
  ChatMessages() {
    ResetDispatchGlobals();
    PlayerActor = FakePlayerActor();
  }
  ~ChatMessages() override { ResetDispatchGlobals(); }
  // Encodes the text as the body of the packet. A message whose body travels unencoded has to go
  // to the dispatcher directly, as SC_CHAT_TEXT_RAW does below.
  void Send(uint16_t ident, int32_t recog, uint16_t param, uint16_t tag, uint16_t series, const std::string& text) {
    dispatcher.DecodeMessagePacket(Packet(ident, recog, param, tag, series, EncodeString(text)));
  }
  std::vector<std::string>& Log() { return host.chat.log; }
  TDrawScreen& Screen() { return host.chat.screen; }

  // Must stay above the dispatcher, which is constructed from it.
  ChatHostDispatch host;
  TServerDispatcher dispatcher{host, {ChatMessageBindings()}};
};

uint32_t Pal(int i) { return static_cast<uint32_t>(PaletteColor(static_cast<uint8_t>(i), 0)); }

// Series picks the place: 1 is the centre text, 4 the notice lines, 5 the left lines, and 8 shows
// nothing. For the centre text, Param 249 | 7 << 8 is 2041, whose low byte gives the index 249,
// and Tag gives the 3 seconds.
TEST_F(ChatMessages, SystemMessagesReachTheirQueuesUnlessTheSpeakerIsBlackListed) {
  Send(SC_SYSTEM_MESSAGE, 0, 249 | 7 << 8, 3, 1, "centre");
  Send(SC_SYSTEM_MESSAGE, 0, 0, 0, 4, "notice");
  Send(SC_SYSTEM_MESSAGE, 5, 0, 0, 5, "from a black-listed speaker");
  Send(SC_SYSTEM_MESSAGE, 0, 0, 0, 8, "nothing");
  EXPECT_EQ(Screen().CenterText, "centre");
  EXPECT_EQ(Screen().CenterSeconds, 3);
  EXPECT_EQ(Screen().CenterTextIndex, 249);
  ASSERT_EQ(Screen().ChatNoticeLines.size(), 1u);
  EXPECT_EQ(Screen().ChatNoticeLines[0].Text, "notice");
  EXPECT_TRUE(Screen().LeftLines.empty());
}

TEST_F(ChatMessages, ChatLinesBoxesGuildAndWhisperHistory) {
  // Sets the time that the whisper history puts before its line, here 13:04:05.
  ScopedNow at(EncodeDateTime({2026, 1, 2, 13, 4, 5, 0}));
  Send(SC_CHAT_TEXT, 0, 249 | 100 << 8, 0, 0, "hello");
  Send(SC_GUILD_LINE, 0, 0, 0, 0, "guild line");
  Send(SC_PRIVATE_LINE, 0, 0, 0, 88, "secret");  // a box, still in the history
  Send(SC_CHAT_TEXT2, 5, 0, 0, 0, "black-listed");
  // The greeting and the guild line remain: the private line became a box through Series 88, and
  // speaker 5 was dropped. The guild line also goes to the guild history.
  ASSERT_EQ(Screen().ChatLines.size(), 2u);
  EXPECT_EQ(Screen().ChatLines[0].Text, "hello");
  EXPECT_EQ(Screen().ChatLines[0].Color, Pal(249));
  EXPECT_EQ(Screen().ChatLines[0].BackColor, Pal(100));
  EXPECT_EQ(Log(), (std::vector<std::string>{"guild guild line", "box 4 secret", "whisper 13:04:05 secret"}));
}

// Every chat kind takes its line's text colour from the low byte of Param
// and its back colour from the high byte, each a palette number.
TEST_F(ChatMessages, EachChatKindTakesBothColourHalvesFromParam) {
  const uint16_t kinds[] = {SC_SHOUT, SC_CHAT_TEXT, SC_CHAT_TEXT2, SC_PRIVATE_LINE, SC_GUILD_LINE};
  // The two halves differ in every pair, so swapped colours would fail. 0 and 255 are the ends of
  // a byte: 255 in the high half gives 65280, which still fits Param.
  const struct {
    int fore, back;
  } pairs[] = {{249, 100}, {100, 249}, {0, 255}, {255, 0}};
  for (uint16_t kind : kinds) {
    for (const auto& p : pairs) {
      SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(p.fore) + "/" + std::to_string(p.back));
      // Emptied each round so that entry 0 is the line just sent.
      Screen().ChatLines.clear();
      Send(kind, 0, static_cast<uint16_t>(p.fore | p.back << 8), 0, 0, "line");
      ASSERT_EQ(Screen().ChatLines.size(), 1u);
      EXPECT_EQ(Screen().ChatLines[0].Text, "line");
      EXPECT_EQ(Screen().ChatLines[0].Color, Pal(p.fore));
      EXPECT_EQ(Screen().ChatLines[0].BackColor, Pal(p.back));
    }
  }
}

// The switch silences a shout in both forms, box and chat line. The first shout, sent before it is
// set, shows that Series 88 opens a box and adds no chat line.
TEST_F(ChatMessages, ShoutsFollowTheAssistantSwitch) {
  Send(SC_SHOUT, 0, 0, 0, 88, "shout box");
  host.chat.shoutsHidden = true;
  Send(SC_SHOUT, 0, 0, 0, 88, "hidden box");
  Send(SC_SHOUT, 0, 0, 0, 0, "hidden line");
  EXPECT_EQ(Log(), (std::vector<std::string>{"box 4 shout box"}));
  EXPECT_TRUE(Screen().ChatLines.empty());
}

TEST_F(ChatMessages, OtherRows) {
  Send(SC_MESSAGE_BOX, 0, 0, 0, 0, "");
  Send(SC_MESSAGE_BOX3, 0, 0, 0, 0, "box3");
  Send(SC_SHOP_MESSAGE4, 0, 0, 0, 0, "shop");
  Send(SC_DOOR_LOCKED, 0, 0, 0, 0, "");
  Send(SC_SIGN_ICON, 0, 0, 0, 0, "@sign");
  Send(SC_SIGN_ICON_HIDE, 0, 0, 0, 0, "");
  // Sent without encoding; the braces must arrive unchanged, and the line gets fixed colours
  // instead of ones from Param.
  dispatcher.DecodeMessagePacket(Packet(SC_CHAT_TEXT_RAW, 0, 0, 0, 0, "raw {text}"));
  Send(SC_COUNT_DOWN, 9, 0, 0, 0, "");  // no countdown runs
  Screen().StartCountdown(1, 60, "%s");
  // Zero seconds is ignored, so the running countdown keeps its 60.
  Send(SC_COUNT_DOWN, 0, 0, 0, 0, "");
  EXPECT_EQ(Screen().Countdown.Seconds, 60);
  Send(SC_COUNT_DOWN, 9, 0, 0, 0, "");
  EXPECT_EQ(Screen().Countdown.Seconds, 9);
  Send(SC_COUNT_DOWN, 1, 0, 0, 0, "");  // one second is a count-down too
  EXPECT_EQ(Screen().Countdown.Seconds, 1);
  Send(SC_SESSION_ENDED, 0, 0, 0, 0, "");
  // The empty SC_MESSAGE_BOX leaves no entry, and the box about the ended session comes before the
  // window closes.
  EXPECT_EQ(Log(), (std::vector<std::string>{"box 4 box3", "box 4 shop", "sign @sign", "sign hidden",
                                             "box 4 服务器连接被强行中断。\\连接时间可能超过限制。", "close"}));
  ASSERT_EQ(Screen().SystemLines.size(), 1u);
  EXPECT_EQ(Screen().SystemLines[0].first, "此门被锁定.");
  ASSERT_EQ(Screen().ChatLines.size(), 1u);
  EXPECT_EQ(Screen().ChatLines[0].Text, "raw {text}");
  EXPECT_EQ(Screen().ChatLines[0].Color, 0xFFFFFFu);
  EXPECT_EQ(Screen().ChatLines[0].BackColor, 0xDBu);
}

// The text is split at the slashes into the question, the command for answer 1 and the command for
// answer 2. "Go?/@go/@stay" with answer 2 sends @stay, while "Go?/@go" with answer 2 sends
// nothing. Button set 12 is used when a command follows, 4 for plain text. The unlock comes first
// in each case, even for an empty text.
TEST_F(ChatMessages, ServerQuestionSendsTheCommandOfTheAnswer) {
  struct Case {
    std::string text;
    int answer;
    std::vector<std::string> log;
  };
  const std::vector<Case> cases = {
      {"", 1, {"unlock"}},
      {"plain text", 1, {"unlock", "box 4 plain text"}},
      {"Go?/@go", 1, {"unlock", "box 12 Go?", "send @go"}},
      {"Go?/@go", 2, {"unlock", "box 12 Go?"}},
      {"Go?/@go/@stay", 2, {"unlock", "box 12 Go?", "send @stay"}},
  };
  for (const Case& c : cases) {
    Log().clear();
    // Assigned rather than appended, because the empty text opens no box and leaves its answer
    // unused.
    host.chat.answers = {c.answer};
    Send(SC_SERVER_QUESTION, 0, 0, 0, 0, c.text);
    EXPECT_EQ(Log(), c.log) << c.text;
  }
}

}  // namespace
