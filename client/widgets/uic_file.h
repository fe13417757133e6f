#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The layout file: a 44-byte header and 276-byte records that override the
// placement and look of single widgets, found by the key Caption(Name).

#pragma pack(push, 1)
struct TUicHeader {
  uint8_t TitleLength;
  char Title[16];
  uint8_t Reserved[7];
  int32_t Count;
  char CheckValue[16];
};

struct TUicRecord {
  uint8_t KeyLength;
  char Key[60];
  int32_t ImageIndex;
  uint8_t LibraryNameLength;
  char LibraryName[20];
  int32_t Tag;
  int32_t GLeft;
  int32_t GTop;
  int32_t GWidth;
  int32_t GHeight;
  uint8_t Visible;
  int32_t Color;
  int32_t MoveColor;
  int32_t DownColor;
  int32_t BackColor;
  uint8_t HintLength;
  char Hint[60];
  int32_t ColCount;
  int32_t RowCount;
  int32_t ColWidth;
  int32_t RowHeight;
  int32_t ColSpace;
  int32_t RowSpace;
  uint8_t Reserved[68];
};
#pragma pack(pop)

static_assert(sizeof(TUicHeader) == 44);
static_assert(offsetof(TUicHeader, Count) == 24 && offsetof(TUicHeader, CheckValue) == 28);
static_assert(sizeof(TUicRecord) == 276);
static_assert(offsetof(TUicRecord, ImageIndex) == 61 && offsetof(TUicRecord, LibraryNameLength) == 65);
static_assert(offsetof(TUicRecord, Tag) == 86 && offsetof(TUicRecord, Visible) == 106);
static_assert(offsetof(TUicRecord, Color) == 107 && offsetof(TUicRecord, HintLength) == 123);
static_assert(offsetof(TUicRecord, ColCount) == 184 && offsetof(TUicRecord, Reserved) == 208);

inline constexpr std::string_view kUicFileName = "DefInition.Uic";
inline constexpr std::string_view kUicTitle = "7Qorvu Uic files";

// The text of a length-prefixed field (length clamped to the capacity).
template <std::size_t N>
std::string UicText(uint8_t length, const char (&chars)[N]) {
  return std::string(chars, length < N ? length : N);
}
// Stores text in a length-prefixed field, cut on a character boundary to fit.
void SetUicText(uint8_t& length, char* chars, std::size_t capacity, std::string_view text);
template <std::size_t N>
void SetUicText(uint8_t& length, char (&chars)[N], std::string_view text) {
  SetUicText(length, chars, N, text);
}

// The layout key of a widget: Caption + "(" + Name + ")".
std::string UicKey(std::string_view Caption, std::string_view Name);

// The layout records by key, in insertion order; the lookup ignores ASCII
// letter case (GBK-aware) and finds the first record of a key.
class TUicRecordList {
 public:
  int Count() const { return static_cast<int>(entries_.size()); }
  bool Empty() const { return entries_.empty(); }
  // The record under Key, nullptr when none.
  TUicRecord* Find(std::string_view Key);
  // Appends a record under Key; returns the stored copy.
  TUicRecord& Add(std::string_view Key, const TUicRecord& Record);
  void Clear();
  const std::vector<std::pair<std::string, TUicRecord>>& Entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, TUicRecord>> entries_;
  std::unordered_map<std::string, std::size_t> index_;  // folded key -> first entry
};

// The overlay read at start and the check value of the editor's password.
extern TUicRecordList UicRecordList;
extern std::string UicCheckValue;

// Reads the layout file into UicRecordList and UicCheckValue. A missing file,
// a short header or a wrong title loads nothing; records are read whole up to
// the count or the end of the file, whichever comes first.
void LoadLayoutOverlay(std::string_view FileName = kUicFileName);

// Writes UicRecordList and UicCheckValue to FileName through a temporary file
// renamed over it, so a failed write leaves the old file. True when written.
bool WriteUicFile(std::string_view FileName);
