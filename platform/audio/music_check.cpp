#include "platform/audio/music_check.h"

#include <cstdint>
#include <string_view>

#include "platform/audio/aiff.h"
#include "platform/audio/device.h"
#include "platform/audio/wave.h"

namespace plat::audio {
namespace {

constexpr std::string_view kOggCapture = "OggS";
constexpr size_t kOggPageHeaderSize = 27;  // then one lacing value a segment
constexpr uint8_t kOggFirstPage = 0x02;
constexpr std::string_view kVorbisIdentification = "\x01vorbis";
constexpr size_t kVorbisIdentificationSize = 16;  // through the rate
constexpr size_t kOpusProbeAt = 28;               // where the decoder looks for an Opus stream

uint8_t Byte(std::string_view s, size_t at) { return static_cast<uint8_t>(s[at]); }

uint32_t Get32(std::string_view s, size_t at) {
  return Byte(s, at) | Byte(s, at + 1) << 8 | Byte(s, at + 2) << 16 | static_cast<uint32_t>(Byte(s, at + 3)) << 24;
}

bool IsMpegAudio(std::string_view b) {
  if (b.substr(0, 3) == "ID3") return true;
  return b.size() >= 2 && Byte(b, 0) == 0xFF && (Byte(b, 1) & 0xE6) == 0xE2;
}

bool IsOgg(std::string_view b) { return b.substr(0, 4) == kOggCapture; }

// The body of the whole page at `at` when it is the first page of a stream;
// empty otherwise (the decoder takes no page cut short by the end).
std::string_view FirstPageBody(std::string_view b, size_t at) {
  if (b.size() - at < kOggPageHeaderSize || !(Byte(b, at + 5) & kOggFirstPage)) return {};
  const size_t segments = Byte(b, at + kOggPageHeaderSize - 1);
  const size_t start = at + kOggPageHeaderSize + segments;
  if (start > b.size()) return {};
  size_t length = 0;
  for (size_t i = 0; i < segments; ++i) length += Byte(b, at + kOggPageHeaderSize + i);
  if (length > b.size() - start) return {};
  return b.substr(start, length);
}

// Every page the decoder could take (it looks for the capture pattern
// anywhere) that starts a Vorbis stream must give a format it converts.
void CheckVorbisStreams(std::string_view b) {
  if (b.size() >= kOpusProbeAt + 8 && b.substr(kOpusProbeAt, 8) == "OpusHead")
    throw AudioError("Opus music is not played");
  int streams = 0;
  for (size_t at = b.find(kOggCapture); at != std::string_view::npos; at = b.find(kOggCapture, at + 1)) {
    std::string_view body = FirstPageBody(b, at);
    if (body.substr(0, kVorbisIdentification.size()) != kVorbisIdentification) continue;
    if (body.size() < kVorbisIdentificationSize) throw AudioError("Vorbis header cut short");
    const uint32_t version = Get32(body, 7);
    const uint8_t channels = Byte(body, 11);
    const uint32_t rate = Get32(body, 12);
    if (version != 0 || channels < 1 || channels > 8 || rate < kMinSampleRate || rate > kMaxSampleRate)
      throw AudioError("unsupported Vorbis format");
    ++streams;
  }
  if (streams == 0) throw AudioError("Ogg file without a Vorbis stream");
}

}  // namespace

std::string CheckedMusic(std::string bytes) {
  if (IsRiffWave(bytes) || IsAiff(bytes)) {
    const Wave wave = IsAiff(bytes) ? ReadAiff(bytes) : ReadWave(bytes);
    CheckPcmFormat(wave.format);
    return WriteWave(wave);
  }
  if (IsOgg(bytes)) {
    CheckVorbisStreams(bytes);
    return bytes;
  }
  if (IsMpegAudio(bytes)) return bytes;
  throw AudioError("not a music format the client plays");
}

}  // namespace plat::audio
