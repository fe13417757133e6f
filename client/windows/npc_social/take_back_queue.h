#pragma once

// Take-backs that a trade, stall or consignment window sent while an
// earlier request of its own was still unanswered. The server answers a
// window's requests in the order they went out, so the oldest copy waits in
// the window's pending item and these follow it there one by one as the
// answers arrive; no copy is overwritten.

#include <cstdint>
#include <deque>

#include "client/state/item_record.h"

class TTakeBackQueue {
 public:
  // The take-back of Item (from the window's slot Slot) went out: it becomes
  // the pending item when none waits, else it queues behind it.
  void Sent(TGameItem& Pending, int32_t& PendingSlot, const TGameItem& Item, int32_t Slot);
  void Sent(TGameItem& Pending, const TGameItem& Item);
  // The pending item's answer was settled (the item emptied): the next
  // take-back becomes the pending item.
  void Settled(TGameItem& Pending, int32_t& PendingSlot);
  void Settled(TGameItem& Pending);
  // The window's items went back to the bag: the waiting ones lie there already.
  void Clear() { waiting_.clear(); }
  std::size_t Waiting() const { return waiting_.size(); }

 private:
  struct TWaiting {
    TGameItem Item;
    int32_t Slot;
  };
  std::deque<TWaiting> waiting_;
};
