#include "client/scenes/draw_screen.h"
#include "client/scenes/intro_scene.h"
#include "client/scenes/login_scene.h"
#include "client/scenes/select_chr_scene.h"
#include "client/world/play_scene.h"

std::unique_ptr<TIntroScene> IntroScene;
std::unique_ptr<TLoginNotice> LoginNotice;

TScene* SceneInstance(uint8_t SceneType) {
  switch (SceneType) {
    case kSceneIntro:
      return IntroScene.get();
    case kSceneLogin:
      return LoginScene.get();
    case kSceneSelectChr:
      return SelectChrScene.get();
    case kSceneNotice:
      return LoginNotice.get();
    case kScenePlay:
      return PlayScene.get();
    default:
      return nullptr;
  }
}
