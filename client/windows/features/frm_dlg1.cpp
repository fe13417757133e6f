/*
 * Holds the feature windows together and passes layout, opening and closing on to them. The
 * windows share the one Overlay relay and send through FeatureRequestsHost, which stays null until
 * a host is installed.
 */
#include "client/windows/features/frm_dlg1.h"

#include "client/windows/features/feature_requests.h"
#include "client/windows/frm_dlg.h"

IFeatureRequests* FeatureRequestsHost = nullptr;

// Overlay is declared before the windows that take a reference to it, so it is built first and
// destroyed last. The layout needs all widgets made.
TFrmDlg1::TFrmDlg1(TFrmDlg& Form)
    : Activities(Form),
      Refine(Form, Overlay),
      Merge(Form, Overlay),
      Mosaic(Form, Overlay),
      Pet(Form),
      Auction(Form, Overlay),
      form_(Form) {
  ApplyDlg1Layout();
}

TFrmDlg1::~TFrmDlg1() = default;

void TFrmDlg1::ApplyDlg1Layout() {
  Activities.ApplyLayout();
  Refine.ApplyLayout();
  Merge.ApplyLayout();
  Mosaic.ApplyLayout();
  Pet.ApplyLayout();
  Auction.ApplyLayout();
}

void TFrmDlg1::OpenCraftWindow(int32_t Mode, const std::string& Caption) {
  // Mode 5 must be tested before the range 0 to 9, which contains it.
  if (Mode == 10 || Mode == 11) {
    Merge.Open(Mode);
  } else if (Mode == 5) {
    Mosaic.Open();
  } else if ((Mode >= 0 && Mode <= 9) || Mode == 12) {
    Refine.Open(Mode, Caption);
  } else {
    return;
  }
  if (Mode >= 0 && Mode <= 9) {
    if (TDControl* bag = form_.FindControl("DItemBag")) {
      bag->GLeft = 440;
      bag->GTop = 70;
      bag->SetVisible(true);
    }
  }
}

void TFrmDlg1::CloseWindows() {
  Activities.CloseWindows();
  Refine.CloseWindows();
  Merge.CloseWindows();
  Mosaic.CloseWindows();
  Pet.CloseWindows();
  Auction.CloseWindows();
}
