/*
 * Turns an AIFF or uncompressed AIFC image held in memory into a PCM wave with unsigned 8-bit or
 * little-endian 16-bit samples. ReadAiff checks the signature first, and FindChunks relies on
 * that, because its scan starts past the 12-byte header without testing that one is there. The
 * chunk bodies are views into the caller's bytes; sample data is copied only when it is written to
 * the wave.
 */
#include "platform/audio/aiff.h"

#include <algorithm>
#include <cstdint>

#include "platform/audio/device.h"

namespace plat::audio {
namespace {

constexpr size_t kHeaderSize = 12;
constexpr size_t kChunkHeaderSize = 8;
constexpr size_t kCommonSize = 18;      // channels, frames, sample size, rate
constexpr size_t kCommonSizeAifc = 22;  // and the compression type
constexpr size_t kSoundHeaderSize = 8;  // offset, block size

uint32_t Get16(std::string_view s, size_t at) {
  // The bytes go through uint8_t because a signed char above 0x7F would spread its sign bits over
  // the result.
  return static_cast<uint32_t>(static_cast<uint8_t>(s[at]) << 8 | static_cast<uint8_t>(s[at + 1]));
}

uint32_t Get32(std::string_view s, size_t at) { return Get16(s, at) << 16 | Get16(s, at + 2); }

// An 80-bit extended float as whole samples a second: 0 below 1 or when
// negative, UINT32_MAX when too large.
uint32_t ExtendedRate(std::string_view s, size_t at) {
  constexpr int kBias = 16383;
  if (static_cast<uint8_t>(s[at]) & 0x80) return 0;
  const int exponent = static_cast<int>(Get16(s, at) & 0x7FFF) - kBias;
  const uint64_t mantissa = uint64_t{Get32(s, at + 2)} << 32 | Get32(s, at + 6);
  if (exponent < 0) return 0;
  if (exponent > 31) return UINT32_MAX;
  // The mantissa's top bit stands for 2^exponent, so this shift drops the fraction. For 44100 the
  // exponent is 15 and the mantissa is 0xAC44 followed by 48 zero bits; shifting by 48 gives
  // 44100.
  return static_cast<uint32_t>(mantissa >> (63 - exponent));
}

struct Chunks {
  std::string_view common;
  std::string_view sound;
};

Chunks FindChunks(std::string_view bytes) {
  Chunks found;
  size_t at = kHeaderSize;
  // The subtraction cannot wrap: IsAiff guaranteed 12 bytes and the step at the loop's end never
  // passes the end of the data. An empty chunk counts as not found, so a later one with the same
  // tag can still fill it.
  while (bytes.size() - at >= kChunkHeaderSize && (found.common.empty() || found.sound.empty())) {
    std::string_view tag = bytes.substr(at, 4);
    const uint64_t length = Get32(bytes, at + 4);
    at += kChunkHeaderSize;
    if (length > bytes.size() - at) throw AudioError("AIFF chunk runs past the end of the file");
    std::string_view body = bytes.substr(at, length);
    if (tag == "COMM" && found.common.empty()) found.common = body;
    if (tag == "SSND" && found.sound.empty()) found.sound = body;
    // Chunks are padded to an even length: a length of 5 advances 6. The clamp accepts a last
    // chunk whose pad byte is absent.
    at = std::min<uint64_t>(at + length + (length & 1), bytes.size());
  }
  if (found.common.empty()) throw AudioError("AIFF file without a common chunk");
  if (found.sound.empty()) throw AudioError("AIFF file without a sound data chunk");
  return found;
}

// True for big-endian samples, false for little-endian ones.
bool BigEndianSamples(std::string_view bytes, std::string_view common) {
  if (bytes.substr(8, 4) == "AIFF") return true;
  if (common.size() < kCommonSizeAifc) throw AudioError("AIFC common chunk too short");
  std::string_view compression = common.substr(kCommonSize, 4);
  if (compression == "NONE") return true;
  if (compression == "sowt") return false;
  throw AudioError("unsupported AIFC compression");
}

}  // namespace

bool IsAiff(std::string_view bytes) {
  return bytes.size() >= kHeaderSize && bytes.substr(0, 4) == "FORM" &&
         (bytes.substr(8, 4) == "AIFF" || bytes.substr(8, 4) == "AIFC");
}

Wave ReadAiff(std::string_view bytes) {
  if (!IsAiff(bytes)) throw AudioError("not an AIFF file");
  const Chunks chunks = FindChunks(bytes);
  if (chunks.common.size() < kCommonSize) throw AudioError("AIFF common chunk too short");
  if (chunks.sound.size() < kSoundHeaderSize) throw AudioError("AIFF sound data chunk too short");
  const bool bigEndian = BigEndianSamples(bytes, chunks.common);

  Wave wave;
  WaveFormat& f = wave.format;
  f.formatTag = kWaveFormatPcm;
  f.channels = static_cast<uint16_t>(Get16(chunks.common, 0));
  f.bitsPerSample = static_cast<uint16_t>(Get16(chunks.common, 6));
  f.samplesPerSec = ExtendedRate(chunks.common, 8);
  CheckPcmFormat(f);
  const uint32_t bytesPerSample = f.bitsPerSample / 8u;
  f.blockAlign = static_cast<uint16_t>(f.channels * bytesPerSample);
  f.avgBytesPerSec = f.samplesPerSec * f.blockAlign;

  const uint64_t offset = Get32(chunks.sound, 0);
  if (offset > chunks.sound.size() - kSoundHeaderSize) throw AudioError("AIFF sound data offset past its chunk");
  std::string_view samples = chunks.sound.substr(kSoundHeaderSize + offset);
  // The smaller of declared and present frames wins, and the division drops a partial one: 10
  // bytes at blockAlign 4 give 2 frames, or 8 bytes.
  const uint64_t frames = std::min<uint64_t>(Get32(chunks.common, 2), samples.size() / f.blockAlign);
  samples = samples.substr(0, frames * f.blockAlign);

  wave.data.resize(samples.size());
  for (size_t i = 0; i < samples.size(); i += bytesPerSample) {
    if (bytesPerSample == 1) {
      // Flipping the top bit adds 128: -128 becomes 0, and silence at 0 becomes 128.
      wave.data[i] = static_cast<uint8_t>(samples[i] ^ 0x80);  // signed to unsigned
    } else {
      wave.data[i] = static_cast<uint8_t>(samples[bigEndian ? i + 1 : i]);
      wave.data[i + 1] = static_cast<uint8_t>(samples[bigEndian ? i : i + 1]);
    }
  }
  return wave;
}

}  // namespace plat::audio
