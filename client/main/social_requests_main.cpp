// The group, guild, friend, ranking and hero-choice windows' requests over
// the main window's senders.

#include "client/main/main_services_dialogs.h"
#include "client/main/main_window.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/npc_social/social_requests.h"
#include "client/windows/npc_social/social_windows.h"

namespace {

// Relays to frmMain at each call; nothing is sent without it.
class TMainSocialRequests final : public ISocialRequests {
 public:
  // With frmMain null the request is dropped silently; as these methods return nothing, a window
  // can't learn from the call whether it was sent.
  void SendAllowGroup(bool Allow) override {
    if (frmMain) frmMain->SendAllowGroup(Allow);
  }
  void SendCreateGroup(const std::string& Name) override {
    if (frmMain) frmMain->SendCreateGroup(Name);
  }
  void SendAddGroupMember(const std::string& Name) override {
    if (frmMain) frmMain->SendAddGroupMember(Name);
  }
  void SendDelGroupMember(const std::string& Name) override {
    if (frmMain) frmMain->SendDelGroupMember(Name);
  }
  void SendOpenGuildHome() override {
    if (frmMain) frmMain->SendOpenGuildHome();
  }
  void SendQueryGuildMembers() override {
    if (frmMain) frmMain->SendQueryGuildMembers();
  }
  void SendAddGuildMember(const std::string& Name) override {
    if (frmMain) frmMain->SendAddGuildMember(Name);
  }
  void SendDelGuildMember(const std::string& Name) override {
    if (frmMain) frmMain->SendDelGuildMember(Name);
  }
  void SendGuildNotice(const std::string& Text) override {
    if (frmMain) frmMain->SendGuildNotice(Text);
  }
  void SendGuildRanks(const std::string& Text) override {
    if (frmMain) frmMain->SendGuildRanks(Text);
  }
  void SendSay(const std::string& Text) override {
    if (frmMain) frmMain->SendSay(Text);
  }
  // The three numbers are passed on as they are, without a range check, so the window has to
  // choose valid ones.
  void SendQueryRanking(int32_t Page, uint16_t Group, uint16_t Sub) override {
    if (frmMain) frmMain->SendQueryRanking(Page, Group, Sub);
  }
  void SendViewRankedPlayer(int32_t Kind, const std::string& Name) override {
    if (frmMain) frmMain->SendViewRankedPlayer(Kind, Name);
  }
  void SendSelHero(int32_t ChoiceId, const std::string& Name) override {
    if (frmMain) frmMain->SendSelHero(ChoiceId, Name);
  }
};

// Handed out by reference, so it needs static lifetime. It holds no data of its own, which lets
// all the social windows share one object.
TMainSocialRequests g_requests;

}  // namespace

// FrmDlg has to exist before this is called: without it no social window is added, and nothing
// here tries again later.
void AddMainSocialWindows() {
  if (FrmDlg) AddSocialWindows(*FrmDlg, g_requests);
}
