/*
 * Turns the server's social replies into client state and window calls. The binding table near the
 * end ties each message to a small lambda; most of these decode the body, hand it to a ClientGet
 * function or pick a box text by code. The parsers clear their global lists and refill them, so a
 * reply replaces what an earlier one left. Windows are reached through ISocialMessageHost, which
 * the handlers test for null, and where a reply opens a window the state is filled first. List
 * lengths are bounded, and records cut short are reported and dropped.
 */
#include "client/main/social_messages.h"

#include <cstring>
#include <type_traits>
#include <vector>

#include "client/engine/debug_out.h"
#include "client/main/dispatch_host.h"
#include "client/main/main_window.h"
#include "client/main/main_services.h"
#include "client/main/message_records.h"
#include "client/state/client_globals.h"
#include "client/state/social_state.h"
#include "client/state/state_helpers.h"
#include "client/state/world_values.h"
#include "client/widgets/colors.h"
#include "client/windows/bar_state.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/frm_dlg_bar_windows.h"
#include "client/windows/npc_social/guild_window.h"
#include "client/windows/npc_social/social_windows.h"
#include "client/windows/npc_social/take_back_hero_window.h"
#include "platform/clock/clock.h"
#include "shared/message_codec.h"
#include "shared/number_helpers.h"
#include "shared/string_helpers.h"

namespace {
namespace social_messages {

// Marks the section headings and the notice title of the guild page; the rank titles in the member
// list go without it.
const std::string kHeading = "\x07";


// Lines of a text as a string list reads them: CR, LF or CR LF end a line.
std::vector<std::string> TextLines(const std::string& Text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      // Skipping the LF of a CR LF pair makes the two end one line; otherwise each pair would add
      // an empty line.
      if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // Text after the last line end still counts as a line, but a closing line end adds none:
  // "a\r\n\r\nb" gives "a", "" and "b", while "a\r" gives just "a".
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// A guild page or member list being laid out: its lines (bounded) and the
// row of names that fills up to 80 characters.
class TGuildLayout {
 public:
  // Step is kept as a bare pointer, so it has to outlive the layout; the callers pass string
  // literals.
  explicit TGuildLayout(const char* Step) : step_(Step) {}
  void Add(const std::string& Text, uint32_t Color = 0) {
    // Lines past the bound are dropped and the page keeps what it already has, so a long reply
    // can't grow the list without end.
    if (GuildState.GuildLines.size() >= kMaxGuildLines) {
      Overflow();
      return;
    }
    GuildState.GuildLines.push_back({Text, Color});
  }
  // Takes three lines of the bound: a blank one, the white title and another blank one.
  void Heading(const std::string& Text) {
    Add("");
    Add(kHeading + Text, kWhite);
    Add("");
  }
  void Name(const std::string& Name) {
    // The row's length is tested before the name is added, so a row may end up longer than 80.
    // With names padded to 18, four make 72 and a fifth still joins; at 90 the sixth starts a new
    // row.
    if (row_.size() > 80) FlushRow();
    std::string padded;
    PadWithSpaces(Name, 18, padded);
    row_ += padded;
  }
  // Names wait in row_ until this runs, so a caller must flush after its last name or that row is
  // lost. An empty row adds no line, which makes extra calls harmless.
  void FlushRow() {
    if (row_.empty()) return;
    Add(row_);
    row_.clear();
  }
  // Adds to a list of plain lines, bounded as the page is.
  void AddTo(std::vector<std::string>& List, const std::string& Text) {
    if (List.size() >= kMaxGuildLines) {
      Overflow();
      return;
    }
    List.push_back(Text);
  }

 private:
  void Overflow() {
    // Add and AddTo share this flag, so one layout writes a single debug line however many lines
    // it drops.
    if (!reported_) DebugOut(std::string(step_) + ": too many lines");
    reported_ = true;
  }
  const char* step_;
  std::string row_;
  bool reported_ = false;
};

// Replaces List with the "/"-separated records of Body. T is filled byte by byte from the decoded
// text, so its layout must match the record the server sends.
template <typename T>
void FillRankList(std::vector<T>& List, std::string_view Body) {
  List.clear();
  std::string rest(Body);
  while (!rest.empty()) {
    std::string token;
    rest = SplitAtChar(rest, token, '/');
    // An empty token ends the page, so records after a double "/" are not read.
    if (token.empty()) break;
    if (List.size() >= kMaxRankEntries) {
      DebugOut("ClientGetRankingList: page too long");
      break;
    }
    T entry{};
    DecodeBuffer(token, &entry, static_cast<int32_t>(sizeof(T)));
    // The length is compared in encoded characters; a short record is left out and the next one is
    // still read.
    if (token.size() < EncodedLength(sizeof(T))) {
      ReportCutRecord("ClientGetRankingList");
      continue;
    }
    // The name's length came from the message, so it is brought into range before the entry is
    // stored for others to read.
    entry.Name.ClampLength();
    // This has to be decided at compile time, because T is not known to have a HeroName in the
    // other lists.
    if constexpr (std::is_same_v<T, THeroRankEntry>) entry.HeroName.ClampLength();
    List.push_back(entry);
  }
}

}  // namespace social_messages
}  // namespace

std::string GroupJobLabel(int32_t Job) {
  switch (Job) {
    case 0: return "[战]";
    case 1: return "[法]";
    case 2: return "[道]";
    case 3: return "[刺]";
    // Also reached for -1, which the member list passes when the job text is not a number.
    default: return "[" + JobNameFallback + "]";
  }
}

// Fills two lists at once: "A|1/B" gives the members A and B, but the single label "[法]A". An
// entry without a job gets no label, so the lists can differ in length and must not be matched by
// index.
void ClientGetGroupMembers(const std::string& Text) {
  GroupMembers.clear();
  GroupMemberLabels.clear();
  std::string rest = Text;
  while (true) {
    std::string entry;
    rest = SplitAtChar(rest, entry, '/');
    // This is also the normal way out: once the text is used up the next entry comes back empty.
    if (entry.empty()) break;
    if (GroupMembers.size() >= kMaxGroupListMembers) {
      DebugOut("ClientGetGroupMembers: too many members");
      break;
    }
    std::string name = entry;
    if (entry.find('|') != std::string::npos) {
      // SplitAtChar puts the part before the bar into name and returns the part after it, the job.
      const std::string job = SplitAtChar(entry, name, '|');
      GroupMemberLabels.push_back(GroupJobLabel(ParseIntDef(job, -1)) + name);
    }
    GroupMembers.push_back(name);
  }
}

// The first three lines are the guild's name, second text and rank; the rest is laid out by
// section: 0 before any marker, 1 the notice, 2 the hostile guilds, 3 the allied ones. Sections 2
// and 3 set their lines side by side as names, the others keep a line each.
void ClientGetGuildPage(ISocialMessageHost* Host, const std::string& Text) {
  const std::vector<std::string> lines = social_messages::TextLines(Text);
  // A page with fewer than three lines yields empty strings here instead of a read past the end.
  auto line = [&](std::size_t i) { return i < lines.size() ? lines[i] : std::string(); };
  GuildState.GuildName = line(0);
  GuildState.GuildSecondText = line(1);
  GuildState.GuildRank = line(2);
  // GuildLines is shared with the member list, so whichever reply came last decides what it holds.
  GuildState.GuildLines.clear();
  GuildState.GuildNoticeLines.clear();
  social_messages::TGuildLayout page("ClientGetGuildPage");
  int section = 0;
  for (std::size_t i = 3; i < lines.size(); ++i) {
    const std::string& s = lines[i];
    if (s == "<Notice>") {
      page.Add(social_messages::kHeading + "公告", kWhite);
      page.Add("");
      section = 1;
      continue;
    }
    if (s == "<KillGuilds>" || s == "<AllyGuilds>") {
      // Names still waiting from the section before must come out first, or they would stand under
      // the new heading.
      page.FlushRow();
      page.Heading(s == "<KillGuilds>" ? "敌对行会" : "联盟行会");
      section = s == "<KillGuilds>" ? 2 : 3;
      continue;
    }
    // Notice lines are kept twice, as plain text here and on the page below. This comes before the
    // heading test, so a notice line in angle brackets is stored in its raw form too.
    if (section == 1) page.AddTo(GuildState.GuildNoticeLines, s);
    if (!s.empty() && s[0] == '<') {
      std::string title;
      CaptureBetween(s, '<', '>', title);
      // With nothing between the brackets the line is no heading and falls through to be laid out
      // like its neighbours.
      if (!title.empty()) {
        page.Heading(title);
        continue;
      }
    }
    if (section == 2 || section == 3) {
      page.Name(s);
    } else {
      page.Add(s);
    }
  }
  page.FlushRow();
  // Called last, when all the lines are in place for the window.
  if (Host) Host->ShowGuildWindow();
}

void ClientGetGuildMembers(const std::string& Text) {
  GuildState.GuildLines.clear();
  GuildState.GuildRankLines.clear();
  social_messages::TGuildLayout page("ClientGetGuildMembers");
  int32_t rank = 0;
  std::string rest = Text;
  while (!rest.empty()) {
    std::string token;
    rest = SplitAtChar(rest, token, '/');
    // Empty tokens are passed over here, whereas in the group list one ends the reading.
    if (token.empty()) continue;
    if (token[0] == '#') {
      // The number holds for the titles that follow until the next "#" token; text that is no
      // number counts as 0.
      rank = ParseIntDef(token.substr(1), 0);
    } else if (token[0] == '*') {
      const std::string title = token.substr(1);
      page.FlushRow();
      page.Add("");
      // Only the page line depends on this: a leader sees "(1)<Chief>", others "<Chief>". The
      // plain copy carries the number for both.
      if (GuildLeader()) {
        std::string number;
        PadWithSpaces("(" + std::to_string(rank) + ")", 3, number);
        page.Add(number + "<" + title + ">", kWhite);
      } else {
        page.Add("<" + title + ">", kWhite);
      }
      page.AddTo(GuildState.GuildRankLines, "#" + std::to_string(rank) + " <" + title + ">");
    } else {
      page.Name(token);
      page.AddTo(GuildState.GuildRankLines, token);
    }
  }
  page.FlushRow();
}

void ClientGetRankingList(const TMessageHeader& Msg, std::string_view Body) {
  RankKind = Msg.Recog;
  RankSubKind = Msg.Tag;
  RankPageCount = Msg.Series;
  // 65535 in the header's unsigned field stands for page 0.
  RankPage = Msg.Param == 65535 ? 0 : Msg.Param;
  // Without a body the header values above are still taken over, but the lists keep their earlier
  // records.
  if (Body.empty()) return;
  // The sub-kind is used directly as an index, so these ranges guard the arrays; kind 2 has a
  // single list and ignores the sub-kind.
  if (RankKind == 0 && RankSubKind >= 1 && RankSubKind <= 5) {
    social_messages::FillRankList(IndividualRankLists[RankSubKind], Body);
  } else if (RankKind == 1 && RankSubKind >= 1 && RankSubKind <= 4) {
    social_messages::FillRankList(HeroRankLists[RankSubKind], Body);
  } else if (RankKind == 2) {
    social_messages::FillRankList(MasterRankList, Body);
  } else {
    DebugOut("ClientGetRankingList: no list " + std::to_string(RankKind) + "/" + std::to_string(RankSubKind));
  }
}

void ClientGetHeroChoices(ISocialMessageHost* Host, std::string_view Body) {
  // All slots are reset first, so candidates of an earlier reply don't survive a shorter or empty
  // one.
  for (THeroChoice& c : HeroChoices) c = THeroChoice{};
  std::string rest(Body);
  while (!rest.empty()) {
    for (THeroChoice& c : HeroChoices) {
      c = THeroChoice{};
      std::string piece;
      rest = SplitAtChar(rest, piece, '/');
      DecodeBuffer(piece, &c, static_cast<int32_t>(sizeof(THeroChoice)));
      // An empty piece just means no candidate for this slot and is not reported; a cut one is,
      // and its half-filled slot is blanked again.
      if (!piece.empty() && piece.size() < EncodedLength(sizeof(THeroChoice))) {
        ReportCutRecord("ClientGetHeroChoices");
        c = THeroChoice{};
      }
      c.Name.ClampLength();
    }
  }
  // The window is shown even when no candidate could be read.
  if (Host) Host->ShowHeroChoices();
}

namespace {
namespace social_messages {

constexpr TDispatchPhase G = TDispatchPhase::Game;

// A box with the text the code names; other codes show nothing.
void BoxByCode(ISocialMessageHost* Host, int32_t Code, std::initializer_list<std::pair<int32_t, const char*>> Texts) {
  if (!Host) return;
  for (const auto& [code, text] : Texts) {
    // The first match wins and ends the search, so a code should be listed once per table.
    if (code == Code) {
      Host->RunMessageBox(text, 4);
      return;
    }
  }
}

// Every group reply lifts the group requests' guard first.
template <typename F>
TServerHandler GroupReply(F) {
  // The lambda passed in serves only by its type: F{} makes a fresh one inside, which works for
  // lambdas without captures, so a handler that captures something will not compile here or in On.
  return [](IDispatchHost& host, const TServerMessage& m) {
    GroupCmdTick = plat::clock::GetTickCount();
    F{}(host.SocialHost(), m);
  };
}

template <typename F>
TServerHandler On(F) {
  return [](IDispatchHost& host, const TServerMessage& m) { F{}(host.SocialHost(), m); };
}

using H = ISocialMessageHost*;
using M = TServerMessage;

const THandlerBinding kBindings[] = {
    {SC_GROUP_PERMISSION, G, GroupReply([](H h, const M& m) {
       // Any nonzero Param means allowed. The flag, the button and the option are set together so
       // that they agree, and the host then saves the choice.
       AllowGroup = m.Header.Param != 0;
       GroupButtonLit = AllowGroup;
       AllowGroupOption = AllowGroup;
       if (h) h->SetAssistantAllowGroup(AllowGroup);
     })},
    {SC_GROUP_CREATED, G, GroupReply([](H, const M&) {
       // A created group sets these two flags alone; AllowGroupOption and the saved settings stay
       // as they were.
       AllowGroup = true;
       GroupButtonLit = true;
     })},
    {SC_GROUP_CREATE_REFUSED, G, GroupReply([](H h, const M& m) {
       BoxByCode(h, m.Header.Recog,
                 {{-4, "对方不允许编组."}, {-3, "您想邀请加入编组的人已经加入了其它组."}, {-2, "输入的人物名称不正确."},
                  {-1, "编组还未成立."}});
     })},
    {SC_GROUP_MEMBER_ADDED, G, GroupReply([](H, const M&) {})},
    {SC_GROUP_MEMBER_REMOVED, G, GroupReply([](H, const M&) {})},
    {SC_GROUP_ADD_REFUSED, G, GroupReply([](H h, const M& m) {
       // The codes are numbered differently from the create refusal: -3 there means a member of
       // another group, here one already in this group. The two tables can't be merged.
       BoxByCode(h, m.Header.Recog,
                 {{-5, "您想邀请加入编组的人已经加入了其它组！"}, {-4, "对方不允许编组."}, {-3, "已经加入编组."},
                  {-2, "输入的人物名称不正确."}, {-1, "编组还未成立."}});
     })},
    {SC_GROUP_REMOVE_REFUSED, G, GroupReply([](H h, const M& m) {
       BoxByCode(h, m.Header.Recog, {{-3, "此人不在本组中."}, {-2, "输入的人物名称不正确."}, {-1, "编组还未成立."}});
     })},
    {SC_GROUP_DISSOLVED, G, On([](H, const M&) {
       // Bound through On, not GroupReply, so GroupCmdTick is left alone. Both lists go together
       // because one parser fills them.
       GroupMembers.clear();
       GroupMemberLabels.clear();
     })},
    {SC_GROUP_MEMBER_LIST, G, On([](H, const M& m) { ClientGetGroupMembers(DecodeString(m.Body)); })},
    {SC_GUILD_PAGE, G, On([](H h, const M& m) {
       QueryCmdTick = plat::clock::GetTickCount();
       // The counts come from the header and are stored before the page is parsed, since that call
       // ends by showing the window.
       GuildState.GuildMembersNow = m.Header.Tag;
       GuildState.GuildMembersMax = m.Header.Param;
       ClientGetGuildPage(h, DecodeString(m.Body));
     })},
    {SC_NO_GUILD, G, On([](H h, const M&) {
       QueryCmdTick = plat::clock::GetTickCount();
       if (h) h->RunMessageBox("您还没有加入行会.", 4);
     })},
    {SC_GUILD_MEMBER_LIST, G, On([](H, const M& m) {
       QueryCmdTick = plat::clock::GetTickCount();
       ClientGetGuildMembers(DecodeString(m.Body));
     })},
    {SC_GUILD_MEMBER_ADDED, G, On([](H h, const M&) {
       // The member list is not patched here; a new one is requested, and the same is done after
       // an expulsion.
       if (h) h->SendQueryGuildMembers();
     })},
    {SC_GUILD_MEMBER_EXPELLED, G, On([](H h, const M&) {
       if (h) h->SendQueryGuildMembers();
     })},
    {SC_GUILD_ADD_REFUSED, G, On([](H h, const M& m) {
       BoxByCode(h, m.Header.Recog,
                 {{1, "你没有权利使用这个命令."}, {2, "想加入行会的应该来面对行会会长."}, {3, "对方已经加入行会."},
                  {4, "对方已经加入其他行会."}, {5, "对方不想加入行会."}});
     })},
    {SC_GUILD_EXPEL_REFUSED, G, On([](H h, const M& m) {
       BoxByCode(h, m.Header.Recog,
                 {{1, "不能使用命令！"}, {2, "此人非本行会成员！"}, {3, "行会会长不能开除自己！"}, {4, "不能是行会主会长！"}});
     })},
    {SC_GUILD_RANKS_REFUSED, G, On([](H h, const M& m) {
       // The texts start at -2; -1, like other unlisted codes, shows no box.
       BoxByCode(h, m.Header.Recog,
                 {{-2, "[提示信息] 主会长位置不能为空。"},
                  {-3, "[提示信息] 新的行会主会长已经被传位。"},
                  {-4, "[提示信息] 一个行会最多只能有一个主会长。"},
                  {-5, "[提示信息] 副会长不允许编辑主会长"},
                  {-6, "[提示信息] 不能添加成员/删除成员。"},
                  {-7, "[提示信息] 职位重复或者出错。"},
                  {-8, "[提示信息] 一个行会最多只能有二个副会长。"},
                  {-9, "[提示信息] 行会副会长位置未被编辑。"},
                  {-10, "[提示信息] 不允许使用特殊符号编辑。"}});
     })},
    {SC_GUILD_FOUNDED, G, On([](H h, const M&) {
       if (!h) return;
       // Unlocking comes before the modal box, so the NPC windows don't have to wait until the
       // player closes it.
       h->UnlockNpcRequests();
       h->RunMessageBox("行会建立成功.", 4);
     })},
    {SC_GUILD_FOUND_REFUSED, G, On([](H h, const M& m) {
       if (!h) return;
       h->UnlockNpcRequests();
       const int32_t code = m.Header.Recog;
       // Unlike BoxByCode this has a default text, so every code ends in a box.
       h->RunMessageBox(code == -3   ? "你没有准备好需要的全部物品。"
                        : code == -2 ? "缺少创建费用。"
                        : code == -1 ? "您已经加入其它行会。"
                                     : "创建行会失败！！！",
                        4);
     })},
    {SC_DONATION_ACCEPTED, G, On([](H h, const M&) {
       // Acceptance and refusal are handled alike: neither shows a text, both free the NPC
       // windows.
       if (h) h->UnlockNpcRequests();
     })},
    {SC_DONATION_REFUSED, G, On([](H h, const M&) {
       if (h) h->UnlockNpcRequests();
     })},
    {SC_ALLIANCE_RESULT, G, On([](H h, const M& m) {
       BoxByCode(h, m.Header.Recog,
                 {{-4, "对方行会主会长不允许结盟！"}, {-3, "行会结盟必须双方主会长面对面！"}, {-2, "结盟失败！"},
                  {-1, "您无此权限！"}});
     })},
    {SC_ALLIANCE_RESULT2, G, On([](H h, const M& m) {
       // Same codes and texts as for SC_ALLIANCE_RESULT above; a changed wording belongs in both
       // tables.
       BoxByCode(h, m.Header.Recog,
                 {{-4, "对方行会主会长不允许结盟！"}, {-3, "行会结盟必须双方主会长面对面！"}, {-2, "结盟失败！"},
                  {-1, "您无此权限！"}});
     })},
    {SC_ALLIANCE_END_RESULT, G, On([](H h, const M& m) {
       BoxByCode(h, m.Header.Recog, {{-3, "没有此行会！"}, {-2, "此行会不是您行会的结盟行会！"}, {-1, "解除结盟！"}});
     })},
    {SC_ALLIANCE_END_RESULT2, G, On([](H h, const M& m) {
       BoxByCode(h, m.Header.Recog, {{-3, "没有此行会！"}, {-2, "此行会不是您行会的结盟行会！"}, {-1, "解除结盟！"}});
     })},
    {SC_RANKING_LIST, G, [](IDispatchHost&, const M& m) { ClientGetRankingList(m.Header, m.Body); }},
    {SC_HERO_CHOICES, G, On([](H h, const M& m) { ClientGetHeroChoices(h, m.Body); })},
};

// The handlers' host over the main window and the dialog form.
class TMainSocialHost final : public ISocialMessageHost {
 public:
  // Keeps references only, so the main window and the dispatch host must outlive this object.
  TMainSocialHost(TfrmMain& Main, IDispatchHost& Dispatch) : main_(Main), dispatch_(Dispatch) {}
  int RunMessageBox(const std::string& Text, int Buttons) override { return dispatch_.RunMessageBox(Text, Buttons); }
  void ShowGuildWindow() override {
    if (SocialWindows.Guild) SocialWindows.Guild->ShowGuildWindow();
  }
  void ShowHeroChoices() override {
    if (SocialWindows.TakeBackHero) SocialWindows.TakeBackHero->DWiGetHero->SetVisible(true);
  }
  void SendQueryGuildMembers() override { main_.SendQueryGuildMembers(); }
  void SetAssistantAllowGroup(bool Allow) override {
    // Without the dialog form or its bar windows neither the check box nor the saved settings
    // change; the flags set by the handler still do.
    if (!FrmDlg || !FrmDlg->BarWindows) return;
    FrmDlg->BarWindows->SetGroupCheckBox(Allow);
    FrmDlg->BarWindows->SaveAssistantSettings();
  }
  void UnlockNpcRequests() override {
    if (main_.Services.Dialogs) main_.Services.Dialogs->UnlockNpcRequests();
  }

 private:
  TfrmMain& main_;
  IDispatchHost& dispatch_;
};

}  // namespace social_messages
}  // namespace

// The span points at a constant table of static storage, so it stays valid while the program runs.
std::span<const THandlerBinding> SocialMessageBindings() { return social_messages::kBindings; }

// The caller owns the host and must let go of it before Main or Dispatch is destroyed.
std::unique_ptr<ISocialMessageHost> MakeMainSocialHost(TfrmMain& Main, IDispatchHost& Dispatch) {
  return std::make_unique<social_messages::TMainSocialHost>(Main, Dispatch);
}
