#pragma once

// The group window DGroupDlg: the members of the player's group, whether
// others may invite him, and the create, add and remove requests.

#include <memory>
#include <string>
#include <vector>

#include "client/widgets/d_button.h"
#include "client/widgets/d_window.h"
#include "client/windows/npc_social/social_widgets.h"
#include "client/windows/window_family.h"

class TFrmDlg;
class ISocialRequests;

// Names one group window may draw; the server's longer lists are cut.
inline constexpr std::size_t kMaxGroupMembers = 100;

class TGroupWindow final : public TWindowFamily {
 public:
  TGroupWindow(TFrmDlg& Form, ISocialRequests& Requests);
  ~TGroupWindow() override;

  void ToggleGroupWindow();
  void DGrpDlgCloseClick();
  void DGrpAllowGroupClick();
  void DGrpCreateClick();
  void DGrpAddMemClick();
  void DGrpDelMemClick();
  void DGroupDlgDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void DGrpAllowGroupDirectPaint(TDControl* Sender, TDXTexture* Surface);
  // The member names as the paint draws them, for the window at (Left, Top).
  static std::vector<TSocialText> MemberTexts(int32_t Left, int32_t Top);

  std::unique_ptr<TDWindow> DGroupDlg;
  TDButton* DGrpDlgClose = nullptr;
  TDButton* DGrpAllowGroup = nullptr;
  TDButton* DGrpCreate = nullptr;
  TDButton* DGrpAddMem = nullptr;
  TDButton* DGrpDelMem = nullptr;

 private:
  // The prompt's trimmed name; empty when nothing was typed.
  std::string AskName(const std::string& Prompt);

  TFrmDlg& form_;
  ISocialRequests& requests_;
  std::vector<std::unique_ptr<TDButton>> buttons_;
};
