/*
 * Feeds hand-made server packets through a real dispatcher that has only the social bindings, and
 * checks what the handlers leave behind. Their calls to the host end up as text lines in one log,
 * and their data in global state such as GroupMembers, GuildState and the ranking lists. The log
 * keeps the order of calls, so comparing it whole also shows that nothing else was called. Tests
 * that go through several cases clear the log before each one. The manual clock makes the guard
 * ticks exact.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/main/social_messages.h"
#include "client/state/client_globals.h"
#include "client/state/social_state.h"
#include "client/state/world_values.h"
#include "client/windows/bar_state.h"
#include "platform/clock/clock.h"
#include "tests/client/main/dispatch_fake_host.h"

namespace {

using Log = std::vector<std::string>;

// Records each call as a line instead of opening a window. Boxes are written as "box", the button
// value and the text, and return at once.
class FakeSocialHost final : public ISocialMessageHost {
 public:
  int RunMessageBox(const std::string& Text, int Buttons) override {
    log.push_back("box " + std::to_string(Buttons) + " " + Text);
    return 1;
  }
  void ShowGuildWindow() override { log.push_back("guild shown"); }
  void ShowHeroChoices() override { log.push_back("heroes shown"); }
  void SendQueryGuildMembers() override { log.push_back("query members"); }
  // The flag is turned into a number, so the log reads "assistant 1" or "assistant 0".
  void SetAssistantAllowGroup(bool Allow) override { log.push_back("assistant " + std::to_string(Allow)); }
  void UnlockNpcRequests() override { log.push_back("unlock"); }
  Log log;
};

class SocialDispatch final : public FakeDispatchHost {
 public:
  ISocialMessageHost* SocialHost() override { return &social; }
  FakeSocialHost social;
};

class SocialMessages : public ::testing::Test {
 protected:
  // The state is global to the process, so it is reset before and after each test. The player
  // actor and the fallback name are set after the resets, which could otherwise undo them.
  SocialMessages() {
    ResetDispatchGlobals();
    ResetClientState();
    PlayerActor = FakePlayerActor();
    JobNameFallback = "无";
  }
  ~SocialMessages() override {
    ResetDispatchGlobals();
    ResetClientState();
  }
  // Goes in as a whole packet, so decoding and the choice of handler are tested along with the
  // handler.
  void Send(uint16_t ident, int32_t recog = 0, uint16_t param = 0, uint16_t tag = 0, uint16_t series = 0,
            const std::string& body = "") {
    dispatcher.DecodeMessagePacket(Packet(ident, recog, param, tag, series, body));
  }
  Log& log() { return host.social.log; }

  plat::clock::ManualClock clock{50000};
  // Declared before the dispatcher, which is built with it.
  SocialDispatch host;
  TServerDispatcher dispatcher{host, {SocialMessageBindings()}};
};

TEST_F(SocialMessages, GroupRepliesLiftTheGuardAndShowTheirRefusals) {
  struct Case {
    uint16_t ident;
    int32_t recog;
    uint16_t param;
    Log want;
  } cases[] = {
      {SC_GROUP_PERMISSION, 0, 2, {"assistant 1"}},
      {SC_GROUP_PERMISSION, 0, 0, {"assistant 0"}},
      {SC_GROUP_CREATED, 0, 0, {}},
      {SC_GROUP_CREATE_REFUSED, -3, 0, {"box 4 您想邀请加入编组的人已经加入了其它组."}},
      {SC_GROUP_CREATE_REFUSED, -9, 0, {}},
      {SC_GROUP_MEMBER_ADDED, 0, 0, {}},
      {SC_GROUP_MEMBER_REMOVED, 0, 0, {}},
      {SC_GROUP_ADD_REFUSED, -5, 0, {"box 4 您想邀请加入编组的人已经加入了其它组！"}},
      {SC_GROUP_REMOVE_REFUSED, -3, 0, {"box 4 此人不在本组中."}},
  };
  // The cases run on without a reset in between, which the checks after the loop rely on.
  for (const Case& c : cases) {
    log().clear();
    // A value far from the clock's 50000 or so, so that equality below proves the reply wrote the
    // tick. The clock moves by 7 each time (50007, 50014 and so on), so a tick left from the case
    // before would not pass either.
    GroupCmdTick = 0xFFFFFFF0;
    clock.Advance(7);
    Send(c.ident, c.recog, c.param);
    EXPECT_EQ(log(), c.want) << c.ident;
    EXPECT_EQ(GroupCmdTick, plat::clock::GetTickCount()) << c.ident;
    // Any param but 0 allows grouping: the case with 2 must give true and "assistant 1".
    if (c.ident == SC_GROUP_PERMISSION) {
      EXPECT_EQ(AllowGroup, c.param != 0);
      EXPECT_EQ(GroupButtonLit, c.param != 0);
      EXPECT_EQ(AllowGroupOption, c.param != 0);
    }
  }
  // The last permission case had switched it off.
  EXPECT_TRUE(AllowGroup);  // set by the creation
  EXPECT_TRUE(GroupButtonLit);
}

// Each refusal code shows its own text, and the codes one past the first
// and the last show nothing.
TEST_F(SocialMessages, EveryRefusalCodeShowsItsOwnText) {
  const char* groupFull = "您想邀请加入编组的人已经加入了其它组.";
  const char* ally[] = {"您无此权限！", "结盟失败！", "行会结盟必须双方主会长面对面！", "对方行会主会长不允许结盟！"};
  const char* allyEnd[] = {"解除结盟！", "此行会不是您行会的结盟行会！", "没有此行会！"};
  struct Case {
    uint16_t ident;
    int32_t code;
    std::string text;  // empty: no box
  };
  // The code travels in recog. Group and rank replies count downwards and the guild's add and
  // expel replies upwards. The rank codes begin at -2, so there -1 is the silent neighbour. The
  // same code can differ between replies: -3 means another group when creating, but already in
  // this group when adding.
  std::vector<Case> cases = {
      {SC_GROUP_CREATE_REFUSED, 0, ""},
      {SC_GROUP_CREATE_REFUSED, -1, "编组还未成立."},
      {SC_GROUP_CREATE_REFUSED, -2, "输入的人物名称不正确."},
      {SC_GROUP_CREATE_REFUSED, -3, groupFull},
      {SC_GROUP_CREATE_REFUSED, -4, "对方不允许编组."},
      {SC_GROUP_CREATE_REFUSED, -5, ""},
      {SC_GROUP_ADD_REFUSED, 0, ""},
      {SC_GROUP_ADD_REFUSED, -1, "编组还未成立."},
      {SC_GROUP_ADD_REFUSED, -2, "输入的人物名称不正确."},
      {SC_GROUP_ADD_REFUSED, -3, "已经加入编组."},
      {SC_GROUP_ADD_REFUSED, -4, "对方不允许编组."},
      {SC_GROUP_ADD_REFUSED, -5, "您想邀请加入编组的人已经加入了其它组！"},
      {SC_GROUP_ADD_REFUSED, -6, ""},
      {SC_GROUP_REMOVE_REFUSED, 0, ""},
      {SC_GROUP_REMOVE_REFUSED, -1, "编组还未成立."},
      {SC_GROUP_REMOVE_REFUSED, -2, "输入的人物名称不正确."},
      {SC_GROUP_REMOVE_REFUSED, -3, "此人不在本组中."},
      {SC_GROUP_REMOVE_REFUSED, -4, ""},
      {SC_GUILD_ADD_REFUSED, 0, ""},
      {SC_GUILD_ADD_REFUSED, 1, "你没有权利使用这个命令."},
      {SC_GUILD_ADD_REFUSED, 2, "想加入行会的应该来面对行会会长."},
      {SC_GUILD_ADD_REFUSED, 3, "对方已经加入行会."},
      {SC_GUILD_ADD_REFUSED, 4, "对方已经加入其他行会."},
      {SC_GUILD_ADD_REFUSED, 5, "对方不想加入行会."},
      {SC_GUILD_ADD_REFUSED, 6, ""},
      {SC_GUILD_EXPEL_REFUSED, 0, ""},
      {SC_GUILD_EXPEL_REFUSED, 1, "不能使用命令！"},
      {SC_GUILD_EXPEL_REFUSED, 2, "此人非本行会成员！"},
      {SC_GUILD_EXPEL_REFUSED, 3, "行会会长不能开除自己！"},
      {SC_GUILD_EXPEL_REFUSED, 4, "不能是行会主会长！"},
      {SC_GUILD_EXPEL_REFUSED, 5, ""},
      {SC_GUILD_RANKS_REFUSED, -1, ""},
      {SC_GUILD_RANKS_REFUSED, -2, "[提示信息] 主会长位置不能为空。"},
      {SC_GUILD_RANKS_REFUSED, -3, "[提示信息] 新的行会主会长已经被传位。"},
      {SC_GUILD_RANKS_REFUSED, -4, "[提示信息] 一个行会最多只能有一个主会长。"},
      {SC_GUILD_RANKS_REFUSED, -5, "[提示信息] 副会长不允许编辑主会长"},
      {SC_GUILD_RANKS_REFUSED, -6, "[提示信息] 不能添加成员/删除成员。"},
      {SC_GUILD_RANKS_REFUSED, -7, "[提示信息] 职位重复或者出错。"},
      {SC_GUILD_RANKS_REFUSED, -8, "[提示信息] 一个行会最多只能有二个副会长。"},
      {SC_GUILD_RANKS_REFUSED, -9, "[提示信息] 行会副会长位置未被编辑。"},
      {SC_GUILD_RANKS_REFUSED, -10, "[提示信息] 不允许使用特殊符号编辑。"},
      {SC_GUILD_RANKS_REFUSED, -11, ""},
  };
  // Both idents share one set of texts, and code -k takes entry k - 1: code -3 shows ally[2].
  for (uint16_t ident : {SC_ALLIANCE_RESULT, SC_ALLIANCE_RESULT2}) {
    cases.push_back({ident, 0, ""});
    for (int32_t k = 1; k <= 4; ++k) cases.push_back({ident, -k, ally[k - 1]});
    cases.push_back({ident, -5, ""});
  }
  for (uint16_t ident : {SC_ALLIANCE_END_RESULT, SC_ALLIANCE_END_RESULT2}) {
    cases.push_back({ident, 0, ""});
    // Code -1 shows a text as well, though it tells of the alliance's end and not of a refusal.
    for (int32_t k = 1; k <= 3; ++k) cases.push_back({ident, -k, allyEnd[k - 1]});
    cases.push_back({ident, -4, ""});
  }
  for (const Case& c : cases) {
    log().clear();
    Send(c.ident, c.code);
    // The whole log is compared, so a second box or a stray call fails the case too.
    EXPECT_EQ(log(), c.text.empty() ? Log{} : Log{"box 4 " + c.text}) << c.ident << " " << c.code;
  }
  // A refused founding always answers, the unknown codes with the general text.
  const struct {
    int32_t code;
    const char* text;
  } founding[] = {{0, "创建行会失败！！！"},
                  {-1, "您已经加入其它行会。"},
                  {-2, "缺少创建费用。"},
                  {-3, "你没有准备好需要的全部物品。"},
                  {-4, "创建行会失败！！！"}};
  for (const auto& f : founding) {
    log().clear();
    Send(SC_GUILD_FOUND_REFUSED, f.code);
    // The unlock has to come before the box. Codes 0 and -4, on either side of the known ones,
    // share the general text.
    EXPECT_EQ(log(), (Log{"unlock", std::string("box 4 ") + f.text})) << f.code;
  }
}

// The guild's founding and the donation answers lift the NPC requests' lock;
// only the founding says so in a box.
TEST_F(SocialMessages, FoundingAndDonationAnswersUnlockTheNpcRequests) {
  const struct {
    uint16_t ident;
    Log log;
  } cases[] = {{SC_GUILD_FOUNDED, {"unlock", "box 4 行会建立成功."}},
               {SC_DONATION_ACCEPTED, {"unlock"}},
               {SC_DONATION_REFUSED, {"unlock"}}};
  for (const auto& c : cases) {
    log().clear();
    // The three replies carry the same recog, so only the ident makes the difference.
    Send(c.ident, -1);
    EXPECT_EQ(log(), c.log) << c.ident;
  }
}

// Runs without the fixture and therefore sets the fallback itself. The known classes are 0 to 3;
// -1 and 4 are the nearest values outside.
TEST(GroupJobLabelTest, EachClassHasItsLabelAndOthersTheFallback) {
  JobNameFallback = "无";
  const struct {
    int32_t job;
    const char* label;
  } cases[] = {{-1, "[无]"}, {0, "[战]"}, {1, "[法]"}, {2, "[道]"}, {3, "[刺]"}, {4, "[无]"}};
  for (const auto& c : cases) EXPECT_EQ(GroupJobLabel(c.job), c.label) << c.job;
}

TEST_F(SocialMessages, MemberListsWithJobLabels) {
  // Each piece is a name and a job. Both 9, which is no class, and x, which is no number, give the
  // fallback label. 丁 has no job and is listed without a label, and 戊 behind the empty piece is
  // not read, so there are four members but only three labels.
  Send(SC_GROUP_MEMBER_LIST, 0, 0, 0, 0, EncodeString("甲|0/乙|9/丙|x/丁//戊/"));
  EXPECT_EQ(GroupMembers, (Log{"甲", "乙", "丙", "丁"}));
  EXPECT_EQ(GroupMemberLabels, (Log{"[战]甲", "[无]乙", "[无]丙"}));
  // An empty body is a valid list of nobody and clears the old one.
  Send(SC_GROUP_MEMBER_LIST, 0, 0, 0, 0, "");
  EXPECT_TRUE(GroupMembers.empty());
  EXPECT_TRUE(GroupMemberLabels.empty());

  std::string many;
  for (int i = 0; i < 300; ++i) many += "n" + std::to_string(i) + "|1/";
  Send(SC_GROUP_MEMBER_LIST, 0, 0, 0, 0, EncodeString(many));
  // Of 300 names sent, the list keeps the allowed number.
  EXPECT_EQ(GroupMembers.size(), kMaxGroupListMembers);
  Send(SC_GROUP_DISSOLVED);
  EXPECT_TRUE(GroupMembers.empty());
  EXPECT_TRUE(GroupMemberLabels.empty());
}

TEST_F(SocialMessages, GuildPageLaysOutNoticeAndGuildRows) {
  // Fields and lines end in a carriage return: the guild's name, a second field, the reader's
  // rank, then sections opened by a tag. <要闻> is not one of the section tags and stands inside the
  // notice.
  std::string page = "龙门\r第二\r1\r<Notice>\r第一条\r\r<要闻>\r<KillGuilds>\r";
  for (int i = 0; i < 20; ++i) page += "联盟" + std::to_string(100000 + i) + "\r";  // ten characters each
  page += "<AllyGuilds>\r青云\r";
  QueryCmdTick = 0xFFFFFF00;
  // Param is the most members the guild can have, tag the number it has now.
  Send(SC_GUILD_PAGE, 0, 50, 3, 0, EncodeString(page));
  EXPECT_EQ(log(), (Log{"guild shown"}));
  EXPECT_EQ(QueryCmdTick, plat::clock::GetTickCount());
  EXPECT_EQ(GuildState.GuildName, "龙门");
  EXPECT_EQ(GuildState.GuildRank, "1");
  EXPECT_EQ(GuildState.GuildMembersNow, 3);
  EXPECT_EQ(GuildState.GuildMembersMax, 50);
  // The raw notice keeps its empty line and the unknown tag as they came, while the laid-out lines
  // below turn that tag into a heading.
  EXPECT_EQ(GuildState.GuildNoticeLines, (Log{"第一条", "", "<要闻>"}));
  std::vector<std::string> texts;
  for (const TGuildLine& l : GuildState.GuildLines) texts.push_back(l.Text);
  // A Chinese character counts as two columns: 2 x 2 + 6 digits = 10, and 8 blanks make 18.
  const std::string pad(8, ' ');  // ten characters padded to 18
  std::string row4;
  for (int i = 0; i < 5; ++i) row4 += "联盟" + std::to_string(100000 + i) + pad;
  ASSERT_GE(texts.size(), 10u);
  EXPECT_EQ(texts[0], "\x07公告");
  EXPECT_EQ(GuildState.GuildLines[0].Color, 0xFFFFFFu);
  EXPECT_EQ(texts[2], "第一条");
  EXPECT_EQ(texts[5], "\x07要闻");
  EXPECT_EQ(texts[8], "\x07敌对行会");
  // After four names the row has 4 x 18 = 72 columns, still within 80, so a fifth is added and
  // makes 90.
  EXPECT_EQ(texts[10], row4);  // five names: the row passes 80 characters
  // Names are counted inside the joined rows. All twenty must turn up, so none is lost where a row
  // or the section ends.
  std::size_t names = 0;
  for (const std::string& t : texts)
    for (std::size_t at = t.find("联盟1"); at != std::string::npos; at = t.find("联盟1", at + 1)) ++names;
  EXPECT_EQ(names, 20u);
  // The last row is written even though the page ends before it is full. Its padding is 18 - 4 =
  // 14 blanks.
  EXPECT_EQ(texts.back(), "青云" + std::string(14, ' '));
}

TEST_F(SocialMessages, LongGuildPagesAndNoticesAreCut) {
  std::string page = "龙门\r\r3\r<Notice>\r";
  // Notice lines go both into the raw notice and into the layout, and each list has to stop at the
  // limit by itself.
  for (int i = 0; i < 3000; ++i) page += "n\r";
  Send(SC_GUILD_PAGE, 0, 0, 0, 0, EncodeString(page));
  EXPECT_EQ(GuildState.GuildLines.size(), kMaxGuildLines);
  EXPECT_EQ(GuildState.GuildNoticeLines.size(), kMaxGuildLines);
  std::string members;
  // A piece with a star is a rank's title, so this makes 5000 ranks without a single member.
  for (int i = 0; i < 5000; ++i) members += "*t/";
  Send(SC_GUILD_MEMBER_LIST, 0, 0, 0, 0, EncodeString(members));
  EXPECT_EQ(GuildState.GuildLines.size(), kMaxGuildLines);
  EXPECT_EQ(GuildState.GuildRankLines.size(), kMaxGuildLines);
}

TEST_F(SocialMessages, GuildMemberListsByRank) {
  for (const char* rank : {"1", "3"}) {
    // The layout depends on the reader's rank at the moment the message comes, so it is set before
    // sending.
    GuildState.GuildRank = rank;
    // A piece with # gives the rank's number, one with * its title, and the others are names. The
    // empty piece between the ranks adds no name.
    Send(SC_GUILD_MEMBER_LIST, 0, 0, 0, 0, EncodeString("#1/*掌门/甲//#12/*成员/乙/丙/"));
    std::vector<std::string> texts;
    for (const TGuildLine& l : GuildState.GuildLines) texts.push_back(l.Text);
    // Only a reader of rank 1 sees the numbers in front of the titles.
    const bool leader = std::string(rank) == "1";
    EXPECT_EQ(texts, (Log{"", leader ? "(1) <掌门>" : "<掌门>", "甲" + std::string(16, ' '), "",
                          leader ? "(12) <成员>" : "<成员>", "乙" + std::string(16, ' ') + "丙" + std::string(16, ' ')}));
    // The lines for the rank editor carry the numbers for either reader.
    EXPECT_EQ(GuildState.GuildRankLines, (Log{"#1 <掌门>", "甲", "#12 <成员>", "乙", "丙"}));
  }
  // A row takes one more name while it is at most 80 characters long.
  // (Names of 18 and more characters get one blank: 3 x 19 + 23 = 80.)
  const std::string a(18, 'a'), b(22, 'b'), c(18, 'c');
  Send(SC_GUILD_MEMBER_LIST, 0, 0, 0, 0,
       EncodeString("#1/*掌门/" + a + "/" + a + "/" + a + "/" + b + "/" + c + "/" + c + "/"));
  std::vector<std::string> rows;
  for (const TGuildLine& l : GuildState.GuildLines) rows.push_back(l.Text);
  const std::string a1 = a + " ", b1 = b + " ", c1 = c + " ";
  // At exactly 80 columns the row still takes the first c and grows to 99; the second c starts a
  // new row.
  EXPECT_EQ(rows, (Log{"", "<掌门>", a1 + a1 + a1 + b1 + c1, c1}));
  Send(SC_GUILD_MEMBER_ADDED);
  Send(SC_GUILD_MEMBER_EXPELLED);
  Send(SC_GUILD_EXPEL_REFUSED, 3);
  Send(SC_GUILD_RANKS_REFUSED, -10);
  Send(SC_GUILD_FOUND_REFUSED, 5);
  Send(SC_NO_GUILD);
  Send(SC_ALLIANCE_END_RESULT2, -1);
  // The log has not been cleared in this test, so this also shows that the member lists above
  // called nothing on the host.
  EXPECT_EQ(log(), (Log{"query members", "query members", "box 4 行会会长不能开除自己！",
                        "box 4 [提示信息] 不允许使用特殊符号编辑。", "unlock", "box 4 创建行会失败！！！",
                        "box 4 您还没有加入行会.", "box 4 解除结盟！"}));
}

TEST_F(SocialMessages, RankingPagesFillTheirListOnly) {
  std::string body;
  for (int i = 0; i < 3; ++i) {
    TRankEntry e{};
    e.Rank = i + 1;
    e.Level = 1000;
    e.Name.Assign("名" + std::to_string(i));
    if (i == 2) e.Name.Length = 200;  // a hostile length byte
    body += EncodeBuffer(&e, sizeof(e)) + "/";
  }
  // Page 65535, which is -1 as a signed 16-bit number, is stored as page 0. Tag is the sub-list
  // and series the number of pages.
  Send(SC_RANKING_LIST, 0, 65535, 3, 9, body);
  EXPECT_EQ(RankKind, 0);
  EXPECT_EQ(RankSubKind, 3);
  EXPECT_EQ(RankPage, 0);
  EXPECT_EQ(RankPageCount, 9);
  ASSERT_EQ(IndividualRankLists[3].size(), 3u);
  EXPECT_EQ(IndividualRankLists[3][1].Name.Str(), "名1");
  // The length of 200 is cut to the 21 bytes the field can hold, and the record itself is kept.
  EXPECT_EQ(IndividualRankLists[3][2].Name.Size(), 21u);

  Send(SC_RANKING_LIST, 0, 4, 3, 9, "");  // no body: the lists stay
  EXPECT_EQ(RankPage, 4);
  EXPECT_EQ(IndividualRankLists[3].size(), 3u);
  Send(SC_RANKING_LIST, 1, 0, 5, 1, body);  // hero sub-list 5 is no list
  // Kind 7 does not exist, so the message must leave the heroes' lists alone.
  Send(SC_RANKING_LIST, 7, 0, 1, 1, body);
  for (const auto& l : HeroRankLists) EXPECT_TRUE(l.empty());
  // The first and last sub-list of each kind: player 1 to 5, hero 1 to 4.
  struct Sub {
    int32_t kind;
    uint16_t sub;
    bool filled;
  } subs[] = {{0, 1, true}, {0, 5, true}, {0, 0, false}, {0, 6, false}, {1, 1, true}, {1, 4, true}, {1, 0, false}};
  std::string heroes;
  for (int i = 0; i < 3; ++i) {
    THeroRankEntry e{};
    e.Rank = i + 1;
    heroes += EncodeBuffer(&e, sizeof(e)) + "/";
  }
  for (const Sub& c : subs) {
    // Emptied for each case, so that the sum below counts this message only.
    for (auto& l : IndividualRankLists) l.clear();
    for (auto& l : HeroRankLists) l.clear();
    Send(SC_RANKING_LIST, c.kind, 0, c.sub, 1, c.kind == 0 ? body : heroes);
    std::size_t filled = 0;
    for (const auto& l : IndividualRankLists) filled += l.size();
    for (const auto& l : HeroRankLists) filled += l.size();
    // The sum over every list together with the size of the wanted one shows that no row went
    // astray.
    EXPECT_EQ(filled, c.filled ? 3u : 0u) << c.kind << "/" << c.sub;
    if (c.filled) {
      EXPECT_EQ(c.kind == 0 ? IndividualRankLists[c.sub].size() : HeroRankLists[c.sub].size(), 3u);
    }
  }

  std::string many;
  TMasterRankEntry m{};
  for (int i = 0; i < 150; ++i) many += EncodeBuffer(&m, sizeof(m)) + "/";
  // Kind 2 has a single list and fills it with sub-list 0, a number the other kinds turn down.
  Send(SC_RANKING_LIST, 2, 0, 0, 1, many);
  EXPECT_EQ(MasterRankList.size(), kMaxRankEntries);
}

TEST_F(SocialMessages, HeroChoicesFillTwoSlotsInTurn) {
  auto piece = [](const char* name, uint8_t id) {
    THeroChoice c{};
    c.Name.Assign(name);
    c.Level = 30;
    c.ChoiceId = id;
    return EncodeBuffer(&c, sizeof(c));
  };
  // The third piece goes back to slot 0 and replaces 一. Slot 1 ends empty and does not keep 二.
  Send(SC_HERO_CHOICES, 0, 0, 0, 0, piece("一", 1) + "/" + piece("二", 2) + "/" + piece("三", 3) + "/");
  EXPECT_EQ(HeroChoices[0].Name.Str(), "三");
  EXPECT_EQ(HeroChoices[0].ChoiceId, 3);
  EXPECT_TRUE(HeroChoices[1].Name.Empty());
  THeroChoice bad{};
  bad.Name.Length = 255;
  // One record with no slash behind it is still read, and its length of 255 is cut to 20.
  Send(SC_HERO_CHOICES, 0, 0, 0, 0, EncodeBuffer(&bad, sizeof(bad)));
  EXPECT_EQ(HeroChoices[0].Name.Size(), 20u);
  // Without a body both the old choices go and the window is shown all the same, which makes the
  // third entry in the log.
  Send(SC_HERO_CHOICES);
  EXPECT_TRUE(HeroChoices[0].Name.Empty());
  EXPECT_EQ(log(), (Log{"heroes shown", "heroes shown", "heroes shown"}));
}

// A page fills the first and the last list of each kind (the players' one to
// five, the heroes' one to four); the numbers around them fill none.
TEST_F(SocialMessages, RankingPagesFillTheFirstAndTheLastListOfEachKind) {
  TRankEntry player{};
  player.Rank = 1;
  player.Name.Assign("名");
  THeroRankEntry hero{};
  hero.Rank = 1;
  hero.HeroName.Assign("英");
  const struct {
    int32_t kind;
    uint16_t list;
    bool filled;
  } cases[] = {{0, 0, false}, {0, 1, true}, {0, 5, true}, {0, 6, false},
               {1, 0, false}, {1, 1, true}, {1, 4, true}, {1, 5, false}};
  // Number 5 is a list for players but not for heroes, so the limit depends on the kind.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.list));
    for (auto& l : IndividualRankLists) l.clear();
    for (auto& l : HeroRankLists) l.clear();
    // Each kind has its own record type. Sending the right one means that an empty result comes
    // from the list's number and not from a body of the wrong shape.
    const std::string body = c.kind == 0 ? EncodeBuffer(&player, sizeof player) : EncodeBuffer(&hero, sizeof hero);
    Send(SC_RANKING_LIST, c.kind, 0, c.list, 1, body + "/");
    std::size_t rows = 0;
    for (const auto& l : IndividualRankLists) rows += l.size();
    for (const auto& l : HeroRankLists) rows += l.size();
    EXPECT_EQ(rows, c.filled ? 1u : 0u);
    if (!c.filled) continue;
    if (c.kind == 0) {
      // Stops the test before the first row of an empty list is read.
      ASSERT_EQ(IndividualRankLists[c.list].size(), 1u);
      EXPECT_EQ(IndividualRankLists[c.list][0].Name.Str(), "名");
    } else {
      ASSERT_EQ(HeroRankLists[c.list].size(), 1u);
      EXPECT_EQ(HeroRankLists[c.list][0].HeroName.Str(), "英");
    }
  }
}

}  // namespace
