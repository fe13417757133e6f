#pragma once

#include <utility>

namespace plat::app {

// Calls an event handler through a copy, so the handler may reassign itself
// or destroy its owner while it runs.
template <class F, class... Args>
void Fire(const F& handler, Args&&... args) {
  if (!handler) return;
  F copy(handler);
  copy(std::forward<Args>(args)...);
}

}  // namespace plat::app
