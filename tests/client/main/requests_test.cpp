/*
 * Checks what the main window and its bottom bar put on the wire, and how the window reads a few
 * login replies. The socket tests connect the window to a local peer, call the send methods in a
 * fixed order and compare the peer's whole byte stream with frames built independently by Frame.
 * Since frames carry a running sequence digit, a missing or extra frame upsets the digits of those
 * after it. The other tests hand encoded replies straight to the window's handlers, or drive the
 * bar and belt under a manual clock. Much of the state is global (bag, ticks, item being used), so
 * tests put back what they changed.
 */
#include <chrono>
#include <thread>

#include "client/main/action_pipeline.h"
#include "client/main/client_idents.h"
#include "client/main/item_use.h"
#include "client/main/main_dispatch_host.h"
#include "client/main/window_requests_bar.h"
#include "client/state/client_globals.h"
#include "client/state/deleted_characters.h"
#include "client/state/world_values.h"
#include "client/widgets/d_window.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/belt.h"
#include "client/world/actor.h"
#include "tests/client/main/main_fixture.h"
#include "tests/support/loopback_server.h"

using namespace main_test;

namespace {

// The window connected to a plain peer that collects what it is sent.
class RequestsTest : public MainWindowTest {
 protected:
  // The settings must name the peer's port before the window is made and shown, since showing it
  // starts the connection. Both ends are awaited: the client's flag first, then the peer's
  // accepted client. The check is an EXPECT because a gtest ASSERT cannot stand in a function that
  // returns a value.
  TfrmMain& Connected() {
    WriteServerSettings(peer.port());
    TfrmMain& m = MakeWithServices();
    m.FormShow();
    Pump([&] { return m.SocketConnected; });
    EXPECT_TRUE(peer.WaitClient());
    return m;
  }
  // Gives up silently after ten real seconds, so the caller has to check the outcome itself. The
  // message loop must run here, as it delivers the connection event being waited for.
  void Pump(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end) {
      app.ProcessMessages();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  // What the peer has received once `count` more bytes than `from` arrived.
  std::string Received(size_t size) {
    // The size is a total since the connection began, not an increment: callers keep appending to
    // one expected string and compare the whole stream again.
    peer.WaitReceived(size);
    return peer.Received();
  }

  test_support::LoopbackServer peer;
};

// A frame is '#', the sequence digit, the encoded header, the encoded body and '!'. The header
// takes 16 characters and an empty body none, which gives 1 + 1 + 16 + 1 = 19 for a frame without
// a body.
std::string Frame(char digit, uint16_t ident, int32_t recog, uint16_t param, uint16_t tag, uint16_t series,
                  const std::string& body) {
  return std::string("#") + digit + EncodeMessageHeader(MakeMessageHeader(ident, recog, param, tag, series)) +
         EncodeString(body) + "!";
}

TEST_F(RequestsTest, EachRequestCarriesItsFieldsAndBody) {
  TfrmMain& m = Connected();
  m.LoginId = "acct";
  m.Certification = -7;
  // Awkward values on purpose. 74565 is 0x12345, so it does not fit a 16-bit field and shows where
  // an id is split or kept whole. The all-ones Value must print as 4294967295, not -1. The name
  // takes two bytes a character, so seven of its eight characters survive.
  TGameItem item{};
  item.Def.Name.Assign("屠龙刀之王者归来");  // kept as its first 14 bytes
  item.MakeIndex = 74565;
  item.Value = 0xFFFFFFFF;
  // An ident of 0 marks a call that must send nothing; the other fields are then ignored.
  struct Row {
    const char* name;
    std::function<void()> send;
    uint16_t ident;
    int32_t recog;
    uint16_t param, tag, series;
    std::string body;
  };
  // Wide values show how arguments are packed. A cell goes into recog as y in the high half and x
  // in the low. The sell price id 74565 splits into 9029 (0x2345) and 1, and 0x30004 into 4 and 3,
  // while the view player id 0x10020 keeps just its low half, 0x20. A blank guild name is refused,
  // yet " ab " goes out with its blanks.
  const Row rows[] = {
      {"walk", [&] { m.SendActMsg(CS_WALK, 21, 22, 3); }, CS_WALK, (22 << 16) | 21, 0, 3, 0, ""},
      {"spell", [&] { m.SendSpellMsg(CS_SPELL, 5, 6, 31, 0x12345); }, CS_SPELL, (6 << 16) | 5, 0x2345, 31, 1, ""},
      {"sell price", [&] { m.SendQuerySellPrice(9, 74565, "刀"); }, CS_SELL_PRICE, 9, 9029, 1, 0, "刀"},
      {"character page", [&] { m.SendQueryChr(1, 2); }, CS_CHARACTER_PAGE, 0, 0, 2, 1, "acct/-7"},
      {"play", [&] { m.SendSelChr("hero"); }, CS_PLAY_CHARACTER, 0, 0, 0, 0, "acct/hero"},
      {"password", [&] { m.SendChangePassword("acct", "old", "new"); }, CS_CHANGE_PASSWORD, 0, 0, 0, 0,
       "acct\told\tnew"},
      {"group on", [&] { m.SendAllowGroup(true); }, CS_GROUP_PERMISSION, 0, 1, 0, 0, ""},
      {"group off", [&] { m.SendAllowGroup(false); }, CS_GROUP_PERMISSION, 0, 0, 0, 0, ""},
      {"empty group name", [&] { m.SendCreateGroup(""); }, 0, 0, 0, 0, 0, ""},
      {"blank guild name", [&] { m.SendAddGuildMember("  "); }, 0, 0, 0, 0, 0, ""},
      {"guild name", [&] { m.SendAddGuildMember(" ab "); }, CS_GUILD_ADD, 0, 0, 0, 0, " ab "},
      {"stall item", [&] { m.SendAddStallItem(item, 500, 4, 1); }, CS_STALL_ADD_ITEM, 74565, 4, 1, 0, "屠龙刀之王者归/500"},
      {"strengthen", [&] { m.SendStrengthen(3, item, "人物"); }, CS_STRENGTHEN, 3, 0, 0, 0,
       "74565/人物/4294967295"},
      {"spot item", [&] { m.SendPutSpotItem(item, 2, 0x30004); }, CS_SPOT_ITEM, 74565, 2, 4, 3, "屠龙刀之王者归"},
      {"drop gold", [&] { m.SendDropGold(1000); }, CS_DROP_GOLD, 1000, 0, 0, 0, ""},
      {"pickup", [&] { m.SendPickup(); }, CS_PICKUP, 0, 20, 21, 0, ""},
      {"empty check code", [&] { m.SendCheckNum(""); }, 0, 0, 0, 0, 0, ""},
      {"menu", [&] { m.SendMenuCommand("@x"); }, CS_MENU_COMMAND, 0, 0, 0, 0, "@x"},
      {"door", [&] { m.SendDoorOpen(7, 30, 31); }, CS_DOOR_OPEN, 7, 30, 31, 0, ""},
      {"view player", [&] { m.SendViewPlayer(5, 0x10020, 7); }, CS_VIEW_PLAYER, 5, 0x20, 7, 0, ""},
      {"deal item", [&] { m.SendAddDealItem(item); }, CS_DEAL_ADD_ITEM, 74565, 0, 0, 0, "屠龙刀之王者归"},
      {"stall buy", [&] { m.SendBuyStallItem(item, 12); }, CS_STALL_BUY, 74565, 0, 0, 0, "屠龙刀之王者归/12"},
      {"butcher", [&] { m.SendButch(11, 12, 5, 70001); }, CS_BUTCHER, 70001, 11, 12, 5, ""},
      {"actor name", [&] { m.SendQueryUserName(70002, 13, 14); }, CS_ACTOR_NAME, 70002, 13, 14, 0, ""},
      {"text link", [&] { m.SendClickTextLink("@go", 15, 16, 1); }, CS_CLICK_LINK, 1, 15, 16, 0, "@go"},
      {"chat item", [&] { m.SendChatLineClick("t", 17, 18); }, CS_QUERY_CHAT_ITEM, 0, 17, 18, 0, "t"},
  };
  std::string expected;
  char digit = '1';
  for (const Row& r : rows) {
    r.send();
    // A silent call must not use up a digit either. A stray frame is noticed because it displaces
    // the frames that follow, so a silent row belongs before a sending one, not at the end of the
    // table.
    if (r.ident == 0) continue;  // sends nothing
    expected += Frame(digit, r.ident, r.recog, r.param, r.tag, r.series, r.body);
    // The digit runs from 1 to 9 and back to 1; 0 is not used.
    digit = digit == '9' ? '1' : static_cast<char>(digit + 1);
  }
  EXPECT_EQ(Received(expected.size()), expected);
  // Out of the whole table two sends count as actions, and the lock is still set at the end, the
  // peer having sent no reply.
  EXPECT_EQ(m.ActionCount, 2u);
  EXPECT_TRUE(m.ActionLocked);
}

TEST_F(RequestsTest, SequenceDigitsWrapAndADisconnectedSendIsLost) {
  TfrmMain& m = Connected();
  // The tenth send shows the wrap: it carries 1 again after 9.
  for (int i = 0; i < 10; ++i) m.SendDefMsg(CS_MINIMAP, 0, 0, 0, 0);
  std::string expected;
  for (char d : std::string("1234567891")) expected += Frame(d, CS_MINIMAP, 0, 0, 0, 0, "");
  EXPECT_EQ(Received(expected.size()), expected);
  EXPECT_EQ(expected.size(), 190u);  // 19 characters a header-only frame

  m.LoginId = "acct";
  m.CharName = "hero";
  m.Certification = 42;
  EXPECT_EQ(m.RunLoginText(), "**acct/hero/42/");
  m.SendRunLogin();
  // The run login has no message header, so Frame cannot build it: its text is encoded directly
  // between the digit and '!'. It shares the sequence and takes 2, the digit after the tenth
  // send's 1.
  expected += "#2" + EncodeString("**acct/hero/42/") + "!";
  EXPECT_EQ(Received(expected.size()), expected);

  m.GameSocket.Close();
  m.SendDefMsg(CS_MINIMAP, 0, 0, 0, 0);
  // The frames that went out used 1 to 9, then 1 and 2. The counter at 3 is the next digit, so the
  // send on the closed socket consumed none.
  EXPECT_EQ(SendDigit, 3);
}

// The server's password prompt masks the chat line and a second prompt
// unmasks it; a line said while masked ends the entry as well.
TEST_F(RequestsTest, PasswordPromptTogglesTheMaskedChatLine) {
  TfrmMain& m = Connected();
  m.TogglePasswordEntry();
  EXPECT_TRUE(PasswordEntry);
  EXPECT_TRUE(dialogs.mask);
  m.TogglePasswordEntry();
  EXPECT_FALSE(PasswordEntry);
  EXPECT_FALSE(dialogs.mask);
  // Masks the line a third time, so that saying it, rather than another prompt, is what ends the
  // entry.
  m.TogglePasswordEntry();
  m.SendSay("secret");
  EXPECT_FALSE(PasswordEntry);
  EXPECT_FALSE(dialogs.mask);
}

TEST_F(RequestsTest, ChatWhispersAndMerchantInputs) {
  TfrmMain& m = Connected();
  m.SendSay("/bob hello");
  m.SendSay("@password");  // only the mask
  EXPECT_TRUE(dialogs.mask);
  m.SendSay("plain");
  EXPECT_FALSE(dialogs.mask);
  // The typed "@password" masks the line but leaves the next one an ordinary CS_CHAT, as "plain"
  // shows. With PasswordEntry set, the line goes out as CS_CHAT_PARAM with param 1 instead.
  PasswordEntry = true;
  m.SendSay("secret");
  EXPECT_FALSE(PasswordEntry);
  EXPECT_EQ(m.WhisperTarget, "bob");
  // The whisper alone is echoed locally; neither the plain line nor the password appears in the
  // chat.
  EXPECT_EQ(overlay.chat, std::vector<std::string>{"/bob hello"});

  struct Input {
    std::string command, typed, box;  // box: the refusal shown, empty when sent
  };
  // The integer limit is exclusive: 2147483647 is refused and 2147483646 sent. Text is trimmed
  // before it is judged, so blanks alone count as empty, and in " a/b " it is the slash that is
  // refused.
  const Input inputs[] = {
      {"@@InPutInteger|数量", "2147483647", "输入数字范围必须在0到21亿之间，请重新输入！"},
      {"@@InPutInteger|数量", "2147483646", ""},
      {"@@InPutInteger", "12a", "输入数据中包含了非法符号，请重新输入！"},
      {"@@InPutString|名字", " a/b ", "输入数据中包含了非法符号，请重新输入！"},
      {"@@InPutString|名字", "   ", "信息不能为空！"},
      {"@@buildguildnow", " 龙门 ", ""},
  };
  std::string expected = Frame('1', CS_CHAT, 0, 0, 0, 0, "/bob hello") + Frame('2', CS_CHAT, 0, 0, 0, 0, "plain") +
                         Frame('3', CS_CHAT_PARAM, 0, 1, 0, 0, "secret");
  // Digits 1 to 3 went to the chat lines above. The increment below does not wrap, which holds for
  // up to six sent inputs (4 to 9).
  char digit = '4';
  for (const Input& in : inputs) {
    dialogs.boxes.clear();
    dialogs.input = in.typed;
    m.SendMerchantDlgSelect(5, in.command);
    if (in.box.empty()) {
      // A row that is sent must contain a non-blank character, or there is nothing for these
      // searches to find and substr throws. The command is sent back whole, including the part
      // after '|', followed by a carriage return and the trimmed text.
      const auto first = in.typed.find_first_not_of(' ');
      const std::string trimmed = in.typed.substr(first, in.typed.find_last_not_of(' ') - first + 1);
      expected += Frame(digit++, CS_NPC_DIALOG_SELECT, 5, 0, 0, 0, in.command + "\r" + trimmed);
    } else {
      // The first box is the prompt for the input and the second the refusal. The ASSERT stops the
      // test before boxes[1] is read from a shorter list.
      ASSERT_EQ(dialogs.boxes.size(), 2u) << in.command;
      EXPECT_EQ(dialogs.boxes[1], in.box) << in.typed;
    }
  }
  EXPECT_EQ(Received(expected.size()), expected);
}

TEST_F(MainWindowTest, LoginListsAreReadWithinTheirBounds) {
  TfrmMain& m = MakeWithServices();
  // Nine servers offered, six taken.
  m.ClientGetLoginAccepted(MakeMessageHeader(0, 0, 0, 0, 9),
                           EncodeString("a/1/b/1/c/1/d/1/e/0/f/1/g/1/h/1/i/1/"));
  EXPECT_EQ(ServerList.size(), 6u);
  // Index 4 is server e, the one entry with state 0, so a list shifted by one place would fail
  // here.
  EXPECT_EQ(m.ServerStates.at(4), 0);

  struct Page {
    uint16_t param;
    std::string body;
    uint8_t pages;
    std::vector<std::string> slots;
    int selected;
  };
  // A '*' before a name marks the selected character, counted from 0; with no mark the selection
  // is 2, even right after a page that selected 1. A param of 0 still makes one page, 3 makes one
  // and 4 makes two.
  const Page pages[] = {
      {0, "a/0/1/10/0/", 1, {"a:10"}, 2},
      {4, "*a/0/1/10/0/*c/2/1/30/1/", 2, {"a:10", "c:30"}, 1},  // the second mark wins
      {3, "a/0/1/10/0/b/1/1/", 1, {"a:10"}, 2},                   // b lacks a level
  };
  for (const Page& p : pages) {
    m.ClientGetCharacterPage(MakeMessageHeader(0, 0, p.param, 0, 0), EncodeString(p.body));
    EXPECT_EQ(m.CharListPageCount, p.pages) << p.body;
    EXPECT_EQ(scenes.slots, p.slots) << p.body;
    EXPECT_EQ(scenes.selected, p.selected) << p.body;
  }

  // Deleted characters: no more records than the body holds.
  DeletedCharacters.clear();
  // The header claims 1000 records while the body has one; reading has to stop where the body
  // ends. Below, a claim of one record with an empty body leads to the notice that none was found.
  m.ClientGetReceiveDelChrs(MakeMessageHeader(0, 1000, 0, 0, 0), EncodeString("old/1/2/33/0/"));
  ASSERT_EQ(DeletedCharacters.size(), 1u);
  EXPECT_EQ(DeletedCharacters[0].Level, 33);
  EXPECT_TRUE(Logged("ShowRecoverChr"));
  m.ClientGetReceiveDelChrs(MakeMessageHeader(0, 1, 0, 0, 0), "");
  ASSERT_FALSE(dialogs.boxes.empty());
  EXPECT_EQ(dialogs.boxes.back(), "[失败] 没有找到被删除的角色");
  DeletedCharacters.clear();

  // Billing notices: the first rule that applies decides.
  struct Paid {
    uint16_t accountDays, accountHours, ipDays, ipHours;
    std::string box;
  };
  // The rows fix the order of the rules: account days, then IP days, then IP hours, and account
  // hours last. With 7 account hours, 3 IP days bring up the IP notice and 101 IP hours silence
  // it; the hours are announced once both IP values are 0.
  const Paid paid[] = {
      {5, 0, 2, 0, ""},
      {1, 0, 0, 0, "您当前ID费用到今天为止。"},
      {0, 7, 3, 0, "您当前IP费用还剩 3 天。"},
      {0, 7, 0, 101, ""},
      {0, 7, 0, 0, "您当前ID费用还剩 7 小时。"},
  };
  for (const Paid& p : paid) {
    dialogs.boxes.clear();
    // Recog carries two 16-bit values, days in the low half and hours in the high: 0 days and 7
    // hours make 7 << 16 = 458752.
    m.ClientGetPaidTime(MakeMessageHeader(0, p.accountDays | (p.accountHours << 16), p.ipDays, p.ipHours, 0));
    EXPECT_EQ(dialogs.boxes, p.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{p.box});
  }
}

TEST_F(RequestsTest, TheBarFamilysRequestsOnTheWire) {
  TfrmMain& m = Connected();
  TBarRequests bar(m);
  struct Row {
    std::function<void()> send;
    uint16_t ident;
    int32_t recog;
    uint16_t param, tag;
    std::string body;
  };
  // These calls go through the same window, so they share its digit sequence. Argument order is
  // not field order: for the hero bag the second argument, 44, becomes recog and the first, 245,
  // param.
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
    if (r.ident == 0) continue;
    expected += Frame(digit, r.ident, r.recog, r.param, r.tag, 0, r.body);
    digit = digit == '9' ? '1' : static_cast<char>(digit + 1);
  }
  EXPECT_EQ(Received(expected.size()), expected);
}

}  // namespace

namespace {

// The bar's operations that are the main window's own: using a belt item,
// clearing the fight ticks before leaving, the revive count-down.
TEST_F(RequestsTest, TheBarFamilysOperationsActInTheProgram) {
  // Created before the window, so that the ticks set below are measured against a time that stands
  // still.
  plat::clock::ManualClock clock(50000);
  TfrmMain& m = MakeWithServices();
  IBarRequests& bar = *BarRequestsHost;

  BagItems[2].Def.Name.Assign("金创药");
  BagItems[2].MakeIndex = 12;
  bar.EatItem(2);
  // The item leaves its bag slot at once and is held in EatingItem.
  EXPECT_TRUE(ItemIsEmpty(BagItems[2]));
  EXPECT_EQ(EatingItem.MakeIndex, 12);

  // A blow 3000 ms ago is recent enough to forbid leaving, until the bar clears the fight ticks.
  LastStruckTick = clock.Now() - 3000;
  EXPECT_FALSE(m.LeaveGameAllowed());
  bar.HoldOffCombatTicks();
  EXPECT_TRUE(m.LeaveGameAllowed());

  TActor player;
  PlayerActor = &player;
  ReviveSeconds = 5;
  // One second has passed since the last count, so a single draw takes the count-down from 5 to 4.
  // The draw is what advances it.
  ReviveTick = clock.Now() - 1000;
  bar.DrawReviveCountdown(nullptr, 0, 0);
  EXPECT_EQ(ReviveSeconds, 4);
  // PlayerActor points at a local object and must be cleared before that goes out of scope; the
  // other globals are reset for the tests that follow.
  PlayerActor = nullptr;
  ReviveSeconds = 0;
  LastStruckTick = LastSpellAttackTick = LastAttackTick = 0;
  ResetItemUse();
}

}  // namespace

namespace {

// Swallows the belt's hints and chat lines, as the test looks at item state alone.
struct SilentOverlay final : IBarOverlay {
  void AddChatLine(const std::string&, uint32_t, uint32_t) override {}
  void ShowHintText(int32_t, int32_t, const std::string&, uint32_t, bool, int32_t) override {}
  void ClearHintText() override {}
  int32_t HintHeight(const std::string&, int32_t) override { return 0; }
};

// A double click on a belt potion: the first press takes it on the cursor,
// the second uses it from there. Its twin in the grid is kept for that belt
// slot, as for a use straight from the slot.
TEST_F(RequestsTest, ABeltPotionUsedFromTheCursorRefillsItsSlot) {
  plat::clock::ManualClock clock(50000);
  MakeWithServices();
  SilentOverlay overlay;
  // The belt needs the request host, so the window's services must be made first.
  TBelt belt(*BarRequestsHost, overlay);
  TDWindow bottom;
  belt.Create(&bottom);
  auto potion = [](int32_t id) {
    TGameItem i{};
    i.Def.Name.Assign("金创药");
    i.MakeIndex = id;
    i.Dura = i.DuraMax = 1;
    return i;
  };
  // Bag index 3 doubles as belt slot 3, while 20 lies in the grid. The two potions share a name
  // and differ in MakeIndex, which tells below which one was used and which was kept.
  BagItems[3] = potion(12);
  BagItems[20] = potion(13);
  TDButton* slot = belt.DBelt[3].get();
  belt.DBelt1Click(slot);
  // Without a held item the double click would exercise another path, so the test stops here.
  ASSERT_TRUE(HoldingItem);
  belt.DBelt1DblClick(slot);
  EXPECT_FALSE(HoldingItem);
  EXPECT_EQ(EatingItem.MakeIndex, 12);
  // The slot the potion came from is remembered although it was used from the cursor, and potion
  // 13 is set aside for it.
  EXPECT_EQ(EatStackSlot, 3);
  EXPECT_EQ(EatStackItem.MakeIndex, 13);
  ResetItemUse();
  ZeroItem(BagItems[20]);
}

}  // namespace
