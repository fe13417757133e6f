#pragma once

// The ranking window DLevelOrder: server-kept ranking lists a page at a
// time (player lists, hero lists and the master list).

#include <memory>
#include <vector>

#include "client/widgets/d_button.h"
#include "client/widgets/d_window.h"
#include "client/windows/npc_social/social_widgets.h"
#include "client/windows/window_family.h"

class TFrmDlg;
class ISocialRequests;

class TRankingWindow final : public TWindowFamily {
 public:
  TRankingWindow(TFrmDlg& Form, ISocialRequests& Requests);
  ~TRankingWindow() override;

  // The bottom bar's button: the window toggled, mode 0 and its buttons (the
  // lists emptied); nothing is asked for until a list is chosen.
  void ToggleRankingWindow();
  // Shows the buttons of RankMode and empties the ten lists; sends nothing.
  void ShowRankingMode();

  void DLevelOrderCloseClick();
  void DIndividualOrderClick(TDControl* Sender);  // also DHeroOrder
  void DMasterOrderClick();
  void DColonyHeroOrderClick(TDControl* Sender);  // the five player lists
  void DHeroAllOrderClick(TDControl* Sender);     // the four hero lists
  void DLevelOrderIndexClick();
  void DLevelOrderNextClick(TDControl* Sender);  // also DLevelOrderPrev
  void DLevelOrderLastPageClick();
  void DMyLevelOrderClick();
  void DLevelOrderDirectPaint(TDControl* Sender, TDXTexture* Surface);
  // X, Y in the parent's space.
  void DLevelOrderMouseDown(TMouseButton Button, int X, int Y);
  // The rows as the paint draws them, for the window at (Left, Top).
  static std::vector<TSocialText> RowTexts(int32_t Left, int32_t Top);

  // 0 player lists offered, 1 hero lists offered, 2 a player list, 3 a hero
  // list, 4 the master list shown.
  int32_t RankMode = 0;

  std::unique_ptr<TDWindow> DLevelOrder;
  TDButton* DLevelOrderClose = nullptr;
  TDButton* DIndividualOrder = nullptr;
  TDButton* DHeroOrder = nullptr;
  TDButton* DMasterOrder = nullptr;
  std::vector<TDButton*> PlayerListButtons;  // DColonyHeroOrder .. DAssaOrder
  std::vector<TDButton*> HeroListButtons;    // DHeroAllOrder .. DTaoistHeroOrder
  std::vector<TDButton*> PageButtons;        // DLevelOrderIndex .. DMyLevelOrder
  TDButton* DLevelOrderPrev = nullptr;
  TDButton* DLevelOrderNext = nullptr;

 private:
  void Request(int32_t Page);
  // Modes 2 to 4 show a list's rows; the choice modes 0 and 1 show none, even
  // when a page asked for earlier arrives while they are shown.
  bool ListShown() const;

  TFrmDlg& form_;
  ISocialRequests& requests_;
  std::vector<std::unique_ptr<TDButton>> buttons_;
};
