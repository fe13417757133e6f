/*
 * Shows markup text in four scrolling panes: 0 and 1 are the quest log's list and detail, 2 and 3
 * the guide's. The Load methods count a pane's lines once its Text is set, and the paint draws the
 * visible ones. While a pane's links are dirty the paint also records each link's rectangle and
 * command, which the mouse handlers look up to send the next request. Those rectangles fit one
 * text and one scroll position, so ClearLinks follows a change of either. Detail text arrives in
 * pane 1, and guideAsked_ decides whether pane 3 gets a copy.
 */
#include "client/windows/npc_social/quest_window.h"

#include <algorithm>

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/state/palette.h"
#include "client/state/state_helpers.h"
#include "client/widgets/colors.h"
#include "client/windows/bar_drawing.h"
#include "client/windows/bar_state.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/frm_dlg_bar_windows.h"
#include "client/windows/npc_social/npc_game_services.h"
#include "client/windows/npc_social/npc_game_windows.h"
#include "client/windows/npc_social/social_widgets.h"
#include "shared/number_helpers.h"
#include "shared/string_helpers.h"

namespace {

constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kPressed = 0x71C4F8, kOver = 0xCCE9FC, kIdle = 0x9CD7FD;
constexpr int32_t kGuideRequest = 88;

// Scroll geometry of the panes: thumb range and the rows of a view (the
// quest panes scroll down to their last line, the guide's to a full view).
struct TPaneScroll {
  int32_t Low, High, Rows;
};
constexpr TPaneScroll kScroll[4] = {{79, 145, 1}, {226, 307, 1}, {69, 321, 6}, {105, 321, 16}};

// The count the thumb helpers get, and the last first line.
int32_t ThumbCount(const TQuestPane& P, int32_t Pane) { return P.Lines - kScroll[Pane].Rows + 1; }
// Negative when the text is shorter than the view: 3 lines in pane 3 give -13, and ArrowClick then
// refuses every step. ThumbCount is one more than this, the number of possible first lines.
int32_t MaxTop(const TQuestPane& P, int32_t Pane) { return P.Lines - kScroll[Pane].Rows; }

// The guide's right pane: where its lines start and how many show.
constexpr int32_t kGuideDetailX = 125, kGuideDetailY = 92, kGuideDetailRows = 16;

// True when `Command` is the pane's pressed, hovered or selected command
// `Mark`; an empty mark ("" is also the command of a tag without one) marks
// nothing.
bool Marks(const std::string& Mark, const std::string& Command) { return !Mark.empty() && Command == Mark; }

// The value after the first "=" of a command; 0 when there is none or it is not a number.
int32_t CommandColor(const std::string& Command) {
  const std::size_t eq = Command.find('=');
  if (eq == std::string::npos) return 0;
  return ParseIntDef(Command.substr(eq + 1), 0);
}

// A "{library,index[,pressed[,hover]]}" group of a display part.
struct TTagPicture {
  std::string Library;
  int32_t Index = -1, Pressed = -1, Hover = -1;
};
// Takes the first brace and the next closing one, and ignores text around them. A comma and a tab
// both separate fields. A group of ui,10,11 gives index 10, pressed 11 and leaves Hover at -1. P
// is written only on success, which needs at least a library and an index.
bool ParsePicture(const std::string& Shown, TTagPicture& P) {
  const std::size_t open = Shown.find('{');
  const std::size_t close = open == std::string::npos ? open : Shown.find('}', open);
  if (close == std::string::npos) return false;
  std::vector<std::string> fields;
  std::string field;
  for (char c : Shown.substr(open + 1, close - open - 1)) {
    if (c == ',' || c == '\t') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  // The last field has no separator after it. Empty braces yield one empty field and fail the size
  // test.
  fields.push_back(field);
  if (fields.size() < 2) return false;
  P.Library = fields[0];
  P.Index = ParseIntDef(fields[1], -1);
  if (fields.size() > 2) P.Pressed = ParseIntDef(fields[2], -1);
  if (fields.size() > 3) P.Hover = ParseIntDef(fields[3], -1);
  return true;
}

// An unparsed index stays -1 and ends here as null, without a library lookup.
TDXTexture* NamedPicture(const std::string& Library, int32_t Index) {
  return Index < 0 ? nullptr : AsDXTexture(GetNamedLibImage(Library, Index));
}

void DrawPicture(TDXTexture* Surface, TDXTexture* Picture, int32_t X, int32_t Y) {
  if (Surface && Picture) Surface->Draw(X, Y, TRect{0, 0, Picture->Width, Picture->Height}, Picture, true);
}

// A 1-pixel line under a link's text (the underlined font).
void Underline(TDXTexture* Surface, int32_t X, int32_t Y, int32_t W, uint32_t Color) {
  // Offset 13 is the last pixel row of the 14 pixel high rectangle recorded for a link.
  if (Surface && W > 0) Surface->FillRect(TRect{X, Y + 13, W, 1}, Color);
}

void Stretch(TDXTexture* Surface, int32_t Index, int32_t L, int32_t T, int32_t R, int32_t B) {
  TDXTexture* p = BarPicture(SocialLib(LibraryId::Prguse2_16), Index);
  if (Surface && p) Surface->StretchDraw(TRect{L, T, R, B}, TRect{0, 0, p->Width, p->Height}, p, true);
}

std::string ReplaceBars(std::string Text) {
  // A backslash in the source text ends the line before its tags are read, so a hint writes its
  // own separators as bars and gets the backslashes back here.
  std::replace(Text.begin(), Text.end(), '|', '\\');
  return Text;
}

}  // namespace

// Both the line counts and the painters use this split, which keeps the scroll limits in step with
// what is drawn. Empty pieces are dropped, so doubled or trailing backslashes add no blank lines.
std::vector<std::string> QuestMarkupLines(const std::string& Text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // start may equal the size after a trailing backslash; the last piece is then empty and the loop
  // ends.
  while (start <= Text.size()) {
    const std::size_t end = Text.find('\\', start);
    const std::string line = Text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty()) lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

TQuestWindow::TQuestWindow(TFrmDlg& Form, INpcGameServices& Services) : form_(Form), services_(Services) {
  using P = TFrmDlg::TButtonPainter;
  auto window = [&](const char* name, const char* caption, int32_t lib, int32_t index, int32_t w, int32_t h) {
    auto win = std::make_unique<TDWindow>();
    win->Name = name;
    win->SetCaption(caption);
    win->Visible = false;
    win->Floating = true;
    win->GWidth = w;
    win->GHeight = h;
    win->SetDParent(&Form.DBackground);
    // Without the library the window keeps the fixed size set above and has no picture.
    if (THGImages* l = SocialLib(lib)) win->SetImage(l, index);
    return win;
  };
  DBrwuwj = window("DBrwuwj", "任务文件", LibraryId::Prguse_16, 270, 332, 390);
  DTaskWJ = window("DTaskWJ", "提示文件", LibraryId::ui, 1260, 376, 305);
  DTaskWJ->GLeft = 5;
  DTaskWJ->GTop = 5;
  TDWindow& q = *DBrwuwj;
  TDWindow& g = *DTaskWJ;
  q.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DBrwuwjDirectPaint(s, d); };
  q.OnMouseMove = [this](TDControl*, TShiftState, int X, int Y) { DBrwuwjMouseMove(X, Y); };
  q.OnMouseDown = [this](TDControl*, TMouseButton, TShiftState, int X, int Y) { DBrwuwjMouseDown(X, Y); };
  q.OnMouseUp = [this](TDControl*, TMouseButton, TShiftState, int, int) { DBrwuwjMouseUp(); };
  q.OnClick = [this](TDControl*, int X, int Y) { DBrwuwjClick(X, Y); };
  g.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DTaskWJDirectPaint(s, d); };
  g.OnMouseMove = [this](TDControl*, TShiftState, int X, int Y) { DTaskWJMouseMove(X, Y); };
  g.OnMouseDown = [this](TDControl*, TMouseButton, TShiftState, int X, int Y) { DTaskWJMouseDown(X, Y); };
  g.OnMouseUp = [this](TDControl*, TMouseButton, TShiftState, int, int) { DTaskWJMouseUp(); };
  g.OnClick = [this](TDControl*, int X, int Y) { DTaskWJClick(X, Y); };

  auto add = [&](TDControl& parent, const char* name, const char* caption, int32_t lib, int32_t index, int32_t x,
                 int32_t y, int32_t w = 0, int32_t h = 0) -> TDButton& {
    TDButton& b = AddSocialButton(buttons_, parent, name, caption, lib, index, x, y, w, h);
    Form.BindButton(b, P::LoginNew);  // the csNorm click sound
    return b;
  };
  // The tab's Tag is compared with QuestTab at draw time, so assigning QuestTab is enough to move
  // the highlight.
  auto tabPaint = [this](TDControl* s, TDXTexture* d) {
    auto* b = dynamic_cast<TDButton*>(s);
    DrawOwnSocialPicture(s, d, s->Tag == QuestTab ? 1 : 0);
    const int32_t x = s->ParentToScreenX(s->GLeft), y = s->ParentToScreenY(s->GTop);
    // Hint doubles as the drawn caption, centred on x + 28: a text 40 pixels wide starts at x + 8.
    if (d) d->TextOutBordered(x + 28 - SocialTextWidth(s->Hint) / 2, y + 4, s->Hint, kWhite, 0, false);
    (void)b;
  };
  auto select1 = [&](TDButton& b) { Form.BindButton(b, P::Select1); };
  auto picture = [](TDControl* s, TDXTexture* d) { DrawOwnSocialPicture(s, d); };

  const char* tabNames[] = {"DBrwu1", "DBrwu2", "DBrwu3", "DBrwu4"};
  const char* tabCaptions[] = {"成长", "日常", "每日", "节日"};
  const char* tabHints[] = {"成长任务", "日常任务", "每日活动", "节日活动"};
  for (int32_t i = 0; i < 4; ++i) {
    TDButton& b = add(q, tabNames[i], tabCaptions[i], LibraryId::Prguse_16, 281, 25 + 58 * i, 41, 60, 20);
    // The Tag 1..4 is what the click stores in QuestTab and sends as the page number.
    b.Tag = i + 1;
    b.Hint = tabHints[i];
    b.OnDirectPaint = tabPaint;
    b.OnClick = [this](TDControl* s, int, int) { DBrwuDlgFrdClick(s); };
    DBrwu[i] = &b;
  }
  DBrwugb = &add(q, "DBrwugb", "关闭", LibraryId::Prguse_16, 271, 245, 349, 56, 25);
  DBrwugb->Tag = 1;
  DBrwugb->Hint = "关闭";
  DBrwugb->OnDirectPaint = PaintSocialHintButton;
  DBrwugb1 = &add(q, "DBrwugb1", "x", LibraryId::Prguse2_16, 279, 315, 1);
  DBrwugb1->Tag = 1;
  select1(*DBrwugb1);
  // Passing false makes the toggle close the window without asking for the list again.
  for (TDButton* b : {DBrwugb, DBrwugb1}) b->OnClick = [this](TDControl*, int, int) { DBrwsjianClick(false); };

  struct ArrowRow {
    TDControl* Parent;
    const char* Name;
    const char* Caption;
    int32_t Index, X, Y, Pane, Step;
  };
  const ArrowRow arrows[] = {{&q, "DBrwuaj1", "∧", 292, 293, 64, 0, -1},      {&q, "DBrwuaj2", "∨", 294, 293, 164, 0, 1},
                             {&q, "DBrwuaj3", "∧", 292, 293, 211, 1, -1},     {&q, "DBrwuaj4", "∨", 294, 293, 326, 1, 1},
                             {&g, "DTaskframeUp", "∧", 292, 100, 54, 2, -1},  {&g, "DTaskframeNext", "∨", 294, 100, 340, 2, 1},
                             {&g, "DTaskshowUp", "∧", 292, 338, 90, 3, -1},   {&g, "DTaskshowNext", "∨", 294, 338, 340, 3, 1}};
  for (int32_t i = 0; i < 8; ++i) {
    const ArrowRow& r = arrows[i];
    TDButton& b = add(*r.Parent, r.Name, r.Caption, LibraryId::Prguse2_16, r.Index, r.X, r.Y);
    select1(b);
    // Copied for capture by value, because the table that r refers to is gone when the click
    // comes.
    const int32_t pane = r.Pane, step = r.Step;
    b.OnClick = [this, pane, step](TDControl*, int, int) { ArrowClick(pane, step); };
    // ArrowClick moves the lines but leaves the links alone, so they are dropped here and the next
    // paint records them at the new position.
    if (pane == 0 || pane >= 2)
      b.OnMouseUp = [this, pane](TDControl*, TMouseButton, TShiftState, int, int) { List[pane].ClearLinks(); };
    if (pane == 1) b.OnMouseMove = [this](TDControl*, TShiftState, int, int) { List[1].ClearLinks(); };
    Arrows[i] = &b;
  }
  struct ThumbRow {
    TDControl* Parent;
    const char* Name;
    int32_t X, Y, Pane;
  };
  const ThumbRow thumbs[] = {{&q, "DBrwuajT1", 293, 79, 0},
                             {&q, "DBrwuajT2", 293, 226, 1},
                             {&g, "DTaskframePull", 100, 69, 2},
                             {&g, "DTaskshowPull", 338, 105, 3}};
  // Kept in pane order, matching thumbs above and the choice made in PaneThumb.
  TDButton** thumbSlots[] = {&DBrwuajT1, &DBrwuajT2, &DTaskframePull, &DTaskshowPull};
  for (int32_t i = 0; i < 4; ++i) {
    const ThumbRow& r = thumbs[i];
    TDButton& b = AddSocialButton(buttons_, *r.Parent, r.Name, "", LibraryId::Prguse2_16, 581, r.X, r.Y);
    b.OnDirectPaint = picture;
    const int32_t pane = r.Pane;
    b.OnMouseDown = [this, pane](TDControl*, TMouseButton B, TShiftState, int, int Y) { ThumbMouseDown(pane, B, Y); };
    b.OnMouseMove = [this, pane](TDControl*, TShiftState, int, int Y) { ThumbMouseMove(pane, Y); };
    b.OnMouseUp = [this](TDControl*, TMouseButton, TShiftState, int, int) { ThumbMouseUp(); };
    *thumbSlots[i] = &b;
  }
  const char* classNames[] = {"DTaskframe1", "DTaskframe2", "DTaskframe3"};
  const char* classCaptions[] = {"战士", "法师", "道士"};
  for (int32_t i = 0; i < 3; ++i) {
    TDButton& b = add(g, classNames[i], classCaptions[i], LibraryId::Prguse_16, 281, 125 + 58 * i, 60);
    b.Tag = i + 1;
    b.Hint = classCaptions[i];
    b.OnDirectPaint = [this](TDControl* s, TDXTexture* d) {
      auto* bt = dynamic_cast<TDButton*>(s);
      DrawOwnSocialPicture(s, d, s->Tag == GuideClass ? 1 : 0);
      const uint32_t color = bt && bt->Pressed ? kPressed : s->IsMouseOver() ? kOver : kIdle;
      const int32_t x = s->ParentToScreenX(s->GLeft), y = s->ParentToScreenY(s->GTop);
      if (d) d->TextOutBordered(x + 28 - SocialTextWidth(s->Hint) / 2, y + 4, s->Hint, color, 0, false);
    };
    b.OnClick = [this](TDControl* s, int, int) { DTaskframe1Click(s); };
    DTaskframe[i] = &b;
  }
  DTaskshowgb = &add(g, "DTaskshowgb", "关闭", LibraryId::Prguse_16, 271, 282, 364);
  DTaskshowgb->Tag = 1;
  DTaskshowgb->Hint = "关闭";
  DTaskshowgb->OnDirectPaint = PaintSocialHintButton;
  DTaskgb = &add(g, "DTaskgb", "x", LibraryId::ui, 0, 339, 17);
  DTaskgb->Tag = 1;
  select1(*DTaskgb);
  for (TDButton* b : {DTaskshowgb, DTaskgb}) b->OnClick = [this](TDControl*, int, int) { DTaskClick(false); };
  // Needs all four tab buttons to exist, since it dereferences each of them.
  LayOutTabs();
  if (Form.BarWindows) {
    // true marks a click on the bar, which also requests the text; the form may have no bar
    // windows at all.
    Form.BarWindows->QuestToggle = [this] { DBrwsjianClick(true); };
    Form.BarWindows->GuideToggle = [this] { DTaskClick(true); };
  }
  NpcGameWindows.Quest = this;
}

TQuestWindow::~TQuestWindow() {
  // These callbacks capture this, so leaving them set would let the bar call a destroyed window.
  if (form_.BarWindows) {
    form_.BarWindows->QuestToggle = nullptr;
    form_.BarWindows->GuideToggle = nullptr;
  }
  if (NpcGameWindows.Quest == this) NpcGameWindows.Quest = nullptr;
  buttons_.clear();
}

// Mode 2 hides the first tab and closes the gap: the other three stand at 25, 83 and 141 instead
// of 83, 141 and 199.
void TQuestWindow::LayOutTabs() {
  const bool growthHidden = QuestTabMode == 2;
  DBrwu[0]->SetVisible(!growthHidden);
  DBrwu[0]->GLeft = 25;
  for (int32_t i = 1; i < 4; ++i) DBrwu[i]->GLeft = (growthHidden ? 25 : 83) + 58 * (i - 1);
  for (TDButton* b : DBrwu) b->GTop = 41;
}

void TQuestWindow::LoadQuestList() {
  List[0].ClearLinks();
  // Pane 0 keeps its Down mark after the button is released, as the sign of the chosen quest. It
  // survives a new list only while a detail text is present; a tab click empties that text, so the
  // mark goes with the next list.
  if (List[1].Text.empty()) List[0].Down.clear();
  List[0].Lines = static_cast<int32_t>(QuestMarkupLines(List[0].Text).size());
  LayOutTabs();
}

// The text is expected in pane 1 whichever window asked for it.
void TQuestWindow::LoadQuestDetail() {
  List[1].ClearLinks();
  List[1].Lines = static_cast<int32_t>(QuestMarkupLines(List[1].Text).size());
  // Set by the latest AskDetail that sent something. For the guide the text is copied to pane 3,
  // which goes back to its first line together with its thumb.
  if (!guideAsked_) return;
  TQuestPane& right = List[3];
  right.Text = List[1].Text;
  right.Lines = List[1].Lines;
  right.Top = 0;
  right.ClearLinks();
  DTaskshowPull->GTop = kScroll[3].Low;
}

void TQuestWindow::AskDetail(const std::string& Command, int32_t Flag, bool Guide) {
  // A tag without a command yields an empty string; nothing is sent and guideAsked_ keeps its
  // value.
  if (Command.empty()) return;
  guideAsked_ = Guide;
  services_.SendQuestCommand(Command, Flag);
}

void TQuestWindow::LoadGuideText() {
  List[2].ClearLinks();
  List[2].Lines = static_cast<int32_t>(QuestMarkupLines(List[2].Text).size());
}

// 0 matches no tab's Tag, so none is highlighted, and the next click on the bar turns it into 1.
void TQuestWindow::QuestFlagOff() { QuestTab = 0; }

void TQuestWindow::QuestOpen(int32_t Recog, const std::string& Name) {
  // Only the low byte is kept, so 257 selects tab 1.
  QuestTab = static_cast<uint8_t>(Recog & 0xFF);
  services_.SendQueryQuestPage(QuestTab);
  AskDetail(Name, 1, false);
  // Marks the named quest as chosen in the list, as a click on its link would.
  List[0].Down = Name;
  DBrwuajT2->GTop = 226;
  List[1].Top = 0;
  DBrwuwj->SetVisible(true);
}

void TQuestWindow::QuestTabSet(int32_t Recog) {
  // The full value is kept as the mode, while its low byte picks the tab. The tabs move only at
  // the next LayOutTabs, which LoadQuestList runs, so 2 selects the second tab at once and hides
  // the first when the list arrives.
  QuestTabMode = Recog;
  QuestTab = static_cast<uint8_t>(Recog & 0xFF);
}

// Prepares the guide without showing it: the pending flag stays set until DTaskClick runs from the
// bar.
void TQuestWindow::QuestRequest(int32_t Recog, const std::string& Name) {
  GuideClass = static_cast<uint8_t>(Recog & 0xFF);
  services_.SendQueryQuestPage(kGuideRequest);
  // Kept without the class digit, so that a class button can later ask for the same entry with
  // another digit.
  GuideSelected = Name;
  AskDetail(Name + std::to_string(GuideClass), 1, true);
  DTaskshowPull->GTop = 105;
  QuestRequestPending = true;  // the guide button blinks
}

void TQuestWindow::DBrwsjianClick(bool FromBar) {
  DBrwuwj->SetVisible(!DBrwuwj->Visible);
  // A click from the bar requests the page whichever way the window was toggled, starting with tab
  // 1 when none is chosen.
  if (!FromBar) return;
  if (QuestTab == 0) QuestTab = 1;
  services_.SendQueryQuestPage(QuestTab);
}

void TQuestWindow::DTaskClick(bool FromBar) {
  DTaskWJ->SetVisible(!DTaskWJ->Visible);
  if (!FromBar) return;
  QuestRequestPending = false;
  // The class digit is appended to guide commands, so a class is chosen before the text arrives
  // and the first entry is requested.
  if (GuideClass == 0) GuideClass = 1;
  services_.SendQueryQuestPage(kGuideRequest);
}

void TQuestWindow::DBrwuDlgFrdClick(TDControl* Sender) {
  QuestTab = static_cast<uint8_t>(Sender->Tag);
  services_.SendQueryQuestPage(QuestTab);
  // With no detail text pane 1 draws nothing, and LoadQuestList drops the old choice.
  List[1].Text.clear();
}

void TQuestWindow::SendGuideDetail(const std::string& Command) {
  // The command x with class 3 is sent as x3. The empty test has to come first, because the digit
  // would make an empty command pass the test in AskDetail.
  if (!Command.empty()) AskDetail(Command + std::to_string(GuideClass), 0, true);
}

void TQuestWindow::DTaskframe1Click(TDControl* Sender) {
  // Set before the request, which appends it to the selected entry's command.
  GuideClass = static_cast<uint8_t>(Sender->Tag);
  SendGuideDetail(GuideSelected);
  List[3].Top = 0;  // the right pane back at its top
  List[3].ClearLinks();
  DTaskshowPull->GTop = kScroll[3].Low;
}

TDButton* TQuestWindow::PaneThumb(int32_t Pane) const {
  return Pane == 0 ? DBrwuajT1 : Pane == 1 ? DBrwuajT2 : Pane == 2 ? DTaskframePull : DTaskshowPull;
}

void TQuestWindow::ArrowClick(int32_t Pane, int32_t Step) {
  TQuestPane& p = List[Pane];
  const int32_t top = p.Top + Step;
  // Steps past either end are ignored, leaving both line and thumb where they are. With 20 lines
  // in pane 3, a step from 4 to 5 is refused.
  if (top < 0 || top > MaxTop(p, Pane)) return;
  p.Top = top;
  const TPaneScroll& s = kScroll[Pane];
  // The helper's result is used as a distance from Low, and the clamp keeps the thumb on its
  // track.
  PaneThumb(Pane)->GTop = std::clamp(s.Low + IndexToThumbPos(top, ThumbCount(p, Pane), s.Low, s.High), s.Low, s.High);
}

void TQuestWindow::ThumbMouseDown(int32_t Pane, TMouseButton Button, int Y) {
  if (Button != plat::app::mbLeft) return;
  ThumbDragStartPos = PaneThumb(Pane)->GTop;
  ThumbDragStartMouse = Y;
  // One flag serves all four thumbs; the pane comes from the handler that was bound to each.
  ThumbDragging = true;
}

void TQuestWindow::ThumbMouseMove(int32_t Pane, int Y) {
  TQuestPane& p = List[Pane];
  // Text that fits the view does not scroll, so 16 lines in pane 3 leave the thumb fixed.
  if (!ThumbDragging || p.Lines <= kScroll[Pane].Rows) return;
  const TPaneScroll& s = kScroll[Pane];
  TDButton* thumb = PaneThumb(Pane);
  thumb->GTop = DragThumbPos(Y, s.Low, s.High);
  // The first line is derived from the position just given to the thumb, so the two agree during
  // the drag.
  p.Top = ThumbPosToIndex(thumb->GTop, ThumbCount(p, Pane), s.Low, s.High);
  p.ClearLinks();
}

void TQuestWindow::ThumbMouseUp() { ThumbDragging = false; }

// --- Mouse on the panes -----------------------------------------------------

namespace {

// Edges are inclusive, so neighbouring links share a column and the earlier one wins it. The
// pointer leads into Links and holds only until that list changes.
const TClickPoint* HitLink(const std::vector<TClickPoint>& Links, int X, int Y) {
  for (const TClickPoint& p : Links)
    if (X >= p.Left && X <= p.Right && Y >= p.Top && Y <= p.Bottom) return &p;
  return nullptr;
}

// Uses a fixed area around the entry's corner and ignores the recorded width, so the whole plate
// reacts and not just the title. An entry recorded at 28, 60 is hit for x 25..93 and y 58..88.
const TClickPoint* HitGuide(const std::vector<TClickPoint>& Links, int X, int Y) {
  for (const TClickPoint& p : Links)
    if (X >= p.Left - 3 && X <= p.Left + 65 && Y >= p.Top - 2 && Y <= p.Top + 28) return &p;
  return nullptr;
}

}  // namespace

void TQuestWindow::DBrwuwjMouseMove(int X, int Y) {
  // The painter shows the hint again while its link is hovered, so clearing it at each move
  // removes it once the mouse has left.
  services_.ClearHintText();
  // Links are stored relative to the window's corner, so its position is taken off first.
  const int x = X - DBrwuwj->GLeft, y = Y - DBrwuwj->GTop;
  List[0].Hover.clear();
  if (const TClickPoint* p = HitLink(List[0].Links, x, y)) {
    List[0].Hover = p->Command;
    return;
  }
  List[1].Hover.clear();
  if (const TClickPoint* p = HitLink(List[1].Links, x, y)) List[1].Hover = p->Command;
}

void TQuestWindow::DBrwuwjMouseDown(int X, int Y) {
  const int x = X - DBrwuwj->GLeft, y = Y - DBrwuwj->GTop;
  if (const TClickPoint* p = HitLink(List[0].Links, x, y)) {
    List[0].Down = p->Command;
  } else if (const TClickPoint* d = HitLink(List[1].Links, x, y)) {
    List[1].Down = d->Command;
  }
}

// Pane 0 is left out because its mark has to stay as the chosen quest.
void TQuestWindow::DBrwuwjMouseUp() { List[1].Down.clear(); }

void TQuestWindow::DBrwuwjClick(int X, int Y) {
  const int x = X - DBrwuwj->GLeft, y = Y - DBrwuwj->GTop;
  if (const TClickPoint* p = HitLink(List[0].Links, x, y)) {
    // A copy, so the command does not depend on the link list while the request goes out.
    const std::string command = p->Command;
    // A new quest starts at its first detail line; a link inside the detail text, handled below,
    // keeps the scroll position.
    List[1].Top = 0;
    DBrwuajT2->GTop = 226;
    AskDetail(command, 0, false);
  } else if (const TClickPoint* d = HitLink(List[1].Links, x, y)) {
    AskDetail(std::string(d->Command), 0, false);
  }
}

void TQuestWindow::DTaskWJMouseMove(int X, int Y) {
  const int x = X - DTaskWJ->GLeft, y = Y - DTaskWJ->GTop;
  const TClickPoint* p = HitGuide(List[2].Links, x, y);
  List[2].Hover = p ? p->Command : std::string();
  const TClickPoint* d = HitLink(List[3].Links, x, y);
  List[3].Hover = d ? d->Command : std::string();
}

void TQuestWindow::DTaskWJMouseDown(int X, int Y) {
  const int x = X - DTaskWJ->GLeft, y = Y - DTaskWJ->GTop;
  if (const TClickPoint* p = HitGuide(List[2].Links, x, y)) {
    List[2].Down = p->Command;
  } else if (const TClickPoint* d = HitLink(List[3].Links, x, y)) {
    List[3].Down = d->Command;
  }
}

void TQuestWindow::DTaskWJMouseUp() {
  List[2].Down.clear();
  List[3].Down.clear();
}

void TQuestWindow::DTaskWJClick(int X, int Y) {
  services_.ClearHintText();
  const int x = X - DTaskWJ->GLeft, y = Y - DTaskWJ->GTop;
  if (const TClickPoint* p = HitGuide(List[2].Links, x, y)) {
    GuideSelected = p->Command;
    // Entries on the left get the class digit, while the right pane's links are sent exactly as
    // written.
    SendGuideDetail(GuideSelected);
  } else if (const TClickPoint* d = HitLink(List[3].Links, x, y)) {
    AskDetail(std::string(d->Command), 0, true);
  }
}

// --- Painting ---------------------------------------------------------------

void TQuestWindow::DBrwuwjDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  FitButtonsToPictures(buttons_);
  const int32_t left = Sender->ParentToScreenX(Sender->GLeft);
  const int32_t top = Sender->ParentToScreenY(Sender->GTop);
  DrawOwnSocialPicture(Sender, Surface);
  Stretch(Surface, 291, left + 292, top + 65, left + 308, top + 179);
  Stretch(Surface, 291, left + 292, top + 212, left + 308, top + 341);
  // The last argument is the number of lines that fit at 16 pixels each, 7 from y 67 and 8 from y
  // 215. It is separate from the Rows in kScroll, which only limit scrolling.
  DrawQuestPane(Surface, 0, left, top, 28, 67, 7);
  DrawQuestPane(Surface, 1, left, top, 28, 215, 8);
}

void TQuestWindow::DrawQuestPane(TDXTexture* Surface, int32_t Pane, int32_t Left, int32_t Top, int32_t X,
                                 int32_t FirstY, int32_t Rows) {
  TQuestPane& p = List[Pane];
  // An empty pane leaves LinksDirty set, so the first paint that has text still records the links.
  if (p.Text.empty()) return;
  const std::vector<std::string> lines = QuestMarkupLines(p.Text);
  for (int32_t k = 0; k < Rows; ++k) {
    const int32_t i = p.Top + k;
    if (i < 0 || i >= static_cast<int32_t>(lines.size())) break;
    DrawQuestLine(Surface, Pane, lines[static_cast<std::size_t>(i)], Left, Top, X, FirstY + 16 * k);
  }
  // Cleared after the visible lines are done; later paints draw the text but keep the recorded
  // rectangles.
  p.LinksDirty = false;
}

// Walks the line from tag to tag, with pen as the distance already drawn. A tag holding Map|big
// map/@map shows Map, carries the hint big map and records the command @map. Text between tags is
// white.
void TQuestWindow::DrawQuestLine(TDXTexture* Surface, int32_t Pane, const std::string& Line, int32_t Left,
                                 int32_t Top, int32_t X, int32_t Y) {
  TQuestPane& p = List[Pane];
  const bool detail = Pane != 0;
  int32_t pen = 0;
  std::string rest = Line;
  while (true) {
    const std::size_t lt = rest.find('<');
    const std::size_t gt = lt == std::string::npos ? lt : rest.find('>', lt);
    // A bracket that is never closed ends the loop, and the remainder is drawn as plain text after
    // it.
    if (gt == std::string::npos) break;
    if (lt > 0) {
      const std::string plain = rest.substr(0, lt);
      if (Surface) Surface->TextOutBordered(Left + X + pen, Top + Y, plain, kWhite, 0, false);
      pen += SocialTextWidth(plain);
    }
    const std::string tag = rest.substr(lt + 1, gt - lt - 1);
    rest.erase(0, gt + 1);
    // The first slash is searched in the whole tag before the bar is, so neither the shown text
    // nor the hint can contain one.
    const std::size_t slash = tag.find('/');
    const std::string display = tag.substr(0, slash);
    const std::string command = slash == std::string::npos ? std::string() : tag.substr(slash + 1);
    const std::size_t bar = display.find('|');
    const std::string shown = display.substr(0, bar);
    const std::string hint = bar == std::string::npos ? std::string() : display.substr(bar + 1);
    TTagPicture pic;
    // When the group does not parse or the picture is not found, the shown text is drawn
    // literally, braces included.
    TDXTexture* normal = ParsePicture(shown, pic) ? NamedPicture(pic.Library, pic.Index) : nullptr;
    const int32_t color = CommandColor(command);
    const int32_t width = normal ? normal->Width : SocialTextWidth(shown);
    const int32_t x = Left + X + pen, y = Top + Y;
    // A tag whose command carries a non-zero number after its equals sign is coloured text and
    // gets no rectangle. The position leaves out Left and Top, so the links stay right when the
    // window is moved.
    if (p.LinksDirty && color == 0) p.Links.push_back({X + pen, Y, X + pen + width, Y + 14, command});
    // Pressed wins over hover, so a held or chosen link does not show its hint.
    const bool pressed = Marks(p.Down, command), hover = !pressed && Marks(p.Hover, command);
    if (hover && !hint.empty()) {
      services_.ClearHintText();
      services_.ShowHintText(x + width, y, ReplaceBars(hint), kWhite, false, 0);
    }
    if (normal) {
      TDXTexture* shownPicture = normal;
      // The states only swap the picture; the width still comes from the normal one, so the rest
      // of the line does not shift.
      if (pressed && pic.Pressed >= 0) shownPicture = NamedPicture(pic.Library, pic.Pressed);
      if (hover && pic.Hover >= 0) shownPicture = NamedPicture(pic.Library, pic.Hover);
      DrawPicture(Surface, shownPicture, x, y);
    } else if (!pressed && !hover && color != 0) {
      // The number after the equals sign is a palette index cut to its low byte: a=70 takes entry
      // 70.
      if (Surface) Surface->TextOutBordered(x, y, shown, static_cast<uint32_t>(PaletteColor(static_cast<uint8_t>(color), 8)), 0, true);
    } else {
      const uint32_t c = pressed ? (detail ? kGreen : kRed) : hover ? (detail ? kGreen : kWhite) : kYellow;
      if (Surface) Surface->TextOutBordered(x, y, shown, c, 0, true);
      Underline(Surface, x, y, width, c);
    }
    pen += width;
  }
  if (!rest.empty() && Surface) Surface->TextOutBordered(Left + X + pen, Top + Y, rest, kWhite, 0, detail);
}

void TQuestWindow::DTaskWJDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  FitButtonsToPictures(buttons_);
  const int32_t left = Sender->ParentToScreenX(Sender->GLeft);
  const int32_t top = Sender->ParentToScreenY(Sender->GTop);
  DrawOwnSocialPicture(Sender, Surface);
  Stretch(Surface, 574, left + 99, top + 53, left + 115, top + 356);
  Stretch(Surface, 574, left + 337, top + 89, left + 353, top + 356);
  // Drawn before the test below, so the detail still shows when the entry list is empty.
  DrawQuestPane(Surface, 3, left, top, kGuideDetailX, kGuideDetailY, kGuideDetailRows);
  TQuestPane& p = List[2];
  if (p.Text.empty()) return;
  const std::vector<std::string> lines = QuestMarkupLines(p.Text);
  // Counted across the whole paint and passed by reference, because the limit applies to the list
  // and not to one entry.
  int32_t separators = 0;
  for (int32_t k = 0; k < 6; ++k) {
    const int32_t i = p.Top + k;
    if (i < 0 || i >= static_cast<int32_t>(lines.size())) break;
    // Entries stand 53 pixels apart, from y 60 to y 325 for the sixth.
    DrawGuideEntry(Surface, lines[static_cast<std::size_t>(i)], left, top, 60 + 53 * k, separators);
  }
  p.LinksDirty = false;
}

// Draws one line of the list as a plate. A title split by a tilde or a tab takes two rows: A~B
// puts A at Y and B 14 pixels lower. All tags of a line share the same place, and text before a
// tag is dropped without being drawn.
void TQuestWindow::DrawGuideEntry(TDXTexture* Surface, const std::string& Line, int32_t Left, int32_t Top, int32_t Y,
                                  int32_t& Separators) {
  TQuestPane& p = List[2];
  THGImages* ui = SocialLib(LibraryId::ui);
  auto separator = [&] {
    // Five lines separate the six visible entries, so the sixth entry gets none below it.
    if (Separators >= 5) return;
    ++Separators;
    DrawBarPicture(Surface, ui, 1265, Left + 48, Top + Y + 32, true);
  };
  std::string rest = Line;
  bool tagged = false;
  while (true) {
    const std::size_t lt = rest.find('<');
    const std::size_t gt = lt == std::string::npos ? lt : rest.find('>', lt);
    if (gt == std::string::npos) break;
    tagged = true;
    const std::string tag = rest.substr(lt + 1, gt - lt - 1);
    rest.erase(0, gt + 1);
    const std::size_t slash = tag.find('/');
    const std::string title = tag.substr(0, slash);
    const std::string command = slash == std::string::npos ? std::string() : tag.substr(slash + 1);
    const std::size_t split = title.find_first_of("~\t");
    const std::string first = title.substr(0, split);
    const std::string second = split == std::string::npos ? std::string() : title.substr(split + 1);
    if (p.LinksDirty) {
      // The width is that of the lower row when the title has two.
      const int32_t w = SocialTextWidth(split == std::string::npos ? title : second);
      p.Links.push_back({28, Y, 28 + w, Y + 14, command});
      // With nothing selected yet, the first entry drawn is selected and its detail requested from
      // inside the paint. This runs only while links are being recorded, and a selection with a
      // command keeps later entries from doing the same.
      if (GuideSelected.empty()) {
        GuideSelected = command;
        if (!command.empty()) SendGuideDetail(command);
      }
    }
    separator();
    int32_t back = 1263;
    uint32_t color = kIdle;
    // Pressed comes before hover, and hover before selected. A selected entry shares the hover
    // plate 1264 but keeps the idle text colour.
    if (Marks(p.Down, command)) {
      back = 1262, color = kPressed;
    } else if (Marks(p.Hover, command)) {
      back = 1264, color = kOver;
    } else if (Marks(GuideSelected, command)) {
      back = 1264;
    }
    DrawBarPicture(Surface, ui, back, Left + 21, Top + Y - 5, true);
    if (Surface) {
      Surface->TextOut(Left + 33, Top + Y, first, color, false);
      if (split != std::string::npos) Surface->TextOut(Left + 33, Top + Y + 14, second, color, false);
    }
  }
  // A line without a tag, or with text left after its last one, gets the idle plate and a question
  // mark in place of a title.
  if (!tagged || !rest.empty()) {
    DrawBarPicture(Surface, ui, 1263, Left + 21, Top + Y - 5, true);
    separator();
    if (Surface) Surface->TextOut(Left + 54, Top + Y + 6, "?", 0xC0C0C0, false);
  }
}
