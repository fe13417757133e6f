#pragma once

// The friend window DFriendDlg: the friend and black lists kept on the
// player's machine, ten names a page, and a whisper to a friend.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/widgets/d_button.h"
#include "client/widgets/d_window.h"
#include "client/windows/npc_social/social_widgets.h"
#include "client/windows/window_family.h"

class TFrmDlg;

// Pages of ten names a list fills.
int32_t PageCountOf(const std::vector<std::string>& List);

class TFriendWindow final : public TWindowFamily {
 public:
  explicit TFriendWindow(TFrmDlg& Form);
  ~TFriendWindow() override;

  void ToggleFriendWindow();
  void DFriendDlgFrdClick(TDControl* Sender);  // the three tabs
  void DPrevFriendDlgClick(TDControl* Sender);  // both arrows
  void DFriendListMouseUp(int X, int Y);        // X, Y in the window's space
  void DFriendListDblClick();
  void DAddFriendClick();
  void DDelFriendClick();
  void DFriendDlgDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void DFriendListDirectPaint(TDControl* Sender, TDXTexture* Surface);
  // The names of the page as the paint draws them, for the list at (Left, Top).
  std::vector<TSocialText> PageTexts(int32_t Left, int32_t Top) const;

  uint8_t FriendTab = 1;  // 1 friends, 2 master and apprentice, 3 black list
  uint8_t FriendPage = 0;
  uint8_t FriendSel = 0;
  static constexpr uint8_t kNoFriendSel = 255;  // after a deletion, until a name is picked
  int32_t FriendMouseX = 0;
  int32_t FriendMouseY = 0;

  std::unique_ptr<TDWindow> DFriendDlg;
  TDButton* DFrdClose = nullptr;
  TDButton* DFriendDlgFrd = nullptr;
  TDButton* DFriendDlgMasterOrder = nullptr;
  TDButton* DHeiMingDan = nullptr;
  TDButton* DFriendList = nullptr;
  TDButton* DAddFriend = nullptr;
  TDButton* DDelFriend = nullptr;
  TDButton* DPrevFriendDlg = nullptr;
  TDButton* DNextFriendDlg = nullptr;

 private:
  std::vector<std::string>& TabList() const;
  // Selects the row under the last mouse-up; false when it names no entry.
  bool SelectAtMouse();

  TFrmDlg& form_;
  std::vector<std::unique_ptr<TDButton>> buttons_;
};
