// The windows of the dialog form that the world messages show, hide or give
// a picture, found by name.

#include "client/main/world_messages_main_host.h"
#include "client/state/library_table.h"
#include "client/windows/frm_dlg.h"

// Turns window identifiers into control names and looks the controls up under the dialog form on
// every call, so no pointer is kept that could go stale. Showing a window and giving it a picture
// share one lookup, while the heat display has no identifier and is found by its own name.
const char* WorldWindowName(TWorldWindow W) {
  switch (W) {
    case TWorldWindow::DHeroIcon: return "DHeroIcon";
    case TWorldWindow::DHeroIconOk: return "DHeroIconOk";
    case TWorldWindow::DStateHero: return "DStateHero";
    case TWorldWindow::DHeroItemBag: return "DHeroItemBag";
    case TWorldWindow::DHeroSpleen: return "DHeroSpleen";
    case TWorldWindow::DHeroSoul: return "DHeroSoul";
    case TWorldWindow::DStateWin: return "DStateWin";
    case TWorldWindow::DWMiniMap: return "DWMiniMap";
    case TWorldWindow::DTaskAdd: return "DTaskAdd";
    case TWorldWindow::DMagic81Point: return "DMagic81Point";
  }
  // Reached only by a value outside the enumerators; a new one needs its own case above.
  return "";
}

namespace {
namespace world_messages_main_host_windows {

// Null when the form does not exist or the lookup finds nothing, so callers test the result.
TDControl* WorldWindow(TWorldWindow W) { return FrmDlg ? FrmDlg->FindControl(WorldWindowName(W)) : nullptr; }

}  // namespace world_messages_main_host_windows
}  // namespace

void ShowWorldWindow(TWorldWindow W, bool Visible) {
  if (TDControl* w = world_messages_main_host_windows::WorldWindow(W)) w->SetVisible(Visible);
}

void SetWorldWindowImage(TWorldWindow W, int Index) {
  if (TDControl* w = world_messages_main_host_windows::WorldWindow(W)) w->SetImage(Libraries[static_cast<size_t>(LibraryId::ui)].get(), Index);
}


void ShowHeatDisplay(const std::string& Caption, bool Shown) {
  TDControl* w = FrmDlg ? FrmDlg->FindControl("DHEATVOLUMEDISPLAY") : nullptr;
  if (!w) return;
  w->Caption = Caption;
  // The picture is set on each call, even when hiding, so the control needs no earlier setup.
  w->SetImage(Libraries[static_cast<size_t>(LibraryId::Prguse_16)].get(), 1210);
  w->SetVisible(Shown);
}
