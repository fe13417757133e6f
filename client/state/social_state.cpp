/*
 * Holds the shared ranking, hero-choice and guild state with the small operations on it. The row
 * look-ups read whichever list RankKind and RankSubKind select at that moment, so a row number
 * means something only together with those two. Guild chat gathers in a history of its own, which
 * is copied to the visible lines while chat mode is on.
 */
#include "client/state/social_state.h"

std::vector<TRankEntry> IndividualRankLists[6];
std::vector<THeroRankEntry> HeroRankLists[5];
std::vector<TMasterRankEntry> MasterRankList;
int32_t RankGroup = 0;
int32_t RankSub = 0;
int32_t RankSelected = 0;
int32_t RankKind = 0;
int32_t RankSubKind = 0;
int32_t RankPageCount = 0;
int32_t RankPage = 0;
THeroChoice HeroChoices[2]{};
TGuildWindowState GuildState;

std::string CutGbk(const std::string& S, std::size_t MaxBytes) {
  std::size_t i = 0;
  while (i < S.size()) {
    const std::size_t step = static_cast<uint8_t>(S[i]) >= 0x81 && i + 1 < S.size() ? 2 : 1;
    // Stops before a character that would cross the limit: two two-byte characters with MaxBytes 3
    // give the first one, 2 bytes.
    if (i + step > MaxBytes) break;
    i += step;
  }
  return S.substr(0, i);
}

void ClearRankLists() {
  for (auto& l : IndividualRankLists) l.clear();
  for (auto& l : HeroRankLists) l.clear();
  MasterRankList.clear();
}

std::size_t RankListCount(int32_t Kind, int32_t SubKind) {
  if (Kind == 0 && SubKind >= 1 && SubKind <= 5) return IndividualRankLists[SubKind].size();
  if (Kind == 1 && SubKind >= 1 && SubKind <= 4) return HeroRankLists[SubKind].size();
  if (Kind == 2) return MasterRankList.size();
  return 0;
}

std::string RankRowName(std::size_t Row) {
  // The count is 0 for an unknown kind or sub-kind, so this test also guards the array indexes
  // below and leaves only kind 2 for the last return.
  if (Row >= RankListCount(RankKind, RankSubKind)) return {};
  if (RankKind == 0) return IndividualRankLists[RankSubKind][Row].Name.Str();
  if (RankKind == 1) return HeroRankLists[RankSubKind][Row].Name.Str();
  return MasterRankList[Row].Name.Str();
}

std::string RankRowViewName(std::size_t Row) {
  if (Row >= RankListCount(RankKind, RankSubKind)) return {};
  if (RankKind == 0) return IndividualRankLists[RankSubKind][Row].Name.Str();
  if (RankKind == 1) return HeroRankLists[RankSubKind][Row].HeroName.Str();
  return {};
}

bool GuildLeader() { return GuildState.GuildRank == "1" || GuildState.GuildRank == "2"; }

void AppendGuildChat(const std::string& Text) {
  auto& chat = GuildState.GuildChatLines;
  chat.push_back(Text);
  if (chat.size() > kMaxGuildChatLines) chat.erase(chat.begin(), chat.begin() + 101);
  if (GuildState.GuildChatMode) {
    GuildState.GuildLines.clear();
    for (const std::string& line : chat) GuildState.GuildLines.push_back({line, 0});
  }
}

void ResetSocialState() {
  ClearRankLists();
  RankGroup = RankSub = RankSelected = RankKind = RankSubKind = RankPageCount = RankPage = 0;
  for (THeroChoice& c : HeroChoices) c = THeroChoice{};
  GuildState = TGuildWindowState{};
}
