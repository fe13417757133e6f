/*
 * Fills the shared description, gem-level, effect and custom-record tables from files under Data
 * and Notes, and looks entries up in them. Text files go through TableLines, .sdb files through
 * TUserString, and the custom folders are read as raw fixed-size records whose text lengths are
 * then clamped. DataUnitStartup makes the folders before it calls LoadDataTables, because several
 * loaders write an empty file where one is absent. FilterItems is only emptied there;
 * LoadFilterItemNames fills it for a chosen category. Pointers from the effect and custom-record
 * lookups point into these globals, so a reload or DataUnitShutdown makes them invalid.
 */
#include "client/state/data_loaders.h"

#include <cstring>
#include <exception>

#include "client/state/bag_operations.h"
#include "client/state/debug_out.h"
#include "client/state/palette.h"
#include "client/state/sdb_table.h"
#include "client/state/text_lines.h"
#include "platform/fs/file_stream.h"
#include "platform/fs/fs.h"
#include "platform/text/text.h"
#include "shared/delphi/format.h"
#include "shared/number_helpers.h"
#include "shared/string_helpers.h"

std::vector<TextNotes> SkillDescs;
std::vector<TextNotes> AttrDescs;
std::vector<TextMapName> MapDescs;
std::vector<TextPulsesName> PulseDescs;
std::vector<TextPulsesName> HeroPulseDescs;
TShowItemList FilterItems;
std::vector<TextNotes> FilterItemDescs;
std::vector<std::string> CommandItems;
std::vector<TMosaicLevel> MosaicLevels;
std::vector<TStdEffect> StdEffects;
TCustomRecordTable<TCustomMonsterData> CustomMonsters;
TCustomRecordTable<TCustomNpcData> CustomNpcs;
TCustomRecordTable<TCustomMagicData> CustomMagics;

namespace {

// The trimmed lines of a table that are not comments. A missing file is
// written empty when `createMissing`, and gives no lines.
std::vector<std::string> TableLines(const char* path, bool createMissing) {
  std::vector<std::string> raw;
  // An absent file gives the same empty result whether or not it was just created, so callers need
  // no separate case for it.
  if (!plat::fs::FileExists(path)) {
    if (createMissing) CreateEmptyTextFileIfMissing(path);
    return {};
  }
  ReadTextLines(path, raw);
  std::vector<std::string> lines;
  for (const std::string& line : raw) {
    std::string trimmed = TrimText(line);
    if (!IsCommentLine(trimmed)) lines.push_back(std::move(trimmed));
  }
  return lines;
}

// "name=text" lines, kept when both parts are non-empty.
void LoadNameTextTable(const char* path, std::vector<TextNotes>& table) {
  table.clear();
  for (const std::string& line : TableLines(path, true)) {
    std::string name;
    std::string text = SplitAtChar(line, name, '=');
    // Text comes first because TextNotes declares it before Key. A line lacking either part is
    // dropped, so every stored note has a key to match and something to show.
    if (!name.empty() && !text.empty()) table.push_back({std::move(text), std::move(name)});
  }
}

// The pulse panel has nine dragon pages, one record each; later lines are never shown.
constexpr std::size_t kPulsePages = 9;

void LoadPulseTable(const char* path, std::vector<TextPulsesName>& table) {
  table.clear();
  for (const std::string& line : TableLines(path, false)) {
    // Only stored records count towards the nine, so a line skipped for its empty first field does
    // not use up a page.
    if (table.size() == kPulsePages) break;
    // One leading field plus nine groups of ten, a title and nine texts each: 1 + 9 * 10 = 91.
    std::string fields[91];
    std::string rest = line;
    for (std::string& field : fields) rest = SplitAtChar(rest, field, ',');
    // The first field only decides whether the line counts; its value is not stored.
    if (fields[0].empty()) continue;
    TextPulsesName rec;
    for (int g = 0; g < 9; ++g) {
      rec.Titles[g] = fields[1 + 10 * g];
      // Group 8, text 8 gives 2 + 80 + 8 = 90, the last field. Changing the group or text count
      // means changing the array size and both index formulas together.
      for (int t = 0; t < 9; ++t) rec.Texts[g][t] = fields[2 + 10 * g + t];
    }
    table.push_back(std::move(rec));
  }
}

// A text field of a raw record: its length byte at `offset`, `capacity` bytes
// after it.
struct TextField {
  std::size_t offset;
  uint8_t capacity;
};

template <std::size_t N>
void ClampTextField(std::array<uint8_t, N>& rec, TextField field) {
  // The length byte comes straight from a file and may be as high as 255. Lowering it keeps a
  // reader that trusts it inside the field: with capacity 63, 200 becomes 63 and 40 stays. The
  // text bytes are not touched.
  if (rec[field.offset] > field.capacity) rec[field.offset] = field.capacity;
}

// The blocks follow each other without gaps: 13 of 143 bytes end at 1859, six of 237 end at 3281,
// and eleven texts of 21 bytes end at 3512, inside the 3515-byte record. Changing a block's size
// or count shifts every base after it.
void ClampMonsterTexts(TCustomMonsterData& rec) {
  for (std::size_t n = 0; n < 13; ++n) {
    ClampTextField(rec, {143 * n + 11, 63});
    ClampTextField(rec, {143 * n + 79, 63});
  }
  for (std::size_t k = 0; k < 6; ++k) {
    const std::size_t base = 1859 + 237 * k;
    ClampTextField(rec, {base + 10, 63});
    ClampTextField(rec, {base + 86, 63});
    ClampTextField(rec, {base + 172, 63});
  }
  for (std::size_t s = 0; s < 11; ++s) ClampTextField(rec, {3281 + 21 * s, 20});
}

// Eight groups of four 72-byte entries start at byte 95. The last length byte is at 95 + 2016 +
// 216 + 8 = 2335 and its 63 text bytes end at 2398, the record's last index.
void ClampNpcTexts(TCustomNpcData& rec) {
  for (std::size_t d = 0; d < 8; ++d) {
    for (std::size_t a = 0; a < 4; ++a) ClampTextField(rec, {95 + 288 * d + 72 * a + 8, 63});
  }
}

void ClampMagicTexts(TCustomMagicData& rec) {
  // Each offset is that of the length byte, not of the text. The 20-byte texts at 253, 274 and 295
  // are therefore 21 apart.
  constexpr TextField kFields[] = {{25, 63}, {101, 63}, {187, 63}, {253, 20}, {274, 20}, {295, 20}, {316, 63}};
  for (const TextField& field : kFields) ClampTextField(rec, field);
}

// One unusable entry does not end the load: subfolders, names JoinSafe turns down and files that
// do not open are passed over, and the rest are still added.
template <class Data>
void LoadCustomFolder(const char* folder, TCustomRecordTable<Data>& table, void (*clamp)(Data&)) {
  table.Entries.clear();
  for (const plat::fs::DirEntry& entry : plat::fs::List(folder, "*.dat")) {
    if (entry.isDirectory) continue;
    const std::optional<std::string> path = plat::fs::JoinSafe(folder, entry.name);
    if (!path) continue;
    plat::fs::FileStream file;
    if (!file.Open(*path, plat::fs::FileStream::Mode::Read)) continue;
    // The empty braces zero the record before the read, so a file shorter than the record leaves
    // zeros behind its data. At most the record's size is asked for, so a longer file is cut off.
    typename TCustomRecordTable<Data>::Entry rec{entry.name, {}};
    file.Read(rec.Record.data(), rec.Record.size());
    // Must come after the read, which is what brings in the length bytes.
    clamp(rec.Record);
    table.Entries.push_back(std::move(rec));
  }
}

// Compares whole file names, so the caller passes the name without its extension: "60001" finds
// "60001.dat". The result points into Entries and must not be kept across a reload.
template <class Data>
const Data* FindCustom(const TCustomRecordTable<Data>& table, const std::string& name) {
  const std::string fileName = name + ".dat";
  for (const auto& entry : table.Entries) {
    if (SameText(entry.FileName, fileName)) return &entry.Record;
  }
  return nullptr;
}

// The result points into the table; the getters below copy the text out at once, so none of them
// holds it across a reload.
const TextNotes* FindNote(const std::vector<TextNotes>& table, const std::string& key) {
  for (const TextNotes& note : table) {
    if (SameText(note.Key, key)) return &note;
  }
  return nullptr;
}

// Empties the list and adds the file's lines as `keep` turns them out; a
// missing file leaves the list as it is.
template <class Keep>
void LoadEnteringTable(const char* path, const char* step, std::vector<std::string>& list, Keep keep) {
  // Both the existence test and the read come before the clear, so a file that cannot be read also
  // keeps the old list. An exception while lines are being added leaves those added so far.
  try {
    if (!plat::fs::FileExists(path)) return;
    std::vector<std::string> raw;
    if (!ReadTextLines(path, raw)) return;
    list.clear();
    for (const std::string& line : raw) keep(line, list);
  } catch (const std::exception&) {
    DebugOut(step);
  }
}

// The test looks at the line before trimming, so only a truly empty line is dropped. Dropped lines
// make later entries move up, so a position in the list need not equal the line number.
void AddNonEmptyTrimmed(const std::string& line, std::vector<std::string>& list) {
  if (!line.empty()) list.push_back(TrimText(line));
}

}  // namespace

// The first field is split off and discarded. The description is all that remains after the name,
// so it may contain commas itself: "a,b,c,d" is stored under "b" with the text "c,d".
void LoadSkillDescs() {
  SkillDescs.clear();
  for (const std::string& line : TableLines("Data\\SkillDesc.dat", true)) {
    std::string category;
    std::string name;
    std::string rest = SplitToken(line, category, ",");
    const std::string description = SplitToken(rest, name, ",");
    if (!name.empty() && !description.empty()) SkillDescs.push_back({description, name});
  }
}

void LoadAttrDescs() { LoadNameTextTable("Notes\\AttrDescList.txt", AttrDescs); }

void LoadMapDescs() {
  MapDescs.clear();
  for (const std::string& line : TableLines("Data\\MapDesc.dat", true)) {
    std::string fields[6];
    std::string rest = line;
    // Only commas and tabs separate fields here, which lets map names and labels contain spaces.
    for (std::string& field : fields) rest = SplitToken(rest, field, ",\t");
    // The sixth field stands for a complete line; without it the label is skipped. Coordinates
    // that are not numbers become 0 instead.
    if (fields[5].empty()) continue;
    MapDescs.push_back({fields[0], ParseIntDef(TrimText(fields[1]), 0), ParseIntDef(TrimText(fields[2]), 0), fields[3],
                        fields[4], fields[5]});
  }
}

void LoadPulseDescs() { LoadPulseTable("Notes\\PulsesDescList.Dat", PulseDescs); }

void LoadHeroPulseDescs() { LoadPulseTable("Notes\\HeroPulsesDescList.Dat", HeroPulseDescs); }

void LoadFilterItemDescs() { LoadNameTextTable("Notes\\FilterItemDescList.Dat", FilterItemDescs); }

void LoadCommandItems() {
  // Lines are kept whole, without splitting, and the assignment replaces the former list.
  CommandItems = TableLines("Data\\CommandItems.dat", true);
}

void LoadMosaicLevels() {
  MosaicLevels.clear();
  TUserString table;
  table.LoadFromFile("Notes\\MosaicLevel.sdb");
  std::string row;
  for (int32_t i = 0; i < table.RowCount(); ++i) {
    table.GetRow(i, row);
    const int32_t idx = table.GetFieldInt(row, "Idx");
    // A row is taken only when its Idx is the next free position, so position and Idx stay equal.
    // With rows 0, 1, 3, 2 the 3 is skipped, the 2 is stored, and level 3 stays absent.
    if (idx != static_cast<int32_t>(MosaicLevels.size())) continue;
    // The casts keep only the low bits: a column value of 300 read through u8 becomes 44.
    auto u8 = [&](const char* column) { return static_cast<uint8_t>(table.GetFieldInt(row, column)); };
    auto u16 = [&](const char* column) { return static_cast<uint16_t>(table.GetFieldInt(row, column)); };
    TMosaicLevel level;
    level.Idx = static_cast<uint8_t>(idx);
    level.HitCritRate = u16("HitCritRate");
    level.BodycareRate = u16("BodycareRate");
    level.AntiMagic = u8("AntiMagic");
    level.Magicaccurate = u8("Magicaccurate");
    level.FirDragonPoint = u16("FirDragonPoint");
    level.Ac = u16("Ac");
    level.Mac = u16("Mac");
    level.HitDragonPoint = u16("HitDragonPoint");
    level.HitStruckDamage = u16("HitStruckDamage");
    level.HitCritPoint = u16("HitCritPoint");
    MosaicLevels.push_back(level);
  }
}

void LoadStdEffects() {
  StdEffects.clear();
  TUserString table;
  table.LoadFromFile("Notes\\StdEffect.sdb");
  std::string row;
  for (int32_t i = 0; i < table.RowCount(); ++i) {
    table.GetRow(i, row);
    TStdEffect effect;
    effect.Idx = table.GetFieldInt(row, "Idx");
    // Same rule as in LoadMosaicLevels. GetStdEffect depends on it, because it uses the effect
    // number directly as the position.
    if (effect.Idx != static_cast<int32_t>(StdEffects.size())) continue;
    std::string name;
    table.GetField(row, "EffectName", name);
    // Cut by bytes to the 20 that the name field promises. Frame and Tick are not read from the
    // table and start at 0.
    effect.EffectName = plat::text::CutGbk(name, TStdEffect::kNameCapacity);
    effect.EffectLook = table.GetFieldInt(row, "EffectLook");
    effect.EffectCount = table.GetFieldInt(row, "EffectCount");
    effect.EffectTime = table.GetFieldInt(row, "EffectTime");
    effect.EffectType = table.GetFieldInt(row, "EffectType");
    effect.EffectX = table.GetFieldInt(row, "EffectX");
    effect.EffectY = table.GetFieldInt(row, "EffectY");
    StdEffects.push_back(std::move(effect));
  }
}

void LoadCustomMonsters() { LoadCustomFolder("Notes\\CustomMonster", CustomMonsters, ClampMonsterTexts); }
void LoadCustomNpcs() { LoadCustomFolder("Notes\\CustomNPC", CustomNpcs, ClampNpcTexts); }
void LoadCustomMagics() { LoadCustomFolder("Notes\\CustomMagic", CustomMagics, ClampMagicTexts); }

bool LoadFilterItemNames(const std::string& Category, const std::function<void()>& loadItemFilter) {
  constexpr const char* kPath = "Notes\\FilterItemNameList.txt";
  const bool existed = plat::fs::FileExists(kPath);
  if (!existed) {
    CreateEmptyTextFileIfMissing(kPath);
  } else {
    // Emptied only when the file exists, so a first run without the file keeps the present
    // entries.
    FilterItems.clear();
    const bool all = Category == kAllCategories;
    for (const std::string& line : TableLines(kPath, false)) {
      std::string fields[8];
      std::string rest = line;
      for (int i = 0; i < 6; ++i) rest = SplitToken(rest, fields[i], " \t");
      // The separators change after the category: the last two fields are split at commas or tabs,
      // no longer at spaces. "Sword 1 0 1 1 Arms 249,3" gives color 249 and effect 3.
      for (int i = 6; i < 8; ++i) rest = SplitToken(rest, fields[i], ",\t");
      if (fields[0].empty()) continue;
      // Category also works as a search text: a line stays if its category field is equal or if
      // the item name contains the given text.
      if (!all && fields[5] != Category && fields[0].find(Category) == std::string::npos) continue;
      TShowItem item;
      item.Name = fields[0];
      // A flag is set by exactly "1"; any other text, or none, leaves it off.
      item.RareHint = fields[1] == "1";
      item.AutoPickup = fields[2] == "1";
      item.ShowName = fields[3] == "1";
      item.AutoPlayPickup = fields[4] == "1";
      item.Category = fields[5];
      item.ColorIndex = ParseIntDef(fields[6], 147);
      // The palette index uses the low 8 bits, while ColorIndex keeps the full number: 300 would
      // pick palette entry 44.
      item.Color = PaletteColor(static_cast<uint8_t>(item.ColorIndex), 8);
      item.EffectIndex = ParseIntDef(fields[7], -1);
      FilterItems.push_back(std::move(item));
    }
  }
  // Runs last so that it works on the rebuilt list, and runs also when the file was absent. An
  // empty function is skipped.
  if (loadItemFilter) loadItemFilter();
  return existed;
}

// Text is assigned in both cases, so an unknown skill clears what the caller had in it.
void GetSkillDesc(const std::string& SkillName, std::string& Text) {
  const TextNotes* note = FindNote(SkillDescs, SkillName);
  Text = note ? note->Text : std::string();
}

void GetAttrDesc(const std::string& Name, std::string& Text) {
  const TextNotes* note = FindNote(AttrDescs, Name);
  Text = note ? "\\" + note->Text : std::string();
}

void GetFilterItemDesc(const std::string& Name, std::string& Text) {
  const TextNotes* note = FindNote(FilterItemDescs, Name);
  Text = note ? "\\" + note->Text : std::string();
}

TShowItem* FindFilterItem(const std::string& Name) { return FilterItems.Find(Name); }

// Any number outside the table gives nullptr, so callers can pass an index from elsewhere
// unchecked. The entry is writable because its animation state lives in it.
TStdEffect* GetStdEffect(int32_t Index) {
  if (Index < 0 || Index >= static_cast<int32_t>(StdEffects.size())) return nullptr;
  return &StdEffects[static_cast<std::size_t>(Index)];
}

const TCustomMonsterData* FindCustomMonster(const std::string& Name) { return FindCustom(CustomMonsters, Name); }
const TCustomNpcData* FindCustomNpc(const std::string& Name) { return FindCustom(CustomNpcs, Name); }
const TCustomMagicData* FindCustomMagic(const std::string& Name) { return FindCustom(CustomMagics, Name); }

// "Attack +%d, 5% more" with 12 gives "Attack +12, 5% more".
std::string FillAttrDesc(const std::string& Text, int32_t Value) {
  return SubstitutePlaceholder(Text, "%d", std::to_string(Value));
}

bool DataUnitStartup(std::string& error) {
  // Notes stands before its three subfolders, so each parent exists by the time its children are
  // made.
  constexpr const char* kFolders[] = {"Data", "Map", "Notes", "Wav", "Notes\\CustomMonster", "Notes\\CustomNPC",
                                      "Notes\\CustomMagic"};
  for (const char* folder : kFolders) {
    // Stops at the first folder that fails; folders already made stay on disk.
    if (!plat::fs::DirectoryExists(folder) && !plat::fs::ForceDirectories(folder)) {
      error = folder;
      return false;
    }
  }
  LoadDataTables();
  return true;
}

void LoadDataTables() {
  LoadSkillDescs();
  LoadAttrDescs();
  LoadMapDescs();
  LoadPulseDescs();
  LoadHeroPulseDescs();
  // Emptied but not loaded, since filling it needs a category and the filter callback, which only
  // LoadFilterItemNames receives.
  FilterItems.clear();
  LoadFilterItemDescs();
  LoadCommandItems();
  LoadMosaicLevels();
  LoadStdEffects();
  LoadCustomMonsters();
  LoadCustomNpcs();
  LoadCustomMagics();
}

// A table added to this unit has to be cleared here as well as loaded in LoadDataTables.
void DataUnitShutdown() {
  ClearPendingItems();
  SkillDescs.clear();
  AttrDescs.clear();
  MapDescs.clear();
  PulseDescs.clear();
  HeroPulseDescs.clear();
  FilterItems.clear();
  FilterItemDescs.clear();
  CommandItems.clear();
  MosaicLevels.clear();
  StdEffects.clear();
  CustomMonsters.Entries.clear();
  CustomNpcs.Entries.clear();
  CustomMagics.Entries.clear();
}

// Keeps empty lines too, so an entry's position matches its line in the file, unlike the two
// loaders below.
void LoadExplainTexts(std::vector<std::string>& ExplainTexts) {
  LoadEnteringTable("Data\\explain2.dat", "TfrmMain.explain", ExplainTexts,
                    [](const std::string& line, std::vector<std::string>& list) { list.push_back(TrimText(line)); });
}

void LoadChgSkillDescs(std::vector<std::string>& ChgSkillDescs) {
  LoadEnteringTable("Data\\ChgSkillDesc.dat", "TfrmMain.ChgSkillDesc", ChgSkillDescs, AddNonEmptyTrimmed);
}

void LoadEqualSuitDescs(std::vector<std::string>& EqualSuitDescs) {
  LoadEnteringTable("Notes\\EqualSuitDescList.dat", "TfrmMain.ItemsEqualSuit", EqualSuitDescs, AddNonEmptyTrimmed);
}
