#include "client/state/icon_buttons.h"

std::vector<std::unique_ptr<TDButton>> IconButtons;

TDButton* FindIconButton(const std::string& Caption) {
  for (auto it = IconButtons.rbegin(); it != IconButtons.rend(); ++it) {
    if (*it && (*it)->Caption == Caption) return it->get();
  }
  return nullptr;
}

void FreeIconButtons() {
  // Last first, so a button made a child of an earlier one goes before it.
  while (!IconButtons.empty()) IconButtons.pop_back();
}
