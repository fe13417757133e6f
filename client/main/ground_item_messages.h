#pragma once

// Items appearing on and vanishing from the ground, and the flight of a
// picked-up item to the actor that took it.

#include <cstddef>
#include <cstdint>
#include <string>

class IDispatchHost;

// The ground-item lists grow only this far; the oldest entries go first.
inline constexpr size_t kMaxGroundItems = 2000;
inline constexpr size_t kMaxFlyingItems = 200;
// Bytes kept of a ground item's second line.
inline constexpr size_t kGroundItemLine2Bytes = 20;

// 610: an item shows at (X, Y) unless the same item lies there unpicked.
void ClientGetShowItem(int32_t ItemId, int32_t X, int32_t Y, int32_t Looks, const std::string& Name);
// 611: the item is marked picked; a taker that exists gets the item flying to it.
void ClientGetHideItem(IDispatchHost& host, int32_t ItemId, int32_t X, int32_t Y, int32_t TakerId);
