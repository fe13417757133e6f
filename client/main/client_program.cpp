#include "client/main/client_program.h"

#include "client/main/main_services_overlay.h"
#include "client/main/main_services_world.h"
#include "client/main/main_window.h"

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
