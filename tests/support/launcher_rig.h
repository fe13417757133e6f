#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/frm_gatehouse_ex.h"
#include "launcher/frm_main.h"
#include "platform/app/application.h"
#include "platform/clock/clock.h"
#include "platform/process/process.h"
#include "tests/support/launcher_skin.h"
#include "tests/support/leak_check.h"
#include "tests/support/temp_folder.h"

namespace test_support {

using namespace gatehouse;

// A launcher run in a temporary home: its registry in a folder of its own,
// its program file packed from a made skin, its dialogs and program starts
// recorded, the clock driven by hand.
class LauncherRig {
 public:
  LauncherRig() {
    home = temp.path() / "home";
    clientDir = home / "game";
    std::filesystem::create_directories(clientDir);
    std::filesystem::create_directories(temp.path() / "config");
    if (const char* config = std::getenv("XDG_CONFIG_HOME")) oldConfig_ = config;
    ::setenv("XDG_CONFIG_HOME", (temp.path() / "config").c_str(), 1);
    parts = MakeLauncherParts();
    programPath = clientDir / "Gatehouse";
  }
  ~LauncherRig() {
    main.reset();
    background.reset();
    oldConfig_ ? ::setenv("XDG_CONFIG_HOME", oldConfig_->c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
  }
  LauncherRig(const LauncherRig&) = delete;
  LauncherRig& operator=(const LauncherRig&) = delete;

  // Writes the packed program file (the program part is a few bytes).
  bool WriteProgram() {
    std::filesystem::path stub = temp.path() / "program.bin";
    std::ofstream(stub, std::ios::binary) << "\x7f" "ELF launcher program";
    return WriteLauncherFile(stub, parts, programPath);
  }

  // Makes `folder` a client folder: Data, Map, Wav and the four libraries.
  static void MakeClientFolder(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "Data");
    std::filesystem::create_directories(folder / "Map");
    std::filesystem::create_directories(folder / "Wav");
    for (const char* name : {"ChrSel_16.wzl", "Prguse_16.wzl", "Prguse2_16.wzl", "Prguse3_16.wzl"}) {
      std::ofstream(folder / "Data" / name) << "x";
    }
  }

  TLauncherEnv Env() {
    TLauncherEnv env;
    env.ProgramPath = programPath;
    env.HomeDir = home;
    env.DesktopDir = home / "Desktop";
    env.RedirectUrl = redirectUrl;
    env.Warn = [this](std::string_view text, std::string_view) { messages.emplace_back(text); };
    env.AskYesNo = [this](std::string_view text, std::string_view) {
      messages.emplace_back(text);
      return answerYes;
    };
    env.BrowseForFolder = [this](std::string_view) { return browseAnswer; };
    env.ShowMessage = [this](std::string_view text) { messages.emplace_back(text); };
    env.StartProgram = [this](const std::filesystem::path& program, const std::vector<std::string>& args,
                              const std::filesystem::path& workDir) {
      starts.push_back({program.string(), args, workDir.string()});
      return startResult;
    };
    env.OpenUrl = [this](std::string_view url, std::function<void(bool)> onEnded) {
      opened.emplace_back(url);
      if (!realOpener) return openWorks;
      return plat::process::OpenUrl(url, [this, onEnded](bool ok) {
        ++openerEnds;
        onEnded(ok);
      });
    };
    env.IsInternetConnected = [] { return true; };
    return env;
  }

  // Creates both forms as the program does; false when the program file
  // could not be written.
  bool Start() {
    if (!WriteProgram()) return false;
    background = std::make_unique<TFrmGatehouseEx>(programPath);
    main = std::make_unique<TFrmMain>(*background, Env());
    return true;
  }

  // Lets the timers run for `ms` of manual time, a millisecond at a time.
  void Run(uint32_t ms) {
    for (uint32_t i = 0; i < ms && !main->Terminated(); ++i) {
      clock.Advance(1);
      app.ProcessMessages();
      main->RunPosted();
    }
  }

  std::string Dir(const std::filesystem::path& p) { return p.string() + "/"; }

  struct Start_ {
    std::string program;
    std::vector<std::string> args;
    std::string workDir;
  };

  LeakCheckPause driverAllocations_;  // the GL driver keeps some for the process
  TempFolder temp;
  std::filesystem::path home, clientDir, programPath;
  TLauncherParts parts;
  std::string redirectUrl;
  plat::clock::ManualClock clock{1000};
  plat::app::Application app;
  std::unique_ptr<TFrmGatehouseEx> background;
  std::unique_ptr<TFrmMain> main;
  std::vector<std::string> messages;
  std::vector<Start_> starts;
  std::vector<std::string> opened;
  bool answerYes = true;
  bool openWorks = true;  // whether the browser starts
  bool realOpener = false;  // the platform's xdg-open start instead
  int openerEnds = 0;       // its ends reported to the window thread
  std::optional<std::string> browseAnswer;
  int startResult = 4242;

 private:
  std::optional<std::string> oldConfig_;
};

}  // namespace test_support
