#pragma once

#include <memory>

#include "client/world/scene.h"

// The scene of type 0: never made current by the client; draws nothing.
class TIntroScene final : public TScene {
 public:
  TIntroScene() : TScene(kSceneIntro) {}
  void EnterScene() override {}
  void LeaveScene() override {}
  void PaintScene(TDXTexture* /*Surface*/) override {}
};

// The scene of type 6, current while the game gate connects; draws nothing
// (only what the main window draws around the scenes shows).
class TLoginNotice final : public TScene {
 public:
  TLoginNotice() : TScene(kSceneNotice) {}
};

extern std::unique_ptr<TIntroScene> IntroScene;
extern std::unique_ptr<TLoginNotice> LoginNotice;
