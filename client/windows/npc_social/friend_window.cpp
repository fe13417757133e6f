/*
 * Shows a friend list and a black list, ten names to a page, in one window with three tabs, and
 * lets the player add, delete and address names. FriendTab picks the list through TabList, and
 * FriendPage and FriendSel point into it; clicks, paging and painting work from these three.
 * FriendSel counts from the start of the whole list, not of the page. Changes go straight into the
 * lists, which live outside the window.
 */
#include "client/windows/npc_social/friend_window.h"

#include <algorithm>

#include "client/state/friend_lists.h"
#include "client/state/library_table.h"
#include "client/widgets/colors.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/msg_dlg_buttons.h"
#include "client/windows/npc_social/social_windows.h"

namespace {

constexpr int32_t kRowHeight = 17;
// Counted in bytes, not characters, and the limit itself is refused: 14 bytes pass, 15 do not.
constexpr std::size_t kMaxNameBytes = 15;

}  // namespace

// Rounds up: 10 names make one page, 11 make two, and an empty list makes none, so callers that
// subtract 1 for the last page can get -1.
int32_t PageCountOf(const std::vector<std::string>& List) {
  const int32_t count = static_cast<int32_t>(List.size());
  return count / 10 + (count % 10 > 0 ? 1 : 0);
}

TFriendWindow::TFriendWindow(TFrmDlg& Form) : form_(Form) {
  DFriendDlg = std::make_unique<TDWindow>();
  TDWindow& w = *DFriendDlg;
  w.Name = "DFriendDlg";
  w.SetCaption("FriendDlg");
  w.Visible = false;
  w.Floating = true;
  w.GWidth = 208;
  w.GHeight = 284;
  w.SetDParent(&Form.DBackground);
  w.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DFriendDlgDirectPaint(s, d); };

  using P = TFrmDlg::TButtonPainter;
  // The buttons belong to buttons_, and the members set below only point to them.
  auto add = [&](const char* name, const char* caption, int32_t lib, int32_t index, int32_t x, int32_t y) -> TDButton& {
    TDButton& b = AddSocialButton(buttons_, w, name, caption, lib, index, x, y);
    Form.BindButton(b, P::Select1);
    b.ClickCount = csNorm;
    return b;
  };
  DFrdClose = &add("DFrdClose", "X", LibraryId::Prguse2_16, 279, 193, 2);
  DFrdClose->OnClick = [this](TDControl*, int, int) { ToggleFriendWindow(); };
  DFriendDlgFrd = &add("DFriendDlgFrd", "好友", LibraryId::Prguse3_16, 481, 23, 16);
  DFriendDlgMasterOrder = &add("DFriendDlgMasterOrder", "师徒", LibraryId::Prguse3_16, 482, 73, 16);
  DHeiMingDan = &add("DHeiMingDan", "黑名单", LibraryId::Prguse3_16, 483, 123, 16);
  int32_t tag = 1;
  for (TDButton* b : {DFriendDlgFrd, DFriendDlgMasterOrder, DHeiMingDan}) {
    // The Tag is the tab's number: 1 friends, 2 master and pupil, 3 black list. Only the chosen
    // tab draws its picture.
    b->Tag = tag++;
    b->OnDirectPaint = [this](TDControl* s, TDXTexture* d) {
      if (s->Tag == FriendTab) DrawOwnSocialPicture(s, d);
    };
    b->OnClick = [this](TDControl* s, int, int) { DFriendDlgFrdClick(s); };
  }
  DFriendList = &AddSocialButton(buttons_, w, "DFriendList", "FriendList", -1, 0, 38, 50, 120, 170);
  DFriendList->Tag = 1;
  DFriendList->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DFriendListDirectPaint(s, d); };
  DFriendList->OnMouseUp = [this](TDControl*, TMouseButton, TShiftState, int X, int Y) { DFriendListMouseUp(X, Y); };
  DFriendList->OnDblClick = [this](TDControl*) { DFriendListDblClick(); };
  DAddFriend = &add("DAddFriend", "添加", LibraryId::Prguse3_16, 485, 39, 231);
  DAddFriend->OnClick = [this](TDControl*, int, int) { DAddFriendClick(); };
  DDelFriend = &add("DDelFriend", "删除", LibraryId::Prguse3_16, 484, 105, 231);
  DDelFriend->OnDirectPaint = [](TDControl* s, TDXTexture* d) {
    auto* b = dynamic_cast<TDButton*>(s);
    // The pressed picture lies three further on, not one, because 485 is already the add button's.
    DrawOwnSocialPicture(s, d, b && b->Pressed ? 3 : 0);
  };
  DDelFriend->OnClick = [this](TDControl*, int, int) { DDelFriendClick(); };
  DPrevFriendDlg = &add("DPrevFriendDlg", "∧", LibraryId::Prguse_16, 398, 175, 90);
  DNextFriendDlg = &add("DNextFriendDlg", "∨", LibraryId::Prguse_16, 396, 175, 140);
  DPrevFriendDlg->OnClick = [this](TDControl* s, int, int) { DPrevFriendDlgClick(s); };
  DNextFriendDlg->OnClick = [this](TDControl* s, int, int) { DPrevFriendDlgClick(s); };
  SocialWindows.Friend = this;
}

TFriendWindow::~TFriendWindow() {
  // An entry that meanwhile belongs to another window is left alone.
  if (SocialWindows.Friend == this) SocialWindows.Friend = nullptr;
  buttons_.clear();
}

// Gives the list itself and not a copy, so callers change it directly. Tab 2 would get the black
// list too, which is why most callers check the tab first.
std::vector<std::string>& TFriendWindow::TabList() const { return FriendTab == 1 ? FriendList : BlackList; }

void TFriendWindow::ToggleFriendWindow() { DFriendDlg->SetVisible(!DFriendDlg->Visible); }

void TFriendWindow::DFriendDlgFrdClick(TDControl* Sender) {
  FriendTab = static_cast<uint8_t>(Sender->Tag);
  // Tab 2 has no list, so the list and its buttons are hidden there; this also keeps adding and
  // deleting out of reach.
  const bool lists = FriendTab == 1 || FriendTab == 3;
  for (TDButton* b : {DFriendList, DAddFriend, DDelFriend, DPrevFriendDlg, DNextFriendDlg}) b->SetVisible(lists);
  if (lists) FriendPage = 0;
}

// Serves both arrows and tells them apart by Sender. With 25 names there are 3 pages, so the page
// stops at 2; for an empty list the bound is -1 and the page stays put.
void TFriendWindow::DPrevFriendDlgClick(TDControl* Sender) {
  if (Sender == DPrevFriendDlg) {
    if (FriendPage > 0) --FriendPage;
    return;
  }
  if (FriendTab != 1 && FriendTab != 3) return;
  if (FriendPage < PageCountOf(TabList()) - 1 && FriendPage < 255) ++FriendPage;
}

// Turns the last mouse position into a list index: on page 1, y = 40 gives row 40 / 17 = 2 and
// index 12. A miss returns false and leaves the old selection. Indexes above 255 are refused
// because FriendSel is a single byte.
bool TFriendWindow::SelectAtMouse() {
  if (FriendTab != 1 && FriendTab != 3) return false;
  const int32_t x = FriendMouseX - DFriendList->GLeft;
  const int32_t y = FriendMouseY - DFriendList->GTop;
  if (x < 0 || x > DFriendList->GWidth || y < 0 || y > 330) return false;
  const int32_t index = FriendPage * 10 + y / kRowHeight;
  if (index >= static_cast<int32_t>(TabList().size()) || index > 255) return false;
  FriendSel = static_cast<uint8_t>(index);
  return true;
}

void TFriendWindow::DFriendListMouseUp(int X, int Y) {
  // Kept in members because the double-click handler receives no position and has to use these.
  FriendMouseX = X;
  FriendMouseY = Y;
  SelectAtMouse();
}

void TFriendWindow::DFriendListDblClick() {
  SelectAtMouse();
  if (FriendTab != 1 && FriendTab != 3) return;
  const std::vector<std::string>& list = TabList();
  if (FriendSel >= list.size() || list[FriendSel].empty()) return;
  // Opens the chat line with "/name " already in it, ready for a private message.
  OpenSocialChatLine(form_, "/" + list[FriendSel] + " ");
}

void TFriendWindow::DAddFriendClick() {
  form_.RunMessageBox(FriendTab == 1 ? "添加新的好友" : "添加新的黑名单", mbInput | mbOK, 0);
  // The box's answer is judged by its text alone; an empty one ends the matter. Names already in
  // the list are not looked for.
  const std::string name = form_.MessageBoxInput;
  if (name.empty()) return;
  if (name.size() >= kMaxNameBytes) {
    form_.RunMessageBox("人物名必须小于15位", mbOK, 0);
    return;
  }
  std::vector<std::string>& list = TabList();
  list.push_back(name);
  // Jumps to the last page so that the new name is in view: with 21 names that is page 2, counted
  // from 0.
  FriendPage = static_cast<uint8_t>(std::min(PageCountOf(list) - 1, 255));
}

void TFriendWindow::DDelFriendClick() {
  std::vector<std::string>& list = TabList();
  // A selection left past the end by an earlier deletion names nobody.
  const bool named = FriendSel < list.size();
  const std::string name = named ? list[FriendSel] : std::string();
  // Without a valid selection the question still appears, with an empty name, but nothing is
  // deleted whatever the answer.
  if (form_.RunMessageBox("你确认删除 [ " + name + " ] 吗？", mbOK | mbCancel, 0) != mrOk || !named) return;
  list.erase(list.begin() + FriendSel);
  // The name moved under the selection is not the player's pick.
  FriendSel = kNoFriendSel;
}

std::vector<TSocialText> TFriendWindow::PageTexts(int32_t Left, int32_t Top) const {
  std::vector<TSocialText> out;
  if (FriendTab != 1 && FriendTab != 3) return out;
  const std::vector<std::string>& list = TabList();
  const int32_t first = FriendPage * 10;
  // With 13 names, page 1 runs from 10 to 12 and gives three rows. A page beyond the end gets last
  // below first and so yields no rows.
  const int32_t last = std::min(first + 10, static_cast<int32_t>(list.size())) - 1;
  for (int32_t i = first; i <= last; ++i)
    out.push_back({Left, Top + (i - first) * kRowHeight, list[static_cast<std::size_t>(i)], i == FriendSel ? kRed : kWhite});
  return out;
}

void TFriendWindow::DFriendDlgDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  FitButtonsToPictures(buttons_);
  DrawOwnSocialPicture(Sender, Surface);
  // Tab 2 shows a fixed picture where the other tabs have their list.
  if (FriendTab == 2)
    DrawSocialPicture(Surface, SocialLib(LibraryId::Prguse3_16), 478, Sender->ParentToScreenX(Sender->GLeft) + 23,
                      Sender->ParentToScreenY(Sender->GTop) + 38);
}

void TFriendWindow::DFriendListDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  DrawSocialTexts(Surface, PageTexts(Sender->ParentToScreenX(Sender->GLeft), Sender->ParentToScreenY(Sender->GTop)));
}
