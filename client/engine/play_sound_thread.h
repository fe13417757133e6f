#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

#include "client/engine/download_requests.h"
#include "client/engine/sound_engine.h"
#include "platform/audio/device.h"

// Sound and music file names already asked of the resource server (ASCII
// case ignored, GBK-aware), so each missing file is requested once a run.
class TRequestedFiles {
 public:
  bool Contains(std::string_view name) const;
  // False when the name was there already.
  bool Add(std::string_view name);
  void Clear() { names_.clear(); }
  size_t Count() const { return names_.size(); }

 private:
  std::unordered_set<std::string> names_;
};

// The sound-effect player: window-thread code puts file names at the head of
// its queue; the worker thread wakes every millisecond while requests are
// queued (and waits for the next one otherwise), takes the whole queue and
// plays each request queued less than 100 ms earlier, newest first.
class TPlaySound {
 public:
  // A request this old or older is dropped unheard.
  static constexpr uint32_t kMaxQueueAgeMs = 100;

  struct TQueuedSound {
    std::string FileName;
    uint32_t Tick;  // when it was queued
  };

  // `downloads` receives the requests for missing files (may be null). The
  // thread does not run yet and there is no engine before InitSound.
  explicit TPlaySound(IDownloadRequests* downloads);
  // Stops the thread and waits for it, then frees the engine and the device.
  ~TPlaySound();
  TPlaySound(const TPlaySound&) = delete;
  TPlaySound& operator=(const TPlaySound&) = delete;

  // Initialises the sound device and makes the engine at volume 100; throws
  // plat::audio::AudioError when the device cannot start.
  void InitSound();
  // Starts the thread (once).
  void Start();
  // Tells the thread to stop and waits for it.
  void Terminate();
  // One pass of the thread: DrainSounds with any failure swallowed. Until
  // told to stop, the thread waits while the queue is empty, then sleeps 1 ms
  // and runs it.
  void Step();

  // Queues an existing file with the current tick, or requests a missing one
  // once (kind 4).
  void QueueSound(const std::string& fileName);
  // Takes the whole queue and plays what is young enough, newest first.
  void DrainSounds();
  // Plays an existing file looped at once (music), or requests a missing one
  // once. A file the engine cannot play or refuses is passed over with a
  // DebugOut line naming it and the reason.
  void PlayNow(const std::string& fileName);
  // Empties the queue and stops every sound and the music.
  void ClearSounds();
  // Forgets the current music and releases the music stream.
  void ReleaseMusic();

  TSoundEngine* Engine() { return engine_.get(); }
  std::vector<std::string> QueuedNames();

  std::mutex Lock;

 private:
  void RequestOnce(const std::string& fileName);
  // Blocks while the queue is empty and the thread is not told to stop;
  // false once it is.
  bool WaitForSounds();

  std::deque<TQueuedSound> queue_;
  std::vector<TQueuedSound> workList_;
  plat::audio::Device sound_;
  std::unique_ptr<TSoundEngine> engine_;
  IDownloadRequests* downloads_;
  std::thread thread_;
  std::atomic<bool> terminated_{false};
  std::condition_variable queued_;  // signalled with Lock for a request or the stop
};

// The one sound-effect player; empty when the sound device failed to start.
extern std::unique_ptr<TPlaySound> PlaySoundThread;
// Names of missing sound and music files already requested.
extern TRequestedFiles RequestedSoundFiles;
