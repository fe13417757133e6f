#pragma once

// The guild window DGuildDlg (home page, member list, guild chat and the
// leaders' requests) and its modal editor DGuildEditNotice for the notice
// and the ranks, with the memo placed over it.

#include <memory>
#include <string>
#include <vector>

#include "client/widgets/d_button.h"
#include "client/widgets/d_memo.h"
#include "client/widgets/d_window.h"
#include "client/windows/npc_social/social_widgets.h"
#include "client/windows/window_family.h"

class TFrmDlg;
class ISocialRequests;

// The texts the editors send, built from the memo's lines; over-long texts
// are cut on a character boundary (Cut tells whether they were).
std::string GuildNoticeText(const std::vector<std::string>& Lines, bool& Cut);
std::string GuildRanksText(const std::vector<std::string>& Lines, bool& Cut);

class TGuildWindow final : public TWindowFamily {
 public:
  TGuildWindow(TFrmDlg& Form, ISocialRequests& Requests);
  ~TGuildWindow() override;

  // Shown at (0, -3) with the leader buttons of the player's rank, from the top line.
  void ShowGuildWindow();
  bool Visible() const { return DGuildDlg->Visible; }
  void Hide() { DGuildDlg->SetVisible(false); }

  void DGDCloseClick();
  void DGDHomeClick();
  void DGDListClick();
  void DGDChatClick();
  void DGDUpClick();
  void DGDDownClick();
  void DGDAddMemClick();
  void DGDDelMemClick();
  void DGDAllyClick();
  void DGDBreakAllyClick();
  void DGDEditNoticeClick();
  void DGDEditGradeClick();
  void DGEOkClick();
  void DGECloseClick();
  void RunGuildNoticeEditor();
  void RunGuildGradeEditor();
  void DGuildDlgDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void DGuildEditNoticeDirectPaint(TDControl* Sender, TDXTexture* Surface);
  // The header and the lines as the paint draws them, for the window at (Left, Top).
  std::vector<TSocialText> PageTexts(int32_t Left, int32_t Top);

  std::unique_ptr<TDWindow> DGuildDlg;
  std::unique_ptr<TDWindow> DGuildEditNotice;
  // The editor's text, placed over DGuildEditNotice while it runs.
  TDMemo HostMemo;
  TDButton* DGDClose = nullptr;
  TDButton* DGDHome = nullptr;
  TDButton* DGDList = nullptr;
  TDButton* DGDChat = nullptr;
  TDButton* DGDUp = nullptr;
  TDButton* DGDDown = nullptr;
  TDButton* DGEOk = nullptr;
  TDButton* DGEClose = nullptr;
  std::vector<TDButton*> LeaderButtons;  // add, expel, notice, ranks, ally, break ally, war, cancel war

 private:
  // Runs the editor over Source; the memo's lines on OK, nothing otherwise.
  bool RunEditor(const std::vector<std::string>& Source, std::vector<std::string>& Result);
  // The prompt's typed text (untrimmed); empty when nothing was typed.
  std::string Ask(const std::string& Prompt);

  TFrmDlg& form_;
  ISocialRequests& requests_;
  std::vector<std::unique_ptr<TDButton>> buttons_;
};
