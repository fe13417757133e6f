#pragma once

#include <string>

namespace plat::audio {

// What the music stream hands the decoder for a music file image, told by its
// first bytes as the decoder tells them:
// - RIFF WAVE and AIFF: rewritten as a wave of one format chunk and one data
//   chunk, the format passing CheckPcmFormat (the decoder takes the last of
//   several format chunks; the rewrite leaves it only the checked one);
// - Ogg Vorbis: as it is, when the identification header at the start of
//   every stream has 1 to 8 channels and kMinSampleRate..kMaxSampleRate;
// - MPEG audio (an ID3 tag or a frame sync first): as it is.
// Throws AudioError for anything else: Opus, FLAC, MIDI, tracker modules and
// unknown bytes are not music the client plays.
std::string CheckedMusic(std::string bytes);

}  // namespace plat::audio
