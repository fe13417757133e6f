#pragma once

// The state of the ranking, hero-choice and guild windows that the server's
// messages fill and the windows draw. Touched on the window thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client/state/short_string.h"

// S cut to at most MaxBytes bytes without splitting a two-byte GBK character.
std::string CutGbk(const std::string& S, std::size_t MaxBytes);

// Ranking records as the server sends them (little-endian, packed).
#pragma pack(push, 1)
struct TRankEntry {  // kind 0: player lists
  int32_t Rank;
  uint16_t Level;
  TShortString<21> Name;
};
struct THeroRankEntry {  // kind 1: hero lists
  int32_t Rank;
  uint16_t Level;
  TShortString<20> Name;      // the owning character
  TShortString<20> HeroName;  // the hero
};
struct TMasterRankEntry {  // kind 2: the master list
  int32_t Rank;
  int32_t Value;
  TShortString<23> Name;
};
// One hero the server offers to hand back; an empty Name means none.
struct THeroChoice {
  TShortString<20> Name;
  int32_t Level;
  uint8_t Sex;
  uint8_t Job;
  uint8_t ChoiceId;
};
#pragma pack(pop)
static_assert(sizeof(TRankEntry) == 28);
static_assert(sizeof(THeroRankEntry) == 48);
static_assert(offsetof(THeroRankEntry, HeroName) == 27);
static_assert(sizeof(TMasterRankEntry) == 32);
static_assert(sizeof(THeroChoice) == 28);
static_assert(offsetof(THeroChoice, Level) == 21);
static_assert(offsetof(THeroChoice, ChoiceId) == 27);

// Rows one ranking page may hold; the rest of a longer page is dropped.
inline constexpr std::size_t kMaxRankEntries = 100;

// Index 1..5 (all classes, warrior, wizard, Taoist, assassin); 0 unused.
extern std::vector<TRankEntry> IndividualRankLists[6];
// Index 1..4 (all heroes, warrior, wizard, Taoist); 0 unused.
extern std::vector<THeroRankEntry> HeroRankLists[5];
extern std::vector<TMasterRankEntry> MasterRankList;

// What the page requests ask for, and the page held (from SC_RANKING_LIST).
extern int32_t RankGroup;
extern int32_t RankSub;
extern int32_t RankSelected;
extern int32_t RankKind;
extern int32_t RankSubKind;
extern int32_t RankPageCount;
extern int32_t RankPage;

// Empties the ten ranking lists.
void ClearRankLists();
// Rows of the list that Kind and SubKind name; 0 when they name none.
std::size_t RankListCount(int32_t Kind, int32_t SubKind);
// The owner's name of row Row of the shown list (kind 0 and 2 Name, kind 1
// the owning character); empty when there is no such row.
std::string RankRowName(std::size_t Row);
// The name a view request carries: Name for kind 0, HeroName for kind 1.
std::string RankRowViewName(std::size_t Row);

extern THeroChoice HeroChoices[2];

// One line of the guild window; Color 0 means none.
struct TGuildLine {
  std::string Text;
  uint32_t Color = 0;
};

// The guild window's state (the server's pages, the chat history, the view).
struct TGuildWindowState {
  std::string GuildName;
  std::string GuildSecondText;
  std::string GuildRank;  // "1" or "2": a leader
  uint16_t GuildMembersNow = 0;
  uint16_t GuildMembersMax = 0;
  std::vector<TGuildLine> GuildLines;
  std::vector<TGuildLine> GuildSavedLines;
  std::vector<std::string> GuildNoticeLines;
  std::vector<std::string> GuildRankLines;
  std::vector<std::string> GuildChatLines;
  int32_t GuildTopLine = 0;
  std::string GuildEditTitle;
  bool GuildChatMode = false;
};
extern TGuildWindowState GuildState;

// Lines one guild page or member list may fill; the rest is dropped.
inline constexpr std::size_t kMaxGuildLines = 2000;
// Chat history: past 500 lines the first 101 go.
inline constexpr std::size_t kMaxGuildChatLines = 500;

// True for the two leading ranks.
bool GuildLeader();
// Appends a guild chat line (the history keeps at most 500) and shows the
// history when the chat mode is on.
void AppendGuildChat(const std::string& Text);

// Everything above back to its start value.
void ResetSocialState();
