#pragma once

#include <cstdint>

namespace plat::app {

// Turns the window system's times of input events (X stamps each with its
// own milliseconds) into ticks of plat::clock. The map is learnt from the
// events themselves: none is read before it was made, so the smallest
// difference between an event's reading and its stamp seen so far is the
// offset, to within how quickly the quickest was read. Both clocks are
// taken to run at the same rate.
class ServerTimeMap {
 public:
  // An event stamped `stampMs` was read at `readTick`.
  void Note(uint32_t stampMs, uint32_t readTick);
  // The tick an event stamped `stampMs` was made at; the stamp itself
  // before any event was noted.
  uint32_t ToTick(uint32_t stampMs) const { return stampMs + offset_; }

 private:
  bool known_ = false;
  uint32_t offset_ = 0;
};

}  // namespace plat::app
