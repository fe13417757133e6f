#include "client/state/sell_pending.h"

#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"

void SellPendingAccepted() { ZeroItem(SellPendingItem); }

void SellPendingReturned() {
  if (!ItemIsEmpty(SellPendingItem)) AddBagItem(SellPendingItem, false);
  ZeroItem(SellPendingItem);
}
