#include "client/scenes/draw_screen.h"
#include "client/scenes/intro_scene.h"

std::unique_ptr<TIntroScene> IntroScene;
std::unique_ptr<TLoginNotice> LoginNotice;

// The login, character-selection and play scenes join this table as their
// classes are built.
TScene* SceneInstance(uint8_t SceneType) {
  switch (SceneType) {
    case kSceneIntro:
      return IntroScene.get();
    case kSceneNotice:
      return LoginNotice.get();
    default:
      return nullptr;
  }
}
