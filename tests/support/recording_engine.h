#pragma once

#include <vector>

#include "client/engine/tovik_engine.h"
#include "platform/gfx/recording_device.h"

namespace orv::test {

// The process's engine started windowed on the recording device, with the
// device events it sends kept in `events`. Releases the engine when done.
struct RecordingEngine {
  explicit RecordingEngine(int width = 800, int height = 600, bool start = true);
  ~RecordingEngine();
  RecordingEngine(const RecordingEngine&) = delete;
  RecordingEngine& operator=(const RecordingEngine&) = delete;

  bool Start();
  plat::gfx::RecordingDevice& Device() const;
  plat::gfx::RecordingDriver& Driver() const;

  TovikEnginePtr engine;
  std::vector<int> events;
  // Modes the driver offers; set before Start.
  std::vector<plat::gfx::DisplayMode> modes{{800, 600, 60, plat::gfx::Format::X8R8G8B8}};
  plat::gfx::DisplayMode desktop{1024, 768, 60, plat::gfx::Format::X8R8G8B8};
  bool desktopReadable = true;
};

}  // namespace orv::test
