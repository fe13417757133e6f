/*
 * Builds hidden windows from a table of names and captions and parents them to DBackground, where
 * the form's lookup by name reaches them, while the Windows list keeps ownership.
 */
#include "client/windows/frm_dlg_game_windows.h"

#include "client/windows/frm_dlg.h"

namespace {

struct TPlainWindow {
  const char* Name;
  const char* Caption;
};

// Name and designed caption.
constexpr TPlainWindow kPlainWindows[] = {
    {"DItemBag", ""},
    {"DHeroItemBag", "英雄包裹"},
};

}  // namespace

TGameWindows::TGameWindows(TFrmDlg& Form) {
  Windows.reserve(std::size(kPlainWindows));
  for (const TPlainWindow& p : kPlainWindows) {
    auto w = std::make_unique<TDWindow>();
    w->Name = p.Name;
    w->Caption = p.Caption;
    w->Visible = false;
    w->SetDParent(&Form.DBackground);
    Windows.push_back(std::move(w));
  }
}

TGameWindows::~TGameWindows() = default;

// The pointer stays owned by the list and must not be deleted.
TDWindow* TGameWindows::Find(std::string_view Name) const {
  for (const auto& w : Windows) {
    if (w->Name == Name) return w.get();
  }
  return nullptr;
}
