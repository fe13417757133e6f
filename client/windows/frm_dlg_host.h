#pragma once

#include <cstdint>

// What the dialog form needs of the main window: its frame timer and one
// frame step (for the modal loops that keep the game drawing) and the gold
// drop request. The main window implements it and hands it to TFrmDlg.
class IDialogHost {
 public:
  virtual ~IDialogHost() = default;
  // Switches the main window's frame timer on or off.
  virtual void SetFrameTimerEnabled(bool Enabled) = 0;
  // One frame of the main loop: scene, overlay and widgets drawn.
  virtual void RunFrameStep() = 0;
  // Drops gold from the bag (ident 1016, Recog = amount).
  virtual void SendDropGold(int32_t Amount) = 0;
};
