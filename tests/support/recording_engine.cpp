/*
 * Sets up an engine whose driver factory makes recording drivers, so that tests can start it and
 * inspect its device calls. Size, window, event handler and factory are all set before StartUp.
 */
#include "tests/support/recording_engine.h"

namespace orv::test {

namespace {
int g_window;  // any non-null handle will do for the recording device
}

RecordingEngine::RecordingEngine(int width, int height, bool start) {
  CreateEngine(kTovikVersion, engine);
  engine->SetNumber(kStateScreenWidth, width);
  engine->SetNumber(kStateScreenHeight, height);
  engine->SetFlag(kStateWindowed, true);
  engine->SetWindow(kStateHostWindow, &g_window);
  engine->SetDeviceHandler(1, [this](ITovikEngine*, int event) { events.push_back(event); });
  // Runs when the engine asks for a driver and reads the members then, so changes made before
  // Start take effect.
  engine->SetDriverFactory([this]() -> std::unique_ptr<plat::gfx::Driver> {
    auto driver = std::make_unique<plat::gfx::RecordingDriver>();
    driver->SetModes(modes);
    driver->SetDesktopMode(desktop, desktopReadable);
    return driver;
  });
  if (start) Start();
}

RecordingEngine::~RecordingEngine() {
  // The handler captures this object, so it is removed before the engine shuts down.
  engine->SetDeviceHandler(1, nullptr);
  engine->CloseDown();
  engine.reset();
}

bool RecordingEngine::Start() { return engine->StartUp(); }

plat::gfx::RecordingDevice& RecordingEngine::Device() const {
  return *static_cast<plat::gfx::RecordingDevice*>(engine->GetDevice());
}

plat::gfx::RecordingDriver& RecordingEngine::Driver() const {
  return *static_cast<plat::gfx::RecordingDriver*>(engine->GetDirect3D());
}

}  // namespace orv::test
