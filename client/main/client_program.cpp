#include "client/main/client_program.h"

#include <string>

#include "client/engine/debug_out.h"
#include "client/main/main_services_overlay.h"
#include "client/main/main_services_world.h"
#include "client/main/main_window.h"
#include "client/main/splash_form.h"
#include "client/state/client_globals.h"
#include "client/state/data_loaders.h"
#include "client/state/library_table.h"
#include "client/world/auto_play.h"
#include "platform/app/application.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini_file.h"
#include "platform/process/exit_guard.h"
#include "platform/text/text.h"
#include "platform/ui/dialogs.h"

namespace {

// Started from a folder without the game's data (its Data folder): the
// player is told where the program looked, and it ends.
bool GameDataPresent(const std::filesystem::path& Folder) {
  if (plat::fs::DirectoryExists("Data")) return true;
  const std::string text = "在文件夹 " + plat::text::Utf8ToGbk(Folder.string()) +
                           " 中找不到游戏数据（Data 文件夹）。\r\n请把游戏程序放在游戏目录中运行。";
  DebugOut(text);
  plat::ui::MessageBox("提示信息", text);
  return false;
}

}  // namespace

TClientProgram::TClientProgram(std::filesystem::path Folder)
    : folder_(std::move(Folder)), pregame_(std::make_unique<TPregameRequests>()) {}

TClientProgram::~TClientProgram() {
  ConnectPregameScenes(nullptr);
  pregame_.reset();
  autoPlayHost_.reset();
  if (mainWindow_) {
    mainWindow_.reset();
    FreeDialogForms();
  }
  overlayHosts_.reset();
  world_.reset();
  FreeSceneObjects();
}

void TClientProgram::CreateMainWindow() {
  if (mainWindow_) return;
  CreateSceneObjects();
  world_ = std::make_unique<TMainWorld>();
  overlayHosts_ = std::make_unique<TMainOverlayHosts>();
  ConnectPregameScenes(pregame_.get());
  mainWindow_ =
      std::make_unique<TfrmMain>(folder_, TMainServices{&overlay_, world_.get(), &scenes_, &dialogs_, &input_});
  autoPlayHost_ = std::make_unique<TMainAutoPlayHost>(*mainWindow_);
  CreateDialogForms();
}

int RunClientProgram(const std::filesystem::path& Folder) {
  // From here until the program's objects are freed, an exit() from inside a
  // library ends the process without tearing the globals down under them.
  plat::process::ExitGuard exitGuard;
  plat::app::Application app;
  std::filesystem::current_path(Folder);
  plat::fs::SetRoot(Folder);
  if (!GameDataPresent(Folder)) return 1;

  // The units' start-up: shared state, then the game folders and tables.
  SharedUnitMakers makers;
  makers.MakeGuaJi = &MakeGuaJi;
  SharedUnitStartup(makers);
  std::string error;
  if (!DataUnitStartup(error)) DebugOut("DataUnitStartup: " + error);

  // On-demand downloads, from .\Client.ini [update] Moreopen.
  {
    plat::ini::IniFile ini(".\\Client.ini");
    DownloadEnabled = ini.ReadInteger("update", "Moreopen", 1) != 0;
  }

  {
    TSplashForm splash;
    TClientProgram program(Folder);
    splash.OnFinished = [&] {
      program.CreateMainWindow();
      program.MainWindow()->Window().Show();
    };
    splash.Show();
    app.Run();
  }
  DataUnitShutdown();
  SharedUnitShutdown();
  return 0;
}
