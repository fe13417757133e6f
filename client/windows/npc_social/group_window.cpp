/*
 * Shows the group's member names and turns button clicks into group requests. The members, the
 * invitation switch and the guard tick are shared client state, not fields of the window. Each
 * handler first checks the guard, and those that need a name then ask for it in a message box. It
 * then arms the guard and sends through ISocialRequests. The member list is not edited here;
 * painting reads whatever it holds at that moment.
 */
#include "client/windows/npc_social/group_window.h"

#include <algorithm>

#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/text_lines.h"
#include "client/state/world_values.h"
#include "client/widgets/colors.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/msg_dlg_buttons.h"
#include "client/windows/npc_social/social_requests.h"
#include "client/windows/npc_social/social_windows.h"
#include "platform/clock/clock.h"
#include "shared/delphi/ticks.h"

namespace {

// Used twice: handlers store GroupCmdTick as now plus this span, and GroupGuarded passes the same
// span to GuardHolds. Both uses must keep the same value.
constexpr uint32_t kGroupGuard = 5000;

// A group request was sent less than kGroupGuard ms ago and not answered.
bool GroupGuarded() { return GuardHolds(plat::clock::GetTickCount(), GroupCmdTick, kGroupGuard); }

}  // namespace

TGroupWindow::TGroupWindow(TFrmDlg& Form, ISocialRequests& Requests) : form_(Form), requests_(Requests) {
  DGroupDlg = std::make_unique<TDWindow>();
  TDWindow& w = *DGroupDlg;
  w.Name = "DGroupDlg";
  w.SetCaption("GroupDlg");
  w.Visible = false;
  w.Floating = true;
  w.GWidth = 264;
  w.GHeight = 241;
  w.SetDParent(&Form.DBackground);
  w.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DGroupDlgDirectPaint(s, d); };

  using P = TFrmDlg::TButtonPainter;
  DGrpDlgClose = &AddSocialButton(buttons_, w, "DGrpDlgClose", "X", LibraryId::Prguse2_16, 279, 260, 0);
  Form.BindButton(*DGrpDlgClose, P::Select1);
  DGrpDlgClose->ClickCount = csNorm;
  DGrpDlgClose->OnClick = [this](TDControl*, int, int) { DGrpDlgCloseClick(); };

  DGrpAllowGroup = &AddSocialButton(buttons_, w, "DGrpAllowGroup", "允许 组队", LibraryId::Prguse_16, 122, 20, 18);
  Form.BindButton(*DGrpAllowGroup, P::Select1);
  DGrpAllowGroup->ClickCount = csNorm;
  DGrpAllowGroup->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DGrpAllowGroupDirectPaint(s, d); };
  DGrpAllowGroup->OnClick = [this](TDControl*, int, int) { DGrpAllowGroupClick(); };

  // Button points at the member that receives the new button, so one loop can create all three and
  // fill in their pointers.
  struct Row {
    TDButton** Button;
    const char* Name;
    const char* Caption;
    int32_t Index, X;
    void (TGroupWindow::*Click)();
  };
  const Row rows[] = {{&DGrpCreate, "DGrpCreate", "新建", 123, 22, &TGroupWindow::DGrpCreateClick},
                      {&DGrpAddMem, "DGrpAddMem", "添加", 124, 97, &TGroupWindow::DGrpAddMemClick},
                      {&DGrpDelMem, "DGrpDelMem", "删除", 125, 172, &TGroupWindow::DGrpDelMemClick}};
  for (const Row& r : rows) {
    TDButton& b = AddSocialButton(buttons_, w, r.Name, r.Caption, LibraryId::Prguse_16, r.Index, r.X, 203);
    Form.BindButton(b, P::Select1);
    b.ClickCount = csStone;
    b.OnDirectPaint = PaintSocialWhilePressed;
    // The handler pointer is copied into the lambda, because the rows array ends with the
    // constructor.
    b.OnClick = [this, click = r.Click](TDControl*, int, int) { (this->*click)(); };
    *r.Button = &b;
  }
  SocialWindows.Group = this;
}

TGroupWindow::~TGroupWindow() {
  // Clears the shared pointer only if it still names this window, so that another one registered
  // since is not lost.
  if (SocialWindows.Group == this) SocialWindows.Group = nullptr;
  // The buttons are children of DGroupDlg and go while it still exists; the raw button pointers
  // are invalid from here on.
  buttons_.clear();
}

void TGroupWindow::ToggleGroupWindow() { DGroupDlg->SetVisible(!DGroupDlg->Visible); }

void TGroupWindow::DGrpDlgCloseClick() { DGroupDlg->SetVisible(false); }

// Flips the switch at once, without waiting for an answer, and sends the new value.
void TGroupWindow::DGrpAllowGroupClick() {
  if (GroupGuarded()) return;
  AllowGroup = !AllowGroup;
  GroupCmdTick = plat::clock::GetTickCount() + kGroupGuard;
  requests_.SendAllowGroup(AllowGroup);
  GroupButtonLit = !GroupButtonLit;
}

// The call returns once the box is closed, and its input is read then. OK is the only button asked
// for, so an empty name is how the player backs out.
std::string TGroupWindow::AskName(const std::string& Prompt) {
  form_.MessageBoxStyle = 1;
  form_.RunMessageBox(Prompt, mbInput | mbOK, 0);
  return TrimText(form_.MessageBoxInput);
}

void TGroupWindow::DGrpCreateClick() {
  // Creating needs an empty group; adding and removing need one with members.
  if (GroupGuarded() || !GroupMembers.empty()) return;
  const std::string name = AskName("输入想加入编组人物名称.");
  if (name.empty()) return;
  // Read after the prompt, so the time spent typing does not use up the guard.
  GroupCmdTick = plat::clock::GetTickCount() + kGroupGuard;
  requests_.SendCreateGroup(name);
}

void TGroupWindow::DGrpAddMemClick() {
  if (GroupGuarded() || GroupMembers.empty()) return;
  const std::string name = AskName("输入想加入编组人物名称.");
  if (name.empty()) return;
  GroupCmdTick = plat::clock::GetTickCount() + kGroupGuard;
  requests_.SendAddGroupMember(name);
}

void TGroupWindow::DGrpDelMemClick() {
  if (GroupGuarded() || GroupMembers.empty()) return;
  const std::string name = AskName("输入想退出编组人物名称.");
  if (name.empty()) return;
  GroupCmdTick = plat::clock::GetTickCount() + kGroupGuard;
  requests_.SendDelGroupMember(name);
}

// The first member has a line of its own, the others fill two columns from left to right. Member 4
// has n = 3, so it lands in column 1 of row 1, at Left + 128, Top + 112.
std::vector<TSocialText> TGroupWindow::MemberTexts(int32_t Left, int32_t Top) {
  std::vector<TSocialText> out;
  const std::size_t count = std::min(GroupMembers.size(), kMaxGroupMembers);
  if (count > 0) out.push_back({Left + 28, Top + 80, GroupMembers[0], kSilver});
  for (std::size_t i = 1; i < count; ++i) {
    const int32_t n = static_cast<int32_t>(i) - 1;
    out.push_back({Left + 28 + (n % 2) * 100, Top + 96 + (n / 2) * 16, GroupMembers[i], kSilver});
  }
  return out;
}

void TGroupWindow::DGroupDlgDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  // Done on each paint, before anything is drawn.
  FitButtonsToPictures(buttons_);
  DrawOwnSocialPicture(Sender, Surface);
  DrawSocialTexts(Surface, MemberTexts(Sender->ParentToScreenX(Sender->GLeft), Sender->ParentToScreenY(Sender->GTop)));
}

// With the switch off and the button not pressed nothing is drawn, and the window's own picture
// shows through.
void TGroupWindow::DGrpAllowGroupDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  auto* b = dynamic_cast<TDButton*>(Sender);
  if (b && b->Pressed) {
    DrawOwnSocialPicture(Sender, Surface, -1);
  } else if (AllowGroup) {
    DrawOwnSocialPicture(Sender, Surface);
  }
}
