#pragma once
// The NPC dialog markup: lines, coloured text, links with commands, pictures,
// gauges, font-set texts, item boxes and bag counts. The layout turns a
// dialog text into drawing operations, click areas and requests, without
// touching a window; merchant_dialog.h applies them and
// merchant_dialog_drawing.h draws them.

#include <cstdint>
#include <string>
#include <vector>

// One link's clickable area, relative to the dialog window's origin (edges
// inclusive), and the command it sends.
struct TClickPoint {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  std::string Command;
};

// An item box element: box number (-1 none), place in the window, picture,
// caption, colour number and hint.
struct TMerchantDlgSpot {
  int32_t Box = -1;
  int32_t X = 0;
  int32_t Y = 0;
  std::string Library;
  int32_t Picture = -1;
  std::string Caption;
  int32_t Color = 0;
  std::string Hint;
};

// Animation counters of the dialog: one step per 150 ms and per 600 ms.
extern uint8_t DialogAnimTick;
extern uint8_t DialogColorTick;
// Steps both counters by the clock; called once per drawn dialog frame.
void StepDialogCounters();

// "#47" "/", "#92" "\", "#61" "=", "#60" "<", "#62" ">".
std::string UnescapeDialogText(const std::string& S);

// A picture of an image library: its size and own draw offsets.
struct DialogPicture {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t OffsetX = 0;
  int32_t OffsetY = 0;
};

// Measurements the layout needs.
class DialogMetrics {
 public:
  virtual ~DialogMetrics() = default;
  // Width of a text in the main window's font; advances the pen.
  virtual int32_t TextWidth(const std::string& text) = 0;
  // Width and height of a text in a font of `size` points, bold or not.
  virtual void FontTextExtent(const std::string& text, int32_t size, bool bold, int32_t& width,
                              int32_t& height) = 0;
  // True when a library of that name is open.
  virtual bool LibraryExists(const std::string& library) = 0;
  // A picture of a named library; false when it is missing.
  virtual bool Picture(const std::string& library, int32_t index, DialogPicture& out) = 0;
  // Amount of bag (hero bag) items of a name, stackable kinds by count.
  virtual int32_t BagCount(const std::string& name, bool hero) = 0;
};

enum class DialogFont : uint8_t {
  Glyph,  // the engine's glyph font: plain and coloured text
  Gdi,    // the cached text path: links and font-set texts
};

enum class DialogBlend : uint8_t {
  Transparent,  // drawn as it is with its alpha
  Additive,
  HalfTransparent,
};

// One thing to draw, relative to the dialog window's origin.
struct DialogDrawOp {
  enum class Kind : uint8_t { Text, Picture };
  Kind kind = Kind::Text;
  int32_t X = 0;
  int32_t Y = 0;
  // Text: colour $00BBGGRR, drawn with a black outline.
  std::string Text;
  uint32_t Color = 0xFFFFFF;
  DialogFont Font = DialogFont::Glyph;
  bool Underline = false;
  bool StrikeOut = false;
  bool Bold = false;
  int32_t FontSize = 9;
  // Picture: an image of a named library; ClipWidth < 0 draws it whole.
  std::string Library;
  int32_t Index = -1;
  DialogBlend Blend = DialogBlend::Transparent;
  int32_t ClipWidth = -1;
};

// A link's hover text, shown while its command is hovered.
struct DialogHoverHint {
  std::string Command;
  int32_t X = 0;  // window-relative
  int32_t Y = 0;
  std::string Text;  // lines cut by "\"
};

// A link that names a task item; its hint goes at (X, Y) in the window.
struct DialogTaskItem {
  std::string Command;
  std::string Name;
  int32_t X = 0;
  int32_t Y = 0;
};

// Per-frame inputs of a layout.
struct DialogLayoutInput {
  std::string Text;
  std::string DownCmd;   // the link being pressed
  std::string HoverCmd;  // the link under the mouse
  int32_t XOff = 20;
  int32_t YOff = 18;
  uint8_t AnimTick = 0;
  uint8_t ColorTick = 0;
};

struct DialogLayout {
  std::vector<DialogDrawOp> Ops;
  std::vector<TClickPoint> Links;
  std::vector<TMerchantDlgSpot> Spots;  // valid boxes only, in text order
  std::vector<DialogHoverHint> HoverHints;
  std::vector<DialogTaskItem> TaskItems;
  bool HideGoodsWindows = false;  // an empty tag was met
};

// Lays out one dialog text.
DialogLayout LayoutMerchantDialog(const DialogLayoutInput& in, DialogMetrics& metrics);

// Lays out one run of plain text with its braced elements (no tags), the
// pen starting at PenX and advancing; the ops are relative to the run's
// origin, PenX included.
DialogLayout LayoutDialogSpotLine(const std::string& Text, int32_t& PenX, uint8_t ColorTick, DialogMetrics& metrics);

// The $00BBGGRR colour of a colour-number text: the palette entry of the
// number modulo 256; 255 when the text is empty or not a number.
uint32_t DialogColor(const std::string& number);

// The first click point whose rectangle, edges included, holds the
// window-relative point (x, y); nullptr when none does.
const TClickPoint* ClickPointAt(const std::vector<TClickPoint>& links, int32_t x, int32_t y);
