/*
 * Builds the ranking window and turns its clicks into page requests to the server. A click sets
 * RankMode, which decides the buttons on view, and a list choice also stores RankGroup and RankSub
 * for the request. ShowRankingMode empties the old rows before a new request goes out. Painting
 * and row clicks then read the shared ranking state through RankKind and RankSubKind, not through
 * the group asked for, and both rest on the same 22 pixel row grid.
 */
#include "client/windows/npc_social/ranking_window.h"

#include <string>

#include "client/engine/sound_list.h"
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/social_state.h"
#include "client/state/state_helpers.h"
#include "client/widgets/colors.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/frm_dlg_bar_windows.h"
#include "client/windows/npc_social/social_requests.h"
#include "client/windows/npc_social/social_windows.h"

namespace {


std::string Level(int32_t Value) {
  std::string s;
  FormatLevel(Value, s);
  return s;
}

}  // namespace

// The buttons are owned by buttons_; the named pointers and the three button lists only refer to
// them. The lists must be filled before ShowRankingMode runs at the end, because it indexes them
// by position.
TRankingWindow::TRankingWindow(TFrmDlg& Form, ISocialRequests& Requests) : form_(Form), requests_(Requests) {
  DLevelOrder = std::make_unique<TDWindow>();
  TDWindow& w = *DLevelOrder;
  w.Name = "DLevelOrder";
  w.SetCaption("排行榜");
  w.Visible = false;
  w.GWidth = 344;
  w.GHeight = 419;
  w.SetDParent(&Form.DBackground);
  w.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DLevelOrderDirectPaint(s, d); };
  w.OnMouseDown = [this](TDControl*, TMouseButton b, TShiftState, int X, int Y) { DLevelOrderMouseDown(b, X, Y); };

  using P = TFrmDlg::TButtonPainter;
  auto add = [&](const char* name, const char* caption, int32_t lib, int32_t index, int32_t x, int32_t y, int32_t wd,
                 int32_t h, int32_t tag) -> TDButton& {
    TDButton& b = AddSocialButton(buttons_, w, name, caption, lib, index, x, y, wd, h);
    Form.BindButton(b, P::Select1);
    b.Tag = tag;
    return b;
  };
  DLevelOrderClose = &add("DLevelOrderClose", "X", LibraryId::Prguse2_16, 279, 325, 47, 14, 20, 0);
  DLevelOrderClose->OnClick = [this](TDControl*, int, int) { DLevelOrderCloseClick(); };
  // The tags 0 and 1 are data for DIndividualOrderClick, which copies them into RankMode and
  // RankGroup.
  DIndividualOrder = &add("DIndividualOrder", "个人排行榜", LibraryId::Prguse2_16, 184, 28, 61, 96, 30, 0);
  DHeroOrder = &add("DHeroOrder", "英雄排行榜", LibraryId::Prguse2_16, 188, 122, 61, 96, 30, 1);
  DMasterOrder = &add("DMasterOrder", "", LibraryId::Prguse2_16, 186, 214, 61, 96, 30, 2);
  DIndividualOrder->OnClick = [this](TDControl* s, int, int) { DIndividualOrderClick(s); };
  DHeroOrder->OnClick = [this](TDControl* s, int, int) { DIndividualOrderClick(s); };
  DMasterOrder->OnClick = [this](TDControl*, int, int) { DMasterOrderClick(); };

  struct ListRow {
    const char* Name;
    const char* Caption;
    int32_t Index, Y;
  };
  constexpr ListRow players[] = {{"DColonyHeroOrder", "大陆群英榜", 427, 100},
                                 {"DWarriorOrder", "战神榜", 431, 150},
                                 {"DWizerdOrder", "", 433, 200},
                                 {"DTaoistOrder", "", 435, 250},
                                 {"DAssaOrder", "", 638, 300}};
  constexpr ListRow heroes[] = {{"DHeroAllOrder", "英雄总排行", 429, 110},
                                {"DWarriorHeroOrder", "战士英雄榜", 437, 165},
                                {"DWizerdHeroOrder", "法师英雄榜", 439, 220},
                                {"DTaoistHeroOrder", "", 441, 275}};
  // The tag becomes RankSub in the request, so table order matters: DColonyHeroOrder asks for 1
  // and DAssaOrder for 5. The hero table starts again at 1, since RankGroup already tells the two
  // families apart.
  int32_t tag = 1;
  for (const ListRow& r : players) {
    TDButton& b = add(r.Name, r.Caption, LibraryId::Prguse3_16, r.Index, 84, r.Y, 164, 39, tag++);
    b.Visible = false;
    b.OnClick = [this](TDControl* s, int, int) { DColonyHeroOrderClick(s); };
    PlayerListButtons.push_back(&b);
  }
  tag = 1;
  for (const ListRow& r : heroes) {
    TDButton& b = add(r.Name, r.Caption, LibraryId::Prguse3_16, r.Index, 84, r.Y, 164, 39, tag++);
    b.Visible = false;
    b.OnClick = [this](TDControl* s, int, int) { DHeroAllOrderClick(s); };
    HeroListButtons.push_back(&b);
  }
  struct PageRow {
    const char* Name;
    const char* Caption;
    int32_t Index, X;
  };
  constexpr PageRow pages[] = {{"DLevelOrderIndex", "首页", 450, 25},
                               {"DLevelOrderPrev", "<", 452, 75},
                               {"DLevelOrderNext", ">", 454, 125},
                               {"DLevelOrderLastPage", "尾页", 456, 175},
                               {"DMyLevelOrder", "我的排行", 458, 245}};
  for (const PageRow& r : pages) {
    TDButton& b = add(r.Name, r.Caption, LibraryId::Prguse3_16, r.Index, r.X, 342, 0, 0, 0);
    b.Visible = false;
    PageButtons.push_back(&b);
  }
  // Handlers are attached by position in the pages table, so reordering its rows means changing
  // these indexes too.
  PageButtons[0]->OnClick = [this](TDControl*, int, int) { DLevelOrderIndexClick(); };
  DLevelOrderPrev = PageButtons[1];
  DLevelOrderNext = PageButtons[2];
  DLevelOrderPrev->OnClick = [this](TDControl* s, int, int) { DLevelOrderNextClick(s); };
  DLevelOrderNext->OnClick = [this](TDControl* s, int, int) { DLevelOrderNextClick(s); };
  PageButtons[3]->OnClick = [this](TDControl*, int, int) { DLevelOrderLastPageClick(); };
  PageButtons[4]->OnClick = [this](TDControl*, int, int) { DMyLevelOrderClick(); };
  ShowRankingMode();
  // The callback captures this, so the destructor has to take it back before the window goes away.
  if (Form.BarWindows) Form.BarWindows->RankingToggle = [this] { ToggleRankingWindow(); };
  SocialWindows.Ranking = this;
}

TRankingWindow::~TRankingWindow() {
  if (form_.BarWindows) form_.BarWindows->RankingToggle = nullptr;
  // The shared pointer is cleared only while it still refers to this object, so a window
  // registered later keeps its entry.
  if (SocialWindows.Ranking == this) SocialWindows.Ranking = nullptr;
  buttons_.clear();
}

// The mode is reset on closing as well as on opening, so a list left open is not there the next
// time.
void TRankingWindow::ToggleRankingWindow() {
  DLevelOrder->SetVisible(!DLevelOrder->Visible);
  RankMode = 0;
  ShowRankingMode();
}

bool TRankingWindow::ListShown() const { return RankMode >= 2 && RankMode <= 4; }

// Hides everything first and then shows one set, so a RankMode outside 0 to 4 leaves no choice or
// page button visible.
void TRankingWindow::ShowRankingMode() {
  for (TDButton* b : PlayerListButtons) b->SetVisible(false);
  for (TDButton* b : HeroListButtons) b->SetVisible(false);
  for (TDButton* b : PageButtons) b->SetVisible(false);
  ClearRankLists();
  switch (RankMode) {
    case 0:
      for (std::size_t i = 0; i < 4; ++i) PlayerListButtons[i]->SetVisible(true);
      // The fifth player list is offered only while AssassinEnabled is set; the flag is read again
      // at each call.
      PlayerListButtons[4]->SetVisible(AssassinEnabled);
      break;
    case 1:
      for (TDButton* b : HeroListButtons) b->SetVisible(true);
      break;
    case 2:
    case 3:
    case 4:
      for (TDButton* b : PageButtons) b->SetVisible(true);
      break;
    default: break;
  }
}

// Group and sub are cut to their low 16 bits, while the page keeps its sign so that
// DMyLevelOrderClick can pass -1.
void TRankingWindow::Request(int32_t Page) {
  requests_.SendQueryRanking(Page, static_cast<uint16_t>(RankGroup & 0xFFFF), static_cast<uint16_t>(RankSub & 0xFFFF));
}

void TRankingWindow::DLevelOrderCloseClick() { DLevelOrder->SetVisible(false); }

void TRankingWindow::DIndividualOrderClick(TDControl* Sender) {
  RankMode = Sender->Tag;
  ShowRankingMode();
  RankGroup = Sender->Tag;
}

// This list has no second choice, so the click goes straight to mode 4 and asks for page 0 of
// group 2 with sub 0.
void TRankingWindow::DMasterOrderClick() {
  RankMode = 4;
  ShowRankingMode();
  RankGroup = 2;
  requests_.SendQueryRanking(0, 2, 0);
}

void TRankingWindow::DColonyHeroOrderClick(TDControl* Sender) {
  RankMode = 2;
  ShowRankingMode();
  RankGroup = 0;
  // Group and sub must be stored before Request, which reads them. DWarriorOrder, with tag 2,
  // sends page 0, group 0, sub 2.
  RankSub = Sender->Tag;
  Request(0);
}

void TRankingWindow::DHeroAllOrderClick(TDControl* Sender) {
  RankMode = 3;
  ShowRankingMode();
  RankGroup = 1;
  RankSub = Sender->Tag;
  Request(0);
}

void TRankingWindow::DLevelOrderIndexClick() {
  ShowRankingMode();
  Request(0);
}

void TRankingWindow::DLevelOrderNextClick(TDControl* Sender) {
  if (Sender == DLevelOrderNext) {
    // Pages count from 0: with RankPageCount 5, page 3 leads to 4 and page 4 stops here. Returning
    // before ShowRankingMode keeps the current rows on screen. The new page is worked out after
    // that call, so emptying the lists must leave RankPage alone.
    if (RankPage >= RankPageCount - 1) return;
    ShowRankingMode();
    Request(RankPage + 1);
  } else {
    if (RankPage <= 0) return;
    ShowRankingMode();
    Request(RankPage - 1);
  }
}

void TRankingWindow::DLevelOrderLastPageClick() {
  ShowRankingMode();
  Request(RankPageCount - 1);
}

void TRankingWindow::DMyLevelOrderClick() {
  RankSelected = 0;
  ShowRankingMode();
  // -1 is no page index; it asks for the player's own place in the current list.
  Request(-1);
}

// The columns follow RankKind, so they fit the entries held. The count comes from the same kind
// and sub kind that index the lists, which keeps i in range. The third row, i = 2, lies at Top +
// 164.
std::vector<TSocialText> TRankingWindow::RowTexts(int32_t Left, int32_t Top) {
  std::vector<TSocialText> out;
  const std::size_t count = RankListCount(RankKind, RankSubKind);
  const int32_t x = Left + 20;
  for (std::size_t i = 0; i < count; ++i) {
    const int32_t y = Top + 120 + 22 * static_cast<int32_t>(i);
    // The selection is a row number, not a name, so it marks whatever entry stands in that row.
    const uint32_t color = static_cast<int32_t>(i) == RankSelected ? kYellow : kWhite;
    if (RankKind == 0) {
      const TRankEntry& e = IndividualRankLists[RankSubKind][i];
      out.push_back({x + 35, y, std::to_string(e.Rank), color});
      out.push_back({x + 95, y, e.Name.Str(), color});
      out.push_back({x + 240, y, Level(e.Level), color});
    } else if (RankKind == 1) {
      const THeroRankEntry& e = HeroRankLists[RankSubKind][i];
      out.push_back({x + 18, y, std::to_string(e.Rank), color});
      out.push_back({x + 50, y, e.HeroName.Str(), color});
      out.push_back({x + 145, y, e.Name.Str(), color});
      out.push_back({x + 255, y, Level(e.Level), color});
    } else {
      const TMasterRankEntry& e = MasterRankList[i];
      out.push_back({x + 35, y, std::to_string(e.Rank), color});
      out.push_back({x + 95, y, e.Name.Str(), color});
      out.push_back({x + 240, y, std::to_string(e.Value), color});
    }
  }
  return out;
}

void TRankingWindow::DLevelOrderDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  FitButtonsToPictures(buttons_);
  const int32_t left = Sender->ParentToScreenX(Sender->GLeft);
  const int32_t top = Sender->ParentToScreenY(Sender->GTop);
  DrawOwnSocialPicture(Sender, Surface);
  if (!ListShown()) return;
  // Modes 2, 3 and 4 pick pictures 423, 424 and 425.
  DrawSocialPicture(Surface, SocialLib(LibraryId::Prguse3_16), 421 + RankMode, left + 25, top + 91);
  DrawSocialTexts(Surface, RowTexts(left, top));
}

void TRankingWindow::DLevelOrderMouseDown(TMouseButton Button, int X, int Y) {
  if (!ListShown()) return;
  const int32_t x = X - DLevelOrder->GLeft;
  const int32_t y = Y - DLevelOrder->GTop;
  // Row bands start 2 pixels above their text. A y of 165 gives 47 / 22 = row 2, whose text is at
  // 164; the limit 330 gives row 9, the last that can be hit.
  if (x < 24 || x > 304 || y < 118 || y > 330) return;
  const int32_t row = (y - 118) / 22;
  // A short page leaves empty bands below its rows; clicks there make no sound and keep the
  // selection.
  if (static_cast<std::size_t>(row) >= RankListCount(RankKind, RankSubKind)) return;
  PlaySoundByIndex(105);
  RankSelected = row;
  if (Button == plat::app::mbLeft) {
    // The slash counts towards the limit of 21, and the space is added after the cut so that it is
    // always there.
    OpenSocialChatLine(form_, CutGbk("/" + RankRowName(static_cast<std::size_t>(row)), 21) + " ");
  } else if (Button == plat::app::mbRight && (RankKind == 0 || RankKind == 1)) {
    requests_.SendViewRankedPlayer(RankKind, RankRowViewName(static_cast<std::size_t>(row)));
  }
}
