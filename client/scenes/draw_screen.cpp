#include "client/scenes/draw_screen.h"

#include "client/world/scene.h"

std::unique_ptr<TDrawScreen> DrawScreen;

void TDrawScreen::SwitchScene(uint8_t SceneType) {
  if (CurrentScene) CurrentScene->LeaveScene();
  if (TScene* next = SceneInstance(SceneType)) CurrentScene = next;
  if (CurrentScene) CurrentScene->EnterScene();
}
