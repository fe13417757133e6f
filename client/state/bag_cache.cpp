/*
 * Keeps a player's bag arrangement between sessions by saving the raw item records and later using
 * them purely as a guide to slot order. ApplyBagCache must run after the server's items are in
 * BagItems, since RestoreBagOrder reorders those records and copies none from the file. It sets
 * BagCacheLoaded, without which SaveBagCacheOnLeave writes nothing.
 */
#include "client/state/bag_cache.h"

#include <cstring>

#include "client/state/bag_operations.h"
#include "platform/fs/file_stream.h"
#include "platform/fs/fs.h"

bool BagCacheLoaded = false;

namespace {

// Two records name the same item in the same state.
bool SameCachedItem(const TGameItem& a, const TGameItem& b) {
  // Durability counts too: an item cached at Dura 50 and now at 49 no longer matches, and
  // RestoreBagOrder then refuses the whole cache.
  return a.Def.Name.SameAs(b.Def.Name) && a.MakeIndex == b.MakeIndex && a.Dura == b.Dura && a.DuraMax == b.DuraMax;
}

}  // namespace

std::optional<std::string> BagCachePath(const std::string& ServerName, const std::string& CharName) {
  return plat::fs::JoinSafe("Config", "7Q" + ServerName + "." + CharName + ".itm");
}

void SaveBagCache(const std::string& FileName, const TGameItem (&Bag)[kBagSlots]) {
  plat::fs::WriteFile(FileName, std::string_view(reinterpret_cast<const char*>(Bag), kBagCacheSize));
}

void LoadBagCache(const std::string& FileName, TBagCacheBuffer& Buffer) {
  plat::fs::FileStream file;
  if (!file.Open(FileName, plat::fs::FileStream::Mode::Read)) return;
  // A short file fills just the front of Buffer; the zeros ApplyBagCache put there remain behind
  // it.
  file.Read(Buffer.data(), Buffer.size());
}

bool RestoreBagOrder(const TBagCacheBuffer& Buffer) {
  TGameItem cached[kBagSlots];
  for (int i = 0; i < kBagSlots; ++i) {
    (void)GameItemFromBytes(Buffer.data() + i * sizeof(TGameItem), sizeof(TGameItem), cached[i]);  // whole by size
  }
  auto holds = [](const TGameItem (&items)[kBagSlots], const TGameItem& item) {
    for (const TGameItem& other : items) {
      if (!ItemIsEmpty(other) && SameCachedItem(other, item)) return true;
    }
    return false;
  };
  for (int i = 0; i < kBagSlots; ++i) {
    if (!ItemIsEmpty(cached[i]) && !holds(BagItems, cached[i])) return false;
    if (!ItemIsEmpty(BagItems[i]) && !holds(cached, BagItems[i])) return false;
  }
  TGameItem ordered[kBagSlots];
  bool used[kBagSlots] = {};
  for (int i = 0; i < kBagSlots; ++i) {
    ZeroItem(ordered[i]);
    if (ItemIsEmpty(cached[i])) continue;
    for (int j = 0; j < kBagSlots; ++j) {
      // The used flags stop one bag record from filling two slots when the cache holds equal
      // records.
      if (!used[j] && !ItemIsEmpty(BagItems[j]) && SameCachedItem(BagItems[j], cached[i])) {
        ordered[i] = BagItems[j];
        used[j] = true;
        break;
      }
    }
  }
  std::memcpy(static_cast<void*>(BagItems), ordered, sizeof(ordered));
  return true;
}

void ApplyBagCache(const std::string& ServerName, const std::string& CharName) {
  TBagCacheBuffer buffer{};
  if (const std::optional<std::string> path = BagCachePath(ServerName, CharName)) {
    LoadBagCache(*path, buffer);
    RestoreBagOrder(buffer);
  }
  ArrangeBag();
  // Set even when no order was restored, so the current arrangement is still saved on leaving.
  BagCacheLoaded = true;
}

void SaveBagCacheOnLeave(const std::string& ServerName, const std::string& CharName) {
  // Leaving before the bag arrived must not overwrite the file with whatever BagItems holds then.
  if (!BagCacheLoaded) return;
  if (const std::optional<std::string> path = BagCachePath(ServerName, CharName)) SaveBagCache(*path, BagItems);
  BagCacheLoaded = false;
}
