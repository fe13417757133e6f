#pragma once

// Reader of the ".sdb" tables: comma-separated text whose first line names
// the columns. Empty lines and lines beginning with ';' are skipped (lines are
// not trimmed). Each line usually ends with a ',' after its last value; a line
// without it keeps its last value whole. Two commas together in the header
// leave a nameless column, so the names after it keep their places; columns
// past the most fields any row has are dropped (no row could fill them).

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class TUserString {
 public:
  std::string FileName;  // the file last loaded
  int32_t LineCount = 0;  // its lines, skipped ones included
  // The column names of the header, in order.
  const std::vector<std::string>& Columns() const { return columns_; }

  TUserString() = default;

  void Clear();
  // Reads the file; a missing file leaves everything as it was.
  void LoadFromFile(const std::string& fileName);
  int32_t RowCount() const { return static_cast<int32_t>(rowStarts_.size()); }
  // Row := data row Index, "" past the end.
  void GetRow(int32_t Index, std::string& Row) const;
  // Position of the column named exactly Name (case-sensitive); -1 when none.
  int32_t ColumnIndex(const std::string& Name) const;
  // Value := the text of that column in Row; "" when the column is unknown,
  // Row is empty or has fewer fields.
  void GetField(const std::string& Row, const std::string& ColumnName, std::string& Value) const;
  // GetField as an integer, 0 when it is not one.
  int32_t GetFieldInt(const std::string& Row, const std::string& ColumnName) const;

 private:
  // The file's text and where each data row starts in it (a row ends at the
  // next line break): one copy of the text, four bytes a row.
  std::string text_;
  std::vector<uint32_t> rowStarts_;
  std::vector<std::string> columns_;
  std::unordered_map<std::string, int32_t> columnByName_;  // name -> its first column
};

// The comma-separated fields of a table line: empty fields kept, the empty
// piece after a closing ',' dropped.
std::vector<std::string> SplitSdbLine(const std::string& line);
