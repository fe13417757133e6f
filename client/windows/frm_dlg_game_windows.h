#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "client/widgets/d_window.h"

class TFrmDlg;

// The windows of the character, bag, equipment, NPC, trade and social
// families that the bottom bar opens and placement places, as plain hidden
// windows under DBackground with their designed captions. A family that is
// built takes its windows out of this list and owns them itself.
struct TGameWindows {
  explicit TGameWindows(TFrmDlg& Form);
  ~TGameWindows();
  TGameWindows(const TGameWindows&) = delete;
  TGameWindows& operator=(const TGameWindows&) = delete;

  // The window of that Name, nullptr when this list has none.
  TDWindow* Find(std::string_view Name) const;

  std::vector<std::unique_ptr<TDWindow>> Windows;
};
