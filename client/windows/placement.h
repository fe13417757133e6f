#pragma once

#include <span>

class TDControl;
class TFrmDlg;

// One coordinate of a placement row, computed from the game surface W x H.
struct TPlaceCoord {
  enum TBase : int {
    kKeep,         // not set by the row
    kAbs,          // C
    kHalfW,        // W div 2 + C
    kHalfH,        // H div 2 + C
    kCentreW,      // (W - A) div 2 + C
    kCentreH,      // (H - A) div 2 + C
    kEdgeW,        // W + C
    kEdgeH,        // H + C
    kDoubleHalfW,  // (W div 2 + C) x 2
    kLeftOf,       // the row's Ref widget's left + C
    kTopOf,        // the row's Ref widget's top + C
  };
  TBase Base = kKeep;
  int A = 0;
  int C = 0;

  static constexpr TPlaceCoord Abs(int c) { return {kAbs, 0, c}; }
  static constexpr TPlaceCoord HalfW(int c) { return {kHalfW, 0, c}; }
  static constexpr TPlaceCoord HalfH(int c) { return {kHalfH, 0, c}; }
  static constexpr TPlaceCoord CentreW(int a, int c = 0) { return {kCentreW, a, c}; }
  static constexpr TPlaceCoord CentreH(int a, int c = 0) { return {kCentreH, a, c}; }
  static constexpr TPlaceCoord EdgeW(int c) { return {kEdgeW, 0, c}; }
  static constexpr TPlaceCoord EdgeH(int c) { return {kEdgeH, 0, c}; }
  static constexpr TPlaceCoord FullW() { return {kEdgeW, 0, 0}; }
  static constexpr TPlaceCoord FullH() { return {kEdgeH, 0, 0}; }
  static constexpr TPlaceCoord DoubleHalfW(int c) { return {kDoubleHalfW, 0, c}; }
  static constexpr TPlaceCoord LeftOf(int c) { return {kLeftOf, 0, c}; }
  static constexpr TPlaceCoord TopOf(int c) { return {kTopOf, 0, c}; }

  // Division truncates toward zero, as C++ does.
  int Eval(int W, int H, const TDControl* Ref) const;
};

// A widget's parent, picture (LibraryId, -1 for none), position, size and
// (for windows) dragging. The picture is assigned first, so an explicit size
// replaces the picture's; kKeep sizes leave the picture's or the designed one.
struct TPlacementRow {
  const char* Name;
  const char* Parent;
  int Library;
  int Index;
  TPlaceCoord X;
  TPlaceCoord Y;
  TPlaceCoord Width;
  TPlaceCoord Height;
  int Floating = -1;  // -1 unchanged, 0 fixed, 1 draggable
  const char* Ref = nullptr;
};

// The rows of the pre-game windows (after DBackground) and of the game windows.
std::span<const TPlacementRow> LoginPlacementRows();
std::span<const TPlacementRow> GamePlacementRows();
// Applies rows in order to the widgets of Form found by Name; missing ones are skipped.
void PlaceRows(TFrmDlg& Form, std::span<const TPlacementRow> Rows, int W, int H);
