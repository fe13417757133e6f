#pragma once

// What the group, guild, friend, ranking and hero-choice windows need of the
// main window: its request senders (the windows never build wire text). The
// main window implements it over its senders; tests with a recording double.

#include <cstdint>
#include <string>

class ISocialRequests {
 public:
  virtual ~ISocialRequests() = default;
  virtual void SendAllowGroup(bool Allow) = 0;                      // CS_GROUP_PERMISSION 1019
  virtual void SendCreateGroup(const std::string& Name) = 0;        // CS_GROUP_CREATE 1020
  virtual void SendAddGroupMember(const std::string& Name) = 0;     // CS_GROUP_ADD 1021
  virtual void SendDelGroupMember(const std::string& Name) = 0;     // CS_GROUP_REMOVE 1022
  virtual void SendOpenGuildHome() = 0;                             // CS_GUILD_PAGE 1036
  virtual void SendQueryGuildMembers() = 0;                         // CS_GUILD_MEMBER_LIST 1037
  virtual void SendAddGuildMember(const std::string& Name) = 0;     // CS_GUILD_ADD 1038
  virtual void SendDelGuildMember(const std::string& Name) = 0;     // CS_GUILD_EXPEL 1039
  virtual void SendGuildNotice(const std::string& Text) = 0;        // CS_GUILD_NOTICE 1040
  virtual void SendGuildRanks(const std::string& Text) = 0;         // CS_GUILD_RANKS 1041
  virtual void SendSay(const std::string& Text) = 0;                // a chat line
  // CS_QUERY_RANKING 3500: Recog the page, Param the group, Tag the sub-list.
  virtual void SendQueryRanking(int32_t Page, uint16_t Group, uint16_t Sub) = 0;
  // CS_VIEW_RANKED_PLAYER 83: Recog the record kind, the name as body.
  virtual void SendViewRankedPlayer(int32_t Kind, const std::string& Name) = 0;
  // CS_SELECT_HERO 20069: Recog the candidate's id, its name as body.
  virtual void SendSelHero(int32_t ChoiceId, const std::string& Name) = 0;
};
