// The demo game gate's group, guild, ranking and hero-choice answers.

#include <string>
#include <vector>

#include "client/state/social_state.h"
#include "tests/support/gate_script.h"

namespace test_support {
namespace {

// Answers the client's group, guild, ranking and hero requests with canned messages.
// AddSocialRules turns each request into a rule put at the front of the gate's script, and the
// helpers above it build the record rows and guild text those rules carry. Texts may hold marks
// such as {char} and {text}, left for the time of the answer. Group requests get empty answers
// here, because the state keeper writes the reply.
enum : uint16_t {
  SC_SYSTEM_MESSAGE = 99, SC_GUILD_LINE = 104, SC_GROUP_PERMISSION = 659,
  SC_GUILD_PAGE = 753, SC_GUILD_MEMBER_LIST = 756, SC_GUILD_MEMBER_ADDED = 757, SC_GUILD_MEMBER_EXPELLED = 759,
  SC_RANKING_LIST = 2500, SC_HERO_CHOICES = 20068,
};
enum : uint16_t {
  CS_GROUP_PERMISSION = 1019, CS_GROUP_CREATE = 1020, CS_GROUP_ADD = 1021, CS_GROUP_REMOVE = 1022,
  CS_GUILD_WINDOW = 1035, CS_GUILD_PAGE = 1036, CS_GUILD_MEMBER_LIST = 1037, CS_GUILD_ADD = 1038,
  CS_GUILD_EXPEL = 1039, CS_GUILD_NOTICE = 1040, CS_GUILD_RANKS = 1041, CS_CHAT = 3030, CS_QUERY_RANKING = 3500,
  CS_SELECT_HERO = 20069,
};

// Lines end in \r and section names stand in angle brackets. The notice runs straight into
// <KillGuilds>, so its last line has to bring its own \r.
std::string GuildPage(const std::string& notice) {
  return std::string(demo::kGuildName) + "\r\r1\r<Notice>\r" + notice +
         "<KillGuilds>\r黑风寨\r<AllyGuilds>\r青云门\r白马寺\r";
}

// What the guild said before the player logged in.
constexpr const char* kGuildHistory[] = {"小明: 今晚八点在城门集合。", "小红: 我多带几瓶金创药。",
                                         "小明: 掌门来了，大家准备出发！"};

// Pages count from 0 and ranks run on across them: page 1 starts at rank 11 with level 50, and
// page 2 ends at rank 30 with level 31. The player himself holds rank 1.
std::vector<TRankEntry> PlayerPage(int page) {
  std::vector<TRankEntry> rows;
  for (int i = 0; i < 10; ++i) {
    TRankEntry e{};
    e.Rank = page * 10 + i + 1;
    e.Level = static_cast<uint16_t>(60 - page * 10 - i);
    e.Name.Assign(page == 0 && i == 0 ? demo::kCharacterName : "玩家" + std::to_string(e.Rank));
    rows.push_back(e);
  }
  return rows;
}

std::vector<THeroRankEntry> HeroPage(int page) {
  std::vector<THeroRankEntry> rows;
  for (int i = 0; i < 10; ++i) {
    THeroRankEntry e{};
    e.Rank = page * 10 + i + 1;
    e.Level = static_cast<uint16_t>(50 - page * 10 - i);
    e.Name.Assign("主人" + std::to_string(e.Rank));
    e.HeroName.Assign("英雄" + std::to_string(e.Rank));
    rows.push_back(e);
  }
  return rows;
}

THeroChoice Hero(const char* name, int32_t level, uint8_t sex, uint8_t job, uint8_t id) {
  THeroChoice c{};
  c.Name.Assign(name);
  c.Level = level;
  c.Sex = sex;
  c.Job = job;
  c.ChoiceId = id;
  return c;
}

}  // namespace

void AddSocialRules(GateScript& s) {
  // A later rule stands ahead of the earlier ones, so a general answer must be made before its
  // special cases. The rule is returned so that the caller can narrow what it matches.
  auto rule = [&](uint16_t ident, std::vector<ServerMessage> answers) -> GateRule& {
    return s.Prepend(When(Gate::Game, ident, std::move(answers)));
  };
  // Group: the permission echoed; the group and its members are kept per
  // character (the state keeper).
  for (uint16_t allow : {0, 1}) rule(CS_GROUP_PERMISSION, {HeaderMsg(SC_GROUP_PERMISSION, 0, allow)}).param = allow;
  // KeepPlayerState marks only rules already in the script, so these must be added before it runs.
  for (uint16_t ident : {CS_GROUP_CREATE, CS_GROUP_ADD, CS_GROUP_REMOVE}) rule(ident, {});

  // Guild: the player leads the demo guild. The guild window opened the
  // first time after a log-in brings what the guild said before (the guild's
  // chat history).
  const ServerMessage page = TextMsg(SC_GUILD_PAGE, GuildPage("欢迎加入本行会！\r每晚八点行会战。\r"), 0, 50, 3);
  for (uint16_t ident : {CS_GUILD_WINDOW, CS_GUILD_PAGE}) rule(ident, {page});
  std::vector<ServerMessage> with_history{page};
  for (const char* line : kGuildHistory) with_history.push_back(TextMsg(SC_GUILD_LINE, line, 0, 0x00FF));
  // Made after the plain window rule so that it is tried first. Once guild_told is 1 it no longer
  // matches, and the plain page answers.
  GateRule& first = rule(CS_GUILD_WINDOW, with_history);
  first.when = {{"guild_told", ""}};
  first.set_vars = {{"guild_told", "1"}};
  const std::string members = "#1/*掌门人/{char}/#2/*副掌门/#3/*行会成员/小明/小红/";
  rule(CS_GUILD_MEMBER_LIST, {TextMsg(SC_GUILD_MEMBER_LIST, members)});
  rule(CS_GUILD_RANKS, {TextMsg(SC_GUILD_MEMBER_LIST, members)});
  rule(CS_GUILD_ADD, {HeaderMsg(SC_GUILD_MEMBER_ADDED)});
  rule(CS_GUILD_EXPEL, {HeaderMsg(SC_GUILD_MEMBER_EXPELLED)});
  rule(CS_GUILD_NOTICE, {TextMsg(SC_GUILD_PAGE, GuildPage("{text}"), 0, 50, 3)});

  // Rankings: three pages of every list; "my ranking" (-1) is the first.
  for (int32_t page = -1; page < 3; ++page) {
    // Requests for -1 and 0 both show page 0. The answer carries the page shown, since -1 would
    // become 65535 in the unsigned param.
    const int shown = page < 0 ? 0 : page;
    const uint16_t param = static_cast<uint16_t>(shown);
    for (uint16_t sub = 1; sub <= 5; ++sub) {
      GateRule& r = rule(CS_QUERY_RANKING, {RecordListMsg(SC_RANKING_LIST, PlayerPage(shown), 0, param, sub, 3)});
      // The request's param picks the kind of list (0 players, 1 heroes, 2 masters), which the
      // answer returns in its recog; tag picks the list within the kind.
      r.recog = page, r.param = 0, r.tag = sub;
    }
    for (uint16_t sub = 1; sub <= 4; ++sub) {
      GateRule& r = rule(CS_QUERY_RANKING, {RecordListMsg(SC_RANKING_LIST, HeroPage(shown), 1, param, sub, 3)});
      r.recog = page, r.param = 1, r.tag = sub;
    }
    std::vector<TMasterRankEntry> masters;
    for (int i = 0; i < 5; ++i) {
      TMasterRankEntry e{};
      e.Rank = shown * 5 + i + 1;
      // Falls by 37 a rank: 963 for rank 1, 445 for rank 15 at the end of the last page.
      e.Value = 1000 - e.Rank * 37;
      e.Name.Assign("宗师" + std::to_string(e.Rank));
      masters.push_back(e);
    }
    GateRule& m = rule(CS_QUERY_RANKING, {RecordListMsg(SC_RANKING_LIST, masters, 2, param, 0, 3)});
    m.recog = page, m.param = 2;
  }

  // Taking back a hero: offered on the chat command, the choice confirmed.
  rule(CS_CHAT, {RecordListMsg(SC_HERO_CHOICES, std::vector<THeroChoice>{Hero("小龙", 35, 0, 0, 11),
                                                                        Hero("小凤", 28, 1, 1, 12)})})
      .fields = {"@取回英雄"};
  rule(CS_SELECT_HERO, {TextMsg(SC_SYSTEM_MESSAGE, "英雄{text}已回到你身边。", 0, 0xFF)});
}

}  // namespace test_support
