/*
 * Holds the layout overrides in one global list and converts them to and from the packed file.
 * Loading appends to the list without clearing it, edits reach the records through Find and Add,
 * and writing follows list order. Structs are copied as raw bytes, so the file has the byte order
 * of the machine.
 */
#include "client/widgets/uic_file.h"

#include <algorithm>
#include <cstring>

#include "platform/fs/fs.h"
#include "platform/text/text.h"

TUicRecordList UicRecordList;
std::string UicCheckValue;

namespace {

// ASCII letters lowered, the bytes of two-byte characters kept.
std::string FoldKey(std::string_view key) {
  std::string out(key);
  for (std::size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    // The second byte of a GBK character can equal a capital letter: 0x81 0x41 is kept whole,
    // while a lone 0x41 becomes 0x61.
    if (plat::text::IsGbkLeadByte(c)) {
      ++i;
    } else if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

void ClampLength(uint8_t& length, std::size_t capacity) {
  if (length > capacity) length = static_cast<uint8_t>(capacity);
}

}  // namespace

void SetUicText(uint8_t& length, char* chars, std::size_t capacity, std::string_view text) {
  std::size_t n = plat::text::SafeCutLength(text, capacity);
  // Zeroing the field first leaves no tail of a longer earlier text.
  std::memset(chars, 0, capacity);
  std::memcpy(chars, text.data(), n);
  length = static_cast<uint8_t>(n);
}

std::string UicKey(std::string_view Caption, std::string_view Name) {
  std::string key(Caption);
  key += '(';
  key += Name;
  key += ')';
  return key;
}

// The pointer holds only until the next Add or Clear.
TUicRecord* TUicRecordList::Find(std::string_view Key) {
  auto it = index_.find(FoldKey(Key));
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

TUicRecord& TUicRecordList::Add(std::string_view Key, const TUicRecord& Record) {
  entries_.emplace_back(std::string(Key), Record);
  // emplace keeps an existing index entry, so a duplicate key is stored, counted and written, but
  // Find still gives the first.
  index_.emplace(FoldKey(Key), entries_.size() - 1);
  return entries_.back().second;
}

void TUicRecordList::Clear() {
  entries_.clear();
  index_.clear();
}

void LoadLayoutOverlay(std::string_view FileName) {
  if (!plat::fs::FileExists(FileName)) return;
  std::optional<std::string> data = plat::fs::ReadFile(FileName);
  if (!data || data->size() < sizeof(TUicHeader)) return;
  TUicHeader header;
  std::memcpy(&header, data->data(), sizeof header);
  // Tested before anything is stored, so a rejected file leaves both globals as they were.
  if (header.TitleLength != kUicTitle.size() || std::string_view(header.Title, sizeof header.Title) != kUicTitle) return;
  UicCheckValue.assign(header.CheckValue, sizeof header.CheckValue);
  std::size_t whole = (data->size() - sizeof header) / sizeof(TUicRecord);
  // A 900-byte file has (900 - 44) / 276 = 3 whole records, so a Count of 5 reads 3; a negative
  // Count reads none.
  std::size_t count = header.Count > 0 ? std::min<std::size_t>(static_cast<std::size_t>(header.Count), whole) : 0;
  for (std::size_t i = 0; i < count; ++i) {
    TUicRecord record;
    std::memcpy(&record, data->data() + sizeof header + i * sizeof record, sizeof record);
    ClampLength(record.KeyLength, sizeof record.Key);
    ClampLength(record.LibraryNameLength, sizeof record.LibraryName);
    ClampLength(record.HintLength, sizeof record.Hint);
    UicRecordList.Add(UicText(record.KeyLength, record.Key), record);
  }
}

bool WriteUicFile(std::string_view FileName) {
  TUicHeader header{};
  header.TitleLength = static_cast<uint8_t>(kUicTitle.size());
  std::memcpy(header.Title, kUicTitle.data(), kUicTitle.size());
  header.Count = UicRecordList.Count();
  std::memcpy(header.CheckValue, UicCheckValue.data(), std::min(UicCheckValue.size(), sizeof header.CheckValue));
  std::string out(reinterpret_cast<const char*>(&header), sizeof header);
  for (const auto& entry : UicRecordList.Entries()) {
    // Works on a copy, so the reserved bytes are zeroed in the file but not in the list.
    TUicRecord record = entry.second;
    std::memset(record.Reserved, 0, sizeof record.Reserved);
    out.append(reinterpret_cast<const char*>(&record), sizeof record);
  }
  return plat::fs::WriteFile(FileName, out);
}
