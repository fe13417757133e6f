/*
 * Keeps the unanswered items of all services in one queue. New items join at the back, and each
 * answer searches from the front for the first entry of its service.
 */
#include "client/state/sell_pending.h"

#include <algorithm>

#include "client/state/bag_operations.h"

std::deque<TSellPending> SellPendingItems;

namespace {

std::deque<TSellPending>::iterator Oldest(TSellMode Service) {
  return std::find_if(SellPendingItems.begin(), SellPendingItems.end(),
                      [Service](const TSellPending& p) { return p.Service == Service; });
}

}  // namespace

void SellPendingSent(const TGameItem& Item, TSellMode Service) { SellPendingItems.push_back({Item, Service}); }

// The pointer leads into the queue, so it must not be used after that entry is erased.
TGameItem* SellPendingOldest(TSellMode Service) {
  const auto it = Oldest(Service);
  return it == SellPendingItems.end() ? nullptr : &it->Item;
}

void SellPendingAccepted(TSellMode Service) {
  const auto it = Oldest(Service);
  if (it != SellPendingItems.end()) SellPendingItems.erase(it);
}

void SellPendingReturned(TSellMode Service) {
  const auto it = Oldest(Service);
  if (it == SellPendingItems.end()) return;
  // Copied first, because erasing destroys the entry.
  const TGameItem item = it->Item;
  SellPendingItems.erase(it);
  AddBagItem(item, false);
}
