#pragma once

// The quest log DBrwuwj (tabs, a quest list and a quest detail pane) and the
// guide DTaskWJ (guide entries, three class buttons and a right pane with the
// detail of the entry asked for). The server writes their texts in a small
// markup of lines and "<display/command>" tags; the link areas are collected
// while the panes are painted.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/state/merchant_dialog_layout.h"
#include "client/widgets/d_button.h"
#include "client/widgets/d_window.h"
#include "client/windows/window_family.h"

class TFrmDlg;
class INpcGameServices;

// The non-empty lines of a text split at "\".
std::vector<std::string> QuestMarkupLines(const std::string& Text);

// One pane of marked-up text: its lines, scroll, links and mouse state.
struct TQuestPane {
  std::string Text;
  int32_t Top = 0;    // first line shown
  int32_t Lines = 0;  // non-empty lines
  std::vector<TClickPoint> Links;
  bool LinksDirty = true;
  std::string Down;   // pressed command
  std::string Hover;  // command under the mouse
  void ClearLinks() {
    Links.clear();
    LinksDirty = true;
  }
};

class TQuestWindow final : public TWindowFamily {
 public:
  TQuestWindow(TFrmDlg& Form, INpcGameServices& Services);
  ~TQuestWindow() override;

  // Called after the dispatcher stored a new text.
  void LoadQuestList();
  void LoadQuestDetail();
  void LoadGuideText();

  // The server's messages.
  void QuestFlagOff();
  void QuestOpen(int32_t Recog, const std::string& Name);
  void QuestTabSet(int32_t Recog);
  void QuestRequest(int32_t Recog, const std::string& Name);
  // Leaving the game: the detail text and its copy in the guide are gone.
  void ClearQuestLog() {
    List[1].Text.clear();
    List[3].Text.clear();
    List[3].ClearLinks();
  }

  // Bottom bar: the quest button (FromBar) and the close buttons; the guide
  // button (FromBar) and its close buttons.
  void DBrwsjianClick(bool FromBar);
  void DTaskClick(bool FromBar);
  void DBrwuDlgFrdClick(TDControl* Sender);
  void DTaskframe1Click(TDControl* Sender);
  // Arrow clicks of the panes (List); Step -1 or +1.
  void ArrowClick(int32_t Pane, int32_t Step);

  // Window events; X, Y in the parent's space.
  void DBrwuwjMouseMove(int X, int Y);
  void DBrwuwjMouseDown(int X, int Y);
  void DBrwuwjMouseUp();
  void DBrwuwjClick(int X, int Y);
  void DTaskWJMouseMove(int X, int Y);
  void DTaskWJMouseDown(int X, int Y);
  void DTaskWJMouseUp();
  void DTaskWJClick(int X, int Y);
  // Thumb events of a pane (Y in the parent's space).
  void ThumbMouseDown(int32_t Pane, TMouseButton Button, int Y);
  void ThumbMouseMove(int32_t Pane, int Y);
  void ThumbMouseUp();

  void DBrwuwjDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void DTaskWJDirectPaint(TDControl* Sender, TDXTexture* Surface);

  // Pane 0 the quest list, 1 the quest detail, 2 the guide list, 3 the guide's
  // right pane. The tab is the bar's QuestTab (its button blinks while it is 0).
  // The detail text answers both windows' requests; it fills the right pane
  // too when the guide asked last.
  TQuestPane List[4];
  int32_t QuestTabMode = 0;
  std::string GuideSelected;
  uint8_t GuideClass = 0;

  std::unique_ptr<TDWindow> DBrwuwj;
  std::unique_ptr<TDWindow> DTaskWJ;
  TDButton* DBrwu[4] = {};
  TDButton* DBrwugb = nullptr;
  TDButton* DBrwugb1 = nullptr;
  TDButton* DBrwuajT1 = nullptr;
  TDButton* DBrwuajT2 = nullptr;
  TDButton* DTaskframePull = nullptr;
  TDButton* DTaskshowPull = nullptr;
  TDButton* DTaskframe[3] = {};
  TDButton* DTaskshowgb = nullptr;
  TDButton* DTaskgb = nullptr;
  // Arrows: list up/down, detail up/down, guide up/down, right pane up/down.
  TDButton* Arrows[8] = {};

 private:
  // Lines start X px right of the window's left edge.
  void DrawQuestPane(TDXTexture* Surface, int32_t Pane, int32_t Left, int32_t Top, int32_t X, int32_t FirstY,
                     int32_t Rows);
  void DrawQuestLine(TDXTexture* Surface, int32_t Pane, const std::string& Line, int32_t Left, int32_t Top, int32_t X,
                     int32_t Y);
  void DrawGuideEntry(TDXTexture* Surface, const std::string& Line, int32_t Left, int32_t Top, int32_t Y,
                      int32_t& Separators);
  void SendGuideDetail(const std::string& Command);
  // A detail request of the quest log (Guide false) or of the guide.
  void AskDetail(const std::string& Command, int32_t Flag, bool Guide);
  TDButton* PaneThumb(int32_t Pane) const;
  void LayOutTabs();

  TFrmDlg& form_;
  INpcGameServices& services_;
  std::vector<std::unique_ptr<TDButton>> buttons_;
  bool guideAsked_ = false;
};
