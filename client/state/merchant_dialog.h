#pragma once
// What a laid-out NPC dialog does besides drawing: item boxes, click points,
// hover and task-item hints, and giving back items of hidden boxes.

#include <cstdint>
#include <string>
#include <vector>

#include "client/state/item_record.h"
#include "client/state/merchant_dialog_layout.h"

// The NPC window, the screen overlay and the main window as the dialog uses
// them.
class MerchantDialogHost {
 public:
  virtual ~MerchantDialogHost() = default;
  // Hides the goods window and the sell window.
  virtual void HideGoodsWindows() = 0;
  virtual bool SpotVisible(int box) = 0;
  // Shows item box spot.Box at (spot.X, spot.Y) in the window with picture
  // spot.Picture of spot.Library when that library exists (sized to the
  // picture when it exists), else 52 x 52; caption, colour and hint.
  virtual void ShowSpot(const TMerchantDlgSpot& spot, uint32_t color) = 0;
  virtual void ClearHintText() = 0;
  // The overlay's hint box at a screen position.
  virtual void ShowHintText(int32_t x, int32_t y, const std::string& text, int32_t color, bool drawUp,
                            uint8_t kind) = 0;
  // The hint of a task item at a window position; false when it is unknown.
  virtual bool ShowTaskItemHint(const std::string& name, int32_t x, int32_t y) = 0;
  // Asks the server for the hint of a task item at window position (x, y).
  virtual void SendClickTextLink(const std::string& name, int32_t x, int32_t y, int32_t source) = 0;
  virtual void SendReturnSpotItem(const TGameItem& item, int32_t flag) = 0;
};

// The colour of link hover texts.
inline constexpr int32_t kDialogHintColor = 2302755;

// Shows the item boxes of `spots` that are not visible yet.
void ShowDialogSpots(const std::vector<TMerchantDlgSpot>& spots, MerchantDialogHost& host);

// Applies one frame's layout of the dialog whose window is at screen (X, Y):
// shows item boxes not yet visible, shows the hovered link's hint and, on
// the layout frame (AddLinks), appends the click points to Links, asks for
// task-item hints and gives back the items of hidden boxes; then clears
// AddLinks and steps the dialog counters.
void ApplyMerchantDialogLayout(const DialogLayout& layout, int32_t X, int32_t Y, const std::string& HoverCmd,
                               std::vector<TClickPoint>& Links, bool& AddLinks, MerchantDialogHost& host);
