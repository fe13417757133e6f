#pragma once

// The items the sell window handed to the server and that it has not
// answered yet, oldest first, each with the service it went to. The server
// answers a service's hand-overs in the order they went out (its answers
// carry no item id), so each answer settles the oldest unanswered item of
// its own service, and an item is settled once: a second answer finds the
// next item or none.

#include <cstdint>
#include <deque>

#include "client/state/item_record.h"

// The sell window's services.
enum class TSellMode : uint8_t { Sell = 0, Repair = 1, Storage = 2, GiveWine = 3, GiveItem = 4 };

struct TSellPending {
  TGameItem Item;
  TSellMode Service;
};
extern std::deque<TSellPending> SellPendingItems;

// The hand-over of Item to Service went out.
void SellPendingSent(const TGameItem& Item, TSellMode Service);
// The oldest unanswered item handed to Service, or nullptr.
TGameItem* SellPendingOldest(TSellMode Service);
// The server kept that item: it is forgotten.
void SellPendingAccepted(TSellMode Service);
// The server refused it, or gave it back: it goes back into the bag.
void SellPendingReturned(TSellMode Service);
