/*
 * Keeps two lists up to date from server messages: items lying on the ground and items flying to
 * the actor that took them. A show message appends to GroundItems; a hide message marks the entry
 * picked and, if the taker is found, adds a copy to FlyingItems. Marked entries are not removed
 * here, so they count toward the cap until they are pushed out.
 */
#include "client/main/ground_item_messages.h"

#include <memory>

#include "client/main/dispatch_host.h"
#include "client/world/world_host.h"
#include "platform/clock/clock.h"
#include "platform/text/text.h"
#include "shared/delphi/random.h"
#include "shared/string_helpers.h"

namespace {
namespace ground_item_messages {

template <class T>
void DropOldest(std::vector<std::unique_ptr<T>>& list, size_t cap) {
  // Leaves room for the entry pushed next: 200 entries with a cap of 200 lose 200 - 200 + 1 = 1.
  // The size test also keeps the unsigned subtraction from wrapping.
  if (list.size() >= cap) list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - cap + 1));
}

}  // namespace ground_item_messages
}  // namespace

void ClientGetShowItem(int32_t ItemId, int32_t X, int32_t Y, int32_t Looks, const std::string& Name) {
  for (const auto& item : GroundItems) {
    if (item->Id == ItemId && !item->PickedUp) return;
  }
  auto item = std::make_unique<TDropItem>();
  item->Id = ItemId;
  item->X = X;
  item->Y = Y;
  item->Looks = static_cast<uint16_t>(Looks);
  std::string line2 = SplitAtChar(Name, item->Name, '\\');
  if (Name.find('\\') != std::string::npos) item->OwnerName = plat::text::CutGbk(line2, kGroundItemLine2Bytes);
  item->SparkleTime = plat::clock::GetTickCount() - static_cast<uint32_t>(Random(3000));
  item->PickedUp = false;
  ground_item_messages::DropOldest(GroundItems, kMaxGroundItems);
  GroundItems.push_back(std::move(item));
}

void ClientGetHideItem(IDispatchHost& host, int32_t ItemId, int32_t, int32_t, int32_t TakerId) {
  for (const auto& item : GroundItems) {
    if (item->Id != ItemId) continue;
    item->PickedUp = true;
    if (TakerId <= 0) return;
    TActor* taker = host.Actors().FindActor(TakerId);
    if (taker == nullptr) return;
    auto flight = std::make_unique<TDropItemEx>();
    flight->X = item->X;
    flight->Y = item->Y;
    flight->Id = item->Id;
    flight->Looks = item->Looks;
    flight->Name = item->Name;
    flight->Flying = 1;
    flight->Actor = taker;
    ground_item_messages::DropOldest(FlyingItems, kMaxFlyingItems);
    FlyingItems.push_back(std::move(flight));
    return;
  }
}
