#pragma once

// Frames of the resource server connection: request frames the client sends,
// answer frames it receives and the answer record they carry.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

inline constexpr uint32_t kResourceFrameMagic = 0xAA55AA55;
inline constexpr std::size_t kResourceFrameHeaderSize = 24;
inline constexpr std::size_t kResourceAnswerRecordSize = 56;
// Largest Size an answer frame may declare; a larger one is corrupt.
inline constexpr int32_t kMaxResourceFrameSize = 64 * 1024 * 1024;
// Largest file a "7QZip" packed answer may unpack to.
inline constexpr int32_t kMaxUnpackedResourceSize = 64 * 1024 * 1024;

// Answer kinds beyond the request kinds 1 to 5.
inline constexpr uint32_t kResourceNotFound = 6;

#pragma pack(push, 1)
struct TResourceFrameHeader {
  uint32_t Magic;
  uint32_t Kind;
  int32_t Size;  // bytes after the header
  uint8_t Reserved[12];
};

struct TResourceAnswerRecord {
  uint8_t NameLength;
  char Name[43];
  int32_t Index;
  int32_t DataSize;
  uint8_t Status;
  uint8_t Reserved[3];
};
#pragma pack(pop)

static_assert(sizeof(TResourceFrameHeader) == kResourceFrameHeaderSize);
static_assert(offsetof(TResourceFrameHeader, Size) == 8);
static_assert(sizeof(TResourceAnswerRecord) == kResourceAnswerRecordSize);
static_assert(offsetof(TResourceAnswerRecord, Index) == 44);
static_assert(offsetof(TResourceAnswerRecord, DataSize) == 48);
static_assert(offsetof(TResourceAnswerRecord, Status) == 52);

// One request frame of `kind` carrying `texts`, each followed by CR LF, then
// one NUL byte; empty when there are no texts.
std::string BuildRequestFrame(uint32_t kind, const std::vector<std::string>& texts);

// A decoded answer; Data points into the frame it came from.
struct TResourceAnswer {
  uint32_t Kind = 0;
  std::string Name;  // at most 43 bytes: a longer length byte is clamped
  int32_t Index = 0;
  uint8_t Status = 0;
  std::span<const uint8_t> Data;
};

// The answer in the record of one frame; nothing when the record cannot be
// trusted (shorter than 56 bytes plus its DataSize, or a negative DataSize).
std::optional<TResourceAnswer> DecodeAnswerRecord(uint32_t kind, std::span<const uint8_t> record);

// Cuts answer frames out of the received bytes. Bytes before a magic are
// skipped; a frame whose kind is not 1 to 6 or whose Size is negative or
// above kMaxResourceFrameSize is corrupt (most likely a magic inside other
// bytes) and the scan goes on one byte past its magic. Scanned bytes are
// dropped at once, so the buffer holds at most one frame being received plus
// the last piece.
class TResourceFrameReader {
 public:
  // Called for each complete frame with Size > 0, with the
  // bytes after its header.
  using Handler = std::function<void(uint32_t kind, std::span<const uint8_t> record)>;

  // Appends `piece` and hands every complete frame to `handler`; returns how
  // many frames were complete (any kind or size).
  int Feed(std::span<const uint8_t> piece, const Handler& handler);
  std::size_t Buffered() const { return buffer_.size(); }

 private:
  std::vector<uint8_t> buffer_;
};

// The file in "7QZip" packed form: a length byte 5 and "7QZip", two bytes,
// the unpacked size (int32 at 8), four bytes, then a zlib stream.
bool Is7QZip(std::span<const uint8_t> data);

// The unpacked bytes of "7QZip" data; data in another form comes back as it
// is. Nothing when the declared size is negative or above
// kMaxUnpackedResourceSize, or the stream does not inflate to exactly that
// size.
std::optional<std::vector<uint8_t>> Unpack7QZip(std::span<const uint8_t> data, std::string* error = nullptr);
