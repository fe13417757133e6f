/*
 * Covers the client's start: reading the hand-over file, creating and first activating the main
 * window, the splash, the scene switch and the replay of a typed Tab. Most tests use the
 * MainWindowTest fixture, which makes the window and records message boxes and calls for the
 * checks. Files must be in place before the object that reads them is made, and loops over cases
 * drop the window or change the root folder between rounds. Splash timers run on a manual clock,
 * so a tick needs both an advance of the clock and a pump of the messages.
 */
#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "client/engine/draw_canvas.h"
#include "client/engine/dx_texture.h"
#include "client/main/scene_overlay.h"
#include "client/main/splash_form.h"
#include "client/scenes/draw_screen.h"
#include "client/scenes/login_scene.h"
#include "client/scenes/select_chr_scene.h"
#include "client/state/client_globals.h"
#include "client/state/screen_globals.h"
#include "platform/text/text.h"
#include "platform/image/image.h"
#include "tests/client/main/main_fixture.h"

using namespace main_test;

namespace {

// One round: the file to write and what reading it must give. A missing file counts as one
// problem, while a file that is there counts one for each refused value.
struct SettingsCase {
  const char* name;
  std::optional<std::string> file;  // none: no hand-over file
  std::string addr;
  int32_t port;
  std::string url;
  size_t problems;
};

TEST_F(MainWindowTest, HandOverSettingsFallBackToTheStoredDefaultsValueByValue) {
  const std::string good = "[Setup]\r\nServerAddr=" + Scrambled("10.1.2.3") + "\r\nServerPort=" + Scrambled("7100") +
                           "\r\n[Server]\r\nGameESystem=" + Scrambled("http://shop.example/") + "\r\n";
  // Each of the three values is bad in its own way, hence three problems. The port unscrambles to
  // "71a", which must be refused whole and not read as 71.
  const std::string broken = "[Setup]\r\nServerAddr=ZZ12\r\nServerPort=" + Scrambled("71a") +
                             "\r\n[Server]\r\nGameESystem=ABC\r\n";
  const SettingsCase cases[] = {
      {"missing", std::nullopt, DefaultLoginGateAddr(), 7000, DefaultESystemUrl(), 1},
      {"good", good, "10.1.2.3", 7100, "http://shop.example/", 0},
      {"broken", broken, DefaultLoginGateAddr(), 7000, DefaultESystemUrl(), 3},
  };
  // The table takes its expected address from the same function the code may use, so this literal
  // pins the value itself.
  EXPECT_EQ(DefaultLoginGateAddr(), "127.0.0.1");
  for (const SettingsCase& c : cases) {
    TempFolder folder;
    plat::fs::SetRoot(folder.path());
    if (c.file) {
      // The temporary stream closes at the end of the statement, so the file is complete before it
      // is read. Binary mode keeps the line ends as written.
      std::ofstream(folder.path() / "Client.ini", std::ios::binary) << *c.file;
    }
    const THandOverSettings s = ReadHandOverSettings();
    EXPECT_EQ(s.LoginGateAddr, c.addr) << c.name;
    EXPECT_EQ(s.LoginGatePort, c.port) << c.name;
    EXPECT_EQ(s.LoginGatePortText, std::to_string(c.port)) << c.name;
    EXPECT_EQ(s.ESystemUrl, c.url) << c.name;
    EXPECT_EQ(s.Problems.size(), c.problems) << c.name;
  }
}

// The centre values are half of what the screen has beyond 800x600: (1024 - 800) / 2 = 112 and
// (768 - 600) / 2 = 84. The second case has no FullScreen line and expects a window right after a
// full-screen round, so a mode left over from that round would fail.
TEST_F(MainWindowTest, CreationTakesTheGameSizeAndModeFromTheHandOverFile) {
  struct Case {
    const char* setup;
    uint16_t width, height;
    uint8_t sizeClass;
    int32_t centerX, centerY;
    bool fullScreen;
  };
  const Case cases[] = {
      {"FullScreen=1\r\nFullScreenX=800\r\nFullScreenY=600\r\n", 800, 600, 0, 0, 0, true},
      {"FullScreenX=-5\r\nFullScreenY=99999\r\n", 1024, 768, 2, 112, 84, false},  // refused, defaults kept
  };
  // These widths sit on both sides of the two limits, 960 and 1024, where the class changes.
  EXPECT_EQ(ScreenSizeClassFor(959), 0);
  EXPECT_EQ(ScreenSizeClassFor(960), 1);
  EXPECT_EQ(ScreenSizeClassFor(1023), 1);
  EXPECT_EQ(ScreenSizeClassFor(1024), 2);
  for (const Case& c : cases) {
    Write("Client.ini", std::string("[Setup]\r\n") + c.setup);
    Make();
    EXPECT_EQ(GameScreenWidth, c.width) << c.setup;
    EXPECT_EQ(GameScreenHeight, c.height) << c.setup;
    EXPECT_EQ(ScreenSizeClass, c.sizeClass) << c.setup;
    EXPECT_EQ(ScreenCenterX, c.centerX) << c.setup;
    EXPECT_EQ(ScreenCenterY, c.centerY) << c.setup;
    EXPECT_EQ(PlayViewHeight, c.height - 150) << c.setup;
    EXPECT_EQ(FullScreenMode, c.fullScreen) << c.setup;
    EXPECT_EQ(GameEngine->GetNumber(kStateScreenWidth), c.width) << c.setup;
    EXPECT_EQ(main->GameSocket.Port(), 7000) << c.setup;
    main.reset();
  }
}

// The window is made full screen (over the desktop, in its mode) at the
// start when the hand-over file says so, and is a window otherwise.
TEST_F(MainWindowTest, StartsFullScreenWhenTheHandOverFileSaysSo) {
  for (const bool full : {true, false}) {
    Write("Client.ini", std::string("[Setup]\r\nFullScreen=") + (full ? "1" : "0") + "\r\n");
    TfrmMain& m = Make();
    EXPECT_EQ(m.Window().FullScreen(), full);
    // SDL's desktop full-screen flag consists of the plain full-screen bit and one more. Comparing
    // the masked value with the whole flag therefore also fails for a window that switched the
    // display mode.
    const uint32_t flags = SDL_GetWindowFlags(static_cast<SDL_Window*>(m.Window().NativeHandle()));
    EXPECT_EQ(flags & SDL_WINDOW_FULLSCREEN_DESKTOP, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0u);
    main.reset();
  }
}

TEST_F(MainWindowTest, FirstActivationStartsAudioAndTheEngineOnce) {
  TfrmMain& m = MakeWithServices();
  EXPECT_FALSE(m.TimerRun.Enabled());
  m.FormActivate();
  ASSERT_TRUE(m.DrawCanvas);
  EXPECT_TRUE(m.AudioStarted);
  EXPECT_TRUE(m.TimerRun.Enabled());
  EXPECT_TRUE(m.TimerBrowserUpdate.Enabled());
  ASSERT_TRUE(CheckCodeTexture);
  EXPECT_EQ(CheckCodeTexture->Width, 102);
  EXPECT_EQ(CheckCodeTexture->Height, 42);
  EXPECT_EQ(CheckCodeTexture->Format, kFormatA1R5G5B5);
  EXPECT_TRUE(boxes.empty());
  // The ready handler drew one frame.
  EXPECT_EQ(Device().CountCalls(plat::gfx::RecordedCall::Present), 1);
  plat::gfx::Device* device = GameEngine->GetDevice();

  // A second activation must change nothing: the device pointer stays the same and each start step
  // is still logged once.
  m.FormActivate();
  EXPECT_EQ(GameEngine->GetDevice(), device);
  EXPECT_EQ(std::count(log.begin(), log.end(), "World.InitializeDevice"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Overlay.Initialize"), 1);

  // The engine's close undoes the ready step.
  GameEngine->CloseDown();
  EXPECT_FALSE(m.TimerRun.Enabled());
  EXPECT_FALSE(m.DrawCanvas);
  EXPECT_FALSE(CheckCodeTexture);
}

TEST_F(MainWindowTest, AudioFailureGoesToTheDebugOutputAndTheGameRunsSilent) {
  TfrmMain& m = Make();
  PlaySoundThread.reset();  // the effect thread holds the mixer open
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  // Copied because the setenv below may invalidate the pointer from getenv.
  const std::string saved = driver ? driver : "";
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  ::setenv("ORV_DEBUG_OUT", "1", 1);
  ::testing::internal::CaptureStderr();
  m.FormActivate();
  // The capture ends before the checks, so their own failure messages still reach the real stderr.
  const std::string debug = ::testing::internal::GetCapturedStderr();
  ::unsetenv("ORV_DEBUG_OUT");
  ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  EXPECT_FALSE(m.AudioStarted);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  // The debug text is expected in UTF-8, so the literal is converted first; the box texts in the
  // next test are compared unconverted.
  EXPECT_NE(debug.find(plat::text::GbkToUtf8("游戏音频初始化失败")), std::string::npos) << debug;
  EXPECT_TRUE(m.TimerRun.Enabled());
  EXPECT_FALSE(app.Terminated());
}

// Unlike lost audio, a lost device ends the program: one box, no running timer, the application
// terminated. The switch has to be on before activation, where the device is made.
TEST_F(MainWindowTest, EngineFailureIsReportedAndEndsTheProgram) {
  failDevice = true;
  TfrmMain& m = Make();
  m.FormActivate();
  failDevice = false;
  ASSERT_EQ(boxes.size(), 1u);
  // rfind from position 0 can match only at the start, which makes this a prefix check. The
  // details between the fixed lines are left open.
  EXPECT_EQ(boxes[0].rfind("游戏初始化失败|----------------错误信息--------------------\r\n", 0), 0u);
  EXPECT_NE(boxes[0].find("----------------内存信息--------------------"), std::string::npos);
  EXPECT_NE(boxes[0].find("请使用 Ctrl + V 粘贴以上信息发送给游戏管理员"), std::string::npos);
  EXPECT_FALSE(m.TimerRun.Enabled());
  EXPECT_TRUE(app.Terminated());
}

TEST_F(MainWindowTest, SplashShowsATipAndHandsOverAfterAHundredTicks) {
  struct Case {
    std::optional<std::string> tips;
    std::string shown;
  };
  const std::string design = "提示信息：提示奥文里面的信息！";
  // A missing file and one with only blank lines both give the built-in text. A single tip is
  // shown although it is also the last line; of two tips only the first can come up, so the
  // expected text is certain.
  const Case cases[] = {
      {std::nullopt, design},
      {" \r\n\r\n", design},
      {"only tip\r\n", "only tip"},
      {"first\r\n  \r\nsecond\r\n", "first"},  // the last line is never chosen
  };
  plat::clock::ManualClock clock(1000);
  for (const Case& c : cases) {
    TempFolder folder;
    plat::fs::SetRoot(folder.path());
    if (c.tips) {
      std::filesystem::create_directories(folder.path() / "Data");
      std::ofstream(folder.path() / "Data" / "Tips.dat", std::ios::binary) << *c.tips;
    }
    TSplashForm splash;
    EXPECT_EQ(splash.TipText(), c.shown);
    EXPECT_EQ(splash.ClientWidth(), TSplashForm::kWidth);
    int created = 0;
    splash.OnFinished = [&] { ++created; };
    // One period per pump makes each round one tick. After 99 ticks nothing may have finished yet.
    for (int i = 0; i < 99; ++i) {
      clock.Advance(TSplashForm::kTimerMs);
      app.ProcessMessages();
    }
    EXPECT_EQ(splash.Position(), 99);
    EXPECT_EQ(created, 0);
    // The first of these five ticks is the hundredth and hands over. The other four prove that the
    // position stops at 100 and the handler runs only once.
    for (int i = 0; i < 5; ++i) {
      clock.Advance(TSplashForm::kTimerMs);
      app.ProcessMessages();
    }
    EXPECT_EQ(splash.Position(), 100);
    EXPECT_EQ(created, 1);
    EXPECT_FALSE(splash.TimerEnabled());
  }
}

}  // namespace

namespace {

// The progress picture fills the window and is let go once the main window
// takes over.
TEST_F(MainWindowTest, SplashDrawsItsProgressPictureUntilItHandsOver) {
  plat::clock::ManualClock clock(1000);
  TempFolder folder;
  plat::fs::SetRoot(folder.path());
  std::filesystem::create_directories(folder.path() / "Data");
  plat::image::Picture picture{500, 90, std::vector<uint32_t>(500 * 90, 0xFF336699), {}};
  ASSERT_TRUE(plat::image::WriteBmpFile(folder.path() / "Data" / "progress.bmp", picture, plat::image::BmpDepth::Rgb24));
  TSplashForm splash;
  EXPECT_EQ(splash.ClientWidth(), 500);
  EXPECT_EQ(splash.ClientHeight(), 90);
  ASSERT_EQ(splash.ProgressPicture().Width(), 500);
  ASSERT_EQ(splash.ProgressPicture().Height(), 90);
  // A 24-bit BMP stores no alpha, so only the colour bits are compared.
  EXPECT_EQ(splash.ProgressPicture().Pixels().At(7, 7) & 0xFFFFFF, 0x336699u);
  splash.Show();
  // No OnFinished handler is set here, so the splash must also finish without one.
  for (int i = 0; i < 100; ++i) {
    clock.Advance(TSplashForm::kTimerMs);
    app.ProcessMessages();
  }
  EXPECT_FALSE(splash.TimerEnabled());
  EXPECT_TRUE(splash.ProgressPicture().Empty());
}

// This test runs without the fixture, so it creates the scenes itself before the first switch and
// frees them at the end. The overlay outlives them and must still answer that the play scene is
// not current.
TEST(SceneOverlay, SwitchesBetweenTheScenesThatExist) {
  CreateSceneObjects();
  TSceneOverlay overlay;
  EXPECT_FALSE(overlay.PlaySceneCurrent());
  overlay.SwitchScene(stPlayGame);
  EXPECT_TRUE(overlay.PlaySceneCurrent());
  overlay.SwitchScene(2);  // no scene of type 2: the play scene stays
  EXPECT_TRUE(overlay.PlaySceneCurrent());
  overlay.SwitchScene(stLogin);
  EXPECT_FALSE(overlay.PlaySceneCurrent());
  EXPECT_EQ(DrawScreen->CurrentScene, LoginScene.get());
  overlay.SwitchScene(stSelectChr);
  EXPECT_EQ(DrawScreen->CurrentScene, SelectChrScene.get());
  overlay.SwitchScene(stLoginNotice);
  EXPECT_FALSE(overlay.PlaySceneCurrent());
  FreeSceneObjects();
  EXPECT_FALSE(overlay.PlaySceneCurrent());
}

}  // namespace

// SDL reports letters as text input but Tab only as a key press, so the window has to produce the
// Tab character itself. It must do so in its place in the queue: a replay after the whole batch
// would give "ab\t".
TEST_F(MainWindowTest, TabIsReplayedBeforeTheKeysTypedAfterIt) {
  TfrmMain& m = Make();
  std::string typed;
  m.Window().OnKeyPress = [&](char& c) { typed += c; };
  // A Tab between two letters arrives in one batch, as from a fast typist.
  SDL_Event tab{};
  tab.type = SDL_KEYDOWN;
  tab.key.windowID = m.Window().Id();
  tab.key.keysym.sym = SDLK_TAB;
  tab.key.keysym.scancode = SDL_SCANCODE_TAB;
  SDL_Event tabUp = tab;
  tabUp.type = SDL_KEYUP;
  auto text = [&](const char* t) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = m.Window().Id();
    // The event starts zeroed and one byte is held back, so the text stays terminated.
    std::strncpy(e.text.text, t, sizeof e.text.text - 1);
    return e;
  };
  // SDL_PushEvent returns 1 only when the event was queued; a filtered event gives 0 and an error
  // a negative value.
  for (SDL_Event e : {text("a"), tab, tabUp, text("b")}) ASSERT_EQ(SDL_PushEvent(&e), 1);
  app.ProcessMessages();
  EXPECT_EQ(typed, "a\tb");
}
