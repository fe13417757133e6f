/*
 * Builds and draws the two hint boxes, whose lines carry their own layout in marker characters.
 * ShowHintText and ShowSecondHint cut the text into lines, work out the box height and remember
 * the widget under the mouse. On each draw, DrawItemHint first drops hints whose widget has lost
 * the mouse or is hidden, then paints the main box and the second one. Heights are computed when a
 * hint is shown but line positions when it is drawn, so the spacing in both places has to be
 * changed together.
 */
#include <algorithm>
#include <array>
#include <charconv>

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/scenes/draw_screen.h"
#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/widgets/d_control.h"
#include "shared/delphi/format.h"
#include "shared/delphi/rounding.h"
#include "shared/number_helpers.h"

namespace {

// In a hint line "$" leads to colour digits, "^" to progress numbers such as "30/60", "=" to a
// value in the right column, and "~" asks for a separator. The shown label ends at the first of
// them.
constexpr std::string_view kMarkers = "$^=~";

bool Holds(std::string_view Text, std::string_view Part) { return Text.find(Part) != std::string_view::npos; }

// The non-empty pieces of Text cut at any of Dividers.
std::vector<std::string> Pieces(std::string_view Text, std::string_view Dividers) {
  std::vector<std::string> out;
  for (;;) {
    const size_t cut = Text.find_first_of(Dividers);
    // A cut at 0 is an empty piece and is skipped, so doubled or leading dividers add no blank
    // line.
    if (cut != 0 && !Text.empty()) out.emplace_back(Text.substr(0, cut));
    if (cut == std::string_view::npos) return out;
    Text.remove_prefix(cut + 1);
  }
}

// Counts lines that hold a "~", not the characters, because a line gets one separator and 4 extra
// pixels however many it has.
int TildePieces(const std::vector<std::string>& Lines) {
  return static_cast<int>(std::count_if(Lines.begin(), Lines.end(), [](const std::string& l) { return Holds(l, "~"); }));
}

// A colour text of hexadecimal digits as a colour ("$" + digits).
// 0 when the text is not all hexadecimal digits.
uint32_t HexColor(std::string_view Digits) {
  uint32_t value = 0;
  // The digits must fill the whole text. An empty text, a leftover character or a number beyond 32
  // bits gives 0, which is black.
  const auto [end, error] = std::from_chars(Digits.data(), Digits.data() + Digits.size(), value, 16);
  return error == std::errc() && end == Digits.data() + Digits.size() ? value : 0;
}

// The text after the first C, or empty.
std::string After(std::string_view Text, char C) {
  const size_t at = Text.find(C);
  return at == std::string_view::npos ? std::string() : std::string(Text.substr(at + 1));
}

// Picture Index of a library, drawn whole with transparency.
void DrawPicture(TDXTexture* Dest, int X, int Y, THGImages* Library, int Index) {
  // A picture that cannot be found is skipped without drawing.
  TDXTexture* picture = AsDXTexture(GetLibImage(Library, Index));
  if (picture) DrawImage(Dest, X, Y, picture->GetClientRect(), picture, true);
}

THGImages* UiLibrary() { return Libraries[LibraryId::ui].get(); }

// Title colours indexed by HintKind - 2, one for each of the kinds 2 to 9.
constexpr std::array<const char*, 8> kTitleColors = {"00FAFAFA", "0000BF00", "00EFB110", "00FF53A9",
                                                     "001E8EFF", "006FF0FF", "006FF0FF", "006FF0FF"};

// A text to look for in a line, and the icon index to which the gem's tier is added.
struct TGemRow {
  const char* Marker;
  int Base;
};
// Column by column, as the rows are tested.
constexpr TGemRow kGemRows[] = {
    {"(暴击石)", 239}, {"(合击石)", 249}, {"(魔准石)", 259}, {"(魔闪石)", 269}, {"(怒气石)", 279}, {"(掠夺石)", 289},
    {"(寻宝石)", 299}, {"(神盾石)", 349}, {"(防御石)", 329}, {"(魔防石)", 339}, {"(攻击石)", 359}, {"(魔法石)", 379},
    {"(道术石)", 389}, {"(神秘石)", 439}, {"(刺术石)", 389}, {"(致命石)", 469}, {"(神力石)", 319}, {"(绝技石)", 309},
    {"(御技石)", 229}, {"暴*", 419},      {"合*", 429},      {"准*", 439},      {"闪*", 449},      {"怒*", 459},
    {"夺*", 469},      {"寻*", 479},      {"盾*", 409},      {"御*", 329},      {"护*", 339},      {"攻*", 359},
    {"魔*", 379},      {"道*", 389},      {"刺*", 409},
};
static_assert(std::size(kGemRows) == 33);

}  // namespace

std::string HintLineText(std::string_view Line) {
  // Leading markers are skipped first, so a line that starts with one still yields text; a line of
  // markers alone yields an empty string. "HP^30/60" yields "HP".
  const size_t start = Line.find_first_not_of(kMarkers);
  if (start == std::string_view::npos) return {};
  Line.remove_prefix(start);
  return std::string(Line.substr(0, Line.find_first_of(kMarkers)));
}

std::string TierColorText(std::string_view Text) {
  std::string colour = "$00C2C2C2";
  static constexpr const char* kLow[] = {"$00FDFDFD", "$0000BF00", "$00EFB110", "$00FF53A9", "$001E8EFF"};
  // Counting upwards lets the higher tier win: "15级" also contains "5级", so tier 5 sets
  // "$001E8EFF" and tier 15 then replaces it with "$006FF0FF".
  for (int tier = 1; tier <= 19; ++tier)
    if (Holds(Text, std::to_string(tier) + "级")) colour = tier <= 5 ? kLow[tier - 1] : "$006FF0FF";
  return colour;
}

int GemTier(std::string_view Text) {
  // The high tiers are tested first because "15级" contains "5级" and would otherwise return 5.
  // Tiers 6 to 19 share the result 6.
  for (int tier = 6; tier <= 19; ++tier)
    if (Holds(Text, std::to_string(tier) + "级")) return 6;
  for (int tier = 5; tier >= 1; --tier)
    if (Holds(Text, std::to_string(tier) + "级")) return tier;
  return 0;
}

int GemIconIndex(std::string_view Line) {
  // The tier is read only from the part behind "[". "(暴击石)[3级]" gives 239 + 3 = 242; without a
  // bracket the tier is 0 and the base stands alone. When several markers match, the last row in
  // the table decides.
  const size_t bracket = Line.find('[');
  const std::string_view rest = bracket == std::string_view::npos ? std::string_view() : Line.substr(bracket + 1);
  int index = 0;
  for (const TGemRow& row : kGemRows)
    if (Holds(Line, row.Marker)) index = row.Base + GemTier(rest);
  return index;
}

void TDrawScreen::ShowHintText(int X, int Y, const std::string& Text, uint32_t Color, bool DrawUp, uint8_t Kind) {
  // DropLeftHint later compares this widget with the one under the mouse to decide whether the
  // hint may stay.
  HintOwner = MouseOverControl;
  HintX = X;
  HintY = Y;
  HintDrawUp = DrawUp;
  HintKind = Kind;
  HintColor = Color;
  HintWidth = HintHeightValue = 0;
  const int th = Painter->TextHeight("A");
  if (Kind >= 2 && Kind <= 9) {
    const std::vector<std::string> pieces = Pieces(Text, "\\");
    // New lines join those already held, so a hint can be built up over several calls until
    // ClearHintText empties it.
    HintLines.insert(HintLines.end(), pieces.begin(), pieces.end());
    HintWidth = 142;
    // For kind 2 with a text height of 12 and three lines in all, one of them with "~", this is 7
    // + 15 * 3 - 5 + 4 = 51.
    HintHeightValue =
        (Kind == 2 ? 7 : 8) + (th + 3) * static_cast<int>(HintLines.size()) - 5 + 4 * TildePieces(pieces);
  } else {
    // Other kinds also break lines at "#", and their width follows the widest piece: text starts 4
    // pixels in, and the 9 leaves 5 pixels on the right.
    const std::vector<std::string> pieces = Pieces(Text, "\\#");
    for (const std::string& p : pieces) HintWidth = std::max(HintWidth, Painter->TextWidth(p) + 9);
    HintLines.insert(HintLines.end(), pieces.begin(), pieces.end());
    HintHeightValue = (th + 1) * static_cast<int>(HintLines.size()) + 6;
  }
  // With DrawUp the given Y is the bottom of the box, so the top can be set only once the height
  // is known.
  if (DrawUp) HintY = Y - HintHeightValue;
}

void TDrawScreen::ShowSecondHint(int X, int Y, const std::string& Text, int32_t Kind) {
  HintOwner = MouseOverControl;
  SecondX = X;
  SecondY = Y;
  SecondKind = Kind;
  const std::vector<std::string> pieces = Pieces(Text, "\\");
  SecondHintLines.insert(SecondHintLines.end(), pieces.begin(), pieces.end());
  // No width is stored, as the second box has a fixed one. Four lines without "~" at a text height
  // of 12 give 10 + 15 * 4 - 5 = 65.
  SecondHeight = 10 + (Painter->TextHeight("A") + 3) * static_cast<int>(SecondHintLines.size()) - 5 +
                 4 * TildePieces(pieces);
}

// Emptying the line lists is enough to hide both boxes, since the drawing methods return on an
// empty list. Position, kind and colour keep their old values until the next hint.
void TDrawScreen::ClearHintText() {
  HintLines.clear();
  SecondHintLines.clear();
  HintOwner = nullptr;
}

void TDrawScreen::DropLeftHint() {
  // A hint shown without a widget, such as one over the map, is not dropped here.
  if (!HintOwner) return;
  // A press empties MouseOverControl; the pressed button holds the capture.
  // The owner is looked at only while it is still the one under the mouse.
  const TDControl* under = MouseOverControl ? MouseOverControl : MouseCaptureControl;
  if (under != HintOwner) {
    // With no widget under the mouse and none holding the capture, the hint stays.
    if (under) ClearHintText();
    return;
  }
  // The parents are walked as well, because a hidden parent hides the owner although its own
  // Visible may still be true.
  for (const TDControl* c = HintOwner; c; c = c->DParent)
    if (!c->Visible) {
      ClearHintText();
      return;
    }
}

// Measures an item hint without showing it; kinds outside 2 to 7 give 0. The result is 9 pixels
// more than the height ShowHintText stores for the same text in an empty box, as it adds 4 where
// that method subtracts 5.
int TDrawScreen::HintHeight(const std::string& Text, int Kind) {
  if (Kind < 2 || Kind > 7) return 0;
  const std::vector<std::string> pieces = Pieces(Text, "\\");
  return (Kind == 2 ? 7 : 8) + 4 * TildePieces(pieces) + (Painter->TextHeight("A") + 3) * static_cast<int>(pieces.size()) +
         4;
}

void TDrawScreen::DrawItemHint(TDXTexture* Dest) {
  // Runs before the painting so that a hint whose widget has gone is not drawn for one more frame.
  DropLeftHint();
  DrawMainHint(Dest);
  DrawSecondHint(Dest);
}

void TDrawScreen::DrawHintFrame(TDXTexture* Dest, int X, int Y, int W, int H) {
  THGImages* ui = UiLibrary();
  if (!ui) return;
  const int th = Painter->TextHeight("A");
  DrawPicture(Dest, X - 7, Y - 8, ui, 30);
  DrawPicture(Dest, X + W - 5, Y - 8, ui, 31);
  DrawPicture(Dest, X - 7, Y + H - 3, ui, 32);
  DrawPicture(Dest, X + W - 5, Y + H - 3, ui, 33);
  // The top and bottom edges are laid from the right in 12-pixel steps. At the item width of 142
  // the eleven pieces run from X + 125 down to X + 5, so a different width needs a different
  // count.
  for (int k = 0; k <= 10; ++k) {
    DrawPicture(Dest, X + W - 17 - 12 * k, Y - 8, ui, 34);
    DrawPicture(Dest, X + W - 17 - 12 * k, Y + H - 3, ui, 35);
  }
  for (int n = 0; n < H / 12; ++n) {
    DrawPicture(Dest, X - 7, Y + 4 + th * n, ui, 36);
    DrawPicture(Dest, X + W - 5, Y + 4 + th * n, ui, 37);
  }
  // One more piece on each side is placed from the bottom edge, to cover the height that H / 12
  // rounds away.
  DrawPicture(Dest, X - 7, Y + H - 14, ui, 36);
  DrawPicture(Dest, X + W - 5, Y + H - 14, ui, 37);
}

void TDrawScreen::DrawMainHint(TDXTexture* Dest) {
  if (HintLines.empty()) return;
  const int w0 = HintWidth, h = HintHeightValue;
  int x = HintX + w0 > GameScreenWidth ? GameScreenWidth - w0 : HintX;
  int y = HintY + h > GameScreenHeight ? GameScreenHeight - h - 8 : HintY;
  // Limiting to 0 comes last, so a box larger than the screen keeps its top left corner in view.
  x = std::max(x, 0);
  y = std::max(y, 0);
  if (HintKind == 88 && HintWidth < 130) HintWidth = 130;
  const int w = HintWidth;
  Painter->FillAlpha(Dest, TRect{x, y - 2, x + w, y - 2 + h + 4}, 0x232323, 220);
  const int th = Painter->TextHeight("A");
  const bool item = HintKind >= 2 && HintKind <= 9;
  if (item) DrawHintFrame(Dest, x, y, w, h);

  // A separator is two horizontal lines, a lighter one above a dark one, made from frames of zero
  // height.
  auto separator = [&](int sy) {
    Painter->Frame(Dest, x + 4, sy, w - 8, 0, 0x555555);
    Painter->Frame(Dest, x + 4, sy + 1, w - 8, 0, 0x232323);
  };
  // Kinds 1 to 9 draw no more than kMaxHintSlots lines; the other kinds draw all of them.
  const size_t count = HintKind >= 1 && HintKind <= 9 ? std::min(HintLines.size(), kMaxHintSlots) : HintLines.size();
  if (HintKind == 1) {
    for (size_t n = 0; n < count; ++n) {
      const std::string& line = HintLines[n];
      const int i = static_cast<int>(n), ly = y + 3 + (th + 1) * i;
      const std::string colourText = After(line, '$');
      // The default applies only when the line has no "$"; unreadable digits after one give black
      // instead.
      const uint32_t colour = HexColor(Holds(line, "$") ? colourText : "7BBDCE");
      if (line == HintLines[0]) {
        Painter->SetFont(0, true);
        Painter->Text(Dest, x + 3, ly, HintLineText(line), colour, 0, 255, true);
        Painter->SetFont(0, false);
      } else {
        Painter->Text(Dest, x + 4, ly, HintLineText(line), colour, 0, 255, false);
      }
      if (Holds(line, "~")) separator(y + 8 + (th + 1) * i);
    }
    return;
  }
  if (!item) {
    // These kinds draw the line as it is, markers included, in the single colour given to
    // ShowHintText.
    for (size_t n = 0; n < count; ++n)
      Painter->Text(Dest, x + 4, y + 3 + (th + 1) * static_cast<int>(n), HintLines[n], HintColor, 0, 255, false);
    return;
  }

  // Grows by 4 at each "~" line, before that line's own text is placed, and so shifts it and the
  // lines after it.
  int extra = 0;
  for (size_t n = 0; n < count; ++n) {
    const std::string& line = HintLines[n];
    const int i = static_cast<int>(n);
    const bool title = line == HintLines[0];
    // Colours by precedence: the line's own "$" digits, then the two warning colours, which need
    // both a matching HintColor and a matching word, then the kind's colour for the title and near
    // white for the rest.
    std::string colourText = kTitleColors[HintKind - 2];
    if (Holds(line, "$")) colourText = After(line, '$');
    else if (HintColor == 255 && Holds(line, "需要")) colourText = "0000FF";
    else if (HintColor == 0x1515FF && (Holds(line, "持久") || Holds(line, "容量"))) colourText = "001515FF";
    else if (!title) colourText = "00FDFDFD";
    const uint32_t colour = HexColor(colourText);
    const std::string value = Holds(line, "=") ? HintLineText(After(line, '=')) : std::string();
    if (Holds(line, "~")) extra += 4;
    // With a text height of 12 and one "~" so far, the third line lies at y + 4 + 4 + 15 * 2 = y +
    // 38.
    const int ly = y + extra + 4 + (th + 3) * i;
    const int py = y + 7 + (th + 4) * i;
    const bool progress = !title && Holds(line, "^");
    if (title) {
      Painter->SetFont(2, true);
      Painter->Text(Dest, x + 4, y + 2, HintLineText(line), colour, 0, 255, true);
      // The normal font has to return here, because the number of a progress line is measured with
      // it to be centred.
      Painter->SetFont(0, false);
    } else if (progress) {
      const std::string numbers = HintLineText(After(line, '^'));
      const size_t slash = numbers.find('/');
      const double a = ParseIntDef(numbers.substr(0, slash), 0);
      const double b = slash == std::string::npos ? 0 : ParseIntDef(numbers.substr(slash + 1), 0);
      if (TDXTexture* bar = AsDXTexture(GetLibImage(Libraries[LibraryId::L_Prguse].get(), 4))) {
        // For "30/60" and a 100-pixel bar, b / a is 2 and 50 pixels show. A zero on either side
        // shows nothing, and the clamp below stops at the full bar when a exceeds b.
        const int shown = a != 0 && b / a > 0 ? Round(bar->Width / (b / a)) : 0;
        DrawImage(Dest, x + 36, y + 8 + (th + 4) * i, TRect{0, 0, std::clamp(shown, 0, bar->Width), bar->Height}, bar,
                  true);
      }
      Painter->Text(Dest, x + 4, py, HintLineText(line), 0xFFFFFF, 0, 255, false);
      // A line with "级" shows a percentage, so "30/60" becomes "50.00%"; others show the two
      // numbers. The minimum of 1.0 avoids a division by zero.
      const std::string number = Holds(line, "级")
                                     ? SafeFormat("%.2f", {a * 100 / std::max(1.0, b)}) + "%"
                                     : std::to_string(static_cast<int32_t>(a)) + "/" +
                                           std::to_string(static_cast<int32_t>(b));
      // x + 85 is the middle of the 100-pixel frame that starts at x + 35.
      Painter->Text(Dest, x + 85 - Painter->TextWidth(number) / 2, py, number, 0xFFFFFF, 0, 255, false);
    } else if (Holds(line, "[武器]") || Holds(line, "[衣服]") || Holds(line, "[首饰]") || Holds(line, "特殊")) {
      // substr(1) removes the "$", which HexColor would reject. The text starts at x + 22 to leave
      // room for the icon at x + 5.
      Painter->Text(Dest, x + 22, ly, HintLineText(line), HexColor(TierColorText(line).substr(1)), 0, 255, false);
      int icon = GemIconIndex(line);
      // A line that names no known gem gets a general icon: 222 for weapons, 221 for clothes, 220
      // for the rest.
      if (icon == 0) icon = Holds(line, "[武器]") ? 222 : Holds(line, "[衣服]") ? 221 : 220;
      DrawPicture(Dest, x + 5, ly, UiLibrary(), icon);
    } else if (Holds(line, "{") && Holds(line, "}")) {
      const size_t open = line.find('{');
      const size_t close = line.find('}', open);
      // Both braces can be present in the wrong order, as in "}a{"; then no picture is drawn.
      if (close != std::string::npos) {
        const std::string inside = line.substr(open + 1, close - open - 1);
        const size_t comma = inside.find_first_of(",\t");
        const std::string name = inside.substr(0, comma);
        // "{name,12}" draws picture 12 of the library called "name"; without a comma or tab the
        // number is 0.
        const int number = comma == std::string::npos ? 0 : ParseIntDef(inside.substr(comma + 1), 0);
        DrawPicture(Dest, x + 5, ly, LibraryByName(name), number);
      }
    } else {
      Painter->Text(Dest, x + 4, ly, HintLineText(line), colour, 0, 255, false);
    }
    if (!value.empty()) Painter->Text(Dest, x + 88, ly, value, 0x26FF26, 0, 255, false);
    // Drawn after the bar and the number so that the outline stays on top of them.
    if (progress) Painter->Frame(Dest, x + 35, py, 100, 12, 0x050505);
    // A separator on the first line moves down 14 more pixels to clear the larger title: with
    // extra at 4 it lies at y + 19.
    if (Holds(line, "~")) separator(y + extra + (i == 0 ? 14 : 0) + 1 + (th + 3) * i);
  }
}

void TDrawScreen::DrawSecondHint(TDXTexture* Dest) {
  if (SecondHintLines.empty()) return;
  const int w = 142, h = SecondHeight;
  // The same limits as in the main box, with the fixed width of 142.
  const int x = std::max(0, std::min(SecondX, GameScreenWidth - w));
  const int y = std::max(0, SecondY + h > GameScreenHeight ? GameScreenHeight - h - 8 : SecondY);
  Painter->FillAlpha(Dest, TRect{x, y - 2, x + w, y - 2 + h + 4}, 0x232323, 220);
  DrawHintFrame(Dest, x, y, w, h);
  const int th = Painter->TextHeight("A");
  int extra = 0;
  const size_t count = std::min(SecondHintLines.size(), kMaxHintSlots);
  for (size_t n = 0; n < count; ++n) {
    const std::string& line = SecondHintLines[n];
    const int i = static_cast<int>(n);
    const uint32_t colour = HexColor(Holds(line, "$") ? After(line, '$') : "00B3B3B3");
    const std::string value = Holds(line, "=") ? HintLineText(After(line, '=')) : std::string();
    // As in the main box, the shift is added before the line is placed, so it applies to the "~"
    // line itself.
    if (Holds(line, "~")) extra += 4;
    const int ly = y + extra + 6 + (th + 3) * i;
    if (line == SecondHintLines[0]) {
      Painter->SetFont(2, true);
      Painter->Text(Dest, x + 4, y + 2, HintLineText(line), colour, 0, 255, true);
      Painter->SetFont(0, false);
    } else {
      Painter->Text(Dest, x + 4, ly, HintLineText(line), colour, 0, 255, false);
    }
    if (!value.empty()) Painter->Text(Dest, x + 88, ly, value, 0x26FF26, 0, 255, false);
    if (Holds(line, "~")) {
      // Here the second line gets the 14 extra pixels. If it holds the first "~" and the text
      // height is 12, the separator lies at y + 4 + 14 + 3 + 15 = y + 36, just above a plain third
      // line at y + 40.
      const int sy = y + extra + (i == 1 ? 14 : 0) + 3 + (th + 3) * i;
      Painter->Frame(Dest, x + 4, sy, w - 8, 0, 0x555555);
      Painter->Frame(Dest, x + 4, sy + 1, w - 8, 0, 0x232323);
    }
  }
}
