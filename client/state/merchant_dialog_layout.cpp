/*
 * Turns dialog markup into draw operations, click areas, hints and item boxes without drawing
 * anything. Text is cut into lines, lines into angle-bracket tags and the plain text between them,
 * and plain text into braced elements; each piece adds to one shared result, and most move a
 * horizontal pen that places the next piece. Sizes come from the DialogMetrics passed in, so
 * positions fit only if drawing uses the same fonts and pictures. Two global ticks, stepped by
 * elapsed time, choose animation frames and cycling colours, which is why the layout has to be
 * repeated for them to show.
 */
#include "client/state/merchant_dialog_layout.h"

#include "client/state/palette.h"
#include "client/state/text_lines.h"
#include "client/widgets/colors.h"
#include "platform/clock/clock.h"
#include "shared/delphi/rounding.h"
#include "shared/number_helpers.h"
#include "shared/string_helpers.h"

uint8_t DialogAnimTick = 0;
uint8_t DialogColorTick = 0;

namespace {

constexpr int32_t kLineHeight = 16;
// Smaller than the line height so that links on neighbouring lines do not overlap: one at y 0
// reaches 14, an edge ClickPointAt still counts as inside, and the next starts at 16.
constexpr int32_t kLinkHeight = 14;
constexpr int32_t kDefaultFontSize = 9;

uint32_t g_animLastTick = 0;
uint32_t g_colorLastTick = 0;

bool StartsText(const std::string& s, const char* prefix) {
  const int len = static_cast<int>(std::char_traits<char>::length(prefix));
  return SameTextPrefix(s, prefix, len);
}

// Empty parts are kept, so "a,,b" gives three entries and an empty string gives one empty entry.
// The result therefore has at least one element, which AutoColor needs for its modulo.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

// The colour of entry ColorTick mod count of a "," list; white for an
// empty list.
uint32_t AutoColor(const std::string& list, uint8_t tick) {
  if (TrimText(list).empty()) return kWhite;
  const std::vector<std::string> entries = Split(list, ',');
  // With the list "10,20,30" and tick 4, 4 % 3 = 1 picks "20".
  return DialogColor(TrimText(entries[tick % entries.size()]));
}

// Keys of a braced element: "Key=value" items separated by ";".
struct Spec {
  std::string Ll, FtH;
  // A default of -1 means the key was not given, which leaves 0 usable as a picture index or
  // colour number. The offsets default to 0, which the layout reads as no placement or no shift.
  int32_t Is = -1, IsX = 0, IsY = 0, IsM = -1, IsD = -1, IsP = -1, IsW = -1, IsT = -1;
  int32_t FtX = 0, FtY = 0, FtC = -1, FtCM = -1, FtCD = -1, FtB = -1, FtU = -1, FtS = -1, FtT = -1;
};

Spec ParseSpec(const std::string& body) {
  Spec s;
  struct IntKey {
    const char* name;
    int32_t Spec::*field;
  };
  // The "=" belongs to each name, so "Is=" cannot match "IsX=5" and the order of the table does
  // not matter.
  static const IntKey kInts[] = {
      {"Is=", &Spec::Is},     {"IsX=", &Spec::IsX},   {"IsY=", &Spec::IsY},   {"IsM=", &Spec::IsM},
      {"IsD=", &Spec::IsD},   {"IsP=", &Spec::IsP},   {"IsW=", &Spec::IsW},   {"IsT=", &Spec::IsT},
      {"FtX=", &Spec::FtX},   {"FtY=", &Spec::FtY},   {"FtC=", &Spec::FtC},   {"FtCM=", &Spec::FtCM},
      {"FtCD=", &Spec::FtCD}, {"FtB=", &Spec::FtB},   {"FtU=", &Spec::FtU},   {"FtS=", &Spec::FtS},
      {"FtT=", &Spec::FtT}};
  for (const std::string& raw : Split(body, ';')) {
    const std::string item = TrimText(raw);
    if (StartsText(item, "Ll=")) {
      s.Ll = item.substr(3);
      continue;
    }
    if (StartsText(item, "FtH=")) {
      s.FtH = item.substr(4);
      continue;
    }
    for (const IntKey& k : kInts) {
      if (StartsText(item, k.name)) {
        const size_t len = std::char_traits<char>::length(k.name);
        // A value that does not parse leaves the field as it was; when a key is repeated, the last
        // number that parses wins.
        s.*(k.field) = ParseIntDef(TrimText(item.substr(len)), s.*(k.field));
        break;
      }
    }
  }
  return s;
}

// Splits a leading "{...}" element description off a display part.
bool TakeSpec(const std::string& display, std::string& body, std::string& rest) {
  // On failure body and rest stay untouched, so callers set rest to the whole display text
  // beforehand. "{Ll=ui;Is=3}Buy" gives the body "Ll=ui;Is=3" and the rest "Buy".
  if (display.empty() || display[0] != '{') return false;
  const size_t close = display.find('}');
  if (close == std::string::npos) return false;
  body = display.substr(1, close - 1);
  rest = display.substr(close + 1);
  return true;
}

// Applies an FtX or FtY shift: 0 keeps the computed position, mode 1 replaces it, and other modes
// add to it. For pos 40 and by 10, mode 1 gives 10 and the others 50.
int32_t Move(int32_t pos, int32_t by, int32_t mode) {
  if (by == 0) return pos;
  return mode == 1 ? by : pos + by;
}

// Holds the state of a single run: the line's y_, the pen as a distance from XOff, and the result
// so far. Both run methods move the result out, so an object serves for one run, and the input and
// metrics are held by reference and must outlive it.
class Layouter {
 public:
  Layouter(const DialogLayoutInput& in, DialogMetrics& m) : in_(in), m_(m) {}

  DialogLayout Run() {
    int32_t n = 0;
    for (const std::string& line : Split(in_.Text, '\\')) {
      // Skipped before n is counted, so an empty line takes no height. With YOff 10 the third line
      // that has text sits at 10 + 2 * 16 = 42; a line holding just a space does count.
      if (line.empty()) continue;
      y_ = in_.YOff + kLineHeight * n++;
      pen_ = 0;
      Line(line);
    }
    return std::move(out_);
  }

  // One run of plain text at y 0, the pen starting at `pen` from x 0.
  DialogLayout RunSpotLine(const std::string& text, int32_t& pen) {
    pen_ = pen;
    SpotLine(text);
    pen = pen_;
    return std::move(out_);
  }

 private:
  const DialogLayoutInput& in_;
  DialogMetrics& m_;
  DialogLayout out_;
  int32_t y_ = 0;
  int32_t pen_ = 0;

  int32_t PenX() const { return in_.XOff + pen_; }

  void Text(int32_t x, int32_t y, const std::string& text, uint32_t color, DialogFont font = DialogFont::Glyph) {
    if (text.empty()) return;
    DialogDrawOp op;
    op.kind = DialogDrawOp::Kind::Text;
    op.X = x;
    op.Y = y;
    op.Text = text;
    op.Color = color;
    op.Font = font;
    out_.Ops.push_back(std::move(op));
  }

  // Text at the pen in the glyph font; the pen advances.
  void PenText(const std::string& text, uint32_t color) {
    if (text.empty()) return;
    Text(PenX(), y_, text, color);
    // The pen moves by the width the metrics report, so the next piece starts where this text
    // ends.
    pen_ += m_.TextWidth(text);
  }

  void PictureOp(const std::string& lib, int32_t index, int32_t x, int32_t y, DialogBlend blend,
                 int32_t clip = -1) {
    DialogDrawOp op;
    op.kind = DialogDrawOp::Kind::Picture;
    op.Library = lib;
    op.Index = index;
    op.X = x;
    op.Y = y;
    op.Blend = blend;
    op.ClipWidth = clip;
    out_.Ops.push_back(std::move(op));
  }

  void Line(std::string rest) {
    for (;;) {
      // A "<" with no ">" after it ends the loop, and the remainder is laid out as plain text.
      const size_t lt = rest.find('<');
      if (lt == std::string::npos) break;
      const size_t gt = rest.find('>', lt + 1);
      if (gt == std::string::npos) break;
      const std::string plain = rest.substr(0, lt);
      const std::string tag = rest.substr(lt + 1, gt - lt - 1);
      rest = rest.substr(gt + 1);
      if (SameTextPrefix(tag, "C", 1) && tag.size() == 1) continue;
      if (tag.size() == 2 && SameTextPrefix(tag, "/C", 2)) continue;
      if (tag.empty()) {
        out_.HideGoodsWindows = true;
        SpotLine(plain);
        continue;
      }
      // Only the first slash separates, so later ones stay in the command: "Buy/@a/b" gives the
      // display "Buy" and the command "@a/b". Without a slash the whole tag is the display.
      const size_t slash = tag.find('/');
      const std::string display = tag.substr(0, slash);
      const std::string command = slash == std::string::npos ? std::string() : tag.substr(slash + 1);
      // The text before the tag goes first because it moves the pen to where the tag begins.
      SpotLine(plain);
      if (command.empty())
        Element(display);
      else
        CommandTag(display, command);
    }
    SpotLine(rest);
  }

  // Plain text with its braced elements.
  void SpotLine(const std::string& text) {
    std::string rest = text;
    for (;;) {
      // Empty braces vanish, and an opening brace without a closing one is drawn as ordinary text.
      const size_t open = rest.find('{');
      if (open == std::string::npos) break;
      const size_t close = rest.find('}', open + 1);
      if (close == std::string::npos) break;
      PenText(rest.substr(0, open), kWhite);
      const std::string element = rest.substr(open + 1, close - open - 1);
      rest = rest.substr(close + 1);
      if (!element.empty()) BracedElement(element);
    }
    PenText(rest, kWhite);
  }

  void BracedElement(const std::string& element) {
    if (StartsText(element, "DlgSpot=")) {
      ItemBox(element);
      return;
    }
    const size_t slash = element.find('/');
    std::string value = element.substr(0, slash);
    const std::string style = slash == std::string::npos ? std::string() : element.substr(slash + 1);
    // The count is looked up during each layout, so the number drawn follows the bag. In
    // "BagW=Ore/FCOLOR=20" the value becomes Ore's count in the bag and the style after the slash
    // colours it; BagH asks for the hero's bag instead.
    if (StartsText(value, "BagW="))
      value = std::to_string(m_.BagCount(value.substr(5), false));
    else if (StartsText(value, "BagH="))
      value = std::to_string(m_.BagCount(value.substr(5), true));
    if (StartsText(style, "FCOLOR="))
      PenText(UnescapeDialogText(value), DialogColor(style.substr(7)));
    else if (StartsText(style, "AUTOCOLOR="))
      PenText(value, AutoColor(style.substr(10), in_.ColorTick));
    else
      PenText(value, kWhite);
  }

  void ItemBox(const std::string& element) {
    TMerchantDlgSpot spot;
    for (const std::string& raw : Split(element, ';')) {
      const std::string item = TrimText(raw);
      if (StartsText(item, "DlgSpot=")) {
        spot.Box = ParseIntDef(TrimText(item.substr(8)), -1);
        // Seven boxes exist, 0 to 6, the same range ApplyMerchantDialogLayout walks when it
        // returns items. Any other number, or one that does not parse, drops the whole element.
        if (spot.Box < 0 || spot.Box > 6) return;
      } else if (StartsText(item, "Cx=")) {
        spot.X = ParseIntDef(TrimText(item.substr(3)), 0);
      } else if (StartsText(item, "Cy=")) {
        spot.Y = ParseIntDef(TrimText(item.substr(3)), 0);
      } else if (StartsText(item, "Cl=")) {
        spot.Library = item.substr(3);
      } else if (StartsText(item, "Cp=")) {
        spot.Picture = ParseIntDef(TrimText(item.substr(3)), -1);
      } else if (StartsText(item, "Cs=")) {
        spot.Caption = item.substr(3);
      } else if (StartsText(item, "Cr=")) {
        spot.Color = ParseIntDef(TrimText(item.substr(3)), 0);
      } else if (StartsText(item, "Ct=")) {
        spot.Hint = item.substr(3);
      }
    }
    if (spot.Box >= 0 && spot.Box <= 6) out_.Spots.push_back(std::move(spot));
  }

  // Extent of a font-set text and its font settings.
  struct FontText {
    int32_t width = 0, height = 0, size = kDefaultFontSize;
    bool bold = false, underline = false, strike = false;
  };
  // An omitted FtB or FtU is -1, so font-set text is bold and underlined by default. FtB=0 and
  // FtU=0 turn these off, FtU=2 strikes the text out instead of underlining it, and a size of 0 or
  // less falls back to 9.
  FontText Measure(const Spec& s) {
    FontText f;
    f.size = s.FtS > 0 ? s.FtS : kDefaultFontSize;
    f.bold = s.FtB != 0;
    f.strike = s.FtU == 2;
    f.underline = s.FtU != 0 && s.FtU != 2;
    m_.FontTextExtent(s.FtH, f.size, f.bold, f.width, f.height);
    return f;
  }

  void FontTextOp(const Spec& s, const FontText& f, int32_t x, int32_t y, uint32_t color) {
    DialogDrawOp op;
    op.kind = DialogDrawOp::Kind::Text;
    op.X = x;
    op.Y = y;
    op.Text = s.FtH;
    op.Color = color;
    op.Font = DialogFont::Gdi;
    op.Bold = f.bold;
    op.Underline = f.underline;
    op.StrikeOut = f.strike;
    op.FontSize = f.size;
    out_.Ops.push_back(std::move(op));
  }

  // Negative means no colour was given; 0 is a palette number like any other.
  static uint32_t NumberColor(int32_t n, uint32_t fallback) {
    return n < 0 ? fallback : DialogColor(std::to_string(n));
  }

  void CommandTag(const std::string& display, std::string command) {
    std::string tail;
    // The part after the first "|" is the hint: "@buy|Cheap|goods" becomes the command "@buy" and
    // the tail "Cheap|goods". A command starting with "@@" keeps its bars and gets no hint.
    if (command.compare(0, 2, "@@") != 0) {
      const size_t bar = command.find('|');
      if (bar != std::string::npos) {
        tail = command.substr(bar + 1);
        command.resize(bar);
      }
    }
    // Both keys are seven characters long, which substr(7) relies on. Such a tag only colours its
    // text and adds no click area.
    if (StartsText(command, "FCOLOR=") || StartsText(command, "SCOLOR=")) {
      PenText(UnescapeDialogText(display), DialogColor(command.substr(7)));
      return;
    }
    if (StartsText(command, "AUTOCOLOR=")) {
      PenText(display, AutoColor(command.substr(10), in_.ColorTick));
      return;
    }
    Link(display, command, tail);
  }

  void Link(const std::string& display, const std::string& command, const std::string& tail) {
    Spec s;
    std::string body, text = display;
    if (TakeSpec(display, body, text)) s = ParseSpec(body);
    // The state is found by comparing command strings, so links that share a command change
    // together. Being pressed takes precedence over being hovered.
    const bool down = command == in_.DownCmd;
    const bool hover = !down && command == in_.HoverCmd;

    DialogPicture pic;
    // If the library or picture is missing, the link falls back to its font-set text, or else to
    // the plain display text, and stays clickable.
    const bool hasPic = !s.Ll.empty() && s.Is >= 0 && m_.Picture(s.Ll, s.Is, pic);
    TClickPoint area;
    area.Command = command;
    int32_t hintX = 0;
    if (hasPic) {
      // IsX and IsY are window coordinates without XOff or YOff, and 0,0 counts as not placed. A
      // placed picture leaves the pen alone, so the text around it flows as if it were absent.
      const bool placed = s.IsX != 0 || s.IsY != 0;
      const int32_t px = placed ? s.IsX : PenX();
      const int32_t py = placed ? s.IsY : y_;
      if (!placed) pen_ += pic.Width;
      // The click area takes its size from the normal picture even when the pressed or hover
      // picture is drawn, so it does not change under the mouse.
      area = {px, py, px + pic.Width, py + pic.Height, command};
      int32_t index = s.Is;
      DialogPicture alt;
      // The alternative is used only when it can be found; otherwise the normal picture stays.
      if (down && s.IsD >= 0 && m_.Picture(s.Ll, s.IsD, alt)) index = s.IsD;
      if (hover && s.IsM >= 0 && m_.Picture(s.Ll, s.IsM, alt)) index = s.IsM;
      PictureOp(s.Ll, index, px, py, DialogBlend::Transparent);
      hintX = area.Right + 5;
      if (!s.FtH.empty()) {
        const FontText f = Measure(s);
        // Centres the text on the picture before any shift: at px 100 with a picture 60 wide and
        // text 20 wide, x is 100 + 20 = 120.
        const int32_t tx = Move(px + (pic.Width - f.width) / 2, s.FtX, s.FtT);
        const int32_t ty = Move(py + (pic.Height - f.height) / 2, s.FtY, s.FtT);
        FontTextOp(s, f, tx, ty, LinkColor(s, down, hover));
        // Starts the hint past the text's width as well: for a right edge of 160 and text 20 wide,
        // 190 instead of 165.
        if (s.FtT == 2) hintX = area.Right + f.width + 10;
      }
    } else if (!s.FtH.empty()) {
      const FontText f = Measure(s);
      const int32_t tx = Move(PenX(), s.FtX, s.FtT);
      const int32_t ty = Move(y_, s.FtY, s.FtT);
      area = {tx, ty, tx + f.width, ty + f.height, command};
      FontTextOp(s, f, tx, ty, LinkColor(s, down, hover));
      pen_ += m_.TextWidth(s.FtH);
      hintX = area.Right + 5;
    } else {
      const int32_t w = m_.TextWidth(text);
      area = {PenX(), y_, PenX() + w, y_ + kLinkHeight, command};
      DialogDrawOp op;
      op.X = PenX();
      op.Y = y_;
      op.Text = text;
      op.Color = down ? kRed : kYellow;
      op.Font = DialogFont::Gdi;
      op.Underline = true;
      out_.Ops.push_back(std::move(op));
      pen_ += w;
      hintX = area.Right + 5;
    }
    out_.Links.push_back(area);

    if (tail.empty()) return;
    const size_t open = tail.find('{');
    const size_t close = open == std::string::npos ? open : tail.find('}', open + 1);
    // Braces in the tail name a task item, whose hint the host provides. A picture link without a
    // hover picture is the exception: its tail is kept as literal hint text, braces included.
    const bool taskItem = close != std::string::npos && !(hasPic && s.IsM < 0);
    if (taskItem) {
      out_.TaskItems.push_back({command, tail.substr(open + 1, close - open - 1), area.Right + 5, area.Top + 5});
    } else {
      std::string lines = tail;
      // A backslash cannot appear inside a tag because Run has already split the text at it, so
      // hints write their line breaks as "|" and get the backslash here.
      for (char& c : lines)
        if (c == '|') c = '\\';
      out_.HoverHints.push_back({command, hintX, area.Top + 5, lines});
    }
  }

  static uint32_t LinkColor(const Spec& s, bool down, bool hover) {
    if (down) return NumberColor(s.FtCD, kRed);
    if (hover) return NumberColor(s.FtCM, kYellow);
    return NumberColor(s.FtC, kYellow);
  }

  // A tag without a command: a picture, a gauge, a font-set text or red text.
  void Element(const std::string& display) {
    // IsP, IsW and IsT have two meanings. Without IsT, IsP is the number of animation frames and
    // IsW the blend mode; with IsT of 0 or more the tag is a gauge, where IsP is the fill picture,
    // IsW the full amount and IsT the current amount.
    Spec s;
    std::string body, text = display;
    const bool hasSpec = TakeSpec(display, body, text);
    if (hasSpec) s = ParseSpec(body);
    int32_t index = s.Is;
    // Frames follow one another from Is: with Is 10, IsP 4 and tick 6 the picture is 10 + 6 % 4 =
    // 12.
    if (s.IsP > 0 && s.IsT < 0) index = s.Is + in_.AnimTick % s.IsP;
    DialogPicture pic;
    const bool hasPic = hasSpec && !s.Ll.empty() && index >= 0 && m_.Picture(s.Ll, index, pic);
    if (hasPic) {
      const bool placed = s.IsX != 0 || s.IsY != 0;
      const int32_t px = placed ? s.IsX : PenX();
      const int32_t py = placed ? s.IsY : y_;
      if (!placed) pen_ += pic.Width;
      if (s.IsT < 0) {
        // Modes 3 to 5 repeat the blends of the default and modes 1 and 2 but add the picture's
        // own offset, which is taken only for animations.
        const int32_t ox = s.IsP > 0 ? pic.OffsetX : 0;
        const int32_t oy = s.IsP > 0 ? pic.OffsetY : 0;
        switch (s.IsW) {
          case 5: PictureOp(s.Ll, index, px + ox, py + oy, DialogBlend::Additive); break;
          case 4: PictureOp(s.Ll, index, px + ox, py + oy, DialogBlend::HalfTransparent); break;
          case 3: PictureOp(s.Ll, index, px + ox, py + oy, DialogBlend::Transparent); break;
          case 2: PictureOp(s.Ll, index, px, py, DialogBlend::Additive); break;
          case 1: PictureOp(s.Ll, index, px, py, DialogBlend::HalfTransparent); break;
          default: PictureOp(s.Ll, index, px, py, DialogBlend::Transparent); break;
        }
      } else {
        PictureOp(s.Ll, index, px, py, DialogBlend::Transparent);
        DialogPicture fill;
        // An amount of 0 draws the background alone.
        if (s.IsT > 0 && m_.Picture(s.Ll, s.IsP, fill)) {
          // Dividing as double matters, since 120 / 200 in integers would be 0. A fill 120 wide
          // with IsW 200 and IsT 50 is cut to 30. Without a positive IsW the fill is drawn whole,
          // and an amount above IsW gives a width that DrawPicture limits to the picture.
          const int32_t clip = s.IsW > 0 ? Round(static_cast<double>(fill.Width) / s.IsW * s.IsT) : -1;
          PictureOp(s.Ll, s.IsP, px, py, DialogBlend::Transparent, clip);
        }
      }
      if (!s.FtH.empty()) {
        const FontText f = Measure(s);
        const int32_t tx = Move(px + (pic.Width - f.width) / 2, s.FtX, s.FtT);
        const int32_t ty = Move(py + (pic.Height - f.height) / 2, s.FtY, s.FtT);
        FontTextOp(s, f, tx, ty, NumberColor(s.FtC, kYellow));
      }
      return;
    }
    if (!s.FtH.empty()) {
      const FontText f = Measure(s);
      FontTextOp(s, f, Move(PenX(), s.FtX, s.FtT), Move(y_, s.FtY, s.FtT), NumberColor(s.FtC, kYellow));
      return;
    }
    // Display text without a command looks like a pressed link, red and underlined, but adds no
    // click area.
    if (text.empty()) return;
    DialogDrawOp op;
    op.X = PenX();
    op.Y = y_;
    op.Text = text;
    op.Color = kRed;
    op.Font = DialogFont::Gdi;
    op.Underline = true;
    out_.Ops.push_back(std::move(op));
    pen_ += m_.TextWidth(text);
  }
};

}  // namespace

// Steps depend on elapsed time and not on the number of calls, so drawing more often does not
// speed the animation up. Each interval restarts from now, so a long pause yields one step and no
// catching up.
void StepDialogCounters() {
  const uint32_t now = plat::clock::GetTickCount();
  if (plat::clock::TicksSince(now, g_animLastTick) > 150) {
    g_animLastTick = now;
    ++DialogAnimTick;
  }
  if (plat::clock::TicksSince(now, g_colorLastTick) > 600) {
    g_colorLastTick = now;
    ++DialogColorTick;
  }
}

// Gives back characters that the markup itself uses. The text is read once and results are not
// read again, so "a#47b" becomes "a/b" and "#4747" becomes "/47"; an unknown code such as "#50"
// stays as written.
std::string UnescapeDialogText(const std::string& S) {
  struct Escape {
    const char* code;
    char ch;
  };
  static const Escape kEscapes[] = {{"#47", '/'}, {"#92", '\\'}, {"#61", '='}, {"#60", '<'}, {"#62", '>'}};
  std::string out;
  out.reserve(S.size());
  for (size_t i = 0; i < S.size();) {
    bool replaced = false;
    if (S[i] == '#' && i + 3 <= S.size()) {
      for (const Escape& e : kEscapes) {
        if (S.compare(i, 3, e.code) == 0) {
          out += e.ch;
          i += 3;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += S[i++];
  }
  return out;
}

uint32_t DialogColor(const std::string& number) {
  const std::string t = TrimText(number);
  // Text that is not a number counts as 255, and larger numbers keep their low eight bits, so 300
  // becomes 44.
  const int32_t n = ParseIntDef(t, 255);
  return static_cast<uint32_t>(PaletteColor(static_cast<uint8_t>(n & 0xFF), 8));
}

DialogLayout LayoutMerchantDialog(const DialogLayoutInput& in, DialogMetrics& metrics) {
  return Layouter(in, metrics).Run();
}

DialogLayout LayoutDialogSpotLine(const std::string& Text, int32_t& PenX, uint8_t ColorTick, DialogMetrics& metrics) {
  DialogLayoutInput in;
  in.XOff = 0;
  in.YOff = 0;
  in.ColorTick = ColorTick;
  return Layouter(in, metrics).RunSpotLine(Text, PenX);
}

// All four edges count as inside, and where areas overlap the link laid out first wins. The result
// points into links, so it must not be used after that vector changes.
const TClickPoint* ClickPointAt(const std::vector<TClickPoint>& links, int32_t x, int32_t y) {
  for (const TClickPoint& p : links)
    if (x >= p.Left && x <= p.Right && y >= p.Top && y <= p.Bottom) return &p;
  return nullptr;
}
