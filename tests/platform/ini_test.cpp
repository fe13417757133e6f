/*
 * Checks IniFile by putting exact bytes into a temporary folder, calling the object, and comparing
 * its answers or the bytes left on disk. The fixture makes that folder the root of plat::fs, so
 * the tests use relative names, with backslashes or another letter case where that matters.
 * Reading, key comparison and number parsing come first, then writing in place, refusals and
 * erasing. The later tests turn to big files, to lookups after a run of inserts and deletes, and
 * to writes held in memory until Flush.
 */
#include "platform/ini/ini_file.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/fs/fs.h"
#include "tests/support/long_lists.h"
#include "tests/support/temp_folder.h"

using plat::ini::IniFile;
namespace fs = plat::fs;

namespace {

// "提示" in GBK; its second byte pair holds no ASCII, "\x81\x41" has an 'A' as second byte.
const std::string kGbk = "\xCC\xE1\xCA\xBE";

// GoogleTest builds a new fixture for each test, so each has an empty folder of its own. TearDown
// runs before dir_ is destroyed, so the root no longer names the folder when it goes.
class IniTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::SetRoot(dir_.path()); }
  void TearDown() override { fs::SetRoot({}); }
  TempFolder dir_;
};

// Section and key names match in any letter case with the blanks around them dropped. Values lose
// their outer blanks, then one enclosing pair of quotes, whose inner blanks stay.
TEST_F(IniTest, ReadsWithProfileSemantics) {
  ASSERT_TRUE(fs::WriteFile("Client.ini",
                            "; settings\r\n"
                            "orphan=1\r\n"
                            "[ Update ]\r\n"
                            "  Moreopen =  0  \r\n"
                            "Empty=\r\n"
                            "Quoted=\" a b \"\r\n"
                            "EmptyQuoted=\"\"\r\n"
                            "Half=\"x\r\n"
                            "Name=" + kGbk + "\r\n"
                            "Dup=first\r\n"
                            "Dup=second\r\n"
                            "no equals sign\r\n"
                            "[update]\r\n"
                            "Later=1\r\n"
                            "[HttpServer]\r\n"
                            "ServerAddr=3A3B\r\n"));
  // The file was written as Client.ini; the ".\\" prefix and the other letter case must still lead
  // to it.
  IniFile ini(".\\client.INI");
  EXPECT_EQ(ini.ReadString("UPDATE", "moreopen", "d"), "0");
  // A key that is present but empty gives the empty string; the default is for a key or section
  // that is not found.
  EXPECT_EQ(ini.ReadString("update", "Empty", "d"), "");
  EXPECT_EQ(ini.ReadString("update", "Missing", "d"), "d");
  EXPECT_EQ(ini.ReadString("Nowhere", "Moreopen", "d"), "d");
  EXPECT_EQ(ini.ReadString("update", "Quoted", ""), " a b ");
  EXPECT_EQ(ini.ReadString("update", "EmptyQuoted", "d"), "");
  // A quote is dropped only as one of a pair, so this lone one stays part of the value.
  EXPECT_EQ(ini.ReadString("update", "Half", ""), "\"x");
  EXPECT_EQ(ini.ReadString("update", "Name", ""), kGbk);
  EXPECT_EQ(ini.ReadString("update", "Dup", ""), "first");
  EXPECT_EQ(ini.ReadString("update", "Later", "d"), "d");  // only the first section counts
  EXPECT_EQ(ini.ReadString("", "orphan", "d"), "d");
  // The listing keeps both Dup entries although ReadString gives the first. The line without an
  // equals sign and the keys of the second [update] are left out.
  EXPECT_EQ(ini.ReadSection("Update"), (std::vector<std::string>{"Moreopen", "Empty", "Quoted", "EmptyQuoted", "Half", "Name", "Dup", "Dup"}));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Update", "HttpServer"}));
  EXPECT_TRUE(ini.SectionExists("httpserver"));
  EXPECT_TRUE(ini.ValueExists("UPDATE", "empty"));
  EXPECT_FALSE(ini.ValueExists("update", "Missing"));
  EXPECT_FALSE(ini.ValueExists("HttpServer", "Moreopen"));

  IniFile missing("None.ini");
  EXPECT_EQ(missing.ReadString("a", "b", "d"), "d");
  EXPECT_TRUE(missing.ReadSections().empty());
  EXPECT_FALSE(fs::FileExists("None.ini"));  // reading creates nothing
}

// Folding case byte by byte would turn 0x41 into 0x61 and make the two keys equal, so the
// comparison has to step over whole two-byte characters.
TEST_F(IniTest, KeysCompareGbkAware) {
  // 0x81 0x41 and 0x81 0x61 are two different characters, not one in two cases.
  ASSERT_TRUE(fs::WriteFile("a.ini", "[s]\n\x81\x41=1\n"));
  IniFile ini("a.ini");
  EXPECT_EQ(ini.ReadString("s", "\x81\x41", ""), "1");
  EXPECT_EQ(ini.ReadString("s", "\x81\x61", "none"), "none");

  // The second byte of 廬 is ']': the section name goes on past it.
  ASSERT_TRUE(ini.WriteString("廬山", "K", "v"));
  // If a header ended at that ']' byte, this name and the one before would both be read as the
  // same single lead byte, and the two values would collide.
  ASSERT_TRUE(ini.WriteString("廬", "K", "w"));
  // A new object has to parse the headers from the file, so this tests reading them as well as
  // writing them.
  IniFile again("a.ini");
  EXPECT_EQ(again.ReadString("廬山", "K", ""), "v");
  EXPECT_EQ(again.ReadString("廬", "K", ""), "w");
  EXPECT_EQ(again.ReadSections(), (std::vector<std::string>{"s", "廬山", "廬"}));
}

// The whole text must be a number that fits 32 bits, else the default, 99, comes back. Hexadecimal
// may fill all 32 bits and wraps to signed: $FFFFFFFF is -1, while $100000000 needs a 33rd bit and
// gives 99. Decimal stops at the signed limits, so 2147483648 gives 99.
TEST_F(IniTest, IntegersAndBooleansAsTheClassLibraryReadsThem) {
  struct Case { const char* text; int32_t expected; };
  const Case cases[] = {
      {"12", 12},          {"-7", -7},        {"+5", 5},          {"$1F", 31},
      {"0x1f", 31},        {"0X10", 16},      {"x10", 16},        {"-$10", -16},
      {"$FFFFFFFF", -1},   {"2147483647", INT_MAX},               {"-2147483648", INT_MIN},
      {"2147483648", 99},  {"$100000000", 99}, {"12abc", 99},     {"1.5", 99},
      {"", 99},            {"$", 99},          {"-", 99},         {"0x", 99},
  };
  IniFile ini("n.ini");
  for (const Case& c : cases) {
    // Each case overwrites the same key, so the last one, "0x", is what the file comparison at the
    // end finds under [n].
    ASSERT_TRUE(ini.WriteString("n", "v", c.text));
    EXPECT_EQ(ini.ReadInteger("n", "v", 99), c.expected) << c.text;
  }
  EXPECT_EQ(ini.ReadInteger("n", "missing", 99), 99);

  struct BoolCase { const char* text; bool def, expected; };
  // Any number but zero is true. Text that is no number gives the default, which is why "yes" is
  // tried with both.
  const BoolCase bools[] = {{"0", true, false}, {"1", false, true}, {"2", false, true},
                            {"-1", false, true}, {"yes", true, true}, {"yes", false, false}};
  for (const BoolCase& c : bools) {
    ASSERT_TRUE(ini.WriteString("b", "v", c.text));
    EXPECT_EQ(ini.ReadBool("b", "v", c.def), c.expected) << c.text;
  }
  ASSERT_TRUE(ini.WriteBool("b", "v", true));
  ASSERT_TRUE(ini.WriteInteger("b", "i", -3));
  EXPECT_EQ(fs::ReadFile("n.ini"), "[n]\r\nv=0x\r\n[b]\r\nv=1\r\ni=-3\r\n");
}

// The file uses bare line feeds, and the added lines must follow suit instead of bringing in CR
// LF.
TEST_F(IniTest, WritesThroughKeepingEverythingElse) {
  const std::string original =
      "; keep me\n"
      "[Setup]\n"
      "ServerAddr = old ; not a comment\n"
      "# unknown line\n"
      "\n"
      "[update]\n"
      "Moreopen=1\n";
  ASSERT_TRUE(fs::WriteFile("Handover.ini", original));
  IniFile ini("Handover.ini");
  // All up to and including the equals sign stays, with the blank before it, and all after it is
  // replaced. The "; not a comment" goes too, since a semicolon inside a value belongs to the
  // value.
  ASSERT_TRUE(ini.WriteString("SETUP", "serveraddr", "3A3B"));  // in place, key kept
  // The new key goes after the section's last line that is not blank, so the empty line still
  // separates it from [update].
  ASSERT_TRUE(ini.WriteString("Setup", "ServerPort", "7000"));  // end of section
  ASSERT_TRUE(ini.WriteString("HttpServer", "ServerPass", kGbk));  // new section at the end
  EXPECT_EQ(fs::ReadFile("Handover.ini"),
            "; keep me\n"
            "[Setup]\n"
            "ServerAddr =3A3B\n"
            "# unknown line\n"
            "ServerPort=7000\n"
            "\n"
            "[update]\n"
            "Moreopen=1\n"
            "[HttpServer]\n"
            "ServerPass=" + kGbk + "\n");

  // A second object sees the writes, and this one sees changes made on disk.
  EXPECT_EQ(IniFile("handover.ini").ReadString("setup", "ServerPort", ""), "7000");
  // The object has already read and written this file, so it must notice the replacement and not
  // answer from what it holds.
  ASSERT_TRUE(fs::WriteFile("Handover.ini", "[update]\r\nMoreopen=0\r\n"));
  EXPECT_EQ(ini.ReadString("update", "Moreopen", ""), "0");
}

TEST_F(IniTest, CreatesOnWriteAndRefusesWhatWouldBreakTheFile) {
  IniFile ini("Config\\Zy_a\\Assistant.ini");
  EXPECT_FALSE(ini.WriteString("s", "k", "v"));  // the folder is missing
  EXPECT_EQ(ini.ReadString("s", "k", "d"), "d");  // and nothing stays in memory
  ASSERT_TRUE(fs::ForceDirectories("config\\Zy_a"));
  ASSERT_TRUE(ini.WriteString("s", "k", "v"));
  EXPECT_EQ(fs::ReadFile("Config\\Zy_a\\Assistant.ini"), "[s]\r\nk=v\r\n");

  // Each of these would read back as something else: a line break would start a section [evil],
  // "k=x" would become key k with value "x=v", a blank key trims to nothing, "]" ends the header
  // early, and ";" makes the line a comment.
  EXPECT_FALSE(ini.WriteString("s", "k", "v\r\n[evil]"));
  EXPECT_FALSE(ini.WriteString("s", "k=x", "v"));
  EXPECT_FALSE(ini.WriteString("s", " ", "v"));
  EXPECT_FALSE(ini.WriteString("s]x", "k", "v"));
  EXPECT_FALSE(ini.WriteString("s", ";k", "v"));
  EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{"s"});
  EXPECT_EQ(ini.ReadString("s", "k", ""), "v");
}

TEST_F(IniTest, ErasesSectionsAndKeys) {
  ASSERT_TRUE(fs::WriteFile("e.ini", "[a]\r\nx=1\r\n;c\r\n[B]\r\ny=2\r\nz=3\r\n[a]\r\nw=4\r\n"));
  IniFile ini("e.ini");
  ASSERT_TRUE(ini.DeleteKey("b", "Y"));
  // Deleting what is not there counts as success, for keys and sections alike.
  ASSERT_TRUE(ini.DeleteKey("b", "missing"));
  ASSERT_TRUE(ini.DeleteKey("missing", "y"));
  ASSERT_TRUE(ini.EraseSection("A"));  // every section of that name, comments too
  ASSERT_TRUE(ini.EraseSection("missing"));
  EXPECT_EQ(fs::ReadFile("e.ini"), "[B]\r\nz=3\r\n");
  // The header stays when its last key goes, so ReadSections still lists B while SectionExists
  // denies it.
  ASSERT_TRUE(ini.DeleteKey("B", "z"));
  EXPECT_FALSE(ini.SectionExists("B"));  // a section without keys
  EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{"B"});
}

}  // namespace

// A file of many sections, as the registry store enumerates them: each is
// listed in file order and read. bench/list_growth_bench measures how the
// time grows with the file.
TEST_F(IniTest, ManySectionsAreEnumeratedAndRead) {
  ASSERT_TRUE(fs::WriteFile("many.ini", test_support::ManySectionsIni(8000)));
  IniFile ini("many.ini");
  const std::vector<std::string> names = ini.ReadSections();
  ASSERT_EQ(names.size(), 8000u);
  // The value of KEY is the section's position in the file, so a wrong order or a read from a
  // neighbouring section shows as a wrong number.
  for (std::size_t i = 0; i < names.size(); ++i) {
    ASSERT_EQ(ini.ReadInteger(names[i], "KEY", -1), static_cast<int32_t>(i));
  }
  EXPECT_TRUE(ini.ValueExists(names.back(), "other"));
}

// A file of many sections of one name loses them all, and keeps the others.
// bench/list_growth_bench measures how the time grows with the file.
TEST_F(IniTest, ManySectionsOfOneNameAreErased) {
  ASSERT_TRUE(fs::WriteFile("dup.ini", test_support::RepeatedSectionIni(2400)));
  IniFile ini("dup.ini");
  ASSERT_TRUE(ini.EraseSection("dup"));
  EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{"Other"});
  EXPECT_FALSE(ini.SectionExists("Dup"));
}

TEST_F(IniTest, TheIndexFollowsEveryChange) {
  IniFile ini("idx.ini");
  ASSERT_TRUE(ini.WriteString("A", "k", "1"));
  ASSERT_TRUE(ini.WriteString("B", "k", "2"));
  // The new line goes into A and pushes the [B] header from the third line to the fourth. The
  // erase that follows would remove the wrong lines if it used the old position.
  ASSERT_TRUE(ini.WriteString("a", "j", "3"));
  ASSERT_TRUE(ini.EraseSection("b"));
  ASSERT_TRUE(ini.WriteString("C", "k", "4"));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(ini.ReadSection("a"), (std::vector<std::string>{"k", "j"}));
  EXPECT_EQ(ini.ReadString("C", "K", ""), "4");
  EXPECT_EQ(ini.ReadString("B", "k", "none"), "none");
  // Removing A's first key moves j up a line, and j must still be found there.
  ASSERT_TRUE(ini.DeleteKey("A", "k"));
  EXPECT_EQ(ini.ReadString("A", "j", ""), "3");
  EXPECT_FALSE(ini.ValueExists("A", "k"));
  // A key added to A moves C down: its keys are still found, and a new one goes last.
  ASSERT_TRUE(ini.WriteString("A", "i", "5"));
  EXPECT_EQ(ini.ReadString("C", "k", ""), "4");
  ASSERT_TRUE(ini.WriteString("C", "m", "6"));
  EXPECT_EQ(fs::ReadFile("idx.ini"), "[A]\r\nj=3\r\ni=5\r\n[C]\r\nk=4\r\nm=6\r\n");
}

TEST_F(IniTest, HeldWritesReachTheFileOnceFlushed) {
  const std::string original = "[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n";
  ASSERT_TRUE(fs::WriteFile("held.ini", original));
  IniFile ini("held.ini");
  ini.HoldWrites();
  EXPECT_EQ(ini.ReadString("B", "k", ""), "2");
  ASSERT_TRUE(ini.WriteString("A", "j", "3"));
  ASSERT_TRUE(ini.WriteString("B", "k", "4"));
  ASSERT_TRUE(ini.WriteString("C", "k", "5"));
  // While writes are held the disk keeps its old bytes, yet reads through the same object already
  // see the new values.
  EXPECT_EQ(fs::ReadFile("held.ini"), original);
  EXPECT_EQ(ini.ReadString("b", "K", ""), "4");
  EXPECT_TRUE(ini.Flush());
  EXPECT_EQ(fs::ReadFile("held.ini"), "[A]\r\nk=1\r\nj=3\r\n\r\n[B]\r\nk=4\r\n[C]\r\nk=5\r\n");
  // Flush also ends the hold, so this write needs no second Flush. Reading through another object
  // proves that it reached the file.
  ASSERT_TRUE(ini.WriteString("A", "k", "6"));  // written through again
  EXPECT_EQ(IniFile("held.ini").ReadString("A", "k", ""), "6");
}
