/*
 * Turns ImGui's stack of open popups into whole-pixel rectangles, leaving out those not shown this
 * frame.
 */
#include "platform/ui/open_popups.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>

namespace plat::ui {

std::vector<app::Rect> OpenPopupParts() {
  std::vector<app::Rect> parts;
  ImGuiContext* g = ImGui::GetCurrentContext();
  if (!g) return parts;
  for (const ImGuiPopupData& popup : g->OpenPopupStack) {
    const ImGuiWindow* w = popup.Window;
    // An entry has no window until its popup is first begun.
    if (!w || !w->Active || w->Hidden) continue;
    // Rounds outward: x 10.4 and width 20.2 span pixels 10 to 31.
    int left = static_cast<int>(std::floor(w->Pos.x)), top = static_cast<int>(std::floor(w->Pos.y));
    int right = static_cast<int>(std::ceil(w->Pos.x + w->Size.x));
    int bottom = static_cast<int>(std::ceil(w->Pos.y + w->Size.y));
    if (right > left && bottom > top) parts.push_back({left, top, right - left, bottom - top});
  }
  return parts;
}

}  // namespace plat::ui
