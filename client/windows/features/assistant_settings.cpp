/*
 * Moves the assistant's options between the settings file, a staging record and the live
 * variables, and keeps the item filter's lines in memory. Loading fills LoadedAssistantSettings,
 * ApplyAssistantSettings copies it to the live options, and saving reads those live options, so a
 * load that is not applied is lost at the next save. Option tables tie each file key to its
 * variable and are walked by index or by key in all three steps. The filter has its own path:
 * LoadItemFilter reads a character's file once, StoreItemFilterLine edits the lines, and
 * SaveItemFilter writes them only for the folder they came from.
 */
#include "client/windows/features/assistant_settings.h"

#include <algorithm>

#include "client/engine/sound_list.h"
#include "client/state/assistant_options.h"
#include "client/state/client_globals.h"
#include "client/state/data_loaders.h"
#include "client/state/debug_out.h"
#include "client/state/text_lines.h"
#include "client/windows/bar_state.h"
#include "client/world/actor_host.h"
#include "client/world/scene_draw_host.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini_file.h"
#include "shared/number_helpers.h"

namespace {

constexpr const char* kSection = "Assistant";
constexpr const char* kHotkeySection = "Hotkey";

// Where the item filter lines came from: the character folder they were read
// (or made) for; empty before the first read. `filterUsable` is false when
// that file was refused, so a save never replaces it.
std::string filterFolder;
bool filterUsable = false;

// Runs parallel to kProtectionPrefixes: entry i here is saved under prefix i there, so both lists
// must change together.
TPotionOption* const kProtection[kProtectionCount] = {&PlayerHpPotion, &PlayerMpPotion, &PlayerSpecialHp,
                                                      &PlayerSpecialMp, &HeroHpPotion,  &HeroMpPotion,
                                                      &HeroSpecialHp,  &HeroSpecialMp,  &PlayerReturnScroll};

// A file of exactly kMaxAssistantFileBytes still passes.
bool FileTooLarge(const std::string& Path) { return plat::fs::FileSize(Path) > kMaxAssistantFileBytes; }

// "config" and then the character folder, when missing.
bool MakeFolders(const std::string& Folder) {
  return plat::fs::ForceDirectories("config") && plat::fs::ForceDirectories(Folder);
}

// The Boolean and Integer keys: a value that is missing, not a number or
// negative is replaced by Fallback.
int32_t ReadCount(plat::ini::IniFile& Ini, const char* Section, const std::string& Key, int32_t Fallback) {
  // The default of -1 lets one test catch missing and negative values alike. The replacement is
  // also written to the file, so the key exists from then on.
  if (Ini.ReadInteger(Section, Key, -1) < 0) {
    Ini.WriteInteger(Section, Key, Fallback);
    return Fallback;
  }
  return Ini.ReadInteger(Section, Key, Fallback);
}

// The real keys: a value that is not a number or below 0.1 is replaced by Fallback.
double ReadSeconds(plat::ini::IniFile& Ini, const std::string& Key, double Fallback) {
  // A missing key reads as an empty text, which is no number and becomes -1.0, so it falls under
  // the same 0.1 limit as a value that is too small.
  const double v = TryStrToFloat(Ini.ReadString(kSection, Key, "")).value_or(-1.0);
  if (v < 0.1) {
    Ini.WriteString(kSection, Key, FloatToStr(Fallback));
    return Fallback;
  }
  return v;
}

// A seconds value as its edit leaves it.
double EditSeconds(double Value) {
  // Goes through text to get the same result as typing the value. If normalising yields nothing
  // the plain text is used, and if that is no number either, Value comes back unchanged.
  const std::string text = FloatToStr(Value);
  return TryStrToFloat(NormalizeTimerText(text).value_or(text)).value_or(Value);
}

// The tokens of a filter line, split at runs of blanks and tabs.
std::vector<std::string> Tokens(const std::string& Line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < Line.size()) {
    while (i < Line.size() && (Line[i] == ' ' || Line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < Line.size() && Line[i] != ' ' && Line[i] != '\t') ++i;
    // Without this test, blanks at the end of a line would add an empty token. A blank line gives
    // no tokens at all, which callers must check before using t[0].
    if (i > start) out.push_back(Line.substr(start, i - start));
  }
  return out;
}

// Lines are applied from top to bottom, so the last line for an item wins. Items without a line
// keep the flags they have, and lines for items not in the current list are skipped but stay in
// memory.
void ApplyFilterLines() {
  for (const std::string& line : ItemFilterLines) {
    if (IsCommentLine(line)) continue;
    const std::vector<std::string> t = Tokens(line);
    if (t.empty()) continue;
    TShowItem* item = FindFilterItem(t[0]);
    if (!item) continue;
    // A flag missing at the end of a line counts as off: a name followed by 1, 0, 1 sets RareHint
    // and ShowName and clears the other two.
    auto flag = [&t](std::size_t i) { return i < t.size() && t[i] == "1"; };
    item->RareHint = flag(1);
    item->AutoPickup = flag(2);
    item->ShowName = flag(3);
    item->AutoPlayPickup = flag(4);
  }
}

}  // namespace

// The position is the action's index in TAssistantHotKeys::Shortcut, so reordering the names would
// hand saved shortcuts to other actions.
const char* const kAssistantHotKeyNames[kAssistantHotKeyCount] = {
    "HeroCallHero", "HeroSetTarget", "HeroUnionHit",  "HeroSetAttackState", "HeroSetGuard",   "SwitchAttackMode",
    "SwitchMiniMap", "SetShieldKey", "SetHeroGroupKey", "SetHorseKey",      "SetPetDeathKey", "SetPetLockKey"};

// Each prefix makes three keys, for example CommonHp for the switch, EditCommonHp for the percent
// and EditCommonHpTimer for the seconds.
const char* const kProtectionPrefixes[kProtectionCount] = {"CommonHp",     "CommonMp",     "SpecialHp",
                                                           "SpecialMp",    "CommonHeroHp", "CommonHeroMp",
                                                           "SpecialHeroHp", "SpecialHeroMp", "RandomHp"};

const std::array<TAssistantBoolOption, kDisplayOptionCount>& AssistantDisplayOptions() {
  // A static inside the function is built on first use, so the constructor of the global
  // LoadedAssistantSettings can call this during program start in any initialisation order. The
  // table must fill all its entries: one left out would have a null Live, which apply and save
  // dereference.
  static const std::array<TAssistantBoolOption, kDisplayOptionCount> options = {{
      {"AutoPuckUpItem", false, &DCheckVyrAutoPickItems},
      {"NoShift", false, &DCheckVyrAvoidShift},
      {"ExpFiltrate", false, &DCheckVyrExpFiltrate},
      {"Maplogo", false, &OptMapLogo},
      {"Repair", false, &DBtnVyrRepairCost},
      {"HeroRepair", false, &DBtnYXRepairCost},
      {"MakeShake", false, &OptScreenShake},
      {"Contrast", true, &AllowGroupOption},
      {"Supplement", false, &DCheckSupplement},
      {"BoCheckVyrLifeShowSimple", true, &BoCheckVyrLifeShowSimple},
      {"Itemstack", true, &OptAutoStack},
      {"Sound", true, &SoundEnabled},
      {"GroupMembers", true, &OptShowGroupMembers},
      {"Comparisontext", false, &OptHideSystemText},
      {"HumSimpleAppearance", false, &HumanSimpleDisplay},
      {"MonSimpleAppearance", false, &MonsterSimpleDisplay},
      {"FirewallDisplay", false, &OptSimpleFireWall},
      {"boYXGJDGGS", false, &OptHeroFollowLock},
      {"ShowMonName", false, &ShowMonName},
      {"ShowName", false, &ShowName},
      {"SShowName", false, &SShowName},
      {"DuraWarning", true, &DCheckVyrDuraWarning},
  }};
  return options;
}

// The index also selects the entry in LoadedAssistantSettings.Skill. The loader falls back to 0
// here without looking at Default, so changing a Default in this table alone has no effect on
// loading.
const std::array<TAssistantBoolOption, kSkillOptionCount>& AssistantSkillOptions() {
  static const std::array<TAssistantBoolOption, kSkillOptionCount> options = {{
      {"LongHit", false, &DCheckVyrLongHit},
      {"PosLongHit", false, &DCheckVyrPosLongHit},
      {"Auto83Hit", false, &DCheckVyrAuto83Hit},
      {"Auto85Hit", false, &DCheckVyrAuto85Hit},
      {"Auto87Hit", false, &DCheckVyrAuto87Hit},
      {"AutoWideHit", false, &DCheckVyrAutoWideHit},
      {"AutoFireHit", false, &DCheckVyrAutoFireHit},
      {"AutoZhuriHit", false, &DCheckVyrZhuri},
      {"AutoShield", false, &DCheckVyrAutoShield},
      {"HeroAutoShield", false, &DCheckVyrHeroShield},
      {"HeroHalfamonth", false, &DHalfamonth},
      {"AutoHide", false, &DCheckVyrAutoHide},
      {"AutoMagic", false, &DCheckVyrAutoMagic},
  }};
  return options;
}

// These values are what ApplyAssistantSettings copies if the first load finds no usable file: the
// display defaults, 10 percent, 4 seconds and all skills off.
TLoadedAssistantSettings::TLoadedAssistantSettings() {
  for (std::size_t i = 0; i < Display.size(); ++i) Display[i] = AssistantDisplayOptions()[i].Default;
  ProtectPercent.fill(10);
  ProtectSeconds.fill(4.0);
}

TLoadedAssistantSettings LoadedAssistantSettings;
bool AssistantSettingsLoaded = false;
std::vector<std::string> ItemFilterLines;

std::optional<std::string> AssistantFolder(const std::string& CharName) {
  // The folder name carries the engine name as well as the character's, so the same character name
  // under another engine has its own settings.
  return plat::fs::JoinSafe("config", "Zy" + EngineName + "_" + CharName);
}

std::optional<std::string> AssistantSettingsFile(const std::string& CharName) {
  if (CharName.empty()) return std::string("Config\\Assistant.ini");
  const std::optional<std::string> folder = AssistantFolder(CharName);
  if (!folder) return std::nullopt;
  return *folder + "\\VyrAssistant.ini";
}

void LoadAssistantSettings(const std::string& CharName, TAssistantHotKeys& Keys) {
  const std::optional<std::string> folder = AssistantFolder(CharName);
  const std::optional<std::string> path = AssistantSettingsFile(CharName);
  // The folder has to exist before the file is opened. For an empty name it is made too, although
  // the settings then come from the common Assistant.ini.
  if (!folder || !path || !MakeFolders(*folder)) {
    DebugOut("TfrmMain.LoadAssistantSettings: no settings folder for this character");
  } else if (FileTooLarge(*path)) {
    // The staged values and Keys stay as they were, and nothing is written to the file.
    DebugOut("TfrmMain.LoadAssistantSettings: settings file too large, left alone");
  } else {
    plat::ini::IniFile ini(*path);
    ini.HoldWrites();  // the missing keys' defaults are saved once, at the end
    TLoadedAssistantSettings& s = LoadedAssistantSettings;
    const auto& display = AssistantDisplayOptions();
    for (std::size_t i = 0; i < display.size(); ++i)
      s.Display[i] = ReadCount(ini, kSection, display[i].Key, display[i].Default ? 1 : 0) != 0;
    for (int i = 0; i < kProtectionCount; ++i) {
      const std::string p = kProtectionPrefixes[i];
      s.ProtectOn[i] = ReadCount(ini, kSection, p, 0) != 0;
      // The staged percent and seconds serve as their own fallbacks, which on the first load are
      // the constructor's 10 and 4.0.
      s.ProtectPercent[i] = ReadCount(ini, kSection, "Edit" + p, s.ProtectPercent[i]);
      s.ProtectSeconds[i] = ReadSeconds(ini, "Edit" + p + "Timer", s.ProtectSeconds[i]);
    }
    // Any count is accepted here; ApplyAssistantSettings checks the range.
    s.RandomType = ReadCount(ini, kSection, "RandomType", s.RandomType);
    const auto& skills = AssistantSkillOptions();
    for (std::size_t i = 0; i < skills.size(); ++i) s.Skill[i] = ReadCount(ini, kSection, skills[i].Key, 0) != 0;
    s.AutoMagicTime = ReadSeconds(ini, "AutoMagicTime", s.AutoMagicTime);

    Keys.UseHotkey = ReadCount(ini, kHotkeySection, "UseHotkey", 0) != 0;
    for (int i = 0; i < kAssistantHotKeyCount; ++i) {
      // A missing or negative shortcut is entered in the file as 0, but Keys keeps the value the
      // caller passed in.
      if (ini.ReadInteger(kHotkeySection, kAssistantHotKeyNames[i], -1) < 0) {
        ini.WriteInteger(kHotkeySection, kAssistantHotKeyNames[i], 0);
      } else {
        // Only the low 16 bits are kept, so a stored 65601 (0x10041) becomes 65.
        Keys.Shortcut[static_cast<std::size_t>(i)] =
            static_cast<uint16_t>(ini.ReadInteger(kHotkeySection, kAssistantHotKeyNames[i], 0) & 0xFFFF);
      }
    }
    // Writes the defaults collected since HoldWrites in one go.
    ini.Flush();
  }
  // Set after a failed load too, so it tells that loading was tried, not that a file was read.
  AssistantSettingsLoaded = true;
}

void ApplyAssistantSettings() {
  const TLoadedAssistantSettings& s = LoadedAssistantSettings;
  const auto& display = AssistantDisplayOptions();
  // Writes through the table's pointers, so the live variables change at once; the order must
  // match the one the loader used to fill Display.
  for (std::size_t i = 0; i < display.size(); ++i) *display[i].Live = s.Display[i];
  for (int i = 0; i < kProtectionCount; ++i) {
    TPotionOption& o = *kProtection[i];
    o.On = s.ProtectOn[i];
    // A stored 0 passes the loader, which refuses only negative numbers, and becomes 1 here.
    o.Percent = std::max<int32_t>(1, s.ProtectPercent[i]);
    o.Interval = EditSeconds(s.ProtectSeconds[i]);
  }
  // A kind outside 0 to 7 becomes 0 and is not cut to the nearest end: 9 gives 0, not 7.
  ReturnScrollKind = s.RandomType >= 0 && s.RandomType <= 7 ? static_cast<uint8_t>(s.RandomType) : 0;
  const auto& skills = AssistantSkillOptions();
  for (std::size_t i = 0; i < skills.size(); ++i) *skills[i].Live = s.Skill[i];
  AutoMagicInterval = EditSeconds(s.AutoMagicTime);
}

// Takes the values from the live options, not from the staging record, so changes made in the
// window since loading are included. Apply the loaded settings before the first save, or the
// program's initial values replace the player's.
void SaveAssistantSettings(const std::string& CharName, const TAssistantHotKeys& Keys) {
  const std::optional<std::string> folder = AssistantFolder(CharName);
  const std::optional<std::string> path = AssistantSettingsFile(CharName);
  if (!folder || !path || !MakeFolders(*folder)) {
    DebugOut("TfrmMain.SaveAssistantSettings: no settings folder for this character");
    return;
  }
  // Comes before the size test, so an oversized settings file does not keep the item filter from
  // being saved.
  SaveItemFilter(CharName);
  if (FileTooLarge(*path)) {
    DebugOut("TfrmMain.SaveAssistantSettings: settings file too large, left alone");
    return;
  }
  plat::ini::IniFile ini(*path);
  ini.HoldWrites();
  for (const TAssistantBoolOption& o : AssistantDisplayOptions()) ini.WriteBool(kSection, o.Key, *o.Live);
  for (int i = 0; i < kProtectionCount; ++i) {
    const std::string p = kProtectionPrefixes[i];
    const TPotionOption& o = *kProtection[i];
    ini.WriteBool(kSection, p, o.On);
    // Percent and seconds are written as applied, so a value raised to 1 or normalised by
    // EditSeconds replaces the original text in the file.
    ini.WriteInteger(kSection, "Edit" + p, o.Percent);
    ini.WriteString(kSection, "Edit" + p + "Timer", FloatToStr(o.Interval));
  }
  ini.WriteInteger(kSection, "RandomType", ReturnScrollKind);
  for (const TAssistantBoolOption& o : AssistantSkillOptions()) ini.WriteBool(kSection, o.Key, *o.Live);
  ini.WriteString(kSection, "AutoMagicTime", FloatToStr(AutoMagicInterval));
  ini.WriteBool(kHotkeySection, "UseHotkey", Keys.UseHotkey);
  for (int i = 0; i < kAssistantHotKeyCount; ++i)
    ini.WriteInteger(kHotkeySection, kAssistantHotKeyNames[i], Keys.Shortcut[static_cast<std::size_t>(i)]);
  ini.Flush();
}

// ---------------------------------------------------------------------------
// The item filter

void LoadItemFilter(const std::string& CharName) {
  if (CharName.empty()) return;
  const std::optional<std::string> folder = AssistantFolder(CharName);
  if (!folder || !MakeFolders(*folder)) {
    DebugOut("TfrmMain.LoadFriendList: no item filter folder for this character");
    return;
  }
  // The file is read only when the folder changes. Later calls for the same character skip to
  // applying the lines, which keeps edits that are not saved yet.
  if (!SameText(filterFolder, *folder)) {
    filterFolder = *folder;
    // Folder and flag are set before the read is tried. If the file is then refused, it is not
    // read again on each call, and SaveItemFilter stays blocked for this character.
    filterUsable = false;
    ItemFilterLines.clear();
    const std::string path = *folder + "\\ItemFilter.dat";
    std::vector<std::string> lines;
    if (!plat::fs::FileExists(path)) {
      CreateEmptyTextFileIfMissing(path);
      // A new file counts as usable although it has no lines, so that lines stored later can be
      // saved.
      filterUsable = true;
    } else if (FileTooLarge(path)) {
      DebugOut("TfrmMain.LoadFriendList: ItemFilter.dat too large, left alone");
    } else if (!ReadTextLines(path, lines)) {
      DebugOut("TfrmMain.LoadFriendList: ItemFilter.dat unreadable");
    } else {
      for (const std::string& line : lines) ItemFilterLines.push_back(TrimText(line));
      filterUsable = true;
    }
  }
  // Runs on every call that gets this far, because the entries of FilterItems may have been
  // rebuilt since the lines were read.
  ApplyFilterLines();
}

// Call this before loading another character's filter: LoadItemFilter replaces the lines, and the
// folder test then turns away the earlier name.
void SaveItemFilter(const std::string& CharName) {
  if (CharName.empty()) return;
  const std::optional<std::string> folder = AssistantFolder(CharName);
  if (!folder || !MakeFolders(*folder)) {
    DebugOut("TfrmMain.SaveItemFilter: no item filter folder for this character");
    return;
  }
  // Lines read for another character, or from a refused file, are never
  // written over this one.
  if (!filterUsable || !SameText(filterFolder, *folder) || ItemFilterLines.empty()) return;
  if (!WriteTextLines(*folder + "\\ItemFilter.dat", ItemFilterLines)) DebugOut("TfrmMain.SaveItemFilter");
}

int FindItemFilterLine(const std::string& Name) {
  for (int i = static_cast<int>(ItemFilterLines.size()) - 1; i >= 0; --i) {
    const std::string& line = ItemFilterLines[static_cast<std::size_t>(i)];
    if (IsCommentLine(line)) continue;
    const std::vector<std::string> t = Tokens(line);
    if (!t.empty() && t[0] == Name) return i;
  }
  return -1;
}

std::string ItemFilterLine(const std::string& Name, bool Rare, bool Pickup, bool ShowName, bool AutoPlayPickup) {
  std::string line = Name;
  // The order must match flag(1) to flag(4) in ApplyFilterLines. Rare and ShowName alone give the
  // name followed by 1, 0, 1, 0, each after a tab.
  for (bool f : {Rare, Pickup, ShowName, AutoPlayPickup}) line += f ? "\t1" : "\t0";
  return line;
}

// Changes only the lines in memory; the FilterItems entry is the caller's to set, and the file
// follows with SaveItemFilter. Replacing in place keeps the order of the other lines and the
// comments.
void StoreItemFilterLine(const std::string& Line) {
  const std::vector<std::string> t = Tokens(Line);
  const int found = t.empty() ? -1 : FindItemFilterLine(t[0]);
  if (found < 0) {
    ItemFilterLines.push_back(Line);
  } else {
    ItemFilterLines[static_cast<std::size_t>(found)] = Line;
  }
}

// If the folder cannot be had, nothing is reset. The flags in FilterItems are not touched here, so
// the list has to be rebuilt afterwards.
void ResetItemFilter(const std::string& CharName) {
  const std::optional<std::string> folder = AssistantFolder(CharName);
  if (!folder || !MakeFolders(*folder)) {
    DebugOut("TfrmMain.ResetItemFilter: no item filter folder for this character");
    return;
  }
  const std::string path = *folder + "\\ItemFilter.dat";
  if (plat::fs::FileExists(path)) plat::fs::DeleteFile(path);
  ItemFilterLines.clear();
  // Without this the next LoadItemFilter would take the folder as already read and would not make
  // the file again.
  ForgetItemFilter();
}

// The lines themselves stay in memory until the next load clears them, but with filterUsable false
// no save can write them.
void ForgetItemFilter() {
  filterFolder.clear();
  filterUsable = false;
}
