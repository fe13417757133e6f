/*
 * Checks how a scene type number resolves to one of the global scene objects, and what SwitchScene
 * does with the answer. The tests fill and reset the global owners around each lookup, because
 * SceneInstance is expected to follow them at the moment of the call. The last test puts a logging
 * scene on the screen to see the order of the calls.
 */
#include "client/scenes/draw_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "client/scenes/intro_scene.h"
#include "client/world/play_scene.h"

namespace {

// Stands in for a scene with behaviour: logs its entries and leaves.
class LoggingScene final : public TScene {
 public:
  // Keeps a reference to the log, so the string must outlive the scene; the test declares it
  // first.
  LoggingScene(std::string name, std::string& log) : TScene(0), name_(std::move(name)), log_(log) {}
  void EnterScene() override { log_ += "enter " + name_ + ";"; }
  void LeaveScene() override { log_ += "leave " + name_ + ";"; }

 private:
  std::string name_;
  std::string& log_;
};

TEST(SceneInstances, EachTypeNamesItsGlobalScene) {
  IntroScene = std::make_unique<TIntroScene>();
  LoginNotice = std::make_unique<TLoginNotice>();
  EXPECT_EQ(SceneInstance(0), IntroScene.get());
  EXPECT_EQ(SceneInstance(6), LoginNotice.get());
  EXPECT_EQ(SceneInstance(7), nullptr);
  // Type 7 gave null just above, so the result depends on the owner being filled, not on the
  // number alone.
  PlayScene = std::make_unique<TPlayScene>();
  EXPECT_EQ(SceneInstance(7), PlayScene.get());
  PlayScene.reset();
  for (int type : {2, 4, 5, 8, 255}) EXPECT_EQ(SceneInstance(static_cast<uint8_t>(type)), nullptr) << type;
  IntroScene.reset();
  LoginNotice.reset();
  EXPECT_EQ(SceneInstance(0), nullptr);
}

TEST(DrawScreen, SwitchSceneLeavesTheOldAndEntersTheNew) {
  IntroScene = std::make_unique<TIntroScene>();
  LoginNotice = std::make_unique<TLoginNotice>();
  TDrawScreen screen;
  screen.SwitchScene(2);  // nothing current, no scene of type 2: nothing happens
  EXPECT_EQ(screen.CurrentScene, nullptr);
  screen.SwitchScene(6);
  EXPECT_EQ(screen.CurrentScene, LoginNotice.get());
  screen.SwitchScene(0);
  EXPECT_EQ(screen.CurrentScene, IntroScene.get());
  IntroScene.reset();
  LoginNotice.reset();
}

TEST(DrawScreen, AnUnknownTypeLeavesAndReentersTheCurrentScene) {
  std::string log;
  LoggingScene a("a", log);
  TDrawScreen screen;
  screen.CurrentScene = &a;
  screen.SwitchScene(2);
  EXPECT_EQ(log, "leave a;enter a;");
  EXPECT_EQ(screen.CurrentScene, &a);
}

}  // namespace
