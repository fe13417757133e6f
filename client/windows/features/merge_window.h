#pragma once

// The merge window DFitinto: a main and a secondary item combined by the
// server into the result slot between them (a lamp, or fused gems). OK sends
// the three slots' ids; the items live in the sent copies until the server
// answers, and no second request is sent before that answer.

#include <cstdint>

#include "client/state/item_record.h"
#include "client/widgets/d_button.h"
#include "client/widgets/d_window.h"
#include "client/windows/features/feature_widgets.h"

class IBarOverlay;
class TFrmDlg;

class TMergeWindow {
 public:
  TMergeWindow(TFrmDlg& Form, IBarOverlay& Overlay);

  TDWindow* DFitinto = nullptr;
  TDButton* DFitintoSlots[3] = {};  // DFitinto0 result, DFitinto1 main, DFitinto2 secondary
  TDButton* DFitintoOK = nullptr;
  TDButton* DFitintoClose = nullptr;

  TGameItem FitIntoSentItems[3] = {};
  bool FitIntoAwaiting = false;
  uint8_t FitIntoMode = 0;  // 0 lamp, 1 gem fusion
  int32_t FitIntoAnimFrame = 0;
  uint32_t FitIntoAnimTick = 0;

  void ApplyLayout();
  // SC_CRAFT_WINDOW 10 or 11.
  void Open(int32_t Recog);
  // SC_ITEM_SET_BY_PARAM: Param 2 fills slots 1 and 2 from the first two
  // records, any other Param slots 0..2 (Param 1 with the animation).
  void ServerItems(uint16_t Param, const TGameItem (&Items)[3]);
  void CloseWindows();

  void DFitintoSlotClick(int Slot);
  void DFitintoOKClick();
  void DFitintoCloseClick();
  void DFitintoSlotMouseMove(int Slot);
  void DFitintoDirectPaint(TDXTexture* Surface);
  void DFitintoSlotDirectPaint(int Slot, TDXTexture* Surface);
  void DFitintoOKDirectPaint(TDXTexture* Surface);

 private:
  bool BothFilled() const;

  IBarOverlay& overlay_;
  TOwnedWidgets widgets_;
};
