/*
 * Keeps copies of sent take-backs in sending order: Sent fills an empty pending item or queues
 * behind it, Settled refills it from the front.
 */
#include "client/windows/npc_social/take_back_queue.h"

void TTakeBackQueue::Sent(TGameItem& Pending, int32_t& PendingSlot, const TGameItem& Item, int32_t Slot) {
  if (!ItemIsEmpty(Pending)) {
    waiting_.push_back({Item, Slot});
    return;
  }
  Pending = Item;
  PendingSlot = Slot;
}

void TTakeBackQueue::Sent(TGameItem& Pending, const TGameItem& Item) {
  // The slot is a throwaway; -1 is queued with the item.
  int32_t slot = -1;
  Sent(Pending, slot, Item, -1);
}

void TTakeBackQueue::Settled(TGameItem& Pending, int32_t& PendingSlot) {
  if (!ItemIsEmpty(Pending) || waiting_.empty()) return;
  Pending = waiting_.front().Item;
  PendingSlot = waiting_.front().Slot;
  waiting_.pop_front();
}

void TTakeBackQueue::Settled(TGameItem& Pending) {
  int32_t slot = -1;
  Settled(Pending, slot);
}
