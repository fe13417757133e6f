/*
 * Shows pages of guild text, swaps them with the guild chat, and sends the guild's management
 * requests. GuildState holds the lines, the scroll position and the chat mode, and both the
 * handlers and the painting work on it. The notice and the ranks are edited in a second window,
 * which runs its own message loop until it is hidden. The edited lines are then joined into one
 * text, cut to a limit and sent.
 */
#include "client/windows/npc_social/guild_window.h"

#include <algorithm>

#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/palette.h"
#include "client/state/screen_globals.h"
#include "client/state/social_state.h"
#include "client/widgets/colors.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/frm_dlg_host.h"
#include "client/windows/msg_dlg_buttons.h"
#include "client/windows/npc_social/social_requests.h"
#include "client/windows/npc_social/social_windows.h"
#include "platform/app/application.h"
#include "platform/clock/clock.h"
#include "shared/delphi/ticks.h"

namespace {

// Milliseconds between queries. The home and list buttons share QueryCmdTick, so a press of one
// also holds back the other.
constexpr uint32_t kQueryGuard = 3000;
// Counted in bytes of the joined text, line ends included; a text of exactly this size is not cut.
constexpr std::size_t kMaxNoticeText = 4000;
constexpr std::size_t kMaxRanksText = 5000;

}  // namespace

// Ends each line with "\r" and turns an empty line into one space: "A", "", "B" becomes "A\r
// \rB\r". Cut tells the caller to warn the player.
std::string GuildNoticeText(const std::vector<std::string>& Lines, bool& Cut) {
  std::string text;
  for (const std::string& line : Lines) text += (line.empty() ? std::string(" ") : line) + "\r";
  Cut = text.size() > kMaxNoticeText;
  return Cut ? CutGbk(text, kMaxNoticeText) : text;
}

// Unlike the notice, empty lines stay empty here: "A", "", "B" becomes "A\r\rB\r".
std::string GuildRanksText(const std::vector<std::string>& Lines, bool& Cut) {
  std::string text;
  for (const std::string& line : Lines) text += line + "\r";
  Cut = text.size() > kMaxRanksText;
  return Cut ? CutGbk(text, kMaxRanksText) : text;
}

TGuildWindow::TGuildWindow(TFrmDlg& Form, ISocialRequests& Requests) : form_(Form), requests_(Requests) {
  DGuildDlg = std::make_unique<TDWindow>();
  TDWindow& w = *DGuildDlg;
  w.Name = "DGuildDlg";
  w.SetCaption("行会窗口");
  w.Visible = false;
  w.Floating = true;
  w.GWidth = 628;
  w.GHeight = 453;
  w.Font.Color = static_cast<int32_t>(kSilver);
  w.SetDParent(&Form.DBackground);
  w.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DGuildDlgDirectPaint(s, d); };

  using P = TFrmDlg::TButtonPainter;
  struct Row {
    const char* Name;
    int32_t Index, X, Y;
    void (TGuildWindow::*Click)();
  };
  const Row rows[] = {
      {"DGDHome", 198, 13, 411, &TGuildWindow::DGDHomeClick},
      {"DGDList", 200, 13, 429, &TGuildWindow::DGDListClick},
      {"DGDChat", 190, 94, 429, &TGuildWindow::DGDChatClick},
      {"DGDAddMem", 182, 243, 411, &TGuildWindow::DGDAddMemClick},
      {"DGDDelMem", 192, 243, 429, &TGuildWindow::DGDDelMemClick},
      {"DGDEditNotice", 196, 325, 411, &TGuildWindow::DGDEditNoticeClick},
      {"DGDEditGrade", 194, 325, 429, &TGuildWindow::DGDEditGradeClick},
      {"DGDAlly", 184, 407, 411, &TGuildWindow::DGDAllyClick},
      {"DGDBreakAlly", 186, 407, 429, &TGuildWindow::DGDBreakAllyClick},
      {"DGDWar", 202, 529, 411, nullptr},
      {"DGDCancelWar", 188, 529, 429, nullptr},
  };
  for (const Row& r : rows) {
    TDButton& b = AddSocialButton(buttons_, w, r.Name, "", LibraryId::Prguse_16, r.Index, r.X, r.Y, 64, 16);
    Form.BindButton(b, P::Select1);
    // The picture index also serves as the button's identity here and in the tests below, so
    // changing one in the table means changing it here too.
    b.ClickCount = r.Index == 198 ? csNone : csNorm;
    if (r.Click) b.OnClick = [this, click = r.Click](TDControl*, int, int) { (this->*click)(); };
    // Three buttons get a member of their own. The rest land in LeaderButtons, which
    // ShowGuildWindow shows or hides as a group.
    if (r.Index == 198) DGDHome = &b;
    else if (r.Index == 200) DGDList = &b;
    else if (r.Index == 190) DGDChat = &b;
    else LeaderButtons.push_back(&b);
  }
  DGDClose = &AddSocialButton(buttons_, w, "DGDClose", "x", LibraryId::Prguse2_16, 279, 584, 6);
  Form.BindButton(*DGDClose, P::Select1);
  DGDClose->ClickCount = csNorm;
  DGDClose->OnClick = [this](TDControl*, int, int) { DGDCloseClick(); };
  DGDUp = &AddSocialButton(buttons_, w, "DGDUp", "", LibraryId::Prguse_16, 373, 598, 232);
  DGDDown = &AddSocialButton(buttons_, w, "DGDDown", "", LibraryId::Prguse_16, 372, 598, 291);
  for (TDButton* b : {DGDUp, DGDDown}) {
    Form.BindButton(*b, P::Select1);
    b->ClickCount = csNorm;
    b->OnDirectPaint = PaintSocialWhilePressed;
  }
  DGDUp->OnClick = [this](TDControl*, int, int) { DGDUpClick(); };
  DGDDown->OnClick = [this](TDControl*, int, int) { DGDDownClick(); };

  DGuildEditNotice = std::make_unique<TDWindow>();
  TDWindow& e = *DGuildEditNotice;
  e.Name = "DGuildEditNotice";
  e.SetCaption("行会编辑");
  e.Visible = false;
  e.EnableFocus = true;
  e.GWidth = 608;
  e.GHeight = 327;
  e.SetDParent(&Form.DBackground);
  e.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DGuildEditNoticeDirectPaint(s, d); };
  // A press anywhere in the editor leaves the keys with its memo.
  e.OnMouseUp = [this](TDControl*, TMouseButton, TShiftState, int, int) {
    if (HostMemo.Visible) HostMemo.TakeFocus();
  };
  DGEOk = &AddSocialButton(buttons_, e, "DGEOk", "OK", LibraryId::Prguse_16, 41, 514, 287, 80, 34);
  Form.BindButton(*DGEOk, P::Select1);
  DGEOk->ClickCount = csStone;
  DGEOk->OnClick = [this](TDControl*, int, int) { DGEOkClick(); };
  DGEClose = &AddSocialButton(buttons_, e, "DGEClose", "x", LibraryId::Prguse2_16, 279, 584, 6);
  Form.BindButton(*DGEClose, P::Select1);
  DGEClose->ClickCount = csNorm;
  DGEClose->OnClick = [this](TDControl*, int, int) { DGECloseClick(); };
  HostMemo.Name = "HostMemo";
  HostMemo.Visible = false;
  HostMemo.GLeft = 16;
  HostMemo.GTop = 36;
  HostMemo.GWidth = 571;
  HostMemo.GHeight = 246;
  HostMemo.SetDParent(&e);
  SocialWindows.Guild = this;
}

TGuildWindow::~TGuildWindow() {
  if (SocialWindows.Guild == this) SocialWindows.Guild = nullptr;
  // The memo is a child of the editor window, so it is unlinked while that window still exists.
  HostMemo.DetachFromParent();
  buttons_.clear();
}

void TGuildWindow::ShowGuildWindow() {
  DGuildDlg->SetVisible(true);
  DGuildDlg->GLeft = 0;
  DGuildDlg->GTop = -3;
  // Leadership is looked up on each showing; a change while the window is open reaches the buttons
  // at the next call.
  const bool leader = GuildLeader();
  for (TDButton* b : LeaderButtons) b->SetVisible(leader);
  GuildState.GuildTopLine = 0;
}

void TGuildWindow::DGDCloseClick() {
  DGuildDlg->SetVisible(false);
  GuildState.GuildChatMode = false;
}

void TGuildWindow::DGDHomeClick() {
  const uint32_t now = plat::clock::GetTickCount();
  // A press before the deadline is dropped without a message, and the chat mode stays as it was.
  if (!TickPassed(now, QueryCmdTick)) return;
  QueryCmdTick = now + kQueryGuard;
  requests_.SendOpenGuildHome();
  GuildState.GuildChatMode = false;
}

void TGuildWindow::DGDListClick() {
  const uint32_t now = plat::clock::GetTickCount();
  if (!TickPassed(now, QueryCmdTick)) return;
  QueryCmdTick = now + kQueryGuard;
  requests_.SendQueryGuildMembers();
  GuildState.GuildChatMode = false;
}

// Entering chat puts the current page aside and shows a copy of the chat lines; leaving brings the
// page back.
void TGuildWindow::DGDChatClick() {
  GuildState.GuildChatMode = !GuildState.GuildChatMode;
  if (GuildState.GuildChatMode) {
    GuildState.GuildSavedLines = GuildState.GuildLines;
    GuildState.GuildLines.clear();
    // Colour 0 means the line has none of its own, so PageTexts picks the chat colour.
    for (const std::string& line : GuildState.GuildChatLines) GuildState.GuildLines.push_back({line, 0});
  } else {
    GuildState.GuildLines = GuildState.GuildSavedLines;
  }
}

void TGuildWindow::DGDUpClick() {
  // Scrolls by three lines, and the clamp brings a top of 1 or 2 to 0.
  if (GuildState.GuildTopLine > 0) GuildState.GuildTopLine = std::max(0, GuildState.GuildTopLine - 3);
}

void TGuildWindow::DGDDownClick() {
  // With 20 lines the top goes 0, 3, 6, 9 and stops, since 9 + 12 is past the end.
  if (GuildState.GuildTopLine + 12 < static_cast<int32_t>(GuildState.GuildLines.size())) GuildState.GuildTopLine += 3;
}

// Returns the input as typed, without trimming; the callers take an empty text as a refusal and
// send nothing.
std::string TGuildWindow::Ask(const std::string& Prompt) {
  form_.RunMessageBox(Prompt, mbInput | mbOK, 0);
  return form_.MessageBoxInput;
}

void TGuildWindow::DGDAddMemClick() {
  const std::string name = Ask("请输入想加入" + GuildState.GuildName + "的人物名称：");
  if (!name.empty()) requests_.SendAddGuildMember(name);
}

void TGuildWindow::DGDDelMemClick() {
  const std::string name = Ask("请输入想要开除的人物名称：");
  if (!name.empty()) requests_.SendDelGuildMember(name);
}

void TGuildWindow::DGDAllyClick() {
  if (form_.RunMessageBox("对方结盟行会必需在 [允许联盟]状态下。\\而且二个行会的管理者必须面对面。\\是否确认行会结盟？",
                          mbOK | mbCancel, 0) == mrOk)
    requests_.SendSay("@Alliance");
}

// Sent as a chat line, with the guild's name after the command word.
void TGuildWindow::DGDBreakAllyClick() {
  const std::string name = Ask("请输入您想取消结盟的行会的名字.");
  if (!name.empty()) requests_.SendSay("@CancelAlliance " + name);
}

void TGuildWindow::DGDEditNoticeClick() {
  // Set before the editor opens, because its paint handler reads the title while the loop runs.
  GuildState.GuildEditTitle = "[修改行会通告内容]";
  RunGuildNoticeEditor();
}

void TGuildWindow::DGDEditGradeClick() {
  GuildState.GuildEditTitle = "[修改行会成员的等级和职位。 # 警告 : 不能增加行会成员/删除行会成员]";
  RunGuildGradeEditor();
}

// Works on a copy of the notice; GuildNoticeLines itself is not changed here. A text over the
// limit is sent in its cut form once the warning is closed.
void TGuildWindow::RunGuildNoticeEditor() {
  std::vector<std::string> lines;
  if (!RunEditor(GuildState.GuildNoticeLines, lines)) return;
  bool cut = false;
  const std::string text = GuildNoticeText(lines, cut);
  if (cut) form_.RunMessageBox("公告内容超过限制大小，公告内容将被截短！", mbOK, 0);
  requests_.SendGuildNotice(text);
}

void TGuildWindow::RunGuildGradeEditor() {
  // With no ranks loaded the editor would open blank, and OK would send ranks built from that
  // blank text.
  if (GuildState.GuildRankLines.empty()) {
    form_.RunMessageBox("请先打开成员列表。", mbOK, 0);
    return;
  }
  std::vector<std::string> lines;
  if (!RunEditor(GuildState.GuildRankLines, lines)) return;
  bool cut = false;
  const std::string text = GuildRanksText(lines, cut);
  if (cut) form_.RunMessageBox("内容超过限制大小，内容将被截短", mbOK, 0);
  requests_.SendGuildRanks(text);
}

// Runs the editor as a modal dialog and returns only when it is closed. Result is written only
// after OK; cancelling or the end of the program gives false and leaves it alone.
bool TGuildWindow::RunEditor(const std::vector<std::string>& Source, std::vector<std::string>& Result) {
  TDWindow& e = *DGuildEditNotice;
  int w = 0, h = 0;
  if (e.PictureSize(w, h)) {
    // Centres the picture: on a screen 800 wide, one of 608 starts at 96.
    e.GLeft = (GameScreenWidth - w) / 2;
    e.GTop = (GameScreenHeight - h) / 2;
  }
  // Remembered before ShowAsModal, so that a dialog already open can become the modal one again.
  TDWindow* previousModal = ModalWindow;
  IDialogHost* host = form_.Host();
  form_.HideHostEdits();
  // Clears the result of an earlier run, which could otherwise pass for an OK.
  e.ModalResult = 0;
  e.ShowAsModal();
  HostMemo.SetLines(Source);
  HostMemo.SetVisible(true);
  HostMemo.TakeFocus();
  // The loop below steps the frames itself, so the timer is off until it ends.
  if (host) host->SetFrameTimerEnabled(false);
  bool terminated = false;
  // Either editor button ends the loop by hiding the window.
  while (e.Visible) {
    if (host) host->RunFrameStep();
    plat::app::App().ProcessMessages();
    if (plat::app::App().Terminated()) {
      terminated = true;
      // Leaves by break, not return, so that the timer, the edits and the modal window are still
      // restored below.
      break;
    }
    // Gives up the processor briefly on each pass, as the loop would otherwise spin.
    plat::clock::Sleep(1);
  }
  if (host) host->SetFrameTimerEnabled(true);
  e.SetVisible(false);
  HostMemo.SetVisible(false);
  form_.RestoreHostEdits();
  // The earlier dialog may have been hidden while the loop ran; then no window is left modal.
  ModalWindow = previousModal && previousModal->Visible ? previousModal : nullptr;
  if (terminated || e.ModalResult != mrOk) return false;
  Result = HostMemo.GetLines();
  return true;
}

// Hiding the window lets RunEditor leave its loop, after which it reads ModalResult and collects
// the memo's lines.
void TGuildWindow::DGEOkClick() {
  DGuildEditNotice->ModalResult = mrOk;
  DGuildEditNotice->SetVisible(false);
}

void TGuildWindow::DGECloseClick() {
  DGuildEditNotice->SetVisible(false);
  HostMemo.SetVisible(false);
  DGuildEditNotice->ModalResult = mrCancel;
}

std::vector<TSocialText> TGuildWindow::PageTexts(int32_t Left, int32_t Top) {
  std::vector<TSocialText> out;
  // Read before the loop below writes to the same font, so the header takes the colour left by the
  // previous paint, silver at first.
  const uint32_t header = static_cast<uint32_t>(DGuildDlg->Font.Color);
  out.push_back({Left + 150, Top + 13,
                 "行会人数:" + std::to_string(GuildState.GuildMembersNow) + "/" + std::to_string(GuildState.GuildMembersMax),
                 header});
  out.push_back({Left + 320, Top + 13, GuildState.GuildName, header});
  const auto& lines = GuildState.GuildLines;
  // Gives 26 rows at most: row 25 lies at 350, and row 26 would lie at 364.
  for (int32_t r = 0; 14 * r <= 356; ++r) {
    const int32_t i = GuildState.GuildTopLine + r;
    if (i < 0 || i >= static_cast<int32_t>(lines.size())) break;
    const TGuildLine& line = lines[static_cast<std::size_t>(i)];
    // A line's own colour wins; without one, the palette colour is used in chat mode and silver
    // otherwise.
    const uint32_t color = line.Color != 0              ? line.Color
                           : GuildState.GuildChatMode ? static_cast<uint32_t>(PaletteColor(2, 8))
                                                      : kSilver;
    DGuildDlg->Font.Color = static_cast<int32_t>(color);
    out.push_back({Left + 24, Top + 41 + 14 * r, line.Text, color});
  }
  return out;
}

void TGuildWindow::DGuildDlgDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  FitButtonsToPictures(buttons_);
  DrawOwnSocialPicture(Sender, Surface);
  DrawSocialTexts(Surface, PageTexts(Sender->ParentToScreenX(Sender->GLeft), Sender->ParentToScreenY(Sender->GTop)));
}

// Draws only the picture and the title; the text being edited belongs to HostMemo, a child
// control.
void TGuildWindow::DGuildEditNoticeDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  DrawOwnSocialPicture(Sender, Surface);
  DrawSocialTexts(Surface, {{Sender->ParentToScreenX(Sender->GLeft) + 18, Sender->ParentToScreenY(Sender->GTop) + 291,
                       GuildState.GuildEditTitle, kSilver}});
}
