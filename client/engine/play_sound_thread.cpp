#include "client/engine/play_sound_thread.h"

#include "client/engine/debug_out.h"
#include "platform/clock/clock.h"
#include "platform/fs/fs.h"
#include "platform/text/text.h"

std::unique_ptr<TPlaySound> PlaySoundThread;
TRequestedFiles RequestedSoundFiles;

namespace {

// ASCII letters folded to lower case; the second byte of a GBK character is
// left as it is.
std::string FoldName(std::string_view name) {
  std::string folded(name);
  for (size_t i = 0; i < folded.size(); ++i) {
    auto c = static_cast<unsigned char>(folded[i]);
    if (plat::text::IsGbkLeadByte(c)) {
      ++i;
    } else if (c >= 'A' && c <= 'Z') {
      folded[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
  return folded;
}

}  // namespace

bool TRequestedFiles::Contains(std::string_view name) const { return names_.count(FoldName(name)) != 0; }

bool TRequestedFiles::Add(std::string_view name) { return names_.insert(FoldName(name)).second; }

TPlaySound::TPlaySound(IDownloadRequests* downloads) : downloads_(downloads) {}

TPlaySound::~TPlaySound() {
  Terminate();
  std::lock_guard<std::mutex> hold(Lock);
  engine_.reset();
}

void TPlaySound::InitSound() {
  sound_.Initialize();
  std::lock_guard<std::mutex> hold(Lock);
  engine_ = std::make_unique<TSoundEngine>(sound_, Lock);
}

void TPlaySound::Start() {
  if (thread_.joinable()) return;
  terminated_ = false;
  thread_ = std::thread([this] {
    while (WaitForSounds()) {
      plat::clock::Sleep(1);
      Step();
    }
  });
}

void TPlaySound::Terminate() {
  {
    std::lock_guard<std::mutex> hold(Lock);
    terminated_ = true;
  }
  queued_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool TPlaySound::WaitForSounds() {
  std::unique_lock<std::mutex> hold(Lock);
  queued_.wait(hold, [this] { return terminated_ || !queue_.empty(); });
  return !terminated_;
}

void TPlaySound::Step() {
  try {
    DrainSounds();
  } catch (...) {
  }
}

void TPlaySound::QueueSound(const std::string& fileName) {
  if (fileName.empty()) return;
  if (!plat::fs::FileExists(fileName)) {
    RequestOnce(fileName);
    return;
  }
  {
    std::lock_guard<std::mutex> hold(Lock);
    queue_.push_front({fileName, plat::clock::GetTickCount()});
  }
  queued_.notify_one();
}

void TPlaySound::DrainSounds() {
  std::lock_guard<std::mutex> hold(Lock);
  workList_.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
  queue_.clear();
  if (!engine_) return;
  for (const TQueuedSound& sound : workList_) {
    if (sound.FileName.empty()) continue;
    if (plat::clock::TicksSince(plat::clock::GetTickCount(), sound.Tick) >= kMaxQueueAgeMs) continue;
    if (!plat::fs::FileExists(sound.FileName)) continue;
    try {
      engine_->PlayFile(sound.FileName, false, false);
    } catch (...) {
    }
  }
}

void TPlaySound::PlayNow(const std::string& fileName) {
  if (fileName.empty()) return;
  if (!plat::fs::FileExists(fileName)) {
    RequestOnce(fileName);
    return;
  }
  std::lock_guard<std::mutex> hold(Lock);
  if (!engine_) return;
  try {
    engine_->PlayLooped(fileName);
  } catch (const std::exception& e) {
    DebugOut("TPlaySound.PlayNow " + fileName + ": " + e.what());
  } catch (...) {
    DebugOut("TPlaySound.PlayNow " + fileName);
  }
}

void TPlaySound::ClearSounds() {
  std::lock_guard<std::mutex> hold(Lock);
  queue_.clear();
  if (engine_) engine_->StopAll();
}

void TPlaySound::ReleaseMusic() {
  std::lock_guard<std::mutex> hold(Lock);
  if (engine_) engine_->ReleaseMusic();
}

std::vector<std::string> TPlaySound::QueuedNames() {
  std::lock_guard<std::mutex> hold(Lock);
  std::vector<std::string> names;
  for (const TQueuedSound& sound : queue_) names.push_back(sound.FileName);
  return names;
}

void TPlaySound::RequestOnce(const std::string& fileName) {
  if (!RequestedSoundFiles.Add(fileName)) return;
  if (downloads_) downloads_->RequestLibraryDownload(fileName, kDownloadSound);
}
