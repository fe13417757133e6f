#pragma once

// The client's objects behind its main window, made and freed in the
// program's order: the scenes, the world, the overlay's hosts, the
// pre-game requests, the main window with its services, automatic play's
// host and the dialog forms.

#include <filesystem>
#include <memory>

#include "client/main/main_services_dialogs.h"
#include "client/main/main_services_input.h"
#include "client/main/main_services_scenes.h"
#include "client/main/scene_overlay.h"

class TfrmMain;
class TMainWorld;
class TMainOverlayHosts;

class TClientProgram {
 public:
  explicit TClientProgram(std::filesystem::path Folder);
  ~TClientProgram();
  TClientProgram(const TClientProgram&) = delete;
  TClientProgram& operator=(const TClientProgram&) = delete;

  // Makes the scenes, the world and the main window with its services and
  // dialog forms (once the splash has finished).
  void CreateMainWindow();

  TfrmMain* MainWindow() const { return mainWindow_.get(); }

 private:
  std::filesystem::path folder_;
  TSceneOverlay overlay_;
  TMainDialogs dialogs_;
  TMainScenes scenes_;
  TMainInput input_;
  std::unique_ptr<TMainWorld> world_;
  std::unique_ptr<TMainOverlayHosts> overlayHosts_;
  std::unique_ptr<TPregameRequests> pregame_;
  std::unique_ptr<TfrmMain> mainWindow_;
  std::unique_ptr<TMainAutoPlayHost> autoPlayHost_;
};

// The program from start to end as main runs it from the game folder
// `Folder`: the shared units' start-up, the splash window, then the main
// window until it closes, and the shut-down. Returns the process's status.
// While it runs, an exit() from inside a library ends the process without
// tearing the globals down under the program's objects.
int RunClientProgram(const std::filesystem::path& Folder);
