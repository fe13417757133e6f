#pragma once

// The data unit: text tables and fixed records read from the game folder at
// start, their lookups, and the tables read when the player enters the game.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/state/show_item_list.h"

// A description text and the key it belongs to.
struct TextNotes {
  std::string Text;
  std::string Key;
};

// A label the mini-map window shows at a cell of a map.
struct TextMapName {
  std::string MapName;
  int32_t X = 0;
  int32_t Y = 0;
  std::string Label;
  std::string ColorText;  // decimal, or hexadecimal after "$"
  std::string ViewFlag;   // "1" small view, "0" large map
};

// One meridian page: nine group titles with nine texts each.
struct TextPulsesName {
  std::array<std::string, 9> Titles;
  std::array<std::array<std::string, 9>, 9> Texts;
};

// The bonuses of one gem-inlay level.
struct TMosaicLevel {
  uint8_t Idx = 0;
  uint16_t HitCritRate = 0;
  uint16_t BodycareRate = 0;
  uint8_t AntiMagic = 0;
  uint8_t Magicaccurate = 0;
  uint16_t FirDragonPoint = 0;
  uint16_t Ac = 0;
  uint16_t Mac = 0;
  uint16_t HitDragonPoint = 0;
  uint16_t HitStruckDamage = 0;
  uint16_t HitCritPoint = 0;
};

// A standard screen effect; Frame and Tick are the animation state that the
// screen drawing advances.
struct TStdEffect {
  static constexpr std::size_t kNameCapacity = 20;
  int32_t Idx = 0;
  std::string EffectName;  // library name, at most 20 bytes
  int32_t EffectLook = 0;
  int32_t EffectCount = 0;
  int32_t EffectTime = 0;
  int32_t EffectType = 0;  // 0 half-transparent, 1 additive, other plain
  int32_t EffectX = 0;
  int32_t EffectY = 0;
  int32_t Frame = 0;
  int32_t Tick = 0;
};

// Raw custom definition records, zero-filled beyond what the file held, every
// text length byte clamped to its field.
inline constexpr std::size_t kCustomMonsterSize = 3515;
inline constexpr std::size_t kCustomNpcSize = 2399;
inline constexpr std::size_t kCustomMagicSize = 382;
using TCustomMonsterData = std::array<uint8_t, kCustomMonsterSize>;
using TCustomNpcData = std::array<uint8_t, kCustomNpcSize>;
using TCustomMagicData = std::array<uint8_t, kCustomMagicSize>;

// Records of one custom folder under their file names ("60001.dat").
template <class Data>
struct TCustomRecordTable {
  struct Entry {
    std::string FileName;
    Data Record;
  };
  std::vector<Entry> Entries;  // in listing order
};

extern std::vector<TextNotes> SkillDescs;
extern std::vector<TextNotes> AttrDescs;
extern std::vector<TextMapName> MapDescs;
extern std::vector<TextPulsesName> PulseDescs;
extern std::vector<TextPulsesName> HeroPulseDescs;
extern TShowItemList FilterItems;
extern std::vector<TextNotes> FilterItemDescs;
extern std::vector<std::string> CommandItems;
extern std::vector<TMosaicLevel> MosaicLevels;
extern std::vector<TStdEffect> StdEffects;
extern TCustomRecordTable<TCustomMonsterData> CustomMonsters;
extern TCustomRecordTable<TCustomNpcData> CustomNpcs;
extern TCustomRecordTable<TCustomMagicData> CustomMagics;

// The category that keeps every line of the item filter list.
inline constexpr const char* kAllCategories = "(全部分类)";

// Loaders, in start-up order. Each empties its table first.
void LoadSkillDescs();
void LoadAttrDescs();
void LoadMapDescs();
void LoadPulseDescs();
void LoadHeroPulseDescs();
void LoadFilterItemDescs();
void LoadCommandItems();
void LoadMosaicLevels();
void LoadStdEffects();
void LoadCustomMonsters();
void LoadCustomNpcs();
void LoadCustomMagics();

// Rebuilds FilterItems from "Notes\FilterItemNameList.txt", keeping the
// lines of Category (kAllCategories: all), then runs loadItemFilter (the
// per-character filter flags). False, after writing the file empty, when it
// did not exist; FilterItems is then left as it was.
bool LoadFilterItemNames(const std::string& Category, const std::function<void()>& loadItemFilter);

// Lookups; keys compared ignoring case, first match in file order.
void GetSkillDesc(const std::string& SkillName, std::string& Text);
// "\" + the text, or "".
void GetAttrDesc(const std::string& Name, std::string& Text);
void GetFilterItemDesc(const std::string& Name, std::string& Text);
TShowItem* FindFilterItem(const std::string& Name);
TStdEffect* GetStdEffect(int32_t Index);
// The record of the file Name + ".dat", or nullptr.
const TCustomMonsterData* FindCustomMonster(const std::string& Name);
const TCustomNpcData* FindCustomNpc(const std::string& Name);
const TCustomMagicData* FindCustomMagic(const std::string& Name);

// An AttrDescs text with its one "%d" replaced by Value; every other '%'
// stays as it is (the text comes from a data file).
std::string FillAttrDesc(const std::string& Text, int32_t Value);

// Start-up: creates the game folders, then loads every table in order.
// False when a folder could not be created; `error` then names it and
// nothing is loaded.
bool DataUnitStartup(std::string& error);
// Every loader above in start-up order, FilterItems emptied before them.
void LoadDataTables();
// Frees the pending items and empties every table.
void DataUnitShutdown();

// Tables read on entering the game, into lists the main window owns. A missing
// file leaves the list as it is; a failure passes the step's name to DebugOut
// and leaves the list as far as it got.
void LoadExplainTexts(std::vector<std::string>& ExplainTexts);        // "TfrmMain.explain"
void LoadChgSkillDescs(std::vector<std::string>& ChgSkillDescs);      // "TfrmMain.ChgSkillDesc"
void LoadEqualSuitDescs(std::vector<std::string>& EqualSuitDescs);    // "TfrmMain.ItemsEqualSuit"
