/*
 * Holds the file as a list of lines and edits single lines in place, so comments and unknown lines
 * survive a save. Calls that read or change content go through Refresh, which loads the lines
 * again when the file's signature on disk differs, and then find names through the section index
 * and key maps filled on demand. Changes end in Written, which saves at once or leaves the saving
 * to Flush. The index stores line numbers, so code that adds or removes lines must shift or
 * rebuild it.
 */
#include "platform/ini/ini_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/fs/fs.h"
#include "platform/text/text.h"

namespace plat::ini {
namespace {

constexpr std::size_t npos = std::string::npos;

// The result is a view into `s` and lives no longer than its text; blank text gives an empty view.
std::string_view Trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// ASCII letters compared without case; the second byte of a GBK pair as it is.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Two pairs whose second bytes are 0x41 and 0x61 are different characters, not one letter in
    // two cases. A lead byte at the very end has no partner and is compared alone.
    if (text::IsGbkLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (LowerAscii(a[i]) != LowerAscii(b[i])) {
      return false;
    }
  }
  return true;
}

// The name as SameName compares it: trimmed, ASCII letters in lower case
// (not the second byte of a GBK pair).
std::string Folded(std::string_view s) {
  // The index maps use this as their key, so it must treat case and GBK pairs just as EqualNoCase
  // does.
  s = Trim(s);
  std::string out(s);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (text::IsGbkLeadByte(static_cast<unsigned char>(out[i])) && i + 1 < out.size()) {
      ++i;
    } else {
      out[i] = LowerAscii(out[i]);
    }
  }
  return out;
}

// The first `c` that is a character of its own (not the second byte of a
// GBK pair, which may be any of "@[\\]^_`{|}~").
std::size_t FindChar(std::string_view s, char c) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == c) return i;
    if (text::IsGbkLeadByte(static_cast<unsigned char>(s[i]))) ++i;
  }
  return npos;
}

// The name of a section header line, or nothing for any other line.
std::optional<std::string_view> HeaderName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line[0] != '[') return std::nullopt;
  line.remove_prefix(1);
  // Text after the bracket is ignored and a missing bracket is tolerated: "[Main] x" and "[Main"
  // both name Main.
  const std::size_t close = FindChar(line, ']');
  return Trim(close == npos ? line : line.substr(0, close));
}

// The key of a "key=value" line (comments and other lines give nothing).
std::optional<std::string_view> KeyOf(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '[') return std::nullopt;
  // A plain search is enough here, since '=' (0x3D) lies below the range of a GBK second byte.
  const std::size_t eq = line.find('=');
  if (eq == npos) return std::nullopt;
  return Trim(line.substr(0, eq));
}

// Expects a line that KeyOf accepted. The first '=' splits it, so "a=b=c" has the value "b=c";
// blanks inside the quotes are kept.
std::string_view ValueOf(std::string_view line) {
  std::string_view value = Trim(line.substr(line.find('=') + 1));
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != npos; }

// Whole-number text as the class library's StrToIntDef reads it.
std::optional<int32_t> ParseInteger(std::string_view s) {
  const text::IntegerHead head = text::ReadIntegerHead(s);
  const bool negative = head.negative, hex = head.hex;
  std::size_t i = head.digits;
  if (i == s.size()) return std::nullopt;
  uint64_t value = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (hex && LowerAscii(c) >= 'a' && LowerAscii(c) <= 'f') {
      digit = LowerAscii(c) - 'a' + 10;
    } else {
      return std::nullopt;
    }
    value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
    // Checking after each digit keeps the value within 32 bits before the next multiplication, so
    // the 64-bit sum cannot wrap however long the text is.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  if (hex) {
    // Hexadecimal text may use all 32 bits.
    const uint32_t bits = static_cast<uint32_t>(value);
    // "$FFFFFFFF" gives -1; the negation is done unsigned, where it wraps instead of overflowing.
    return static_cast<int32_t>(negative ? 0u - bits : bits);
  }
  // The negative side reaches one further: -2147483648 is accepted, 2147483648 is not.
  if (value > (negative ? 2147483648ull : 2147483647ull)) return std::nullopt;
  return static_cast<int32_t>(negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value));
}

}  // namespace

IniFile::IniFile(std::string_view path) : path_(path) {}

IniFile IniFile::AtDiskPath(const std::filesystem::path& path) {
  IniFile ini(path.string());
  ini.disk_ = path;
  return ini;
}

// A non-empty disk_ takes precedence; otherwise path_ is resolved again at each call.
std::filesystem::path IniFile::DiskPath() const { return disk_.empty() ? fs::Resolve(path_) : disk_; }

bool IniFile::SameName(std::string_view a, std::string_view b) { return EqualNoCase(Trim(a), Trim(b)); }

// A missing file keeps the default size of -1, which sets it apart from an existing empty file.
// The inode reveals a file replaced by another of the same size and time.
IniFile::Signature IniFile::DiskSignature() const {
  Signature now;
  struct stat st {};
  if (::stat(DiskPath().c_str(), &st) == 0) {
    now = {st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec, static_cast<int64_t>(st.st_ino)};
  }
  return now;
}

void IniFile::Refresh() {
  // Reading again while writes are held would throw away the unsaved lines. The first load still
  // happens, as valid_ is false until then.
  if (valid_ && holding_) return;
  // Taken before the file is read: if it changes in between, the older signature is stored and the
  // next call reads it again.
  const Signature now = DiskSignature();
  if (valid_ && now == loaded_) return;
  lines_.clear();
  eol_ = "\r\n";
  if (std::optional<std::string> data = fs::ReadFileAt(DiskPath())) {
    // One CR LF anywhere decides for CR LF, so a file with mixed line ends is saved with CR LF
    // throughout.
    if (data->find('\n') != npos && data->find("\r\n") == npos) eol_ = "\n";
    std::size_t start = 0;
    while (start < data->size()) {
      std::size_t end = data->find('\n', start);
      // A last line without a line end still counts; Save then gives it one.
      if (end == npos) end = data->size();
      std::string line = data->substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines_.push_back(std::move(line));
      start = end + 1;
    }
  }
  loaded_ = now;
  valid_ = true;
  BuildIndex();
}

void IniFile::BuildIndex() {
  sections_.clear();
  sectionByName_.clear();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const auto name = HeaderName(lines_[i]);
    if (!name) continue;
    // A header closes the section before it. Lines ahead of the first header belong to no section.
    if (!sections_.empty()) sections_.back().end = i;
    sections_.push_back({i + 1, lines_.size(), {}, false});
    // emplace leaves an existing entry alone, so the first of equal names wins; later ones stay in
    // sections_ but are not found by name.
    sectionByName_.emplace(Folded(*name), sections_.size() - 1);
  }
}

bool IniFile::Save() {
  std::string data;
  for (const std::string& line : lines_) data += line + eol_;
  valid_ = false;  // read again next time unless the write worked
  if (!fs::WriteFileAt(DiskPath(), data)) return false;
  // The lines are what the file now holds: kept until someone else changes it.
  loaded_ = DiskSignature();
  valid_ = true;
  return true;
}

bool IniFile::Written() {
  // While writes are held the result is true regardless of the disk; a failure shows only in
  // Flush.
  if (!holding_) return Save();
  unsaved_ = true;
  return true;
}

bool IniFile::Flush() {
  holding_ = false;
  if (!unsaved_) return true;
  // Cleared before the outcome is known: after a failed save the held changes are not kept for
  // another Flush, and the next call reads the file again.
  unsaved_ = false;
  return Save();
}

// The pointer goes into sections_ and is invalid once that vector grows or is rebuilt.
const IniFile::Section* IniFile::FindSection(std::string_view section) const {
  const auto it = sectionByName_.find(Folded(section));
  return it == sectionByName_.end() ? nullptr : &sections_[it->second];
}

bool IniFile::FindSection(std::string_view section, std::size_t& first, std::size_t& end) const {
  const Section* s = FindSection(section);
  if (!s) return false;
  first = s->first;
  end = s->end;
  return true;
}

std::size_t IniFile::FindKey(std::size_t first, std::size_t end, std::string_view key) const {
  // The section whose body starts at `first`: its keys are indexed on first use.
  const auto it = std::lower_bound(sections_.begin(), sections_.end(), first,
                                   [](const Section& s, std::size_t f) { return s.first < f; });
  if (it == sections_.end() || it->first != first || it->end != end) return npos;
  if (!it->keysIndexed) {
    for (std::size_t i = first; i < end; ++i) {
      // The first of equal keys stays in the map, as with sections.
      if (const auto name = KeyOf(lines_[i])) it->keys.emplace(Folded(*name), i);
    }
    it->keysIndexed = true;
  }
  const auto k = it->keys.find(Folded(key));
  return k == it->keys.end() ? npos : k->second;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) {
  Refresh();
  std::size_t first, end;
  if (!FindSection(section, first, end)) return std::string(def);
  const std::size_t at = FindKey(first, end, key);
  return std::string(at == npos ? def : ValueOf(lines_[at]));
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) {
  // The empty default is no number either, so a missing key and unreadable text both end at `def`.
  return ParseInteger(ReadString(section, key, "")).value_or(def);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string_view k = Trim(key);
  // These names would read back as something else: a key starting with ';' as a comment, one
  // starting with '[' as a header. FindChar lets a GBK pair containing the byte of ']' pass.
  if (HasLineBreak(section) || FindChar(section, ']') != npos || HasLineBreak(key) || k.empty() ||
      k.find('=') != npos || k[0] == ';' || k[0] == '[' || HasLineBreak(value)) {
    return false;
  }
  Refresh();
  const Section* found = FindSection(section);
  if (!found) {
    // A new section at the end: the last one so far now ends at its header.
    const std::size_t header = lines_.size();
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(std::string(key) + "=" + std::string(value));
    if (!sections_.empty()) sections_.back().end = header;
    sections_.push_back({header + 1, lines_.size(), {}, false});
    sectionByName_.emplace(Folded(section), sections_.size() - 1);
    return Written();
  }
  const std::size_t at = FindKey(found->first, found->end, key);
  if (at != npos) {
    std::string& line = lines_[at];
    // The text up to '=' stays as the file has it, while blanks and quotes after it go: "Name =
    // 'old'" becomes "Name =new".
    line = line.substr(0, line.find('=') + 1) + std::string(value);
    return Written();
  }
  // A new key after the section's last line that is not blank; the sections
  // after it move down a line, and their keys are looked up again.
  const std::size_t first = found->first;
  std::size_t insert = found->end;
  while (insert > first && Trim(lines_[insert - 1]).empty()) --insert;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert),
                std::string(key) + "=" + std::string(value));
  auto s = sections_.begin() + (found - sections_.data());
  ++s->end;
  // The key map stays valid with this one addition, because only blank lines lie behind the new
  // one.
  if (s->keysIndexed) s->keys.emplace(Folded(key), insert);
  for (++s; s != sections_.end(); ++s) {
    ++s->first, ++s->end;
    s->keys.clear();
    s->keysIndexed = false;
  }
  return Written();
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  return WriteString(section, key, std::to_string(value));
}

bool IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) {
  Refresh();
  std::vector<std::string> keys;
  std::size_t first, end;
  if (!FindSection(section, first, end)) return keys;
  for (std::size_t i = first; i < end; ++i) {
    // Keys keep their spelling, and a repeated key is listed each time.
    if (const auto name = KeyOf(lines_[i])) keys.emplace_back(*name);
  }
  return keys;
}

std::vector<std::string> IniFile::ReadSections() {
  Refresh();
  std::vector<std::string> names;
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    // The line before a body is its header, so HeaderName has a value here.
    const auto name = HeaderName(lines_[sections_[i].first - 1]);
    // Each name once: where its first section stands.
    if (sectionByName_.at(Folded(*name)) == i) names.emplace_back(*name);
  }
  return names;
}

// A section holding only comments or blank lines counts as absent.
bool IniFile::SectionExists(std::string_view section) { return !ReadSection(section).empty(); }

bool IniFile::ValueExists(std::string_view section, std::string_view key) {
  Refresh();
  std::size_t first, end;
  return FindSection(section, first, end) && FindKey(first, end, key) != npos;
}

bool IniFile::EraseSection(std::string_view section) {
  Refresh();
  // One pass drops every section of that name, header to the next header.
  const std::string name = Folded(section);
  std::vector<std::string> kept;
  kept.reserve(lines_.size());
  bool found = false, erasing = false;
  for (std::string& line : lines_) {
    // The state changes only at headers, so lines above the first one are kept.
    if (const auto header = HeaderName(line)) erasing = Folded(*header) == name;
    if (erasing) {
      found = true;
    } else {
      kept.push_back(std::move(line));
    }
  }
  // Needed even when nothing matched, since the loop has moved the strings out of lines_.
  lines_ = std::move(kept);
  BuildIndex();
  return !found || Written();
}

bool IniFile::DeleteKey(std::string_view section, std::string_view key) {
  Refresh();
  std::size_t first, end;
  if (!FindSection(section, first, end)) return true;
  const std::size_t at = FindKey(first, end, key);
  // A key that is already absent counts as success, and the file is not written.
  if (at == npos) return true;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at));
  // Later lines have moved up, so the index is rebuilt; a second key of the same name now becomes
  // the one found.
  BuildIndex();
  return Written();
}

}  // namespace plat::ini
