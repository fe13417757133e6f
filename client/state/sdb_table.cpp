#include "client/state/sdb_table.h"

#include "client/state/text_lines.h"
#include "platform/fs/fs.h"
#include "shared/number_helpers.h"

std::vector<std::string> SplitSdbLine(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (start < line.size()) {
    const std::size_t comma = line.find(',', start);
    if (comma == std::string::npos) {
      fields.emplace_back(line, start, std::string::npos);
      break;
    }
    fields.emplace_back(line, start, comma - start);
    start = comma + 1;
  }
  return fields;
}

void TUserString::Clear() {
  Lines.clear();
  Columns.clear();
  Rows.clear();
}

void TUserString::LoadFromFile(const std::string& fileName) {
  if (!plat::fs::FileExists(fileName)) return;
  Clear();
  FileName = fileName;
  ReadTextLines(fileName, Lines);
  for (const std::string& line : Lines) {
    if (!IsCommentLine(line)) Rows.push_back(line);
  }
  if (Rows.empty()) return;
  Columns = SplitSdbLine(Rows.front());
  Rows.erase(Rows.begin());
}

void TUserString::GetRow(int32_t Index, std::string& Row) const {
  Row.clear();
  if (Index >= 0 && Index < RowCount()) Row = Rows[static_cast<std::size_t>(Index)];
}

int32_t TUserString::ColumnIndex(const std::string& Name) const {
  if (Name.empty()) return -1;
  for (std::size_t i = 0; i < Columns.size(); ++i) {
    if (Columns[i] == Name) return static_cast<int32_t>(i);
  }
  return -1;
}

void TUserString::GetField(const std::string& Row, const std::string& ColumnName, std::string& Value) const {
  Value.clear();
  const int32_t k = ColumnIndex(ColumnName);
  if (k < 0 || Row.empty()) return;
  std::vector<std::string> fields = SplitSdbLine(Row);
  if (static_cast<std::size_t>(k) < fields.size()) Value = std::move(fields[static_cast<std::size_t>(k)]);
}

int32_t TUserString::GetFieldInt(const std::string& Row, const std::string& ColumnName) const {
  std::string value;
  GetField(Row, ColumnName, value);
  return ParseIntDef(value, 0);
}
