#include "client/main/scene_overlay.h"

#include "client/scenes/draw_screen.h"
#include "client/scenes/intro_scene.h"
#include "client/state/library_table.h"
#include "client/world/map.h"
#include "client/world/path_finder.h"
#include "client/world/play_scene.h"

bool TSceneOverlay::PlaySceneCurrent() {
  return DrawScreen && PlayScene && DrawScreen->CurrentScene == PlayScene.get();
}

void TSceneOverlay::SwitchScene(int SceneType) {
  if (DrawScreen && SceneType >= 0 && SceneType <= 255) DrawScreen->SwitchScene(static_cast<uint8_t>(SceneType));
}

void TSceneOverlay::DrawScene(TDXTexture* Surface) {
  if (DrawScreen && DrawScreen->CurrentScene) DrawScreen->CurrentScene->PaintScene(Surface);
}

void CreateSceneObjects() {
  DrawScreen = std::make_unique<TDrawScreen>();
  IntroScene = std::make_unique<TIntroScene>();
  PlayScene = std::make_unique<TPlayScene>();
  LoginNotice = std::make_unique<TLoginNotice>();
  GameMap = std::make_unique<TMap>(LibraryDownloadRequests());
  PathFinder = std::make_unique<TTarselMap>();
}

void FreeSceneObjects() {
  PathFinder.reset();
  GameMap.reset();
  if (DrawScreen) DrawScreen->CurrentScene = nullptr;
  LoginNotice.reset();
  PlayScene.reset();
  IntroScene.reset();
  DrawScreen.reset();
}
