#pragma once

// The buttons that the main window makes from the server's icon messages, in
// creation order. The list owns them; freeing one detaches it from its parent.

#include <memory>
#include <string>
#include <vector>

#include "client/widgets/d_button.h"

extern std::vector<std::unique_ptr<TDButton>> IconButtons;

// The button of IconButtons whose caption equals Caption exactly, searched
// from the last to the first; nullptr when none.
TDButton* FindIconButton(const std::string& Caption);
// Frees every icon button and empties the list.
void FreeIconButtons();
