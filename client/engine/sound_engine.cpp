/*
 * Turns sound files into playing buffers or a music stream. PlayFile, PlayStream and PlayWave form
 * a chain that reads, parses and starts a sound, and PlayLooped joins that chain or opens the
 * music stream, depending on the file's content. Sounds started without waiting collect in
 * buffers_, which FreeFinished thins out and StopAll empties.
 */
#include "client/engine/sound_engine.h"

#include <optional>

#include "platform/clock/clock.h"
#include "platform/fs/fs.h"

namespace {

std::string ReadSoundFile(const std::string& fileName) {
  std::optional<std::string> bytes = plat::fs::ReadFile(fileName);
  if (!bytes) throw plat::audio::AudioError("cannot read sound file");
  return std::move(*bytes);
}

}  // namespace

// reapTimer_ is the last member, so it is made after the buffers its event uses and destroyed
// before them.
TSoundEngine::TSoundEngine(plat::audio::Device& device, std::mutex& lock)
    : device_(device), lock_(lock), reapTimer_(kReapIntervalMs, true, [this] { FreeFinished(); }) {}

TSoundEngine::~TSoundEngine() { StopAll(); }

void TSoundEngine::PlayFile(const std::string& fileName, bool loop, bool wait) {
  if (volume_ == 0) return;
  PlayStream(ReadSoundFile(fileName), loop, wait);
}

void TSoundEngine::PlayStream(std::string_view stream, bool loop, bool wait) {
  if (volume_ == 0) return;
  PlayWave(plat::audio::ReadWave(stream), loop, wait);
}

void TSoundEngine::PlayWave(const plat::audio::Wave& wave, bool loop, bool wait) {
  if (volume_ == 0) return;
  auto buffer = std::make_unique<plat::audio::SoundBuffer>(device_);
  buffer->LoadWave(wave);
  buffer->SetVolume(BufferVolume());
  if (wait) {
    // loop is ignored here, since a looping buffer would never end the wait. The buffer stays
    // local and is freed on return.
    buffer->Play(false);
    while (buffer->Playing()) plat::clock::Sleep(1);
    return;
  }
  buffer->Play(loop);
  buffers_.push_back(std::move(buffer));
}

void TSoundEngine::PlayLooped(const std::string& fileName) {
  if (volume_ == 0) return;
  std::string bytes = ReadSoundFile(fileName);
  if (plat::audio::IsRiffWave(bytes)) {
    PlayStream(bytes, true, false);
    return;
  }
  auto music = std::make_unique<plat::audio::MusicStream>(device_);
  music->OpenBytes(std::move(bytes));
  music->SetVolume(BufferVolume());
  // The old music goes only once the new stream has opened, so a refused file leaves it playing.
  ReleaseMusic();
  music->Play(true);
  music_ = std::move(music);
  musicFileName_ = fileName;
}

void TSoundEngine::StopAll() {
  buffers_.clear();
  ReleaseMusic();
}

void TSoundEngine::ReleaseMusic() {
  music_.reset();
  musicFileName_.clear();
}

void TSoundEngine::SetVolume(uint8_t value) {
  // Only sounds started later use the new value; those already playing keep theirs.
  if (value <= 100) volume_ = value;
}

void TSoundEngine::FreeFinished() {
  std::lock_guard<std::mutex> hold(lock_);
  // Going backwards, an erase shifts only entries already visited; an empty list ends the loop at
  // once.
  for (size_t i = buffers_.size(); i-- > 0;) {
    if (!buffers_[i]->Playing()) buffers_.erase(buffers_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}
