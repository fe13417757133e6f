#pragma once

// The bag cache: the player's own arrangement of the bag, kept per server and
// character in "Config", written when the player leaves and read back when
// the server sends the bag.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "client/state/client_globals.h"
#include "client/state/item_record.h"

inline constexpr std::size_t kBagCacheSize = 8944;
static_assert(kBagSlots * sizeof(TGameItem) == kBagCacheSize);
using TBagCacheBuffer = std::array<uint8_t, kBagCacheSize>;

// The cache was read for the current character and is written back when the
// player leaves.
extern bool BagCacheLoaded;

// "Config\7Q" + ServerName + "." + CharName + ".itm"; nothing when the names
// do not make a file name inside Config.
std::optional<std::string> BagCachePath(const std::string& ServerName, const std::string& CharName);

// Writes the 52 records, replacing the file; a failure is not reported.
void SaveBagCache(const std::string& FileName, const TGameItem (&Bag)[kBagSlots]);
// Reads up to 8944 bytes of the file into Buffer; a missing or unreadable
// file leaves Buffer as it was.
void LoadBagCache(const std::string& FileName, TBagCacheBuffer& Buffer);

// When the cached records and BagItems hold the same items (name, MakeIndex,
// Dura and DuraMax, both ways), moves each bag record to the slot the cache
// recorded for it; the records themselves stay as the server sent them.
// True when the order was taken over.
bool RestoreBagOrder(const TBagCacheBuffer& Buffer);

// After the bag message stored the server's items: reads the cache, restores
// the order when it matches, tidies the bag and marks the cache loaded.
void ApplyBagCache(const std::string& ServerName, const std::string& CharName);
// When the cache is loaded: saves BagItems to it and marks it not loaded.
void SaveBagCacheOnLeave(const std::string& ServerName, const std::string& CharName);
