#pragma once

// The buttons the server puts on the game's windows: a picture with a name,
// a hint and a command that a click sends back. Plain buttons come from
// TIconButtonRecord, timed ones (a count-down with an overlay that may act at
// its end) from TIconButtonRecord2. The buttons live in IconButtons
// (client/state/icon_buttons.h) and are found again by their caption.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "client/state/short_string.h"

class IBarOverlay;
class IBarRequests;
class TDButton;
class TDControl;
class TDXTexture;

#pragma pack(push, 1)

// Body of SC_ICON_BUTTONS (344 bytes).
struct TIconButtonRecord {
  TShortString<63> LibName;
  TShortString<63> CaptionText;  // base, optionally "|" and the parent button's caption
  TShortString<203> Hint;
  int32_t ImageIndex;
  int32_t Number;  // caption suffix, Tag and anchoring (1 bottom, 2 right, other absolute)
  int32_t PaintStyle;
};

// Body of SC_ICON_BUTTONS2 (356 bytes).
struct TIconButtonRecord2 {
  TShortString<63> LibName;
  TShortString<63> CaptionText;
  TShortString<203> Hint;  // "%s" stands for the time left
  int32_t ImageIndex;
  int32_t TotalSeconds;
  int32_t OverlayStyle;  // 1 or 3 a clock sweep, other values a shade
  int32_t ExpiryAction;  // above 0 starts at once; at the end above 1 hides, 3 also sends
  int32_t Anchor;        // Tag and anchoring
  int32_t Number;        // caption suffix and paint style (2, 3, other)
};

#pragma pack(pop)

static_assert(sizeof(TIconButtonRecord) == 344);
static_assert(offsetof(TIconButtonRecord, CaptionText) == 64 && offsetof(TIconButtonRecord, Hint) == 128);
static_assert(offsetof(TIconButtonRecord, ImageIndex) == 332 && offsetof(TIconButtonRecord, PaintStyle) == 340);
static_assert(sizeof(TIconButtonRecord2) == 356);
static_assert(offsetof(TIconButtonRecord2, TotalSeconds) == 336 && offsetof(TIconButtonRecord2, Anchor) == 348);
static_assert(offsetof(TIconButtonRecord2, Number) == 352);

class TServerIconButtons {
 public:
  TServerIconButtons(IBarRequests& Requests, IBarOverlay& Overlay);
  ~TServerIconButtons();
  TServerIconButtons(const TServerIconButtons&) = delete;
  TServerIconButtons& operator=(const TServerIconButtons&) = delete;

  // The window of a place code (1 DStateWin, 2 DStateHero, 3 DUserState1,
  // 4 DItemBag, 5 DHeroItemBag, 6 DBottom, 7 DWMiniMap); nullptr, or no
  // function, gives Background.
  std::function<TDControl*(int32_t Code)> ParentByCode;
  TDControl* Background = nullptr;

  // Creates or updates one button from a record and the header's X, Y and
  // place code. False when the record is refused: an unknown library, or a
  // named parent that is the button itself or lies inside it.
  bool ClientGetIconButtons(const TIconButtonRecord& Rec, int32_t X, int32_t Y, int32_t Series);
  bool ClientGetIconButtons2(const TIconButtonRecord2& Rec, int32_t X, int32_t Y, int32_t Series);

  // Bound to the buttons.
  void DAddiconsClick(TDControl* Sender);
  void DAddiconsClick1(TDControl* Sender);
  void DAddiconsMouseMove(TDControl* Sender);
  // The picture by state (pressed offset, mouse-over offset), then the
  // caption's name when Caption is set.
  void PaintPlain(TDButton* B, TDXTexture* Surface, int32_t PressedAdd, int32_t OverAdd, bool Caption,
                  int32_t CountingPressedAdd, int32_t CountingAdd);
  // The timed painters: picture, count-down step and overlay, time left.
  void PaintTimed(TDButton* B, TDXTexture* Surface, int32_t PressedAdd, int32_t OverAdd);

 private:
  TDButton* Prepare(const std::string& LibName, const std::string& CaptionText, int32_t Number,
                    int32_t ImageIndex, int32_t Tag, int32_t Series, bool& Created);
  void Place(TDButton* B, int32_t Mode, int32_t X, int32_t Y);
  void SendCommand(TDControl* Sender);

  IBarRequests& requests_;
  IBarOverlay& overlay_;
};

// The dialog form's icon-button family, which the main window's handlers
// build buttons through; nullptr while no dialog form exists.
extern TServerIconButtons* ServerIconButtons;
