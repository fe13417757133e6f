/*
 * Paints and drives the chat area of the bottom bar over the board that ChatBoardHost points to.
 * Each paint with a board rebuilds the two lists of link areas, and a mouse press is then matched
 * against what the last paint recorded, so drawing and hit testing must agree on line numbers. The
 * scroll buttons and the thumb both move the board's top line, while dragging the upper edge
 * changes the panel's height and the number of rows. Clicked lines and chosen quick commands end
 * up as text in the edit, which Return hands to the request interface.
 */
#include "client/windows/chat_panel.h"

#include <algorithm>

#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/image_font.h"
#include "client/state/client_globals.h"
#include "client/state/data_loaders.h"
#include "client/state/library_table.h"
#include "client/state/palette.h"
#include "client/state/screen_globals.h"
#include "client/state/state_helpers.h"
#include "client/windows/bar_drawing.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/bar_requests.h"
#include "client/windows/bar_state.h"
#include "client/windows/bar_windows.h"
#include "client/windows/chat_board_view.h"
#include "platform/app/keys.h"
#include "platform/clock/clock.h"
#include "shared/delphi/rounding.h"
#include "shared/delphi/ticks.h"
#include "shared/number_helpers.h"
#include "shared/string_helpers.h"

namespace {

constexpr int32_t kLineHeight = 12;
constexpr int32_t kThumbTop = 26;
constexpr uint32_t kNoticeColor = 0x93F4F2;

int32_t TextWidth(const std::string& Text) { return TImageFont::Instance().TextWidth(Text); }

// The library is looked up again at each call, so no pointer to it is kept between paints.
THGImages* Ui() { return Libraries[LibraryId::ui].get(); }

// A run of text on its background fill.
void DrawRun(TDXTexture* Surface, int32_t& X, int32_t Y, const std::string& Text, uint32_t Color, uint32_t Back,
             bool Bordered) {
  // X is the caller's pen position: it moves on by the measured width, so consecutive runs join
  // without a gap.
  const int32_t w = TextWidth(Text);
  FillRectangle(Surface, TRect{X, Y, X + w, Y + kLineHeight}, Back);
  if (Bordered) {
    Surface->TextOutBordered(X, Y, Text, Color, 0, false);
  } else {
    Surface->TextOut(X, Y, Text, Color, false);
  }
  X += w;
}

// "[" Text "]" underlined through the text pictures.
void DrawLinkText(TDXTexture* Surface, int32_t X, int32_t Y, const std::string& Text, uint32_t Color) {
  // CanvasFont is shared by all text drawing, so the underline is added for this one call and the
  // old style put back; otherwise later text would be underlined too.
  TFontSpec& font = TImageFont::Instance().CanvasFont;
  const uint8_t saved = font.Style;
  font.Style = static_cast<uint8_t>(saved | plat::font::kUnderline);
  Surface->TextOut(X, Y, Text, Color, true);
  font.Style = saved;
}

// Splits the text before the first "{" (Pre) and the segment up to the next
// "}" (Seg); Rest is what follows. False when the text holds no "{" ... "}".
bool NextSegment(std::string& Rest, std::string& Pre, std::string& Seg) {
  // For "ab{c=1}de" the braces are at 2 and 6, giving Pre "ab", Seg "c=1" and Rest "de". On
  // failure all three strings keep their values, so callers can still draw Rest, with an unclosed
  // brace shown as plain text.
  const size_t open = Rest.find('{');
  if (open == std::string::npos) return false;
  const size_t close = Rest.find('}', open + 1);
  if (close == std::string::npos) return false;
  Pre = Rest.substr(0, open);
  Seg = Rest.substr(open + 1, close - open - 1);
  Rest.erase(0, close + 1);
  return true;
}

// Taken by value because it is upper-cased in place, so "c" and "/c" match as well. The unsigned
// char parameter matters: toupper is undefined for the negative values that bytes of non-ASCII
// text can have as plain char.
bool IsTag(std::string Seg) {
  std::transform(Seg.begin(), Seg.end(), Seg.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return Seg == "C" || Seg == "/C";
}

// The colour of a palette number; numbers outside the palette are kept in it.
uint32_t PaletteOf(const std::string& Number) {
  // The clamp has to come before the cast: "300" becomes 255, where a bare cast would wrap it to
  // 44. Text that is no number counts as 0.
  return static_cast<uint32_t>(PaletteColor(static_cast<uint8_t>(std::clamp(ParseIntDef(Number, 0), 0, 255)), 0));
}

}  // namespace

TChatPanel::TChatPanel(IBarRequests& Requests, IBarOverlay& Overlay, IBarWindows& Windows)
    : requests_(Requests), overlay_(Overlay), windows_(Windows) {}

// Read afresh at every call, so the host may be set after the panel is made. The result can be
// null; the line drawing methods don't test it and rely on DBottomStrsDirectPaint having done so.
IChatBoardView* TChatPanel::board() const { return ChatBoardHost; }

void TChatPanel::ClearLinkAreas() {
  ChatLinkAreas.clear();
  NoticeLinkAreas.clear();
}

// Builds the controls and ties their events to the methods below. The handlers capture this, so
// the panel has to stay at its address while the controls live. The edit hangs under the bar
// itself, whereas the scroll controls and the command list hang under DBottomStrs and move with
// it.
void TChatPanel::Create(TDControl* Bottom) {
  DBottomStrs = std::make_unique<TDButton>();
  DBottomStrs->Name = "DBottomStrs";
  DBottomStrs->Caption = "聊天";
  DBottomStrs->SetDParent(Bottom);
  DBottomStrs->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DBottomStrsDirectPaint(s, d); };
  DBottomStrs->OnMouseDown = [this](TDControl*, TMouseButton B, TShiftState S, int X, int Y) {
    DBottomStrsMouseDown(B, S, X, Y);
  };
  DBottomStrs->OnMouseMove = [this](TDControl*, TShiftState, int, int Y) { DBottomStrsMouseMove(Y); };
  DBottomStrs->OnMouseUp = [this](TDControl*, TMouseButton, TShiftState, int, int) { DBottomStrsMouseUp(); };

  DEditsay = std::make_unique<TDEdit>();
  DEditsay->Name = "DEditsay";
  DEditsay->Caption = "聊天字体";
  DEditsay->SetDParent(Bottom);
  DEditsay->Visible = false;  // shown by Enter in the game, hidden again when said
  DEditsay->EnableFocus = true;
  DEditsay->OnKeyDown = [this](TDControl*, uint16_t& Key, TShiftState) { DEditsayKeyDown(Key); };

  auto scroll = [this](std::unique_ptr<TDButton>& b, const char* name, const char* caption) {
    b = std::make_unique<TDButton>();
    b->Name = name;
    b->Caption = caption;
    b->SetDParent(DBottomStrs.get());
    b->OnDirectPaint = [](TDControl* s, TDXTexture* d) {
      auto* button = static_cast<TDButton*>(s);
      // A pressed button shows the picture one index before its normal one.
      DrawBarPicture(d, s->ImageLibrary, s->ImageIndex - (button->Pressed ? 1 : 0), s->ParentToScreenX(s->GLeft),
                     s->ParentToScreenY(s->GTop), true);
    };
  };
  scroll(DBottomUp, "DBottomUp", "∧");
  scroll(DBottomNext, "DBottomNext", "∨");
  scroll(DBottomPull, "DBottomPull", "|");
  DBottomUp->OnClick = [this](TDControl* s, int, int) { DBottomUpClick(s); };
  DBottomNext->OnClick = [this](TDControl* s, int, int) { DBottomUpClick(s); };
  DBottomPull->OnMouseDown = [this](TDControl*, TMouseButton B, TShiftState, int, int Y) { DBottomPullMouseDown(B, Y); };
  DBottomPull->OnMouseUp = [this](TDControl*, TMouseButton, TShiftState, int, int) { DBottomPullMouseUp(); };
  DBottomPull->OnMouseMove = [this](TDControl*, TShiftState, int, int Y) { DBottomPullMouseMove(Y); };

  DPainting = std::make_unique<TDButton>();
  DPainting->Name = "DPainting";
  DPainting->SetDParent(DBottomStrs.get());
  DPainting->Visible = false;
  DPainting->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DPaintingDirectPaint(s, d); };
  DPainting->OnMouseMove = [this](TDControl*, TShiftState, int, int Y) { DPaintingMouseMove(Y); };
  DPainting->OnClick = [this](TDControl*, int, int) { DPaintingClick(); };
}

// Yields an empty string when the head begins with a space, "(", "/" or "[". DBottomStrsMouseDown
// doesn't treat that case apart: the edit then opens with "/ ".
std::string TChatPanel::ChatLineHead(const std::string& Line) {
  std::string first, head;
  SplitToken(Line, first, "(!*/)");
  SplitToken(first, head, " =:");
  if (!head.empty() && (head[0] == ' ' || head[0] == '(' || head[0] == '/' || head[0] == '[')) return {};
  return head;
}

// Compares the command and the board line, not the position. A command repeated within one line
// therefore keeps only the area of its first link, while the same command on another line gets its
// own.
bool TChatPanel::ChatLinkIsNew(const std::string& Command, int32_t Line) const {
  return std::none_of(ChatLinkAreas.begin(), ChatLinkAreas.end(),
                      [&](const TClickPoint& p) { return p.Command == Command && p.Top == Line; });
}

bool TChatPanel::NoticeLinkIsNew(const std::string& Command, int32_t Line) const {
  return std::none_of(NoticeLinkAreas.begin(), NoticeLinkAreas.end(),
                      [&](const TClickPoint& p) { return p.Command == Command && p.Top == Line; });
}

// Alternates plain text with brace segments. A segment is either coloured text, as in "{Hi|5:9}",
// or a link, as in "{Label=command}"; both may carry colours after "|". Y stays fixed and X runs
// on through the line.
void TChatPanel::DrawChatLine(TDXTexture* Surface, int32_t X, int32_t Y, int32_t Index) {
  const uint32_t tc = board()->LineColor(Index);
  const uint32_t bc = board()->LineBackColor(Index);
  std::string rest = board()->LineText(Index);
  std::string pre, seg;
  while (!rest.empty() && NextSegment(rest, pre, seg)) {
    std::string spec;
    // The colour part is cut off before "=" is looked for, so it never becomes part of a command.
    // Without a ":" or tab in it the earlier colours stay in force.
    if (const size_t bar = seg.find('|'); bar != std::string::npos) {
      spec = seg.substr(bar + 1);
      seg.erase(bar);
      const size_t colon = spec.find_first_of(":\t");
      if (colon != std::string::npos) {
        fc_ = PaletteOf(spec.substr(0, colon));
        sc_ = PaletteOf(spec.substr(colon + 1));
      }
    }
    if (!pre.empty()) DrawRun(Surface, X, Y, pre, tc, bc, false);
    const size_t eq = seg.find('=');
    if (eq == std::string::npos) {
      if (!seg.empty()) DrawRun(Surface, X, Y, seg, fc_, bc, true);
      continue;
    }
    const std::string command = seg.substr(eq + 1);
    // A link with nothing after "=" is dropped together with its label; the text before it has
    // already been drawn.
    if (command.empty()) continue;
    const std::string shown = "[" + seg.substr(0, eq) + "]";
    const int32_t w = TextWidth(shown);
    if (ChatLinkIsNew(command, Index)) {
      // Top holds the board's line index, not a pixel row, and that is what the mouse handler
      // compares. Left and Right are pixels, taken before X moves past the link.
      ChatLinkAreas.push_back(TClickPoint{X, Index, X + w, Index - board()->TopLine(), command});
    }
    FillRectangle(Surface, TRect{X, Y, X + w, Y + kLineHeight}, bc);
    DrawLinkText(Surface, X, Y, shown, 0xFF0000);
    X += w;
  }
  if (!rest.empty()) DrawRun(Surface, X, Y, rest, tc, bc, false);
}

// Works like DrawChatLine but in one fixed colour. "{C}Go {Map=@m}!" drops the tag, draws "Go ",
// then the link "[Map]", and "!" last, because no "=" is left after the link.
void TChatPanel::DrawNoticeLine(TDXTexture* Surface, int32_t X, int32_t Y, int32_t Index) {
  std::string rest = board()->NoticeText(Index);
  std::string pre, seg;
  // A notice line with no link is drawn as it is, braces included.
  while (!rest.empty() && rest.find('=') != std::string::npos && NextSegment(rest, pre, seg)) {
    if (!pre.empty()) {
      Surface->TextOut(X, Y, pre, kNoticeColor, false);
      X += TextWidth(pre);
    }
    if (IsTag(seg)) continue;
    const size_t eq = seg.find('=');
    const std::string command = eq == std::string::npos ? std::string() : seg.substr(eq + 1);
    // A segment that is neither a tag nor a link with a command is left out of the drawn line.
    if (command.empty()) continue;
    const std::string shown = "[" + seg.substr(0, eq) + "]";
    const int32_t w = TextWidth(shown);
    if (NoticeLinkIsNew(command, Index)) NoticeLinkAreas.push_back(TClickPoint{X, Index, X + w, Index, command});
    DrawLinkText(Surface, X, Y, shown, 0x0000FF);
    X += w;
  }
  if (!rest.empty()) Surface->TextOut(X, Y, rest, kNoticeColor, false);
}

void TChatPanel::DBottomStrsDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  const int32_t W = GameScreenWidth;
  const TDControl* bar = Sender->DParent;
  const int32_t barTop = bar ? bar->GTop : 0;
  const int32_t barHeight = bar ? bar->GHeight : 0;
  const int32_t L = Sender->GLeft;
  const int32_t GW = Sender->GWidth;
  const int32_t GH = Sender->GHeight;
  const int32_t top = barTop + Sender->GTop;
  const int32_t yb = barTop + barHeight - 48;
  // n counts the middle pieces along the top and bottom edges, m the pieces down both sides. At
  // the smallest height, 215, (215 - 88) / 45 is 2.82, so three pieces are drawn on each side.
  const int32_t n = RoundHalfUp((GW - 48) / 48.0);
  const int32_t m = Round((GH - 88) / 45.0);
  THGImages* ui = Ui();
  if (TDXTexture* head = BarPicture(ui, 652)) DrawImage(Surface, (W - head->Width) / 2 + 5, top - 40, head->GetClientRect(), head, true);
  DrawBarPicture(Surface, ui, 653, L, top - 5, true);
  for (int32_t i = 1; i <= n; ++i) DrawBarPicture(Surface, ui, 654, L + 48 * i, top - 5, true);
  DrawBarPicture(Surface, ui, 655, L + GW - 24, top - 5, true);
  for (int32_t i = 1; i <= m; ++i) {
    DrawBarPicture(Surface, ui, 656, L, top + 48 * i - 5, true);
    DrawBarPicture(Surface, ui, 657, L + GW - 24, top + 48 * i - 5, true);
  }
  DrawBarPicture(Surface, ui, 658, L, yb, true);
  for (int32_t i = 1; i <= n; ++i) DrawBarPicture(Surface, ui, 659, L + 48 * i, yb, true);
  DrawBarPicture(Surface, ui, 660, L + GW - 24, yb, true);
  // The frame's interior keeps the bar's own background: an opaque fill here
  // would hide it and leave the lines as dark runs on a white block.
  if (!board()) return;

  // The areas of the lines shown now; a line scrolled away has none.
  ClearLinkAreas();
  // Reset once per paint, not per line: a segment without colours of its own takes those last set,
  // even by a line drawn above it.
  fc_ = 0;
  sc_ = 0;
  const int32_t count = board()->LineCount();
  for (int32_t k = 0; k < ChatVisibleLines; ++k) {
    const int32_t index = board()->TopLine() + k;
    // A negative top line leaves its rows blank, and the later rows still appear at their proper
    // height.
    if (index < 0) continue;
    if (index >= count) break;
    DrawChatLine(Surface, L + 16, top + 19 + kLineHeight * k, index);
  }
  const int32_t c = board()->NoticeCount();
  if (c > 0) {
    // Filled after the chat lines, so the notices cover the first rows of the chat.
    FillRectangle(Surface, TRect{L + 6, top + 19, W - 206, top + 19 + kLineHeight * c}, 0x800000);
    for (int32_t j = 0; j < c; ++j) DrawNoticeLine(Surface, L + 6, top + 19 + kLineHeight * j, j);
    // At most the oldest notice goes in one paint. Its removal shifts the index of each remaining
    // notice down by one, so the areas just recorded would point at the wrong lines; the next
    // paint records them again.
    if (MoreThanElapsed(board()->NoticeTick(0), 14999)) {
      board()->DeleteFirstNotice();
      NoticeLinkAreas.clear();
    }
  }
}

void TChatPanel::OpenEdit(const std::string& Text) {
  if (!DEditsay->Visible) DEditsay->SetVisible(true);
  DEditsay->SetText(Text);
  DEditsay->SetFocus();
}

// X and Y are in the bar's coordinates, as the comparison with GTop shows. Any press clears the
// hint and closes the popup lists, even one outside the text; only the left button on the top 17
// pixels starts a resize.
void TChatPanel::DBottomStrsMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  overlay_.ClearHintText();
  const int32_t T = DBottomStrs->GTop;
  if (Button == plat::app::mbLeft && Y >= T && Y <= T + 17) ChatDragging = true;
  if (DPainting->Visible) DPainting->SetVisible(false);
  windows_.HidePopupLists();
  if (X < 208 || X > GameScreenWidth - 218 || Y < T + 17 || Y > T + 17 + kLineHeight * ChatVisibleLines) return;
  if (!board()) return;
  const int32_t row = (Y - T - 17) / kLineHeight;
  const bool ctrl = (Shift & plat::app::ssCtrl) != 0;
  const int32_t c = board()->NoticeCount();
  // Tested before the chat lines because the band lies over them. This applies to one to four
  // notices; with another count the click goes on to the chat line of that row.
  if (c >= 1 && c <= 4 && Y <= T + 17 + kLineHeight * c) {
    // The band's bottom edge is drawn as part of its last line.
    const int32_t j = std::min(row, c - 1);
    for (const TClickPoint& p : NoticeLinkAreas) {
      if (p.Left <= X && X <= p.Right && p.Top == j) {
        requests_.SendChatLineClick(p.Command, static_cast<uint16_t>(p.Left), static_cast<uint16_t>(j));
        return;
      }
    }
    const std::string line = board()->NoticeText(j);
    // With Ctrl the whole line goes into the edit; without it, a whisper to the line's speaker is
    // begun. Either replaces what was typed before.
    OpenEdit(ctrl ? line : "/" + ChatLineHead(line) + " ");
    return;
  }
  const int32_t index = board()->TopLine() + row;
  for (const TClickPoint& p : ChatLinkAreas) {
    if (p.Left <= X && X <= p.Right && p.Top == index) {
      requests_.SendChatLineClick(p.Command, static_cast<uint16_t>(p.Left), static_cast<uint16_t>(index));
      return;
    }
  }
  // Below the last line there is nothing to quote, so the edit is emptied without being shown or
  // focused.
  if (index < 0 || index >= board()->LineCount()) {
    DEditsay->SetText("");
    return;
  }
  const std::string line = board()->LineText(index);
  OpenEdit(ctrl ? line : "/" + ChatLineHead(line) + " ");
}

void TChatPanel::DBottomStrsMouseMove(int32_t Y) {
  if (!ChatDragging) return;
  // The 8 keeps the mouse near the middle of the 17-pixel grip. The top stays within -310 and 101,
  // so a runs from -411 to 0.
  DBottomStrs->GTop = std::clamp(Y - 8, -310, 101);
  const int32_t a = DBottomStrs->GTop - 101;
  // Top plus height is always 316, so the lower edge stands still. With the top at 41, a is -60:
  // the height becomes 275, the belt buttons go to -1, the lower arrow to 176, the thumb's limit
  // to 162 and the rows to 14.
  DBottomStrs->GHeight = 215 - a;
  for (TDControl* b : BeltButtons) {
    if (b) b->GTop = 59 + a;
  }
  DBottomNext->GTop = 116 - a;
  ChatThumbMaxTop = 102 - a;
  ChatVisibleLines = static_cast<uint8_t>(9 - a / 12);
  // Has to follow the new ChatThumbMaxTop, which it uses both to convert the top line and to limit
  // the result.
  PlaceThumb();
}

void TChatPanel::DBottomStrsMouseUp() { ChatDragging = false; }

void TChatPanel::PlaceThumb() {
  const int32_t top = board() ? board()->TopLine() : 0;
  const int32_t count = board() ? board()->LineCount() : 0;
  int32_t pos = kThumbTop + IndexToThumbPos(top, count, kThumbTop, ChatThumbMaxTop);
  if (pos <= kThumbTop) pos = kThumbTop;
  if (pos >= ChatThumbMaxTop) pos = ChatThumbMaxTop;
  DBottomPull->GTop = pos;
}

// Serves both arrows: any sender other than DBottomUp scrolls down. Scrolling stops when the last
// line is the top one, so the rows beneath it can be empty.
void TChatPanel::DBottomUpClick(TDControl* Sender) {
  if (!board()) return;
  const int32_t top = board()->TopLine();
  if (Sender == DBottomUp.get()) {
    if (top <= 0) return;
    board()->SetTopLine(top - 1);
  } else {
    if (top >= board()->LineCount() - 1) return;
    board()->SetTopLine(top + 1);
  }
  PlaceThumb();
}

void TChatPanel::DBottomPullMouseDown(TMouseButton Button, int32_t Y) {
  if (Button != plat::app::mbLeft) return;
  // The move handler passes on only the current Y, so the starting thumb and mouse positions are
  // left in shared state.
  ThumbDragStartPos = DBottomPull->GTop;
  ThumbDragStartMouse = Y;
  ThumbDragging = true;
}

void TChatPanel::DBottomPullMouseUp() { ThumbDragging = false; }

void TChatPanel::DBottomPullMouseMove(int32_t Y) {
  // With fewer than two lines there is nothing to scroll.
  if (!ThumbDragging || !board() || board()->LineCount() < 2) return;
  // The thumb moves first and the top line is derived from it. PlaceThumb isn't called here, so
  // the thumb stays where the drag put it and doesn't snap to a line's position.
  DBottomPull->GTop = DragThumbPos(Y, kThumbTop, ChatThumbMaxTop);
  board()->SetTopLine(ThumbPosToIndex(DBottomPull->GTop, board()->LineCount(), kThumbTop, ChatThumbMaxTop));
}

void TChatPanel::DEditsayKeyDown(uint16_t& Key) {
  // Return and Escape both go on to empty and hide the edit, but only Return sends first. Empty
  // text is passed to SendSay like any other.
  if (Key == plat::app::VK_RETURN) {
    requests_.SendSay(DEditsay->GetText());
    ChatSentFlag = true;
  } else if (Key != plat::app::VK_ESCAPE) {
    return;
  }
  DEditsay->SetText("");
  DEditsay->SetVisible(false);
}

namespace {

// A line of the quick-command list: its label and command; a label "-" is a
// separator.
struct CommandRow {
  std::string Label;
  std::string Command;
};

CommandRow SplitCommandItem(const std::string& Item) {
  // Only the first "=" or tab divides, so "Go=@move=3" gives the label "Go" and the command
  // "@move=3". With no divider the whole item is the label.
  const size_t at = Item.find_first_of("=\t");
  if (at == std::string::npos) return {Item, {}};
  return {Item.substr(0, at), Item.substr(at + 1)};
}

}  // namespace

// Toggles the list after sizing it from the current items at 18 pixels a row. The lower edge stays
// at 118: five items give a top of 28 and a height of 90.
void TChatPanel::RelationSystemClick() {
  const int32_t c = static_cast<int32_t>(CommandItems.size());
  DPainting->GLeft = -20;
  DPainting->GTop = 118 - 18 * c;
  DPainting->GWidth = 100;
  DPainting->GHeight = 18 * c;
  CommandHoverRow = 0;
  DPainting->SetVisible(!DPainting->Visible);
}

void TChatPanel::DPaintingDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  const int32_t x = Sender->ParentToScreenX(Sender->GLeft);
  const int32_t y = Sender->ParentToScreenY(Sender->GTop);
  const int32_t c = static_cast<int32_t>(CommandItems.size());
  const TRect box{x, y - 5, x + 100, y + 18 * c};
  FillAlphaRect(Surface, box, 0x232323, 180);
  if (c == 0) {
    FrameRectangle(Surface, box, 0x050505);
    return;
  }
  // CommandHoverRow counts from 1, with 0 for no row. The highlight comes before the labels so
  // that it lies behind them; for row 2 it covers y + 13 to y + 36.
  if (CommandHoverRow > 0 && CommandHoverRow <= c &&
      SplitCommandItem(CommandItems[CommandHoverRow - 1]).Label != "-") {
    FillRectangle(Surface, TRect{x, y + 18 * CommandHoverRow - 23, x + 100, y + 18 * CommandHoverRow},
                  static_cast<uint32_t>(PaletteColor(234, 0)));
  }
  for (int32_t i = 0; i < c; ++i) {
    const CommandRow row = SplitCommandItem(CommandItems[static_cast<size_t>(i)]);
    if (row.Label == "-") {
      Surface->FrameRect4(x + 8, y + 18 * i + 5, x + 92, y + 18 * i + 5, 0x050505);
    } else {
      Surface->TextOutBordered(x + 8, y + 18 * i, row.Label, 0xFDFDFD, 0, false);
    }
  }
  FrameRectangle(Surface, box, 0x050505);
}

void TChatPanel::DPaintingMouseMove(int32_t Y) {
  if (!DPainting->Visible) return;
  // Outside the rows the last highlighted row is kept. Division truncates toward zero, so the few
  // pixels just above the list still count as its first row.
  const int32_t row = (Y - DPainting->GTop) / 18;
  if (row >= 0 && row < static_cast<int32_t>(CommandItems.size())) CommandHoverRow = static_cast<uint8_t>(row + 1);
}

// Takes the row from the last mouse move, not from the click position. The command is only placed
// in the edit for the player to finish or send, and a separator leaves the list open.
void TChatPanel::DPaintingClick() {
  if (CommandHoverRow == 0 || CommandHoverRow > CommandItems.size()) return;
  const CommandRow row = SplitCommandItem(CommandItems[CommandHoverRow - 1]);
  if (row.Label == "-") return;
  OpenEdit(row.Command);
  DPainting->SetVisible(false);
}
