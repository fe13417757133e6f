#pragma once

// The assistant's per-character settings: VyrAssistant.ini (sections
// "Assistant" and "Hotkey") in the character's folder under Config, and the
// player's own item filter flags in ItemFilter.dat beside it.
//
// Loading fills the staging record LoadedAssistantSettings (writing defaults
// for missing or unusable keys), applying copies it into the live options of
// client/state/assistant_options.h and friends, saving writes the live
// options back. The item filter's lines are read once per character and kept
// in ItemFilterLines; every rebuild of FilterItems applies them from memory.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr int kAssistantHotKeyCount = 12;

// The main window's twelve actions as the settings file stores them.
struct TAssistantHotKeys {
  bool UseHotkey = false;  // DCheckVyrStartKey
  std::array<uint16_t, kAssistantHotKeyCount> Shortcut{};
};

// The "Hotkey" keys in action order.
extern const char* const kAssistantHotKeyNames[kAssistantHotKeyCount];

inline constexpr int kDisplayOptionCount = 22;
inline constexpr int kProtectionCount = 9;
inline constexpr int kSkillOptionCount = 13;

// The staging record: one field per "Assistant" key; only the loader writes it.
struct TLoadedAssistantSettings {
  std::array<bool, kDisplayOptionCount> Display{};  // file order
  std::array<bool, kProtectionCount> ProtectOn{};
  std::array<int32_t, kProtectionCount> ProtectPercent{};
  std::array<double, kProtectionCount> ProtectSeconds{};
  int32_t RandomType = 0;
  std::array<bool, kSkillOptionCount> Skill{};
  double AutoMagicTime = 4;
  TLoadedAssistantSettings();
};
extern TLoadedAssistantSettings LoadedAssistantSettings;
extern bool AssistantSettingsLoaded;

// One display or system option: its key, default and live value.
struct TAssistantBoolOption {
  const char* Key;
  bool Default;
  bool* Live;
};
const std::array<TAssistantBoolOption, kDisplayOptionCount>& AssistantDisplayOptions();
const std::array<TAssistantBoolOption, kSkillOptionCount>& AssistantSkillOptions();
// The protection families' prefixes ("CommonHp" ...) in file order.
extern const char* const kProtectionPrefixes[kProtectionCount];

// The character's folder "Config\Zy<EngineName>_<CharName>"; nothing when
// the names do not make one plain folder name (a separator, "..", a control
// character).
std::optional<std::string> AssistantFolder(const std::string& CharName);
// The settings file; "Config\Assistant.ini" for an empty name; nothing when
// the folder is refused.
std::optional<std::string> AssistantSettingsFile(const std::string& CharName);

// Reads the file into LoadedAssistantSettings and Keys; sets
// AssistantSettingsLoaded in every case.
void LoadAssistantSettings(const std::string& CharName, TAssistantHotKeys& Keys);
// LoadedAssistantSettings into the live options (percents at least 1,
// seconds through the edits' normalisation, the scroll kind clamped to 0..7).
void ApplyAssistantSettings();
// ItemFilter.dat and every key from the live options.
void SaveAssistantSettings(const std::string& CharName, const TAssistantHotKeys& Keys);

// The item filter file's lines (trimmed, comments kept) plus the lines the
// window changed since.
extern std::vector<std::string> ItemFilterLines;
// Reads ItemFilter.dat once per character (a missing file: the lines are
// emptied and an empty file made), then sets the flags of FilterItems from
// ItemFilterLines.
void LoadItemFilter(const std::string& CharName);
// Writes ItemFilterLines when it holds lines and the file was read (or made)
// for this character.
void SaveItemFilter(const std::string& CharName);
// Index of the last line whose first token is Name (ignoring ASCII case), -1 none.
int FindItemFilterLine(const std::string& Name);
// The tab-separated line of an item with its four flags.
std::string ItemFilterLine(const std::string& Name, bool Rare, bool Pickup, bool ShowName, bool AutoPlayPickup);
// Sets a FilterItems entry's line in ItemFilterLines (replacing or appending).
void StoreItemFilterLine(const std::string& Line);
// Deletes the character's ItemFilter.dat and empties the lines (the reset).
void ResetItemFilter(const std::string& CharName);
// The next LoadItemFilter reads the file again (a character leaves).
void ForgetItemFilter();

// Files larger than this are refused as damaged (and never overwritten).
inline constexpr int64_t kMaxAssistantFileBytes = 1 << 20;
