/*
 * Builds outgoing request frames and turns received bytes back into usable answers. Received
 * pieces pass through TResourceFrameReader::Feed, which hands out whole frame bodies in the layout
 * DecodeAnswerRecord splits into name, status and data; Unpack7QZip then works on such data. Only
 * the reader keeps state between calls, in its buffer, and the spans it hands out point into that
 * buffer, so they must not be kept after the handler returns.
 */
#include "client/engine/resource_frame.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "platform/zip/inflate.h"

static_assert(std::endian::native == std::endian::little, "frames are little-endian");

namespace {

// Copies the bytes out because p may have any alignment inside a byte buffer; the caller makes
// sure sizeof(T) bytes are there.
template <class T>
T Load(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

constexpr uint8_t k7QZipTag[6] = {5, '7', 'Q', 'Z', 'i', 'p'};
constexpr std::size_t k7QZipHeaderSize = 16;

}  // namespace

std::string BuildRequestFrame(uint32_t kind, const std::vector<std::string>& texts) {
  if (texts.empty()) return {};
  std::string body;
  for (const std::string& text : texts) {
    body += text;
    body += "\r\n";
  }
  TResourceFrameHeader header{};
  header.Magic = kResourceFrameMagic;
  header.Kind = kind;
  // The closing NUL counts as body: the single text "ab" gives "ab\r\n" plus NUL, so Size is 5 and
  // the whole frame is 29 bytes.
  header.Size = static_cast<int32_t>(body.size() + 1);
  std::string frame(reinterpret_cast<const char*>(&header), sizeof header);
  frame += body;
  frame.push_back('\0');
  return frame;
}

std::optional<TResourceAnswer> DecodeAnswerRecord(uint32_t kind, std::span<const uint8_t> record) {
  if (record.size() < kResourceAnswerRecordSize) return std::nullopt;
  TResourceAnswerRecord r;
  std::memcpy(&r, record.data(), sizeof r);
  // The negative test comes first because the cast would turn -1 into a huge size; the subtraction
  // cannot wrap after the length check above. A 100-byte record can carry at most 44 data bytes,
  // and bytes beyond DataSize are ignored.
  if (r.DataSize < 0 || static_cast<std::size_t>(r.DataSize) > record.size() - kResourceAnswerRecordSize)
    return std::nullopt;
  TResourceAnswer answer;
  answer.Kind = kind;
  answer.Name.assign(r.Name, std::min<std::size_t>(r.NameLength, sizeof r.Name));
  answer.Index = r.Index;
  answer.Status = r.Status;
  answer.Data = record.subspan(kResourceAnswerRecordSize, static_cast<std::size_t>(r.DataSize));
  return answer;
}

// The handler must not call Feed on the same reader: growing the buffer could move the bytes its
// span points at.
int TResourceFrameReader::Feed(std::span<const uint8_t> piece, const Handler& handler) {
  buffer_.insert(buffer_.end(), piece.begin(), piece.end());
  std::size_t pos = 0;
  int frames = 0;
  // Scanned bytes go even when a handler throws.
  struct Drop {
    std::vector<uint8_t>& buffer;
    std::size_t& pos;
    ~Drop() { buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(pos)); }
  } drop{buffer_, pos};
  while (buffer_.size() - pos >= kResourceFrameHeaderSize) {
    const uint8_t* p = buffer_.data() + pos;
    if (Load<uint32_t>(p) != kResourceFrameMagic) {
      ++pos;
      continue;
    }
    const uint32_t kind = Load<uint32_t>(p + offsetof(TResourceFrameHeader, Kind));
    const int32_t size = Load<int32_t>(p + offsetof(TResourceFrameHeader, Size));
    if (kind < 1 || kind > kResourceNotFound || size < 0 || size > kMaxResourceFrameSize) {
      ++pos;  // no frame starts here
      continue;
    }
    const std::size_t total = kResourceFrameHeaderSize + static_cast<std::size_t>(size);
    // pos still stands on the header here, so the partial frame stays buffered for the next piece.
    // With Size 100 a frame needs 124 bytes; at 80 the loop stops and waits.
    if (buffer_.size() - pos < total) break;
    const std::size_t start = pos;
    // Moved past the frame before the handler runs, so a frame whose handler throws is dropped too
    // and not delivered again.
    pos += total;
    ++frames;
    if (size > 0)
      handler(kind, std::span<const uint8_t>(buffer_.data() + start + kResourceFrameHeaderSize,
                                             static_cast<std::size_t>(size)));
  }
  return frames;
}

bool Is7QZip(std::span<const uint8_t> data) {
  return data.size() >= sizeof k7QZipTag && std::memcmp(data.data(), k7QZipTag, sizeof k7QZipTag) == 0;
}

std::optional<std::vector<uint8_t>> Unpack7QZip(std::span<const uint8_t> data, std::string* error) {
  if (!Is7QZip(data)) return std::vector<uint8_t>(data.begin(), data.end());
  auto fail = [error](const char* why) -> std::optional<std::vector<uint8_t>> {
    if (error) *error = why;
    return std::nullopt;
  };
  // The tag test needs only 6 bytes, while the size field ends at byte 12 and the stream starts at
  // 16.
  if (data.size() < k7QZipHeaderSize) return fail("packed header cut short");
  const int32_t unpacked = Load<int32_t>(data.data() + 8);
  if (unpacked < 0 || unpacked > kMaxUnpackedResourceSize) return fail("packed size out of range");
  // The declared size is taken at once, and only when the stream can hold
  // that much: no room is grown while another is held.
  const std::span<const uint8_t> stream = data.subspan(k7QZipHeaderSize);
  if (static_cast<std::size_t>(unpacked) > plat::zip::MaxInflatedSize(stream.size()))
    return fail("packed data shorter than its size");
  std::vector<uint8_t> out(static_cast<std::size_t>(unpacked));
  const plat::zip::InflateResult r = plat::zip::InflateInto(stream, out);
  if (r.status == plat::zip::InflateStatus::TooLarge) return fail("packed data larger than its size");
  if (r.status != plat::zip::InflateStatus::Ok) return fail("corrupt packed data");
  // A stream can end properly yet fill only part of the buffer; without this test the zeros left
  // at the end would pass as file content.
  if (r.size != out.size()) return fail("packed data shorter than its size");
  return out;
}
