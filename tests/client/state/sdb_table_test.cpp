#include "client/state/sdb_table.h"

#include "tests/client/state/game_folder_fixture.h"
#include "tests/support/peak_allocation.h"

namespace {

using SdbTableTest = GameFolderTest;

TEST_F(SdbTableTest, ReadsHeaderAndRowsSkippingComments) {
  Put("Notes\\T.sdb", "; a comment\r\nIdx,Name,\r\n\r\n;1,skipped,\r\n0,甲,\r\n 1,乙,\r\n");
  TUserString t;
  t.LoadFromFile("Notes\\T.sdb");
  EXPECT_EQ(t.FileName, "Notes\\T.sdb");
  EXPECT_EQ(t.LineCount, 6);
  ASSERT_EQ(t.Columns(), (std::vector<std::string>{"Idx", "Name"}));
  ASSERT_EQ(t.RowCount(), 2);
  std::string row;
  t.GetRow(1, row);
  EXPECT_EQ(row, " 1,乙,");  // a line beginning with a blank is data
  t.GetRow(2, row);
  EXPECT_EQ(row, "");
  t.GetRow(-1, row);
  EXPECT_EQ(row, "");
}

TEST_F(SdbTableTest, FieldRules) {
  Put("f.sdb", "A,,C,D,\r\n1,2,3,4,\r\n");
  TUserString t;
  t.LoadFromFile("f.sdb");
  ASSERT_EQ(t.Columns(), (std::vector<std::string>{"A", "", "C", "D"}));  // the gap keeps C and D in place
  struct Case {
    const char* row;
    const char* column;
    const char* value;
    int32_t number;
  } cases[] = {
      {"12,x,word,7,", "A", "12", 12},
      {"12,x,word,7,", "C", "word", 0},
      {"12,x,word,7,", "D", "7", 7},
      {"12,x,word,7", "D", "7", 7},       // no closing comma: the last value stays whole
      {"12,,,", "C", "", 0},              // empty fields count
      {"12,x", "D", "", 0},               // a short row
      {"12,x,word,7,", "a", "", 0},       // names are case-sensitive
      {"12,x,word,7,", "", "", 0},
      {"", "A", "", 0},
  };
  for (const Case& c : cases) {
    std::string value = "stale";
    t.GetField(c.row, c.column, value);
    EXPECT_EQ(value, c.value) << c.row << " / " << c.column;
    EXPECT_EQ(t.GetFieldInt(c.row, c.column), c.number) << c.row << " / " << c.column;
  }
}

TEST_F(SdbTableTest, HeaderGapAndMissingClosingComma) {
  Put("a.sdb", "Idx,,Name,Look\r\n3,skip,Fire,40\r\n");
  TUserString t;
  t.LoadFromFile("a.sdb");
  EXPECT_EQ(t.ColumnIndex("Name"), 2);
  EXPECT_EQ(t.ColumnIndex("Look"), 3);
  std::string row, value;
  t.GetRow(0, row);
  t.GetField(row, "Name", value);
  EXPECT_EQ(value, "Fire");
  EXPECT_EQ(t.GetFieldInt(row, "Look"), 40);
}

// A name given twice is found where it stands first; names keep their case.
TEST_F(SdbTableTest, ColumnIndexTakesTheFirstExactName) {
  Put("i.sdb", "Idx,,Name,idx,Name,\r\n1,2,3,4,5,\r\n");
  TUserString t;
  t.LoadFromFile("i.sdb");
  struct Case {
    const char* name;
    int32_t index;
  };
  for (const Case& c : {Case{"Idx", 0}, Case{"idx", 3}, Case{"Name", 2}, Case{"NAME", -1}, Case{"", -1},
                        Case{"Look", -1}, Case{"Name ", -1}})
    EXPECT_EQ(t.ColumnIndex(c.name), c.index) << c.name;
  t.Clear();
  EXPECT_EQ(t.ColumnIndex("Idx"), -1);
}

TEST_F(SdbTableTest, CommentsOnlyAndMissingFile) {
  Put("c.sdb", ";x\r\n\r\n;y,\r\n");
  TUserString t;
  t.LoadFromFile("c.sdb");
  EXPECT_TRUE(t.Columns().empty());
  EXPECT_EQ(t.RowCount(), 0);
  EXPECT_EQ(t.ColumnIndex("x"), -1);

  Put("d.sdb", "A,\r\n1,\r\n");
  t.LoadFromFile("d.sdb");
  t.LoadFromFile("missing.sdb");  // keeps what it had
  EXPECT_EQ(t.FileName, "d.sdb");
  EXPECT_EQ(t.RowCount(), 1);
}

// Files of many tiny lines: a table costs a small multiple of its size, and
// a header wider than every row keeps only the columns a row can fill.
TEST_F(SdbTableTest, TinyLinesCostAFewTimesTheFileSize) {
  const auto repeat = [](std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
  };
  struct Case {
    std::string text;
    int32_t rows;
    std::size_t columns;
  } cases[] = {
      {repeat("\n", 200000), 0, 0},
      {repeat(";\r\n", 70000), 0, 0},
      {repeat("a\n", 100000), 99999, 1},
      {repeat(",", 200000) + "\n1,2,3\n", 1, 3},
      {"A,\n" + repeat(",,,,,\n", 35000), 35000, 1},
  };
  for (const Case& c : cases) {
    Put("h.sdb", c.text);
    TUserString t;
    test_support::PeakAllocation peak;
    t.LoadFromFile("h.sdb");
    std::string row, value;
    for (int32_t i = 0; i < t.RowCount(); ++i) {
      t.GetRow(i, row);
      for (const std::string& column : t.Columns()) t.GetField(row, column, value);
    }
    EXPECT_EQ(t.RowCount(), c.rows);
    EXPECT_EQ(t.Columns().size(), c.columns);
    if (auto bytes = peak.Peak()) {
      EXPECT_LT(*bytes, 4 * c.text.size()) << c.text.substr(0, 8);
    }
  }
}

}  // namespace
