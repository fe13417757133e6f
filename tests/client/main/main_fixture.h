#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/engine/play_sound_thread.h"
#include "client/main/main_window.h"
#include "platform/app/application.h"
#include "platform/clock/clock.h"
#include "platform/fs/fs.h"
#include "platform/gfx/recording_device.h"
#include "shared/text_scramble.h"
#include "tests/support/gl_window.h"
#include "tests/support/temp_folder.h"

namespace main_test {

// A scrambled settings value, as the launcher writes it.
inline std::string Scrambled(const std::string& plain) {
  std::string hex;
  EncodeKeyedHexText(plain, ScrambleKeyText(), hex);
  return hex;
}

// The overlay as a log of calls, with a count-down the timer steps.
class FakeOverlay : public IMainOverlay {
 public:
  explicit FakeOverlay(std::vector<std::string>& log) : log_(log) {}
  void Initialize() override { log_.push_back("Overlay.Initialize"); }
  void Finalize() override { log_.push_back("Overlay.Finalize"); }
  bool PlaySceneCurrent() override { return play; }
  void SwitchScene(int type) override { log_.push_back("SwitchScene " + std::to_string(type)); }
  void DrawScene(TDXTexture*) override { log_.push_back("DrawScene"); }
  void DrawTopMessages(TDXTexture*) override { log_.push_back("DrawTopMessages"); }
  void DrawItemHint(TDXTexture*) override { log_.push_back("DrawItemHint"); }
  void ClearAllMessages() override { log_.push_back("ClearAllMessages"); }
  void ClearShortNotice() override { log_.push_back("ClearShortNotice"); }
  void AddChatLine(const std::string& msg, uint32_t, uint32_t) override { chat.push_back(msg); }
  TScreenCountdown& Countdown() override { return countdown; }

  bool play = false;
  TScreenCountdown countdown;
  std::vector<std::string> chat;

 private:
  std::vector<std::string>& log_;
};

// The world as a log of calls.
class FakeWorld : public IMainWorld {
 public:
  explicit FakeWorld(std::vector<std::string>& log) : log_(log) {}
  void InitializeDevice() override { log_.push_back("World.InitializeDevice"); }
  void ReleaseDevice() override {
    log_.push_back("World.ReleaseDevice");
    light = tiles = frame = nullptr;
  }
  void UpdateScene() override {
    log_.push_back("UpdateScene");
    if (onUpdate) onUpdate();
  }
  bool PlayerAlive() override { return alive; }
  uint32_t SceneTintColor() override { return 0x202020; }
  TovikTargetPtr LightTarget() override { return light; }
  TovikTargetPtr TileTarget() override { return tiles; }
  TovikTargetPtr FrameTarget() override { return frame; }
  TDXTexture* FrameTexture() override { return nullptr; }
  TDXTexture* LightTexture() override { return nullptr; }
  void DrawLighting() override { log_.push_back("DrawLighting"); }
  bool MapViewMoved() override { return moved; }
  void DrawTileLayer() override { log_.push_back("DrawTileLayer"); }
  void DrawWorld() override { log_.push_back("DrawWorld"); }
  int ShakeOffset() override { return 0; }
  void ResetDrawnMapRect() override { log_.push_back("ResetDrawnMapRect"); }
  void ClearActors() override { log_.push_back("ClearActors"); }
  void ClearOtherActors() override { log_.push_back("ClearOtherActors"); }
  void ClearEvents() override { log_.push_back("ClearEvents"); }
  void ClearGroundItems() override { log_.push_back("ClearGroundItems"); }
  void ClearPlayerActor() override { log_.push_back("ClearPlayerActor"); }
  void StopAutoWalk() override { log_.push_back("StopAutoWalk"); }

  bool alive = true;
  bool moved = false;
  TovikTargetPtr light, tiles, frame;
  std::function<void()> onUpdate;

 private:
  std::vector<std::string>& log_;
};

// A game folder in a temporary folder, the application, and a main window
// made on demand whose engine draws on the recording device.
class MainWindowTest : public ::testing::Test {
 protected:
  // The GL driver stays loaded for the whole program, so the leak checker
  // can name what it keeps.
  MainWindowTest() { orv::test::SharedGlWindow(); }
  ~MainWindowTest() override {
    main.reset();
    plat::fs::SetRoot(std::filesystem::current_path());
  }

  // Writes a file of the game folder (path with '/').
  void Write(const std::string& path, const std::string& text) {
    const std::filesystem::path full = game.path() / path;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << text;
  }

  // The window; its engine takes the recording driver.
  TfrmMain& Make(TMainServices services = {}) {
    main = std::make_unique<TfrmMain>(game.path(), services);
    main->SystemMessageBox = [this](std::string_view caption, std::string_view text, int) {
      boxes.push_back(std::string(caption) + "|" + std::string(text));
      return mrOk;
    };
    GameEngine->SetDriverFactory([]() -> std::unique_ptr<plat::gfx::Driver> {
      auto driver = std::make_unique<plat::gfx::RecordingDriver>();
      driver->SetModes({{1024, 768, 60, plat::gfx::Format::X8R8G8B8}});
      driver->SetDesktopMode({1280, 1024, 60, plat::gfx::Format::X8R8G8B8});
      driver->FailDeviceCreation(failDevice);
      return driver;
    });
    return *main;
  }

  plat::gfx::RecordingDevice& Device() { return *static_cast<plat::gfx::RecordingDevice*>(GameEngine->GetDevice()); }

  // The services the window is made with by MakeWithServices.
  TfrmMain& MakeWithServices() { return Make({&overlay, &world, nullptr, nullptr}); }

  static inline bool failDevice = false;
  TempFolder game;
  plat::app::Application app;
  std::vector<std::string> boxes;
  std::vector<std::string> log;
  FakeOverlay overlay{log};
  FakeWorld world{log};
  std::unique_ptr<TfrmMain> main;
};

}  // namespace main_test
