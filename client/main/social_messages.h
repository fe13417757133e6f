#pragma once

// The server's group, guild, ranking and hero-choice messages: the group
// member list and the group replies, the guild's home page, member list and
// replies, the ranking pages and the heroes offered for taking back.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "client/main/server_dispatch.h"

// What these handlers need of the main window and the dialog form.
class ISocialMessageHost {
 public:
  virtual ~ISocialMessageHost() = default;
  // The modal box (button bits 4 OK).
  virtual int RunMessageBox(const std::string& Text, int Buttons) = 0;
  virtual void ShowGuildWindow() = 0;
  virtual void ShowHeroChoices() = 0;  // DWiGetHero shown
  virtual void SendQueryGuildMembers() = 0;
  // The assistant's allow-group option and check box set, its settings saved.
  virtual void SetAssistantAllowGroup(bool Allow) = 0;
  // The NPC windows may send again at once.
  virtual void UnlockNpcRequests() = 0;
};

// Members most a group list keeps; the server's longer lists are cut.
inline constexpr std::size_t kMaxGroupListMembers = 100;

// SC_GROUP_MEMBER_LIST: "/"-separated "name" or "name|job".
void ClientGetGroupMembers(const std::string& Text);
// The label of a job number in the screen's member list.
std::string GroupJobLabel(int32_t Job);
// SC_GUILD_PAGE: CR-separated lines; the window is shown.
void ClientGetGuildPage(ISocialMessageHost* Host, const std::string& Text);
// SC_GUILD_MEMBER_LIST: "/"-separated tokens ("#rank", "*title", names).
void ClientGetGuildMembers(const std::string& Text);
// SC_RANKING_LIST: the page's header values, then (with a body) its records.
void ClientGetRankingList(const TMessageHeader& Msg, std::string_view Body);
// SC_HERO_CHOICES: the two candidates, then the window shown.
void ClientGetHeroChoices(ISocialMessageHost* Host, std::string_view Body);

std::span<const THandlerBinding> SocialMessageBindings();

class TfrmMain;
class IDispatchHost;
// The handlers' host over the main window; Dispatch answers the boxes.
std::unique_ptr<ISocialMessageHost> MakeMainSocialHost(TfrmMain& Main, IDispatchHost& Dispatch);
