#pragma once

// The nine-dragon pulse panels DStateWindragon (player) and DHeroWindrago
// (hero): an overview of the nine dragons that scrolls under the mouse and,
// per dragon page, nine groups of nine points that the player asks the
// server to open. The server's table is never changed here.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/widgets/d_button.h"
#include "client/widgets/d_window.h"

class IBarOverlay;
class TDXTexture;
class TFrmDlg;
struct TextPulsesName;

// The state of one panel.
struct TPulseState {
  int32_t Page = 0;    // 0 overview, 1..9 a dragon page
  int32_t Group = 0;   // 1..9 once chosen
  int32_t Hover = 0;   // 1..9 hovered dragon, 11..19 pressed, 0 none
  int32_t ScrollX = 0; // 0..2104
  int32_t ScrollDir = 0;  // 0 still, 1 left, 2 right
  uint32_t ScrollTick = 0;
};
extern TPulseState PulseState;
extern TPulseState HeroPulseState;
// Stops both panoramas; the main window calls it before routing a mouse move.
void StopPulseScrolling();

// The dragon region (1..9) of a panorama column, 0 between regions.
int PulseRegionOfColumn(int Column);

class TPulsePanel {
 public:
  TPulsePanel(TFrmDlg& Form, IBarOverlay& Overlay, bool Hero);
  ~TPulsePanel();
  TPulsePanel(const TPulsePanel&) = delete;
  TPulsePanel& operator=(const TPulsePanel&) = delete;

  // Shows a message box with an OK button.
  std::function<void(const std::string&)> ShowMessage;

  const bool Hero;
  TPulseState& State;
  std::unique_ptr<TDWindow> Win;  // DStateWindragon / DHeroWindrago
  TDButton* Close = nullptr;
  TDButton* To = nullptr;
  std::array<TDButton*, 9> Groups{};
  std::array<TDButton*, 9> Points{};

  // The state window's "点击" button: asks for the table and flips the window.
  void ClickPropertiesClick();
  void ClickPropertiesDirectPaint(TDControl* Sender, TDXTexture* Surface);

  void WinDirectPaint(TDXTexture* Surface);
  // X, Y relative to the window.
  void WinMouseDown(int X, int Y);
  void WinMouseMove(int X, int Y);
  void WinMouseUp(int X, int Y);
  void GroupClick(TDControl* Sender);  // nullptr: the page's first choice
  void GroupDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void ButtonMouseMove(TDControl* Sender, bool Point);
  void PointClick(TDControl* Sender);
  void PointDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void ToClick();

  // Whether (page, group, point) of this panel's table is open; false for
  // indexes outside 1..9.
  bool IsOpen(int Page, int Group, int Point) const;

 private:
  TDButton* Add(const std::string& Name, int32_t Tag);
  int RegionAt(int X, int Y) const;
  const std::vector<TextPulsesName>& Descs() const;

  IBarOverlay& overlay_;
  std::vector<std::unique_ptr<TDButton>> owned_;
};
