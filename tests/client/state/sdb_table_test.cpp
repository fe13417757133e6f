#include "client/state/sdb_table.h"

#include "tests/client/state/game_folder_fixture.h"

namespace {

using SdbTableTest = GameFolderTest;

TEST_F(SdbTableTest, ReadsHeaderAndRowsSkippingComments) {
  Put("Notes\\T.sdb", "; a comment\r\nIdx,Name,\r\n\r\n;1,skipped,\r\n0,甲,\r\n 1,乙,\r\n");
  TUserString t;
  t.LoadFromFile("Notes\\T.sdb");
  EXPECT_EQ(t.FileName, "Notes\\T.sdb");
  EXPECT_EQ(t.Lines.size(), 6u);
  ASSERT_EQ(t.Columns, (std::vector<std::string>{"Idx", "Name"}));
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
  TUserString t;
  t.Columns = {"A", "", "C", "D"};  // header "A,,C,D,": the gap keeps C and D in place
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

TEST_F(SdbTableTest, CommentsOnlyAndMissingFile) {
  Put("c.sdb", ";x\r\n\r\n;y,\r\n");
  TUserString t;
  t.LoadFromFile("c.sdb");
  EXPECT_TRUE(t.Columns.empty());
  EXPECT_EQ(t.RowCount(), 0);
  EXPECT_EQ(t.ColumnIndex("x"), -1);

  Put("d.sdb", "A,\r\n1,\r\n");
  t.LoadFromFile("d.sdb");
  t.LoadFromFile("missing.sdb");  // keeps what it had
  EXPECT_EQ(t.FileName, "d.sdb");
  EXPECT_EQ(t.RowCount(), 1);
}

}  // namespace
