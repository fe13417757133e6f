#pragma once

// The feature form: the activity bar, the refine, merge and gem-inlay
// windows, the pet window and the auction windows. Its widgets hang under the
// dialog form's DBackground like those of the dialog form; ApplyDlg1Layout
// gives them their pictures and places after the dialog form's placement.

#include <cstdint>
#include <string>

#include "client/windows/bar_family.h"
#include "client/windows/features/activity_bar.h"
#include "client/windows/features/auction_windows.h"
#include "client/windows/features/gem_inlay_window.h"
#include "client/windows/features/merge_window.h"
#include "client/windows/features/pet_window.h"
#include "client/windows/features/refine_window.h"
#include "client/windows/window_family.h"

class TFrmDlg;

class TFrmDlg1 final : public TWindowFamily {
 public:
  explicit TFrmDlg1(TFrmDlg& Form);
  ~TFrmDlg1() override;

  TBarOverlayRelay Overlay;
  TActivityBar Activities;
  TRefineWindow Refine;
  TMergeWindow Merge;
  TGemInlayWindow Mosaic;
  TPetWindow Pet;
  TAuctionWindows Auction;

  // Pictures, places and sizes of the form's windows for the game screen.
  void ApplyDlg1Layout();
  void RelayoutActivityBar() { Activities.RelayoutActivityBar(); }
  // SC_CRAFT_WINDOW: the refine, merge or inlay window by Mode; modes 0..9
  // also show the bag window at 440, 70. Other modes open nothing.
  void OpenCraftWindow(int32_t Mode, const std::string& Caption);
  // Leaving the game: every window and button hidden, what the windows held
  // for the server dropped without going back to the bag.
  void CloseWindows();

 private:
  TFrmDlg& form_;
};
