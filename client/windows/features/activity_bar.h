#pragma once

// The activity bar: up to ten picture buttons at the top right of the game
// screen, left of the mini map, that the server's options show; each sends
// "@" + its activity word as a chat line. DActivities0 below them folds and
// unfolds the bar (its Tag: 1 folded).

#include <cstdint>
#include <memory>

#include "client/widgets/d_button.h"

class TFrmDlg;

// The server's wish for each button, kept in the options record: cell 0 is
// DActivities10's, cells 1..9 those of DActivities1..DActivities9.
bool ActivityButtonFlag(int Cell);
// Leaving the game clears all ten.
void ClearActivityButtonFlags();

class TActivityBar {
 public:
  explicit TActivityBar(TFrmDlg& Form);
  ~TActivityBar();
  TActivityBar(const TActivityBar&) = delete;
  TActivityBar& operator=(const TActivityBar&) = delete;

  // DActivities[0] the fold button, [1..10] the activity buttons.
  std::unique_ptr<TDButton> DActivities[11];

  // The pictures (the layout routine's rows).
  void ApplyLayout();
  // The screen place of slot 1..10; any other slot leaves X and Y alone.
  static void GetActivitySlotPos(int Slot, int32_t& X, int32_t& Y);
  // The visible buttons in consecutive slots, the fold button beside them.
  void RelayoutActivityBar();
  bool Folded() const { return DActivities[0]->Tag != 0; }

  void DActivities1Click(TDButton& Sender);
  void DActivities0Click();
  void DActivities1DirectPaint(TDButton& Sender, TDXTexture* Surface);
  void DActivities0DirectPaint(TDXTexture* Surface);

  // Leaving the game: all eleven hidden, the flags cleared, the fold kept.
  void CloseWindows();
};
