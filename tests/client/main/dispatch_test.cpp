/*
 * Checks how server packets are routed: first the message table and the product's handler
 * bindings, then single packets decoded against a recording host. Most tests build a packet with
 * Packet or Frame, decode it and compare the host's log, its widget maps or the client globals
 * with what is expected. Whether PlayerActor is null decides the phase: without a player the login
 * rows run, plus the few idents that pass through to the game rows. Since that state is global,
 * the DispatchTest fixture resets it around each test, and tests that touch further globals put
 * those back themselves.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <set>

#include "client/main/server_dispatch.h"
#include "client/world/actor_host.h"
#include "platform/clock/clock.h"
#include "shared/game_settings.h"
#include "tests/client/main/dispatch_fake_host.h"

namespace {

// Collect is a plain function with no state of its own, so it finds the running test's list
// through this pointer. It is valid only between SetUp and TearDown.
std::vector<std::string>* g_reports = nullptr;
void Collect(const std::string& text) { g_reports->push_back(text); }

// Game handlers of other families, stood in by recorders.
constexpr THandlerBinding kStandIns[] = {
    {SC_SYSTEM_MESSAGE, TDispatchPhase::Game,
     [](IDispatchHost& h, const TServerMessage&) { h.RunMessageBox("game 99", 0); }},
    {SC_SERVER_NOTICE, TDispatchPhase::Game,
     [](IDispatchHost& h, const TServerMessage&) { h.RunMessageBox("game 658", 0); }},
};

// Adds the two recorders to the product's own lists. The lists are spans that do not own their
// rows, so kStandIns has to have static storage to outlive the dispatcher.
std::vector<std::span<const THandlerBinding>> WithStandIns() {
  auto lists = ProductHandlerBindings();
  lists.push_back(kStandIns);
  return lists;
}

// The host is declared before the dispatcher, which is built with a reference to it; members are
// built in the order of declaration, so the two must not change places.
class DispatchTest : public ::testing::Test {
 protected:
  // Starts without a player, in the login phase; a test that wants the game phase sets PlayerActor
  // itself.
  void SetUp() override {
    ResetDispatchGlobals();
    g_reports = &reports;
    dispatcher.Report = Collect;
  }
  // Clears the pointer before the reports vector goes away with the fixture.
  void TearDown() override {
    ResetDispatchGlobals();
    g_reports = nullptr;
  }
  void Decode(const std::string& packet) { dispatcher.DecodeMessagePacket(packet); }

  FakeDispatchHost host;
  TServerDispatcher dispatcher{host, WithStandIns()};
  std::vector<std::string> reports;
};

using Log = std::vector<std::string>;

// Pins the shape of the message table: its order, lookup, names, record sizes and phase flags. A
// row added or changed there may need new numbers here.
TEST(DispatchTableTest, RowsCoverEveryIdentOnce) {
  std::set<uint16_t> seen;
  for (size_t i = 0; i < kServerMessageRowCount; ++i) {
    const TServerMessageRow& row = kServerMessageRows[i];
    if (i > 0) {
      // Strictly rising idents also rule out duplicates, and FindRow must return the very row that
      // the index reaches.
      EXPECT_LT(kServerMessageRows[i - 1].Ident, row.Ident) << row.Name;
    }
    EXPECT_EQ(TServerDispatcher::FindRow(row.Ident), &row);
    EXPECT_NE(row.Flags, 0) << row.Name;
    seen.insert(row.Ident);
  }
  EXPECT_GE(kServerMessageRowCount, 420u);
  const std::pair<uint16_t, const char*> spot[] = {
      {11, "SC_ACTOR_WALK"},       {40, "SC_ACTOR_SPEECH"},        {99, "SC_SYSTEM_MESSAGE"},
      {500, "SC_LOGIN_ACCEPTED"},  {633, "SC_MAP_CHANGE_BEGIN"},   {802, "SC_SWITCH_GATE"},
      {5015, "SC_HERO_EQUIP_OK"},  {20002, "SC_SERVER_CONFIG"},    {20098, "SC_VERIFY_CODE_OK"},
      {20666, "SC_SCREEN_SHAKE"},  {23027, "SC_SELLOFF_BUY_OK"},   {1103, "SC_ACTOR_HEALTH_E"},
  };
  for (auto [ident, name] : spot) {
    const TServerMessageRow* row = TServerDispatcher::FindRow(ident);
    ASSERT_NE(row, nullptr) << name;
    EXPECT_STREQ(row->Name, name);
  }
  // An ident that has no row gives null instead of a neighbouring row.
  EXPECT_EQ(TServerDispatcher::FindRow(1), nullptr);
  // These are the byte sizes of the records carried in message bodies, so a changed field or
  // padding shows up here as a different number.
  EXPECT_EQ(BodyRecordSize(TServerDispatcher::FindRow(SC_ACTOR_WALK)->Record), 16u);
  EXPECT_EQ(BodyRecordSize(TServerDispatcher::FindRow(SC_ENTER_GAME)->Record), 28u);
  EXPECT_EQ(BodyRecordSize(TServerDispatcher::FindRow(SC_PULSE_TABLE)->Record), 748u);
  EXPECT_EQ(BodyRecordSize(TServerDispatcher::FindRow(SC_SERVER_CONFIG)->Record), 46u);

  // Sorts the idents by flag. A row can carry several flags, so one ident may land in more than
  // one set.
  std::set<uint16_t> passes, ends, login;
  for (size_t i = 0; i < kServerMessageRowCount; ++i) {
    const TServerMessageRow& row = kServerMessageRows[i];
    if (row.Flags & kPassesLogin) passes.insert(row.Ident);
    if (row.Flags & kEndsAfterLogin) ends.insert(row.Ident);
    if (row.Flags & kInLoginTable) login.insert(row.Ident);
  }
  // These reach the game rows even while there is no player; 658 and 802 are put to use in the
  // tests below.
  EXPECT_EQ(passes, (std::set<uint16_t>{50, 51, 528, 658, 802}));
  // For these two the packet is finished after its login row, so a game row for the same ident
  // does not run.
  EXPECT_EQ(ends, (std::set<uint16_t>{525, 526}));
  EXPECT_EQ(login.size(), 27u);
}

// Builds the dispatcher with its default bindings, without the recorders, so what is checked is
// the product's own set of handlers.
TEST(DispatchTableTest, ProductBindingsAndTheIdentsStillWithoutHandler) {
  FakeDispatchHost host;
  TServerDispatcher dispatcher(host);
  EXPECT_TRUE(dispatcher.DuplicateBindings().empty());
  for (size_t i = 0; i < kServerMessageRowCount; ++i) {
    const TServerMessageRow& row = kServerMessageRows[i];
    // A row flagged for the login table must have a handler bound in the login phase; one bound
    // only in the game phase would not satisfy this.
    if (row.Flags & kInLoginTable) {
      EXPECT_NE(dispatcher.HandlerOf(row.Ident, TDispatchPhase::Login), nullptr) << row.Name;
    }
  }
  for (uint16_t ident : {SC_MAP_CHANGE_BEGIN, SC_SERVER_CONFIG, SC_PET_BUTTON, SC_TEXT_LIST, SC_HERO_BAG_SIZE}) {
    EXPECT_NE(dispatcher.HandlerOf(ident, TDispatchPhase::Game), nullptr) << ident;
  }
  // The quest log and guide, treasure box, notes, drinking and dice messages.
  for (uint16_t ident : {SC_QUEST_FLAG_OFF, SC_QUEST_OPEN, SC_QUEST_TAB, SC_QUEST_LIST_TEXT, SC_QUEST_DETAIL_TEXT,
                         SC_GUIDE_TEXT, SC_QUEST_REQUEST, SC_BOX_ITEMS, SC_BOX_OPEN, SC_BOX_RESULT, SC_BOX_ITEM_MOVE,
                         SC_BOX_CLOSE, SC_LIE_DRAGON, SC_DRINK_NPC_SAY, SC_DRINK_GAME_OPEN, SC_DRINK_ROUND,
                         SC_DRINK_STATE, SC_DRINK_GAME_CLOSE, SC_EXCHANGE_CLEAR, SC_EXCHANGE_BACK, SC_DICE_GAME}) {
    EXPECT_NE(dispatcher.HandlerOf(ident, TDispatchPhase::Game), nullptr) << ident;
  }
  // Every identifier of the table is served.
  const std::vector<uint16_t> unbound = dispatcher.UnboundIdents();
  // The names go into the test's recorded properties as well as the failure text, so the list can
  // be read from the results.
  std::string names;
  for (uint16_t ident : unbound) names += std::string(TServerDispatcher::FindRow(ident)->Name) + " ";
  ::testing::Test::RecordProperty("UnboundIdents", names);
  EXPECT_TRUE(unbound.empty()) << unbound.size() << " identifiers without handler: " << names;
}

// Decodes each login answer with no player present and compares the complete log, so an extra call
// fails as much as a lacking one. The two calls of 526, 532 and 533 also fix the order: the
// message box comes first, then the return to server selection.
TEST_F(DispatchTest, LoginPhaseTable) {
  struct Case {
    uint16_t ident;
    int32_t recog;
    uint16_t series;
    std::string body;
    Log calls;
  };
  const Case cases[] = {
      {500, 0, 3, "srv", {"LoginAccepted 3 srv"}},
      {504, 0, 0, "", {"Box 4 帐号已创建成功,请保管好您的帐号和密码.\\如有问题请咨询游戏的官方网站.\\"}},
      {506, 0, 0, "", {"Box 4 密码已修改成功。"}},
      {507, -1, 0, "", {"ChgPasswdFail -1"}},
      {520, 4, 0, "page", {"CharacterPage 4 page"}},
      {521, 0, 0, "", {"SendQueryChr 0 2"}},
      {522, 3, 0, "", {"NewChrFail 3"}},
      {523, 0, 0, "", {"SendQueryChr 0 2"}},
      {524, 0, 0, "", {"Box 4 [错误] 删除游戏人物时出现错误"}},
      {525, 0, 0, "gate", {"GameGate gate"}},
      {526, 0, 0, "", {"Box 4 此服务器满员！", "ReturnToServerSelection"}},
      {527, 0, 1, "", {"QueryChrFail 1"}},
      {529, 7, 0, "", {"PaidTime 7 0 0"}},
      {530, 0, 0, "sel", {"SelectionGate sel"}},
      {531, 0, 0, "rec", {"AccountRecord rec"}},
      {532, 0, 0, "", {"Box 4 帐号信息更新成功。\\", "ReturnToServerSelection"}},
      {533, 0, 0, "", {"Box 4 更新帐号失败。", "ReturnToServerSelection"}},
      {534, 2, 0, "dels", {"DelChrs 2 dels"}},
      {535, 0, 0, "", {"Box 4 [失败] 没有找到被删除的角色"}},
      {536, 0, 0, "", {"SendQueryChr 0 2"}},
      {537, 0, 0, "", {"Box 4 [失败] 你最多只能为一个帐号设置三个角色。"}},
      {538, 0, 0, "", {"Box 4 [失败] 服务器上设置禁止恢复人物。"}},
      {2007, 0, 0, "code", {"RandomCode code"}},
      {20098, 0, 0, "", {"ClearCheckCodePicture"}},
  };
  for (const Case& c : cases) {
    // The same host serves all the cases, so the log is emptied to keep one case's calls out of
    // the next.
    host.log.clear();
    Decode(Packet(c.ident, c.recog, 0, 0, c.series, c.body));
    EXPECT_EQ(host.log, c.calls) << c.ident;
  }
  EXPECT_FALSE(host.visible[TServerWidget::DWCheckNum]);
  EXPECT_TRUE(reports.empty());
}

// Four game messages arrive before the player exists, and only 658, which carries the passing
// flag, gets through. The others vanish without a report, as unknown idents are reported only in
// game.
TEST_F(DispatchTest, BeforeThePlayerOnlyLoginAndPassingIdentsAreHandled) {
  Decode(Packet(SC_SYSTEM_MESSAGE));
  Decode(Packet(SC_SERVER_NOTICE));
  Decode(Packet(SC_MAP_CHANGE));  // unknown to the login table: dropped without a trace
  Decode(Packet(SC_ACTOR_WALK));
  EXPECT_EQ(host.log, (Log{"Box 0 game 658"}));
  EXPECT_TRUE(reports.empty());

  // 20003 is handled twice before the player exists (login row, then game row), once after.
  host.visible.clear();
  // The body is a single byte 1, encoded twice: first the record, then the resulting text.
  Decode(Packet(SC_PET_BUTTON, 0, 0, 0, 0, EncodeString(EncodeBuffer("\1", 1))));
  EXPECT_TRUE(host.visible[TServerWidget::DBCallPanda]);
  // Showing the button touches no other widget. Both runs write the same key, so the map still
  // holds one entry.
  EXPECT_EQ(host.visible.size(), 1u);
}

// Follows rows whose work is done by the main window itself. The first password prompt comes
// before the player and is dropped; the second, sent once the player is set, is carried out.
TEST_F(DispatchTest, TheMainWindowsOwnRowsReachItsHost) {
  // The gate switch passes the login table; the others wait for the player.
  Decode(Packet(SC_SWITCH_GATE, 0, 0, 0, 0, "10.0.0.1/7200"));
  Decode(Packet(SC_PASSWORD_PROMPT));
  EXPECT_EQ(host.log, (Log{"SwitchGate 10.0.0.1/7200"}));
  PlayerActor = FakePlayerActor();
  host.log.clear();
  Decode(Packet(SC_PASSWORD_PROMPT));
  Decode(Packet(SC_REFILL_TABLE, 0, 0, 0, 0, "abc/"));
  Decode(Packet(SC_AUTO_GOTO, 0, 31, 42, 0, "#开启挂机"));
  EXPECT_EQ(host.log, (Log{"TogglePasswordEntry", "RefillTable abc/", "AutoGoto 31,42 #开启挂机"}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(DispatchTest, PetButtonRunsInBothTablesBeforeThePlayer) {
  int calls = 0;
  static int* counter = nullptr;
  // The handlers are lambdas without captures, so they cannot reach the local count; a static
  // pointer can be used without capturing it.
  counter = &calls;
  // The game row of SC_GAME_GATE adds 100 instead of 1, so if it ran by mistake the total would be
  // 103, not 3.
  const THandlerBinding count[] = {
      {SC_PET_BUTTON, TDispatchPhase::Login, [](IDispatchHost&, const TServerMessage&) { ++*counter; }},
      {SC_PET_BUTTON, TDispatchPhase::Game, [](IDispatchHost&, const TServerMessage&) { ++*counter; }},
      {SC_GAME_GATE, TDispatchPhase::Login, [](IDispatchHost&, const TServerMessage&) { ++*counter; }},
      {SC_GAME_GATE, TDispatchPhase::Game, [](IDispatchHost&, const TServerMessage&) { *counter += 100; }},
  };
  TServerDispatcher d(host, {count});
  d.DecodeMessagePacket(Packet(SC_PET_BUTTON));
  // One call from the login row and one from the game row.
  EXPECT_EQ(calls, 2);
  d.DecodeMessagePacket(Packet(SC_GAME_GATE));
  EXPECT_EQ(calls, 3);  // the packet ends after its login row
  PlayerActor = FakePlayerActor();
  d.DecodeMessagePacket(Packet(SC_PET_BUTTON));
  // With a player the login row is skipped, so the count rises by one, from 3 to 4.
  EXPECT_EQ(calls, 4);
}

// An unhandled message is reported as six lines: a title and the five header fields. Before the
// player exists the same kind of message leaves no report.
TEST_F(DispatchTest, UnhandledIdentIsReportedOnceAndOnlyInGame) {
  Decode(Packet(SC_ACTOR_WALK, 5));
  EXPECT_TRUE(reports.empty());
  PlayerActor = FakePlayerActor();
  Decode(Packet(SC_MAP_CHANGE, -7, 1, 2, 3));  // 634 without 633
  EXPECT_EQ(reports, (Log{"未处理消息", "Ident: 634", "Recog: -7", "Param: 1", "Tag: 2", "Series: 3"}));
  Decode(Packet(SC_MAP_CHANGE, -7, 1, 2, 3));
  Decode(Packet(4242));
  // Six lines for 634 and six for 4242; the repeated 634 adds none. Index 7 is thus the second
  // line of the second report, its ident.
  ASSERT_EQ(reports.size(), 12u);
  EXPECT_EQ(reports[7], "Ident: 4242");
  EXPECT_TRUE(host.log.empty());
}

// Short texts that are not full messages: "+GOOD/1" frees the action lock and "=DIG" marks a dig,
// while "abc" and the empty packet do nothing and must not fail.
TEST_F(DispatchTest, ShortFormsAndHeaderOnlyPackets) {
  PlayerActor = FakePlayerActor();
  Decode("+GOOD/1");
  Decode("=DIG");
  Decode("abc");
  Decode("");
  EXPECT_EQ(host.log, (Log{"ClearActionLock", "Dig"}));
  // A packet of 16 or more characters beginning with "=" is a message.
  host.log.clear();
  // Login rows run only while there is no player, and the next packet is a login answer.
  PlayerActor = nullptr;
  std::string p = Packet(SC_LOGIN_ACCEPTED, 0, 0, 0, 4);
  // The bare header is exactly 16 characters, the shortest length that is read as a message, so
  // this tests the limit itself.
  ASSERT_EQ(p.size(), 16u);
  Decode(p);
  EXPECT_EQ(host.log, (Log{"LoginAccepted 4 "}));
}

// Four frames arrive at once. The begin message clears the other actors, the system message after
// it is consumed without being run, and the map change is held back. Cutting then stops, so the
// last frame stays in the buffer until the pause is lifted.
TEST_F(DispatchTest, MapChangePauseHoldsTheMapChangeAndStopsCutting) {
  PlayerActor = FakePlayerActor();
  TPacketIntake intake;
  auto tick = [&] { intake.Tick([&](std::string_view p) { dispatcher.DecodeMessagePacket(p); }); };
  intake.Receive(Frame(SC_MAP_CHANGE_BEGIN) + Frame(SC_SYSTEM_MESSAGE) +
                 Frame(SC_MAP_CHANGE, 0, 30, 40, 2, EncodeString("3")) + Frame(SC_SYSTEM_MESSAGE));
  tick();
  EXPECT_EQ(host.log, (Log{"ClearOtherActors", "WaitMsgTimer"}));
  EXPECT_EQ(DecodeHeld, 1);
  EXPECT_EQ(MapChangePending, 1);
  // The held message keeps its header fields, while its body is stored already decoded: "3", not
  // the encoded text.
  EXPECT_EQ(dispatcher.HeldMsg.Ident, SC_MAP_CHANGE);
  EXPECT_EQ(dispatcher.HeldMsg.Param, 30);
  EXPECT_EQ(dispatcher.HeldMsg.Tag, 40);
  EXPECT_EQ(dispatcher.HeldMsgBody, "3");
  EXPECT_EQ(intake.PacketBuffer, Frame(SC_SYSTEM_MESSAGE));
  // While the pause lasts a tick changes nothing, so the log still has its two entries.
  tick();
  EXPECT_EQ(host.log.size(), 2u);
  // The wait timer places the player and releases the pause.
  DecodeHeld = 0;
  MapChangePending = 0;
  tick();
  ASSERT_FALSE(host.log.empty());
  EXPECT_EQ(host.log.back(), "Box 0 game 99");
  EXPECT_TRUE(reports.empty());
}

// A timer tick first handles the received packets and then sends the pending price query, as the
// order of the two log lines shows. The clock is set by hand to 1000 and the query's tick to 0, so
// the query is due.
TEST_F(DispatchTest, ServerIntakeRunsThePriceQueryAfterTheTick) {
  plat::clock::ManualClock clock(1000);
  TServerIntake server(host);
  PriceQueryPending = true;
  PriceQueryTick = 0;
  SellDlgItem.Def.Name.Assign("x");
  // Makes it look as if an earlier tick were still running.
  IntakeBusy = 1;
  server.Timer1Timer();
  EXPECT_TRUE(PriceQueryPending);  // a re-entered tick skips the query too
  IntakeBusy = 0;
  server.Intake.Receive("#" + Packet(SC_CHARACTER_DELETED) + "!");
  server.Timer1Timer();
  EXPECT_EQ(host.log, (Log{"SendQueryChr 0 2", "SellPrice 0 0 x"}));
  // The pending query and the sell item are globals that the fixture's own reset does not name, so
  // they are put back here.
  ResetClientState();
}

// The size from the server is kept within 0 to 52: 30 stays, 99 becomes 52 and -1 becomes 0.
TEST_F(DispatchTest, HeroBagSizeIsClamped) {
  PlayerActor = FakePlayerActor();
  for (auto [recog, want] : {std::pair{30, 30}, {99, 52}, {-1, 0}}) {
    Decode(Packet(SC_HERO_BAG_SIZE, recog));
    EXPECT_EQ(HeroBagSize, want);
  }
  ResetClientState();
}

// Settings message bodies are the record encoded twice.
std::string ConfigBody(const TServerConfig& cfg) { return EncodeString(EncodeBuffer(&cfg, sizeof(cfg))); }

TEST_F(DispatchTest, ServerConfigAppliesPacingAndOptions) {
  PlayerActor = FakePlayerActor();
  // A start value unlike the results expected later, so that a speed of 0 can be seen to leave it
  // alone.
  ActorTickInterval = 55;
  TServerConfig cfg{};
  cfg.MagicInterval = 50;
  cfg.HitInterval = 900;
  cfg.SpeedPercent = 10;
  cfg.Supplement = 1;
  cfg.HumanDrawOption = 1;
  // Param, Tag and Series each pack two bytes, and the checks below look at the low ones: 0x0C is
  // 12, 0x02 is 2 and 0x04 is 4.
  Decode(Packet(SC_SERVER_CONFIG, 0, 0x0F0C, 0x0102, 0x0304, ConfigBody(cfg)));
  EXPECT_TRUE(ServerAuraOption);
  // The 50 that was sent is raised to 100, while the 700 sent further down is kept as it is.
  EXPECT_EQ(MagicIntervalBase, 100);
  EXPECT_EQ(HitIntervalBase, 900);
  EXPECT_EQ(SpeedPercent, 10);
  EXPECT_TRUE(SupplementEnabled);
  EXPECT_TRUE(EnergyStoneSlotOn);
  EXPECT_EQ(ActorTickInterval, 55);  // speed byte 0 leaves it
  EXPECT_EQ(SceneDrawOption, 8);     // Param lo 12, limited to 8
  EXPECT_EQ(AutoPlayOption1, 2);
  EXPECT_EQ(AutoPlayOption2, 4);

  // A nonzero speed does set the tick interval: 100 gives 0 and 41 gives 50. The draw option 3 is
  // below the limit of 8 and passes unchanged.
  for (auto [speed, tick] : {std::pair{100, 0}, {41, 50}}) {
    cfg.ActorSpeed = static_cast<uint8_t>(speed);
    cfg.MagicInterval = 700;
    Decode(Packet(SC_SERVER_CONFIG, 0, 3, 0, 0, ConfigBody(cfg)));
    EXPECT_EQ(ActorTickInterval, tick);
    EXPECT_EQ(MagicIntervalBase, 700);
    EXPECT_EQ(SceneDrawOption, 3);
  }
  // Sends the options as 0 to show that a later message turns them off again; they do not stay on
  // once set.
  cfg.Supplement = 0;
  cfg.HumanDrawOption = 0;
  Decode(Packet(SC_SERVER_CONFIG, 0, 3, 0, 0, ConfigBody(cfg)));
  EXPECT_FALSE(SupplementEnabled || EnergyStoneSlotOn || ServerAuraOption);
  // The fixture's reset does not name this global, so it is put back for the tests that follow.
  ActorTickInterval = 0;
}

// Sends two settings messages to the same host. The first shows buttons and loads the assistant;
// the second, with its fields at zero, shows what is hidden again, what a folded bar keeps and
// that the assistant is not loaded twice.
TEST_F(DispatchTest, ServerConfigShowsButtonsAndLoadsTheAssistantOnce) {
  PlayerActor = FakePlayerActor();
  host.pos[TServerWidget::CallHero1] = {600, 40};
  host.assistantAllowsGroup = true;
  TServerConfig cfg{};
  cfg.ShowBooth = 1;
  cfg.ShowCallHero1 = 1;
  cfg.ShowActivities[0] = 1;
  // Index 8 belongs to the widget eight places after DActivities1. The casts below count on the
  // activity widgets following each other in the enum.
  cfg.ShowActivities[8] = 1;
  cfg.ShowAuction = 1;
  Decode(Packet(SC_SERVER_CONFIG, 0, 0, 0, 0, ConfigBody(cfg)));
  using W = TServerWidget;
  EXPECT_TRUE(host.visible[W::DBooth]);
  EXPECT_TRUE(host.visible[W::CallHero1]);
  // While the hero button is shown, the quest button stands 248 from the right edge: 1024 - 248 =
  // 776.
  EXPECT_EQ(host.pos[W::DBRWU], (std::pair{1024 - 248, 48}));
  EXPECT_FALSE(host.visible[W::DBguaji]);
  EXPECT_TRUE(host.visible[W::DActivities1]);
  EXPECT_FALSE(host.visible[static_cast<W>(static_cast<int>(W::DActivities1) + 1)]);
  EXPECT_TRUE(host.visible[static_cast<W>(static_cast<int>(W::DActivities1) + 8)]);
  EXPECT_FALSE(host.visible[W::DActivities10]);
  EXPECT_TRUE(host.visible[W::DButtonSell]);
  EXPECT_TRUE(host.visible[W::DButtonSellItem]);
  // The last two lines come from assistantAllowsGroup being set: group permission is switched on
  // and sent to the server.
  EXPECT_EQ(host.log, (Log{"RelayoutActivityBar", "LoadAssistantSettings", "LoadItemFilter", "ApplyAssistantSettings",
                           "SetAllowGroup", "GroupPermission 1"}));

  // Hidden hero button: the quest button sits above it. A folded bar keeps its buttons.
  host.log.clear();
  host.activities0Tag = 1;
  cfg = TServerConfig{};
  Decode(Packet(SC_SERVER_CONFIG, 0, 0, 0, 0, ConfigBody(cfg)));
  EXPECT_FALSE(host.visible[W::CallHero1]);
  // Placed from the hero button's own position: the same left, 600, and a top 3 less, 40 - 3 = 37.
  EXPECT_EQ(host.pos[W::DBRWU], (std::pair{600, 37}));
  EXPECT_TRUE(host.visible[W::DActivities1]);
  EXPECT_FALSE(host.visible[W::DButtonSell]);
  // The first message left the assistant marked as loaded, so only the relayout is logged this
  // time.
  EXPECT_EQ(host.log, (Log{"RelayoutActivityBar"}));
}

TEST_F(DispatchTest, PetButtonAndQuestHints) {
  PlayerActor = FakePlayerActor();
  using W = TServerWidget;
  // Opened beforehand, so that the check can tell that the message closes it.
  host.visible[W::DWPandaWin] = true;
  // The length is given as 1 because the body is a zero byte, which would otherwise read as the
  // end of an empty string.
  Decode(Packet(SC_PET_BUTTON, 0, 0, 0, 0, EncodeString(EncodeBuffer("\0", 1))));
  EXPECT_FALSE(host.visible[W::DBCallPanda]);
  EXPECT_FALSE(host.visible[W::DWPandaWin]);
  EXPECT_FALSE(host.visible[W::DWPandaWin1]);

  // The list sent next has two entries, so the third hint must keep this text: hints beyond the
  // list are not cleared.
  host.hints[static_cast<W>(static_cast<int>(W::DBrwu1) + 2)] = "old";
  Decode(Packet(SC_TEXT_LIST, 0, 0, 0, 0, EncodeString("任务一-任务二")));
  EXPECT_EQ(host.hints[W::DBrwu1], "任务一");
  EXPECT_EQ(host.hints[static_cast<W>(static_cast<int>(W::DBrwu1) + 1)], "任务二");
  EXPECT_EQ(host.hints[static_cast<W>(static_cast<int>(W::DBrwu1) + 2)], "old");
  // A tab separates entries just as "-" does: the parts are a, b, c, d and e, so the fourth hint
  // is "d". With "-" alone the fourth would be "e".
  Decode(Packet(SC_TEXT_LIST, 0, 0, 0, 0, EncodeString("a\tb-c-d-e")));
  EXPECT_EQ(host.hints[W::DBrwu4], "d");
}

// Maps refusal codes to their texts and to what follows the box. A refused login brings back the
// login fields, a taken name reopens the account form with the typed id in the text, and 3, a code
// without its own text, is added to the end of the message. The code -7 gives the text for an
// account that does not exist.
TEST_F(DispatchTest, LoginAnswers) {
  struct Case {
    uint16_t ident;
    int32_t recog;
    Log calls;
  };
  const Case cases[] = {
      {SC_LOGIN_REFUSED, -5, {"Box 4 这个帐号被锁定。", "ShowLoginEdits"}},
      {SC_LOGIN_REFUSED, -4, {"Box 4 这个帐号访问失败。", "ShowLoginEdits"}},
      {SC_LOGIN_REFUSED, -3, {"Box 4 此帐号已经登录或被异常锁定，请稍候再登录！", "ShowLoginEdits"}},
      {SC_LOGIN_REFUSED, -2, {"Box 4 密码输入错误超过3次，此帐号被暂时锁定，请稍候再登录。", "ShowLoginEdits"}},
      {SC_LOGIN_REFUSED, -1, {"Box 4 密码输入错误。", "ShowLoginEdits"}},
      {SC_LOGIN_REFUSED, -7, {"Box 4 帐号不存在，请检查你的帐号。", "ShowLoginEdits"}},
      {SC_ACCOUNT_REFUSED, -2, {"Box 4 此帐号名被禁止使用！"}},
      {SC_ACCOUNT_REFUSED, 0, {"Box 4 \"abc\"这个帐号已注册.\\", "OpenUpdateAccount 0"}},
      {SC_ACCOUNT_REFUSED, 3, {"Box 4 帐号无法创建，请不要用空格及非法字符注册 :  3"}},
  };
  for (const Case& c : cases) {
    host.log.clear();
    Decode(Packet(c.ident, c.recog));
    EXPECT_EQ(host.log, c.calls) << c.ident << " " << c.recog;
  }
}

}  // namespace
