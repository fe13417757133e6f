#include "client/scenes/draw_screen.h"
#include "client/scenes/intro_scene.h"
#include "client/world/play_scene.h"

std::unique_ptr<TIntroScene> IntroScene;
std::unique_ptr<TLoginNotice> LoginNotice;

// The login and character-selection scenes join this table as their classes
// are built.
TScene* SceneInstance(uint8_t SceneType) {
  switch (SceneType) {
    case kSceneIntro:
      return IntroScene.get();
    case kSceneNotice:
      return LoginNotice.get();
    case kScenePlay:
      return PlayScene.get();
    default:
      return nullptr;
  }
}
