#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "client/engine/download_requests.h"
#include "platform/app/application.h"
#include "platform/clock/clock.h"
#include "platform/fs/fs.h"
#include "tests/support/sound_files.h"
#include "tests/support/temp_folder.h"

// Records the download requests instead of sending them.
class RecordingDownloads : public IDownloadRequests {
 public:
  bool RequestLibraryDownload(const std::string& name, int kind) override {
    requests.emplace_back(name, kind);
    return true;
  }
  bool RequestImageDownload(const std::string& name, int kind, int index) override {
    requests.emplace_back(name + "|" + std::to_string(index), kind);
    return true;
  }
  std::vector<std::pair<std::string, int>> requests;
};

// A game folder in a temporary directory with a few generated sounds:
// Wav\short.wav (10 ms), Wav\tone.wav (0.5 s), Wav\fake.wav (MP3 bytes) and
// Music\1.mp3; a manual clock and the application that runs the timers.
class SoundFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = folder_.path();
    std::filesystem::create_directories(root_ / "Wav");
    std::filesystem::create_directories(root_ / "Music");
    previousRoot_ = plat::fs::Root();
    plat::fs::SetRoot(root_);
    Write("Wav/short.wav", orv_test::MakeWave(220));
    Write("Wav/tone.wav", orv_test::MakeWave(11025));
    Write("Wav/fake.wav", orv_test::MakeSilentMp3(40));
    Write("Music/1.mp3", orv_test::MakeSilentMp3(40));
  }
  void TearDown() override { plat::fs::SetRoot(previousRoot_); }
  void Write(const std::string& relative, const std::string& data) {
    ASSERT_TRUE(orv_test::WriteBytes((root_ / relative).string(), data));
  }

  TempFolder folder_;
  std::filesystem::path root_;
  std::filesystem::path previousRoot_;
  plat::clock::ManualClock clock_{1000};
  plat::app::Application app_;
};
