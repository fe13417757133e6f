#pragma once

// Which of the windows the player may press he could see: when each was
// first drawn since it was last hidden. A press made before a window was
// drawn was meant for what lay there before, not for the window.

#include <cstdint>
#include <utility>
#include <vector>

class TDControl;
class TDWinManager;

// True when (X, Y), in the parent space of `C`, lies on a shown widget of
// C's tree: a widget's box, or for one that says where it is drawn (the
// bottom bar's picture leaves the map visible above it) its drawn area.
// A background window itself covers nothing.
bool OnShownWidget(TDControl* C, int X, int Y);

class TWindowSight {
 public:
  // A frame drew the manager's shown windows at `Tick`.
  void Drawn(const TDWinManager& Manager, uint32_t Tick);
  // A shown window under the screen point (X, Y) that no frame had drawn by
  // `Tick`, or nullptr.
  TDControl* UnseenAt(const TDWinManager& Manager, int X, int Y, uint32_t Tick) const;

 private:
  std::vector<std::pair<const TDControl*, uint32_t>> firstDrawn_;
};
