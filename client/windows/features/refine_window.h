#pragma once

// The refine window Dayswere: one piece of equipment and up to five stones
// or materials in six slots for the server's crafts (refining, recasting,
// composing, separating, re-injecting, binding, tempering, washing). OK sends
// the slot items' ids; the items live in the sent copies until the server
// answers with the new slot contents or an order to restore them, and no
// second request is sent before that answer.

#include <cstdint>
#include <string>

#include "client/state/item_record.h"
#include "client/widgets/d_button.h"
#include "client/widgets/d_window.h"
#include "client/windows/features/feature_widgets.h"

class IBarOverlay;
class TFrmDlg;

class TRefineWindow {
 public:
  TRefineWindow(TFrmDlg& Form, IBarOverlay& Overlay);

  TDWindow* Dayswere = nullptr;
  TDButton* DaysOptions = nullptr;
  TDButton* DaysItems[6] = {};
  TDButton* DaysOk = nullptr;
  TDButton* DaysClose = nullptr;

  uint8_t DaysMode = 0;
  std::string DaysOkCaption;
  TGameItem DaysSentItems[6] = {};
  // A request is out: its sent copies are kept until the server answers.
  bool DaysAwaiting = false;
  uint8_t DaysAnimState = 0;  // 0 idle, 1 request, 2 and 5 results
  uint8_t DaysAnimKind = 0;   // 1, 2 or 5: the picture series
  int32_t DaysAnimFrame = 0;
  uint32_t DaysAnimTick = 0;

  void ApplyLayout();
  // SC_CRAFT_WINDOW with a refine recog (0..4, 6..9, 12); Body the caption.
  void Open(int32_t Recog, const std::string& Body);
  // SC_DAYS_ITEMS: the animation state and the six slot records.
  void ServerItems(uint8_t AnimState, const TGameItem (&Items)[6]);
  // SC_DAYS_RESTORE: the sent items back into their slots.
  void ServerRestore();
  // Leaving the game: hidden, slots and copies emptied without the bag.
  void CloseWindows();

  void DaysItemsClick(int Slot);
  void DaysOkClick();
  void DaysOptionsClick(int32_t Y);
  void DaysCloseClick();
  void DaysItemsMouseMove(int Slot);
  void DayswereDirectPaint(TDXTexture* Surface);
  void DaysItemsDirectPaint(int Slot, TDXTexture* Surface);
  void DaysOkDirectPaint(TDXTexture* Surface);
  void DaysOptionsDirectPaint(TDXTexture* Surface);
  void DaysCloseDirectPaint(TDXTexture* Surface);

 private:
  bool RefineMode() const { return DaysMode == 0 || DaysMode == 1 || DaysMode == 7; }
  void Send();
  void StepAnimation();
  void DrawAnimation(TDXTexture* Surface);

  IBarOverlay& overlay_;
  TOwnedWidgets widgets_;
};

// A slot the server fills: an item the player put there meanwhile goes back
// to the bag first, so that none is lost.
void SettleCraftSlot(TGameItem& Slot, const TGameItem& Item);
