/*
 * Maps sound numbers to files and game events to sound numbers, then passes the file names to
 * PlaySoundThread. LoadSoundList must have filled SoundFileList before PlaySoundByIndex finds
 * anything; the hit and item functions choose numbers and go through it, while MyPlaySound takes a
 * file name directly. Queuing does nothing while SoundEnabled is false or there is no
 * PlaySoundThread.
 */
#include "client/engine/sound_list.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "client/engine/debug_out.h"
#include "client/engine/play_sound_thread.h"
#include "platform/fs/fs.h"
#include "shared/number_helpers.h"
#include "shared/string_helpers.h"

std::vector<std::string> SoundFileList;
bool SoundEnabled = true;

namespace {

// Blanks and control characters cut from both ends.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// Low byte first, read bytewise so the offset needs no alignment: bytes 03 00 give 3.
uint16_t Get16(std::span<const std::byte, kItemDefSize> item, size_t at) {
  return static_cast<uint16_t>(std::to_integer<uint16_t>(item[at]) | std::to_integer<uint16_t>(item[at + 1]) << 8);
}

bool NameContains(std::span<const std::byte, kItemDefSize> item, std::string_view text) {
  constexpr size_t kNameCapacity = 14;
  // Byte 0 is the name's length; the clamp to 14 keeps the view within bytes 1 to 14, before the
  // kind at byte 15.
  size_t length = std::min<size_t>(std::to_integer<size_t>(item[0]), kNameCapacity);
  std::string_view name(reinterpret_cast<const char*>(item.data()) + 1, length);
  return name.find(text) != std::string_view::npos;
}

int ClickSoundOf(std::span<const std::byte, kItemDefSize> item) {
  constexpr size_t kKindOffset = 15, kShapeOffset = 16, kVariantOffset = 19;
  switch (std::to_integer<int>(item[kKindOffset])) {
    case 0:
      return Get16(item, kShapeOffset) == 3 ? 118 : 108;
    case 5:
    case 6:
      return 111;
    case 10:
    case 11:
      return 112;
    case 15:
      return 116;
    case 19:
    case 20:
    case 21:
      return 115;
    case 22:
    case 23:
      return 113;
    case 24:
    case 26:
      // The two name tests are joined before the ?: applies, so either word gives 117 and any
      // other name 114.
      return NameContains(item, "手镯") || NameContains(item, "手套") ? 117 : 114;
    case 31: {
      uint16_t variant = Get16(item, kVariantOffset);
      return variant >= 1 && variant <= 3 ? 108 : 118;
    }
    default:
      return 118;
  }
}

// Whether a sound file's name stays inside the game folder. Rows name files
// of a few folders: each folder is checked once, each file only within it.
class SafeNames {
 public:
  bool Safe(std::string_view file) {
    // (A byte 0x5C may end a GBK pair: names of such characters go the long way.)
    const std::size_t cut = file.find_last_of("\\/");
    const bool plain = std::all_of(file.begin(), file.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // The shortcut below needs a real last part after a separator and pure ASCII; everything else
    // has its whole path checked. "wav\1.wav" takes the shortcut as folder "wav" and file "1.wav".
    if (cut == std::string_view::npos || !plain || cut + 1 == file.size() || file.substr(cut + 1) == ".") {
      return plat::fs::JoinSafePath("", file).has_value();
    }
    auto [at, fresh] = folders_.try_emplace(std::string(file.substr(0, cut)));
    // A refused folder is remembered as an empty optional, so its later files are refused without
    // checking the folder again.
    if (fresh) at->second = plat::fs::JoinSafePath("", at->first);
    return at->second && plat::fs::JoinSafe(*at->second, file.substr(cut + 1)).has_value();
  }

 private:
  std::unordered_map<std::string, std::optional<std::string>> folders_;  // folder -> its safe path
};

}  // namespace

void LoadSoundList(const std::string& fileName) {
  try {
    std::optional<std::string> text = plat::fs::ReadFile(fileName);
    if (!text) return;
    // Cleared only after the read succeeded, so a missing file leaves the previous list in place.
    SoundFileList.clear();
    int32_t last = 0;
    SafeNames names;
    std::string_view rest = *text;
    while (!rest.empty()) {
      size_t end = rest.find_first_of("\r\n");
      std::string_view line = rest.substr(0, end);
      if (end == std::string_view::npos) {
        rest = {};
      } else {
        // CR LF is taken as one line end, a lone CR or LF as one too.
        rest.remove_prefix(end + (rest.substr(end, 2) == "\r\n" ? 2 : 1));
      }
      if (line.empty() || line[0] == ';') continue;
      std::string token;
      std::string path = SplitToken(line, token, ": \t");
      int32_t number = ParseIntDef(token, 0);
      // last starts at 0, so zero, negative and unreadable numbers are skipped here. Of the rows
      // 5, 3, 5 only the first counts, which means a duplicate never replaces an earlier entry.
      if (number <= last) continue;
      std::string_view file = TrimBlanks(path);
      // A refused row leaves last unchanged, so a row numbered 70000 does not block a following
      // 12. An empty file name is accepted and leaves its entry empty.
      if (number > kMaxSoundNumber || (!file.empty() && !names.Safe(file))) {
        DebugOut("LoadSoundList");
        continue;
      }
      // Numbers only rise, so this never cuts entries off; going from 3 to 7 gives 8 entries with
      // 4 to 6 empty. The limit checked above caps the list at 65536 entries.
      SoundFileList.resize(static_cast<size_t>(number) + 1);
      SoundFileList[static_cast<size_t>(number)] = file;
      last = number;
    }
  } catch (...) {
    DebugOut("LoadSoundList");
  }
}

void MyPlaySound(const std::string& fileName) {
  try {
    if (SoundEnabled && PlaySoundThread) PlaySoundThread->QueueSound(fileName);
  } catch (...) {
    DebugOut("MyPlaySound");
  }
}

void PlaySoundByIndex(int index) {
  // The size test also covers a list that was never loaded. Exceptions from queuing pass to the
  // caller, which is why the event functions below catch them.
  if (!SoundEnabled || index < 0 || static_cast<size_t>(index) >= SoundFileList.size() || !PlaySoundThread) return;
  PlaySoundThread->QueueSound(SoundFileList[static_cast<size_t>(index)]);
}

void PHHitSound(int kind) {
  try {
    if (kind == 1) {
      // Each number is checked on its own, so a list too short for one of the pair still queues
      // the other.
      PlaySoundByIndex(57);
      PlaySoundByIndex(122);
    } else if (kind == 2) {
      PlaySoundByIndex(124);
      PlaySoundByIndex(10512);
    }
  } catch (...) {
    DebugOut("PHHitSound");
  }
}

void ItemClickSound(std::span<const std::byte, kItemDefSize> item) {
  try {
    PlaySoundByIndex(ClickSoundOf(item));
  } catch (...) {
    DebugOut("ItemClickSound");
  }
}

void ItemUseSound(uint8_t kind, int shape) {
  try {
    if (kind == 0) {
      // Shape 3 differs from the click sound: using it plays 107, clicking it 118. Kinds above 2
      // play nothing.
      PlaySoundByIndex(shape == 3 ? 107 : 108);
    } else if (kind == 1 || kind == 2) {
      PlaySoundByIndex(107);
    }
  } catch (...) {
    DebugOut("ItemUseSound");
  }
}

void StopAllSounds() {
  // SoundEnabled is not asked, so sounds already queued or playing can still be stopped after the
  // switch is turned off.
  if (PlaySoundThread) PlaySoundThread->ClearSounds();
}
