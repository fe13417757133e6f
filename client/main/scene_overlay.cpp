/*
 * Passes the main window's drawing, message and scene calls on to the global DrawScreen, and
 * builds and destroys the global objects behind them. Each forwarder tests DrawScreen first, so it
 * may be called before CreateSceneObjects or after FreeSceneObjects. Initialize takes effect only
 * once the objects exist, and Finalize only while they still do.
 */
#include "client/main/scene_overlay.h"

#include "client/engine/draw_canvas.h"
#include "client/engine/effect_drawing.h"
#include "client/scenes/draw_screen.h"
#include "client/scenes/intro_scene.h"
#include "client/scenes/login_scene.h"
#include "client/scenes/select_chr_scene.h"
#include "client/state/library_table.h"
#include "client/windows/bar_state.h"
#include "client/world/map.h"
#include "client/world/path_finder.h"
#include "client/world/play_scene.h"

void TSceneOverlay::Initialize() {
  if (!DrawScreen) return;
  // The canvas is set first so that it is already in place while DrawScreen->Initialize runs.
  DrawScreen->TextureCanvas = SharedDrawCanvas();
  DrawScreen->Initialize();
}

void TSceneOverlay::Finalize() {
  if (!DrawScreen) return;
  DrawScreen->Finalize();
  // The canvas is shared, so only the pointer is dropped, and only after Finalize has had its use
  // of it.
  DrawScreen->TextureCanvas = nullptr;
}

bool TSceneOverlay::PlaySceneCurrent() {
  // Without the PlayScene test, a null CurrentScene would equal an empty PlayScene and report a
  // play scene that does not exist.
  return DrawScreen && PlayScene && DrawScreen->CurrentScene == PlayScene.get();
}

namespace {

void ChangeScene(int SceneType, void (TDrawScreen::*Change)(uint8_t)) {
  // Set even when the scene number is refused below or there is no DrawScreen.
  ItemOpReady = true;
  // The range is checked before the cast because a uint8_t wraps: 256 would ask for scene 0, and
  // -1 for scene 255.
  if (DrawScreen && SceneType >= 0 && SceneType <= 255) (DrawScreen.get()->*Change)(static_cast<uint8_t>(SceneType));
}

}  // namespace

void TSceneOverlay::SwitchScene(int SceneType) { ChangeScene(SceneType, &TDrawScreen::SwitchScene); }
void TSceneOverlay::RestartScene(int SceneType) { ChangeScene(SceneType, &TDrawScreen::RestartScene); }

void TSceneOverlay::DrawScene(TDXTexture* Surface) {
  if (DrawScreen) DrawScreen->DrawScene(Surface);
}

void TSceneOverlay::DrawTopMessages(TDXTexture* Surface) {
  if (DrawScreen) DrawScreen->DrawTopMessages(Surface);
}

void TSceneOverlay::DrawItemHint(TDXTexture* Surface) {
  if (DrawScreen) DrawScreen->DrawItemHint(Surface);
}

void TSceneOverlay::ClearAllMessages() {
  if (DrawScreen) DrawScreen->ClearAllMessages();
}

void TSceneOverlay::ClearShortNotice() {
  if (DrawScreen) DrawScreen->ClearShortNotice();
}

void TSceneOverlay::ClearHintText() {
  if (DrawScreen) DrawScreen->ClearHintText();
}

void TSceneOverlay::AddChatLine(const std::string& Msg, uint32_t FColor, uint32_t BColor) {
  if (DrawScreen) DrawScreen->AddChatLine(Msg, FColor, BColor);
}

void TSceneOverlay::ShowSystemMessage(uint16_t Param, uint16_t Tag, uint16_t Series, const std::string& Msg) {
  if (DrawScreen) DrawScreen->ShowSystemMessage(Param, Tag, Series, Msg);
}

void TSceneOverlay::AddSystemMessage(const std::string& Msg) {
  if (DrawScreen) DrawScreen->AddSystemMessage(Msg);
}

// The caller gets a reference, so there must be an object even without DrawScreen. What is written
// to the spare one is not carried over to DrawScreen's countdown.
TScreenCountdown& TSceneOverlay::Countdown() { return DrawScreen ? DrawScreen->Countdown : spare_; }

void CreateSceneObjects() {
  DrawScreen = std::make_unique<TDrawScreen>();
  IntroScene = std::make_unique<TIntroScene>();
  LoginScene = std::make_unique<TLoginScene>();
  SelectChrScene = std::make_unique<TSelectChrScene>();
  PlayScene = std::make_unique<TPlayScene>();
  LoginNotice = std::make_unique<TLoginNotice>();
  GameMap = std::make_unique<TMap>(LibraryDownloadRequests());
  PathFinder = std::make_unique<TTarselMap>();
}

void FreeSceneObjects() {
  PathFinder.reset();
  GameMap.reset();
  // DrawScreen outlives the scenes here, so its pointer to the current one is cleared before that
  // scene is destroyed.
  if (DrawScreen) DrawScreen->CurrentScene = nullptr;
  LoginNotice.reset();
  PlayScene.reset();
  SelectChrScene.reset();
  LoginScene.reset();
  IntroScene.reset();
  DrawScreen.reset();
}
