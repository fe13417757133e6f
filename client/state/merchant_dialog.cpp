/*
 * Turns one frame's finished dialog layout into calls on the host window, the bag and the server,
 * in a fixed order: boxes, then click points and hints, then returned items. AddLinks marks the
 * frame on which the one-time steps run.
 */
#include "client/state/merchant_dialog.h"

#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"

void ShowDialogSpots(const std::vector<TMerchantDlgSpot>& spots, MerchantDialogHost& host) {
  for (const TMerchantDlgSpot& spot : spots)
    if (!host.SpotVisible(spot.Box)) host.ShowSpot(spot, DialogColor(std::to_string(spot.Color)));
}

void ApplyMerchantDialogLayout(const DialogLayout& layout, int32_t X, int32_t Y, const std::string& HoverCmd,
                               std::vector<TClickPoint>& Links, bool& AddLinks, MerchantDialogHost& host) {
  if (layout.HideGoodsWindows) host.HideGoodsWindows();
  ShowDialogSpots(layout.Spots, host);

  if (AddLinks) {
    Links.insert(Links.end(), layout.Links.begin(), layout.Links.end());
    for (const DialogTaskItem& t : layout.TaskItems)
      if (!host.ShowTaskItemHint(t.Name, t.X, t.Y)) host.SendClickTextLink(t.Name, t.X, t.Y, 0);
  }
  if (!HoverCmd.empty()) {
    for (const DialogHoverHint& h : layout.HoverHints) {
      if (h.Command != HoverCmd) continue;
      host.ClearHintText();
      host.ShowHintText(X + h.X, Y + h.Y, h.Text, kDialogHintColor, false, 1);
    }
    for (const DialogTaskItem& t : layout.TaskItems)
      if (t.Command == HoverCmd) host.ShowTaskItemHint(t.Name, t.X, t.Y);
  }

  if (AddLinks) {
    // Boxes named by this layout were shown at the top, so only items in boxes that are still
    // hidden go back.
    for (int box = 0; box < 7; ++box) {
      TGameItem& item = NpcSpotItems[box];
      if (host.SpotVisible(box) || ItemIsEmpty(item)) continue;
      host.SendReturnSpotItem(item, 0);
      // The slot is erased last because the server message and the bag both take the item from it.
      AddBagItem(item, false);
      ZeroItem(item);
    }
  }
  AddLinks = false;
  StepDialogCounters();
}
