/*
 * Loads a comma-separated table into one text buffer and cuts rows and fields out of it on demand.
 * Loading walks the text twice: the first pass counts the rows and finds the widest, the second
 * records where each row starts. A lookup copies a row out by its offset, turns the column name
 * into a position and counts commas up to that field. The offsets are valid only for the text they
 * were taken from, so both are replaced together.
 */
#include "client/state/sdb_table.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>

#include "client/state/debug_out.h"
#include "client/state/text_lines.h"
#include "platform/fs/fs.h"
#include "shared/number_helpers.h"

namespace {

// How many fields SplitSdbLine gives for the line.
std::size_t FieldCount(std::string_view line) {
  if (line.empty()) return 0;
  std::size_t commas = 0;
  for (char c : line) commas += c == ',';
  // "a,b," and "a,b" both count as 2: a closing comma ends the last field and starts no new one.
  return commas + (line.back() != ',' ? 1 : 0);
}

// The first `limit` fields of SplitSdbLine.
std::vector<std::string> SplitSdbLine(std::string_view line, std::size_t limit) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  // Stopping at the end of the line drops the piece after a closing comma, so "a,,b," gives "a",
  // "" and "b".
  while (start < line.size() && fields.size() < limit) {
    const std::size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) {
      fields.emplace_back(line.substr(start));
      break;
    }
    fields.emplace_back(line.substr(start, comma - start));
    start = comma + 1;
  }
  return fields;
}

}  // namespace

std::vector<std::string> SplitSdbLine(const std::string& line) {
  return SplitSdbLine(line, std::numeric_limits<std::size_t>::max());
}

void TUserString::Clear() {
  LineCount = 0;
  columns_.clear();
  columnByName_.clear();
  text_.clear();
  rowStarts_.clear();
}

void TUserString::LoadFromFile(const std::string& fileName) {
  // Tested before Clear so that a missing file keeps the old table. If the file exists but reading
  // fails, the table stays empty under the new FileName.
  if (!plat::fs::FileExists(fileName)) return;
  Clear();
  FileName = fileName;
  std::optional<std::string> data = plat::fs::ReadFile(fileName);
  if (!data) return;
  // Row starts are stored as 32-bit offsets, which a larger text would overflow.
  if (data->size() > std::numeric_limits<uint32_t>::max()) {
    DebugOut("TUserString.LoadFromFile: " + fileName + " is too large");
    return;
  }
  text_ = std::move(*data);
  // Lines end at CR LF, LF or CR; a final line break adds no empty line.
  // Empty lines and comments are only counted.
  const std::string_view s = text_;
  std::size_t header = std::string_view::npos, headerSize = 0, rows = 0, widest = 0;
  for (int pass = 0; pass < 2; ++pass) {
    // Reset in each pass, otherwise every line would be counted twice.
    LineCount = 0;
    std::size_t start = 0;
    bool first = true;
    while (start < s.size()) {
      std::size_t end = s.find_first_of("\r\n", start);
      if (end == std::string_view::npos) end = s.size();
      const std::string_view line = s.substr(start, end - start);
      ++LineCount;
      if (!IsCommentLine(line)) {
        if (first) {
          header = start;
          headerSize = line.size();
          first = false;
        } else if (pass == 0) {
          ++rows;
          widest = std::max(widest, FieldCount(line));
        } else {
          rowStarts_.push_back(static_cast<uint32_t>(start));
        }
      }
      // CR LF is stepped over as one break. When the last line has no break, start moves past the
      // size and the loop ends.
      start = end + (end + 1 < s.size() && s[end] == '\r' && s[end + 1] == '\n' ? 2 : 1);
    }
    if (pass == 0) rowStarts_.reserve(rows);
  }
  // Without data rows widest is 0, so no columns are kept even if a header was found. The header
  // must be split before text_ is emptied below, since s points into it.
  if (header != std::string_view::npos) columns_ = SplitSdbLine(s.substr(header, headerSize), widest);
  // emplace ignores a name already present, so a repeated column name keeps its first position.
  for (std::size_t i = 0; i < columns_.size(); ++i) columnByName_.emplace(columns_[i], static_cast<int32_t>(i));
  if (rowStarts_.empty()) text_.clear();
}

void TUserString::GetRow(int32_t Index, std::string& Row) const {
  Row.clear();
  if (Index < 0 || Index >= RowCount()) return;
  const std::string_view s = text_;
  const std::size_t start = rowStarts_[static_cast<std::size_t>(Index)];
  const std::size_t end = s.find_first_of("\r\n", start);
  Row = s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

int32_t TUserString::ColumnIndex(const std::string& Name) const {
  if (Name.empty()) return -1;
  const auto it = columnByName_.find(Name);
  return it == columnByName_.end() ? -1 : it->second;
}

void TUserString::GetField(const std::string& Row, const std::string& ColumnName, std::string& Value) const {
  Value.clear();
  const int32_t k = ColumnIndex(ColumnName);
  if (k < 0) return;
  // Field k of SplitSdbLine(Row), found without splitting the rest.
  std::size_t start = 0;
  // For k = 2 in "a,b,c," start moves from 0 to 2 to 4, where "c" begins. A row that is too short
  // puts start at its end, which leaves Value empty.
  for (int32_t i = 0; i < k && start < Row.size(); ++i) {
    const std::size_t comma = Row.find(',', start);
    start = comma == std::string::npos ? Row.size() : comma + 1;
  }
  if (start >= Row.size()) return;
  const std::size_t comma = Row.find(',', start);
  Value.assign(Row, start, comma == std::string::npos ? std::string::npos : comma - start);
}

int32_t TUserString::GetFieldInt(const std::string& Row, const std::string& ColumnName) const {
  std::string value;
  GetField(Row, ColumnName, value);
  return ParseIntDef(value, 0);
}
