#pragma once

// The screen overlay (global DrawScreen): holds the current scene and
// switches scenes. Its message queues, chat board, hints and labels join
// this class as they are built.

#include <cstdint>
#include <memory>

class TScene;

// The instance of a scene type (0 IntroScene, 1 LoginScene, 3 SelectChrScene,
// 6 LoginNotice, 7 PlayScene); nullptr for any other type or an instance not
// created yet.
TScene* SceneInstance(uint8_t SceneType);

class TDrawScreen {
 public:
  TDrawScreen() = default;
  virtual ~TDrawScreen() = default;
  TDrawScreen(const TDrawScreen&) = delete;
  TDrawScreen& operator=(const TDrawScreen&) = delete;

  // Leaves the current scene, makes the scene of SceneType current (a type
  // without a scene keeps the current one) and enters it. Switching to the
  // current scene leaves and re-enters it.
  void SwitchScene(uint8_t SceneType);

  TScene* CurrentScene = nullptr;
};

extern std::unique_ptr<TDrawScreen> DrawScreen;
