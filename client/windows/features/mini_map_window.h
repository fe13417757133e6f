#pragma once

// The mini map: DWMiniMap draws the current map's picture (a small view of
// 120 x 120 pixels that follows the player, or the whole picture stretched
// into 200 x 200) with the player, the actors around, the walk path and the
// map labels over it; a left click walks there, a right click makes it half
// transparent. DWBotMiniMap, the 22 x 22 button at the screen's top right,
// draws the frame with the player's cell and the area kind and cycles the
// size when clicked.
//
// The mode values are the bottom bar's: MiniMapShown (the server confirmed
// a map), MiniMapSize (0 off, 1 small, 2 large) and MiniMapView (the mode
// the map painter last drew, which the frame follows).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "client/widgets/d_map_mini.h"
#include "client/widgets/d_window.h"
#include "client/windows/window_family.h"

class TDXTexture;
class TFrmDlg;

// Map pictures have 1.5 pixels per cell across and 1 down.
struct TMiniMapPixel {
  int32_t X = 0;
  int32_t Y = 0;
};
constexpr TMiniMapPixel MiniMapCellToPixel(int32_t X, int32_t Y) { return {(X * 48) / 32, (Y * 32) / 32}; }

// The library (LibraryId) and picture number of a map picture index: the
// indexes of the interface table come from UIB, all others are picture
// Index of mmap.
struct TMiniMapPictureRef {
  int32_t Library = 0;
  int32_t Index = 0;
};
TMiniMapPictureRef MiniMapPictureRef(int32_t Index);
// That picture; nullptr for an index below 0 or a missing picture.
TDXTexture* MiniMapPicture(int32_t Index);

// The markers of one frame on the 200 x 200 marker surface. Every pixel is
// clipped to the surface: a marker at or past an edge sets only its pixels
// inside, and none wraps onto the next row.
class TMiniMapMarks {
 public:
  static constexpr int kSize = 200;
  TMiniMapMarks();

  void Clear();
  // Colours are TColor values ($00BBGGRR).
  void SetPixel(int X, int Y, uint32_t Color);
  void Block3(int X, int Y, uint32_t Color);  // 3 x 3 around (X, Y)
  void Plus(int X, int Y, uint32_t Color);    // (X, Y) and its four neighbours
  // The colour set at (X, Y); false when none is (or it lies outside).
  bool At(int X, int Y, uint32_t& Color) const;
  // Writes every pixel into Surface in one lock: the markers opaque, the
  // rest transparent. Nothing when Surface is null or cannot be locked.
  void WriteTo(TDXTexture* Surface) const;

 private:
  std::vector<uint32_t> pixels_;  // 0: none; else 0xFF000000 | colour
};

class TMiniMapWindow final : public TWindowFamily {
 public:
  explicit TMiniMapWindow(TFrmDlg& Form);
  ~TMiniMapWindow() override;

  // Places both widgets for the game screen's size: the button at W - 22,
  // the map at W - 125 with 120 x 147, or at W - 205 with 200 x 227 while
  // the large map is shown.
  void ApplyLayout();
  // The map holds the mouse capture (a button held after a press on it).
  bool Dragging() const;

  // Widget events.
  void DWMiniMapDirectPaint(TDControl* Sender, TDXTexture* dsurface);
  void DWMiniMapMouseMove(TDControl* Sender, TShiftState Shift, int X, int Y);
  void DWMiniMapMouseDown(TDControl* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void DWBotMiniMapDirectPaint(TDControl* Sender, TDXTexture* dsurface);
  void DWBotMiniMapMouseMove(TDControl* Sender, TShiftState Shift, int X, int Y);
  void DWBotMiniMapClick(TDControl* Sender, int X, int Y);

  std::unique_ptr<TDMapMini> DWMiniMap;
  std::unique_ptr<TDWindow> DWBotMiniMap;

  // Walks the player to a map cell as the player's own request; the main
  // window sets it.
  std::function<void(int32_t X, int32_t Y)> WalkTo;

  // The map cell under the mouse (set only when both are non-zero).
  int32_t MiniMapHoverX = 0;
  int32_t MiniMapHoverY = 0;
  // The mouse left the map (or the game did): no hovered cell.
  void ForgetHover() { MiniMapHoverX = MiniMapHoverY = 0; }
  bool MiniMapBlink = false;
  uint32_t MiniMapBlinkTick = 0;
  bool MiniMapTranslucent = false;
  TMiniMapMarks MiniMapMarks;

 private:
  bool HoverSet() const { return MiniMapHoverX != 0 && MiniMapHoverY != 0; }
  void PaintSmall(TDXTexture* Surface, TDXTexture* Picture, int32_t L, int32_t T);
  void PaintLarge(TDXTexture* Surface, TDXTexture* Picture);
  void PaintLabels(TDXTexture* Surface, TDXTexture* Picture, int32_t L, int32_t T);
  void DrawHoverText(TDXTexture* Surface, int32_t Right, int32_t Y);
  void DrawMarks(TDXTexture* Surface);

  TFrmDlg& form_;
};
