/*
 * Writes the input into the game folder under the name of a settings or table file and runs the
 * client's loader on it; several runs then query the result, so lookups meet the damaged data too.
 * A run begins with GameFolder, which empties the folder, so no file of an earlier input is left.
 * The layout and sound lists outlive a run, so those runs clear them at the end.
 */
#include <cstring>
#include <fstream>
#include <iterator>

#include "client/engine/sound_list.h"
#include "client/state/data_loaders.h"
#include "client/state/sdb_table.h"
#include "client/widgets/uic_file.h"
#include "fuzz/harness.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini_file.h"

namespace fuzz {

void RunLayoutFile(Input data) {
  GameFolder();
  WriteGameFile(std::string(kUicFileName), AsText(data));
  LoadLayoutOverlay();
  // The keys come from the file, so Find is called with whatever names the input produced.
  for (const auto& [key, record] : UicRecordList.Entries()) (void)UicRecordList.Find(key);
  UicRecordList.Clear();
}

std::vector<std::string> SeedsLayoutFile() {
  GameFolder();
  // Records left in the shared list would otherwise be written into the seed as well.
  UicRecordList.Clear();
  TUicRecord record{};
  record.GLeft = 10;
  record.GWidth = 80;
  record.Visible = 1;
  UicRecordList.Add("确定(DBOk)", record);
  UicRecordList.Add("Cancel(DBCancel)", record);
  UicCheckValue = "0123456789ABCDEF";
  WriteUicFile(kUicFileName);
  UicRecordList.Clear();
  // Opened as binary, so that the seed is exactly the bytes the writer produced.
  std::ifstream in(plat::fs::Root() / std::string(kUicFileName), std::ios::binary);
  return {std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
}

void RunSdbTable(Input data) {
  GameFolder();
  WriteGameFile("Notes/T.sdb", AsText(data));
  TUserString table;
  table.LoadFromFile("Notes\\T.sdb");
  std::string row, value;
  // The bound is inclusive: with a RowCount of 2 the indices are 0, 1 and 2, and a table without
  // rows still gets one GetRow call.
  for (int32_t i = 0; i <= table.RowCount(); ++i) {
    table.GetRow(i, row);
    for (const std::string& column : table.Columns()) {
      table.GetField(row, column, value);
      (void)table.GetFieldInt(row, column);
    }
  }
}

std::vector<std::string> SeedsSdbTable() {
  return {"Name,Level,Color\r\n金创药,1,255\r\n魔法药,2,70\r\n", "Idx,Effect,Lib\r\n1,10,Magic\r\n"};
}

// The same bytes as every text table the data loaders read, and as one
// custom monster, NPC and magic record.
void RunTextTables(Input data) {
  GameFolder();
  for (const char* rel : {"Data/SkillDesc.dat", "Notes/AttrDescList.txt", "Data/MapDesc.dat", "Notes/PulsesDescList.Dat",
                          "Notes/HeroPulsesDescList.Dat", "Notes/FilterItemDescList.Dat", "Data/CommandItems.dat",
                          "Notes/MosaicLevel.sdb", "Notes/StdEffect.sdb", "Notes/FilterItemNameList.txt",
                          "Data/explain2.dat", "Data/ChgSkillDesc.dat", "Notes/EqualSuitDescList.dat",
                          "Notes/CustomMonster/a.dat", "Notes/CustomNPC/a.dat", "Notes/CustomMagic/a.dat"})
    WriteGameFile(rel, AsText(data));
  LoadDataTables();
  LoadFilterItemNames(kAllCategories, [] {});
  std::vector<std::string> texts;
  // One vector goes through three loaders in turn, so the later ones may be given texts that are
  // already there.
  LoadExplainTexts(texts);
  LoadChgSkillDescs(texts);
  LoadEqualSuitDescs(texts);
  std::string text;
  // Both names occur in the first seed, which gives these lookups something to hit.
  GetSkillDesc("火球术", text);
  GetAttrDesc("攻击", text);
  (void)FindCustomMonster("a");
  (void)GetStdEffect(1);
}

std::vector<std::string> SeedsTextTables() {
  return {"; comment\r\n火球术=发出火球\\伤害\r\n攻击 攻击力\r\n", "[武器]\r\n屠龙\r\n裁决之杖\r\n",
          "Idx,Level,Color\r\n1,2,3\r\n"};
}

void RunSoundList(Input data) {
  GameFolder();
  WriteGameFile("Wav/sound.lst", AsText(data));
  // The path differs from the written one in case, slashes and its leading dot, so reaching the
  // file depends on the path lookup.
  LoadSoundList(".\\wav\\sound.lst");
  SoundFileList.clear();
}

std::vector<std::string> SeedsSoundList() { return {"; sounds\r\n1 wav\\a.wav\r\n5:wav\\b.wav\r\n 8\twav\\c.wav\r\n"}; }

void RunIniFile(Input data) {
  GameFolder();
  WriteGameFile("Client.ini", AsText(data));
  plat::ini::IniFile ini("Client.ini");
  for (const std::string& section : ini.ReadSections()) {
    // Each value is read as text and as a number, so the conversion meets text that is no number.
    for (const std::string& key : ini.ReadSection(section)) {
      (void)ini.ReadString(section, key, "");
      (void)ini.ReadInteger(section, key, 0);
    }
  }
  // The edits come last, so the reads above see the input as it was. In the seed both sections
  // exist, but not the key.
  ini.WriteString("Setup", "Key", "Value");
  ini.EraseSection("update");
}

std::vector<std::string> SeedsIniFile() {
  return {"[Setup]\r\nFullScreenX=1024\r\nName=\"a b\"\r\n[update]\r\nMoreopen=0\r\n[HttpServer]\r\nServerAddr=3A3B\r\n"};
}

}  // namespace fuzz
