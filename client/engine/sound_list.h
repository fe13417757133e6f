#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

// Entry n is the file of sound number n, empty where the list defines none.
extern std::vector<std::string> SoundFileList;
// The player's sound switch.
extern bool SoundEnabled;

// Sound numbers above this are refused when the list is read.
constexpr int32_t kMaxSoundNumber = 65535;
// Size of the item definition ItemClickSound reads.
constexpr size_t kItemDefSize = 153;

// Fills SoundFileList from a list file (".\wav\sound.lst"): one "number path"
// a line, divided by ':', blank or tab; ';' lines are comments; numbers must
// rise. Nothing when the file is missing.
void LoadSoundList(const std::string& fileName);

// Queues a sound file when sound is on.
void MyPlaySound(const std::string& fileName);
// Queues sound number `index` of SoundFileList when sound is on.
void PlaySoundByIndex(int index);
// The hit sounds: kind 1 plays 57 and 122, kind 2 plays 124 and 10512.
void PHHitSound(int kind);
// The sound of picking up or putting down an item, by its kind.
void ItemClickSound(std::span<const std::byte, kItemDefSize> item);
template <class TItem>
  requires(sizeof(TItem) == kItemDefSize && std::is_trivially_copyable_v<TItem>)
void ItemClickSound(const TItem& item) {
  ItemClickSound(std::as_bytes(std::span<const TItem, 1>(&item, 1)));
}
// The sound of using an item of `kind` (0 to 2).
void ItemUseSound(uint8_t kind, int shape);
// Empties the effect queue and stops every sound and the music.
void StopAllSounds();
