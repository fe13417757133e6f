/*
 * Remembers the tick at which each shown window was first drawn and uses it to find a window that
 * a press reached before it could be seen. Drawn has to run for each frame, as UnseenAt relies on
 * its list.
 */
#include "client/main/window_sight.h"

#include <algorithm>

#include "client/widgets/d_control.h"
#include "client/widgets/d_win_manager.h"

namespace {

// Calls Fn (window, its parent's screen left, top) for each window the
// player may press: the manager's windows, and for a background window
// the windows on it.
template <class Fn>
void ForEachWindow(const TDWinManager& Manager, Fn&& fn) {
  for (TDControl* w : Manager.Windows()) {
    if (!w->Background) {
      fn(w, 0, 0);
      continue;
    }
    // Children are placed relative to their parent, so its position goes along as the offset.
    for (TDControl* child : w->DControls) fn(child, w->GLeft, w->GTop);
  }
}

}  // namespace

bool OnShownWidget(TDControl* C, int X, int Y) {
  if (!C->Visible) return false;
  if (!C->Background && C->GWidth > 0 && C->GHeight > 0) {
    const bool inBox = X >= C->GLeft && X < C->GLeft + C->GWidth && Y >= C->GTop && Y < C->GTop + C->GHeight;
    if (inBox && (!C->OnInRealArea || C->HitTest(X, Y))) return true;
  }
  // A child may stick out of its parent's box, so children are tried even after the parent missed.
  for (TDControl* child : C->DControls)
    if (OnShownWidget(child, X - C->GLeft, Y - C->GTop)) return true;
  return false;
}

void TWindowSight::Drawn(const TDWinManager& Manager, uint32_t Tick) {
  std::vector<std::pair<const TDControl*, uint32_t>> drawn;
  ForEachWindow(Manager, [&](const TDControl* w, int, int) {
    if (!w->Visible) return;
    auto before = std::find_if(firstDrawn_.begin(), firstDrawn_.end(), [&](const auto& d) { return d.first == w; });
    drawn.emplace_back(w, before != firstDrawn_.end() ? before->second : Tick);
  });
  // Hidden windows drop out here, so one shown again gets a new tick.
  firstDrawn_ = std::move(drawn);
}

TDControl* TWindowSight::UnseenAt(const TDWinManager& Manager, int X, int Y, uint32_t Tick) const {
  TDControl* unseen = nullptr;
  ForEachWindow(Manager, [&](TDControl* w, int left, int top) {
    if (unseen || !OnShownWidget(w, X - left, Y - top)) return;
    auto d = std::find_if(firstDrawn_.begin(), firstDrawn_.end(), [&](const auto& e) { return e.first == w; });
    // The signed difference survives a wrap of the tick counter: drawn at 105, pressed at 100
    // gives 5, unseen.
    if (d == firstDrawn_.end() || static_cast<int32_t>(d->second - Tick) > 0) unseen = w;
  });
  return unseen;
}
