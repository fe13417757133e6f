#pragma once

#include <string_view>

#include "platform/audio/wave.h"

namespace plat::audio {

// True when `bytes` begins with the 12-byte "FORM" size "AIFF" (or "AIFC")
// header.
bool IsAiff(std::string_view bytes);

// Reads an AIFF or AIFC file image of integer PCM ("NONE" or little-endian
// "sowt" samples) into a wave of the same sound: the "COMM" chunk's channels,
// rate and sample size as its format (which must pass CheckPcmFormat), the
// "SSND" chunk's frames (at most the count "COMM" gives) as little-endian,
// unsigned 8-bit or signed 16-bit samples. Chunks are a 4-character tag and
// a 32-bit big-endian length (padded to even lengths); the first "COMM" and
// "SSND" are taken. Throws AudioError when the header is wrong, either chunk
// is missing or short, or a chunk runs past the end.
Wave ReadAiff(std::string_view bytes);

}  // namespace plat::audio
