#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client/engine/play_sound_thread.h"
#include "client/main/main_window.h"
#include "client/state/client_globals.h"
#include "client/state/server_config.h"
#include "platform/app/application.h"
#include "platform/clock/clock.h"
#include "platform/fs/fs.h"
#include "platform/gfx/recording_device.h"
#include "shared/text_scramble.h"
#include "tests/support/gate_server.h"
#include "tests/support/gl_window.h"
#include "tests/support/temp_folder.h"

namespace main_test {

// A plain ware as the trade windows show it: kind 5, whole durability.
inline TGameItem Ware(const std::string& Name, int32_t Id) {
  TGameItem item{};
  item.Def.Name.Assign(Name);
  item.Def.Kind = 5;
  item.MakeIndex = Id;
  item.Dura = item.DuraMax = 1000;
  return item;
}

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
  void RestartScene(int type) override { log_.push_back("RestartScene " + std::to_string(type)); }
  void DrawScene(TDXTexture*) override { log_.push_back("DrawScene"); }
  void DrawTopMessages(TDXTexture*) override { log_.push_back("DrawTopMessages"); }
  void DrawItemHint(TDXTexture*) override { log_.push_back("DrawItemHint"); }
  void ClearAllMessages() override { log_.push_back("ClearAllMessages"); }
  void ClearShortNotice() override { log_.push_back("ClearShortNotice"); }
  void ClearHintText() override { log_.push_back("ClearHintText"); }
  void AddChatLine(const std::string& msg, uint32_t, uint32_t) override { chat.push_back(msg); }
  void ShowSystemMessage(uint16_t, uint16_t, uint16_t Series, const std::string& msg) override {
    log_.push_back("SystemMessage " + std::to_string(Series) + " " + msg);
  }
  void AddSystemMessage(const std::string& msg) override { log_.push_back("AddSystemMessage " + msg); }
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
  uint32_t SceneTintColor() override { return tint; }
  TovikTargetPtr LightTarget() override { return light; }
  TovikTargetPtr TileTarget() override { return tiles; }
  TovikTargetPtr FrameTarget() override { return frame; }
  TDXTexture* FrameTexture() override { return frameTexture; }
  TDXTexture* LightTexture() override { return lightTexture; }
  void DrawLighting() override {
    log_.push_back("DrawLighting");
    if (onDrawLighting) onDrawLighting();
  }
  bool MapViewMoved() override { return moved; }
  void DrawTileLayer() override { log_.push_back("DrawTileLayer"); }
  void DrawWorld() override {
    log_.push_back("DrawWorld");
    if (onDrawWorld) onDrawWorld();
  }
  int ShakeOffset() override { return 0; }
  void ResetDrawnMapRect() override { log_.push_back("ResetDrawnMapRect"); }
  void ClearActors() override { log_.push_back("ClearActors"); }
  void ClearOtherActors() override { log_.push_back("ClearOtherActors"); }
  void ClearEvents() override { log_.push_back("ClearEvents"); }
  void ClearGroundItems() override { log_.push_back("ClearGroundItems"); }
  void ClearPlayerActor() override { log_.push_back("ClearPlayerActor"); }
  void StopAutoWalk() override { log_.push_back("StopAutoWalk"); }
  IActorRouter* Actors() override { return nullptr; }
  void SetPlayerDigPending() override {}
  void UndoPredictedMove() override {}
  bool PlayerCell(int& X, int& Y) override {
    X = 20;
    Y = 21;
    return true;
  }
  bool PlayerReadyForMapChange() override { return true; }
  void EnterMapChange(const TMessageHeader& Msg, const std::string&) override {
    log_.push_back("EnterMapChange " + std::to_string(Msg.Param) + "," + std::to_string(Msg.Tag));
  }

  bool alive = true;
  bool moved = false;
  TovikTargetPtr light, tiles, frame;
  TDXTexture* lightTexture = nullptr;
  TDXTexture* frameTexture = nullptr;
  uint32_t tint = 0x202020;
  std::function<void()> onDrawLighting, onDrawWorld;
  std::function<void()> onUpdate;

 private:
  std::vector<std::string>& log_;
};

// The login and selection scenes as a log of calls.
class FakeScenes : public IMainScenes {
 public:
  explicit FakeScenes(std::vector<std::string>& log) : log_(log) {}
  void HideLoginForms() override { log_.push_back("HideLoginForms"); }
  void ShowLoginEdits() override { log_.push_back("ShowLoginEdits"); }
  void StartDoorAnimation() override { log_.push_back("StartDoorAnimation"); }
  bool AccountUpdateMode() override { return false; }
  void LoadAccountInfo(const uint8_t (&)[156]) override { log_.push_back("LoadAccountInfo"); }
  void ClearSlots() override { slots.clear(); }
  void SetCharSlot(const std::string& Name, int, int, int Level, int) override {
    if (slots.size() < 3) slots.push_back(Name + ":" + std::to_string(Level));
  }
  void SelectSlot(int Index) override { selected = Index; }
  void OpenUpdateAccount(bool) override {}
  std::string NewAccountTypedId() override { return {}; }

  std::vector<std::string> slots;
  int selected = -1;

 private:
  std::vector<std::string>& log_;
};

// The dialog forms: message boxes answered from a queue (OK when empty) and
// a log of the windows shown.
class FakeDialogs : public IMainDialogs {
 public:
  explicit FakeDialogs(std::vector<std::string>& log) : log_(log) {}
  int RunMessageBox(const std::string& Text, int Buttons, std::string& Input) override {
    boxes.push_back(Text);
    if (Buttons & mbInput) Input = input;
    if (answers.empty()) return mrOk;
    const int a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  void PlaceLoginWindows() override {}
  void PlaceGameWindows() override {}
  void ShowServerButtons() override { log_.push_back("ShowServerButtons"); }
  void HideServerWindow() override { log_.push_back("HideServerWindow"); }
  void HideLogo() override {}
  void ShowLogo() override { log_.push_back("ShowLogo"); }
  bool CheckCodeVisible() override { return checkCodeShown; }
  void ShowCheckCode() override {
    checkCodeShown = true;
    log_.push_back("ShowCheckCode");
  }
  void HideCheckCode() override { checkCodeShown = false; }
  void ShowRecoverChr() override { log_.push_back("ShowRecoverChr"); }
  void CloseRecoverChr() override {}
  void CloseGameWindows() override {}
  void HideHostEdits() override {}
  void RestoreHostEdits() override {}
  void SetChatPasswordMask(bool On) override { mask = On; }
  bool ChatPasswordMask() override { return mask; }
  void HideChatEdit() override {}
  void FocusChatEdit() override { log_.push_back("FocusChatEdit"); }
  void SetDrinkNpcText(int, const std::string&) override {}
  void TakeChosenDrinkCup() override {}
  int SellDlgMode() override { return sellMode; }
  void HideSignIcon() override {}
  void CloseMerchantDialog() override { log_.push_back("CloseMerchantDialog"); }
  void ClearQuestLog() override { log_.push_back("ClearQuestLog"); }
  void MarkAssistantSettingsUnloaded() override { log_.push_back("MarkAssistantSettingsUnloaded"); }

  std::vector<std::string> boxes;
  std::vector<int> answers;
  std::string input;
  int sellMode = 0;
  bool checkCodeShown = false;
  bool mask = false;

 private:
  std::vector<std::string>& log_;
};

// A game folder in a temporary folder, the application, and a main window
// made on demand whose engine draws on the recording device.
// How PumpUntil runs: the wall-clock limit, the manual clock's step and the
// pause of each pass.
struct PumpPace {
  int limitMs = 60000;
  uint32_t stepMs = 1;
  int pauseUs = 200;
};

// Runs the program's messages, the manual clock stepping each pass, until
// `done` holds; false once the wall-clock limit has passed (for answers that
// come from a gate server's thread).
inline bool PumpUntil(plat::app::Application& app, plat::clock::ManualClock& clock,
                      const std::function<bool()>& done, PumpPace pace = {}) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(pace.limitMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    clock.Advance(pace.stepMs);
    app.ProcessMessages();
    std::this_thread::sleep_for(std::chrono::microseconds(pace.pauseUs));
  }
  return true;
}

class MainWindowTest : public ::testing::Test {
 protected:
  // The GL driver stays loaded for the whole program, so the leak checker
  // can name what it keeps.
  MainWindowTest() { orv::test::SharedGlWindow(); }
  ~MainWindowTest() override {
    main.reset();
    ResetClientState();
    ResetServerConfig();
    plat::fs::SetRoot(std::filesystem::current_path());
  }

  // Writes a file of the game folder (path with '/').
  void Write(const std::string& path, const std::string& text) {
    const std::filesystem::path full = game.path() / path;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << text;
  }

  // Client.ini whose [Setup] names a server on this machine at Port.
  void WriteServerSettings(uint16_t Port) {
    Write("Client.ini", "[Setup]\r\nServerAddr=" + Scrambled("127.0.0.1") + "\r\nServerPort=" +
                            Scrambled(std::to_string(Port)) + "\r\n");
  }

  // The window; its engine takes the recording driver.
  TfrmMain& Make(TMainServices services = {}) {
    SendDigit = 1;  // as at program start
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

  bool Logged(const std::string& entry) { return std::find(log.begin(), log.end(), entry) != log.end(); }

  plat::gfx::RecordingDevice& Device() { return *static_cast<plat::gfx::RecordingDevice*>(GameEngine->GetDevice()); }

  // The services the window is made with by MakeWithServices.
  TfrmMain& MakeWithServices() { return Make({&overlay, &world, &scenes, &dialogs}); }

  static inline bool failDevice = false;
  TempFolder game;
  plat::app::Application app;
  std::vector<std::string> boxes;
  std::vector<std::string> log;
  FakeOverlay overlay{log};
  FakeWorld world{log};
  FakeScenes scenes{log};
  FakeDialogs dialogs{log};
  std::unique_ptr<TfrmMain> main;
};

// The window beside a scripted gate server on this machine (the default
// script unless told otherwise), with a manual clock from Start.
class GateWindowTest : public MainWindowTest {
 protected:
  explicit GateWindowTest(test_support::GateScript Script = test_support::DefaultGateScript(), uint32_t Start = 1000)
      : clock(Start), gate(std::move(Script)) {}

  // Runs the messages until done holds (PumpUntil's pace).
  bool Pump(const std::function<bool()>& done) { return PumpUntil(app, clock, done); }

  plat::clock::ManualClock clock;
  test_support::GateServer gate;
};

}  // namespace main_test
