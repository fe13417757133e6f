#include <algorithm>

#include "client/engine/draw_canvas.h"
#include "client/engine/dx_texture.h"
#include "client/engine/play_sound_thread.h"
#include "client/widgets/d_win_manager.h"
#include "client/widgets/d_window.h"
#include "client/state/screen_globals.h"
#include "platform/gfx/gl_device.h"
#include "tests/client/main/main_fixture.h"

using namespace main_test;
using plat::gfx::RecordedCall;

namespace {

class FrameStepTest : public MainWindowTest {
 protected:
  // A started engine with the play scene current and its three targets.
  TfrmMain& Started() {
    TfrmMain& m = MakeWithServices();
    PlaySoundThread.reset();  // its thread would move the manual clock
    m.FormActivate();
    GameEngine->CreateTarget(64, 64, false, world.light);
    GameEngine->CreateTarget(64, 64, false, world.tiles);
    GameEngine->CreateTarget(64, 64, false, world.frame);
    overlay.play = true;
    log.clear();
    return m;
  }

  int Presents() { return Device().CountCalls(RecordedCall::Present); }

  // The main window started on the OpenGL device; nullptr without one.
  TfrmMain* StartedOnGl() {
    TfrmMain& m = MakeWithServices();
    GameEngine->SetDriverFactory([] { return plat::gfx::CreateDriver(plat::gfx::Backend::OpenGl); });
    PlaySoundThread.reset();
    m.FormActivate();
    return DeviceReady || GameEngine->Gfx_CheckDevice() ? &m : nullptr;
  }

  // Light and world targets a little larger than the screen, set into the
  // world by night while this lives.
  struct NightTargets {
    NightTargets(TDXDrawCanvas& canvas, FakeWorld& world) : light(&canvas), frame(&canvas), world(world) {
      for (TDXRenderTargetTexture* t : {&light, &frame}) {
        t->SetSize(TPoint{GameScreenWidth + 20, GameScreenHeight + 20});
        EXPECT_TRUE(t->SetActive(true));
      }
      world.light = light.Target;
      world.frame = frame.Target;
      world.lightTexture = &light;
      world.frameTexture = &frame;
      DarknessOn = true;
    }
    ~NightTargets() {
      world.light = world.frame = nullptr;
      world.lightTexture = world.frameTexture = nullptr;
      DarknessOn = false;
    }
    TDXRenderTargetTexture light, frame;
    FakeWorld& world;
  };

  plat::clock::ManualClock clock{5000};
};

TEST_F(FrameStepTest, DrawsAtMostEvery30MsInTheLayersOrder) {
  TfrmMain& m = Started();
  const int presents = Presents();
  world.moved = true;
  DarknessOn = true;
  for (int i = 0; i < 3; ++i) {
    clock.Advance(10);
    m.TimerRunTimer();
  }
  EXPECT_TRUE(log.empty());  // 30 ms are not more than 30
  EXPECT_EQ(Presents(), presents);

  clock.Advance(1);
  m.TimerRunTimer();
  EXPECT_EQ(log, (std::vector<std::string>{"UpdateScene", "DrawLighting", "DrawTileLayer", "DrawWorld", "DrawScene",
                                           "DrawTopMessages", "DrawItemHint"}));
  EXPECT_EQ(Presents(), presents + 1);

  // Daylight, a still map view and a dead player: the world alone.
  log.clear();
  world.moved = false;
  world.alive = false;
  clock.Advance(31);
  m.TimerRunTimer();
  EXPECT_EQ(log, (std::vector<std::string>{"UpdateScene", "DrawWorld", "DrawScene", "DrawTopMessages",
                                           "DrawItemHint"}));
  DarknessOn = false;
  EXPECT_FALSE(FrameStepBusy);
}

// The screen messages lie under the windows, which stay readable; the item
// hints lie over them.
TEST_F(FrameStepTest, WindowsLieOverTheScreenMessagesAndUnderTheHints) {
  TfrmMain& m = Started();
  TDWindow window;
  window.OnDirectPaint = [&](TDControl*, TDXTexture*) { log.push_back("Windows"); };
  m.WinManager->ClearWindows();
  m.WinManager->RegisterWindow(&window, true);
  clock.Advance(31);
  m.TimerRunTimer();
  m.WinManager->ClearWindows();
  const std::vector<std::string> overlay = {"DrawScene", "DrawTopMessages", "Windows", "DrawItemHint"};
  std::vector<std::string> layers;
  for (const std::string& l : log)
    if (std::find(overlay.begin(), overlay.end(), l) != overlay.end()) layers.push_back(l);
  EXPECT_EQ(layers, overlay);
}

// The light map multiplies the frame: drawn opaque white, or the alpha test
// would drop it and the night would not darken.
TEST_F(FrameStepTest, TheLightMapIsLaidOverTheFrameOpaqueAndMultiplied) {
  TfrmMain& m = Started();
  TDXRenderTargetTexture light(m.DrawCanvas.get());
  light.SetSize(TPoint{64, 64});
  ASSERT_TRUE(light.SetActive(true));
  world.lightTexture = &light;
  DarknessOn = true;
  Device().ClearRecord();
  clock.Advance(31);
  m.TimerRunTimer();
  int multiplied = 0;
  for (const plat::gfx::RecordedDraw& d : Device().Draws()) {
    if (d.srcBlend != static_cast<uint32_t>(plat::gfx::Blend::Zero) ||
        d.destBlend != static_cast<uint32_t>(plat::gfx::Blend::SrcColor))
      continue;
    ++multiplied;
    for (const plat::gfx::Vertex& v : d.vertices) EXPECT_EQ(v.color, 0xFFFFFFFFu);
  }
  EXPECT_EQ(multiplied, 1);
  world.lightTexture = nullptr;
  DarknessOn = false;
}

TEST_F(FrameStepTest, FadeOutRunsToOneBeforeFadeInMoves) {
  TfrmMain& m = Started();
  ScreenFadeValue = 29;
  FadeOutActive = true;
  FadeInActive = true;
  std::vector<int> values;
  for (int i = 0; i < 14; ++i) {
    m.DrawFrame();
    values.push_back(ScreenFadeValue);
  }
  EXPECT_EQ(values.front(), 27);
  EXPECT_EQ(values.back(), 1);
  EXPECT_TRUE(FadeOutActive);
  m.DrawFrame();
  EXPECT_FALSE(FadeOutActive);
  EXPECT_EQ(ScreenFadeValue, 1);
  m.DrawFrame();
  EXPECT_EQ(ScreenFadeValue, 3);  // now fade-in
  FadeInActive = false;
}

TEST_F(FrameStepTest, BeforeTheEngineIsReadyNothingIsDrawn) {
  TfrmMain& m = MakeWithServices();
  overlay.play = true;
  log.clear();
  EXPECT_FALSE(m.DrawFrame());
  m.RunFrameStep();
  EXPECT_TRUE(log.empty());
}

TEST_F(FrameStepTest, AModalLoopRepeatsTheStepButNeverInsideAStep) {
  TfrmMain& m = Started();
  int modalPasses = 0;
  auto modal = [&] {
    m.RunModalLoop([&] {
      clock.Advance(31);
      return ++modalPasses <= 3;
    });
  };
  // Opened from inside a step: the step does not run again.
  world.onUpdate = [&] {
    world.onUpdate = nullptr;
    modal();
  };
  clock.Advance(31);
  m.TimerRunTimer();
  EXPECT_EQ(std::count(log.begin(), log.end(), "UpdateScene"), 1);
  EXPECT_TRUE(m.TimerRun.Enabled());

  // Opened between steps: every pass draws a frame, with the timer stopped.
  log.clear();
  modalPasses = 0;
  bool timerStopped = true;
  world.onUpdate = [&] { timerStopped = timerStopped && !m.TimerRun.Enabled(); };
  modal();
  EXPECT_EQ(std::count(log.begin(), log.end(), "UpdateScene"), 3);
  EXPECT_TRUE(timerStopped);
  EXPECT_TRUE(m.TimerRun.Enabled());
  // The chat edit has the focus back once the loop ends.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "FocusChatEdit");
}

TEST_F(FrameStepTest, CountdownStepsNoCloserThanASecond) {
  TfrmMain& m = MakeWithServices();
  overlay.countdown = {true, 3, clock.Now(), clock.Now(), "", 0};
  m.CountDownTimer.SetEnabled(true);
  std::vector<uint32_t> stepTimes;
  int last = 3;
  const uint32_t start = clock.Now();
  while (overlay.countdown.Active && clock.Now() - start < 5000) {
    clock.Advance(1);
    app.ProcessMessages();
    if (overlay.countdown.Seconds != last) {
      last = overlay.countdown.Seconds;
      stepTimes.push_back(clock.Now() - start);
    }
  }
  ASSERT_EQ(stepTimes.size(), 3u);
  EXPECT_GT(stepTimes[0], 1000u);
  for (size_t i = 1; i < stepTimes.size(); ++i) EXPECT_GT(stepTimes[i] - stepTimes[i - 1], 1000u);
  EXPECT_LE(stepTimes.back(), 3100u);
  EXPECT_FALSE(overlay.countdown.Active);
  EXPECT_FALSE(m.CountDownTimer.Enabled());
}

}  // namespace

// On the OpenGL device, the frame drawn with the frame shortcuts on and off
// has the same pixels: by night, at full light, in full darkness and with a
// tint that is not opaque.
TEST_F(FrameStepTest, FrameShortcutsKeepEveryPixel) {
  TfrmMain* started = StartedOnGl();
  if (!started) GTEST_SKIP() << "no OpenGL device";
  TfrmMain& m = *started;
  TDXDrawCanvas& canvas = *m.DrawCanvas;
  const NightTargets targets(canvas, world);
  // Lights of both kinds the scene adds, and a world with opaque, soft and
  // additive parts and holes the alpha test drops.
  world.onDrawLighting = [&] {
    canvas.FillRectColor(TRect{40, 30, 300, 260}, 0xFF906030, 104);
    canvas.FillRectColor(TRect{200, 100, 500, 400}, 0xFFFFFFFF, 104);
  };
  world.onDrawWorld = [&] {
    canvas.FillRectColor(TRect{0, 0, GameScreenWidth, GameScreenHeight - 100}, 0xFF408020, 122);
    canvas.FillRectColor(TRect{100, 50, 400, 350}, 0x80C02060, 2);
    canvas.FillRectColor(TRect{250, 200, 600, 500}, 0xFF303030, 100);
  };
  overlay.play = true;
  auto drawn = [&](bool shortcuts, uint32_t tint) {
    FrameShortcuts = shortcuts;
    world.tint = tint;
    clock.Advance(31);
    m.TimerRunTimer();
    FrameShortcuts = true;
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    GameEngine->GetDevice()->ReadBackBuffer(px, w, h);
    return px;
  };
  for (uint32_t tint : {0xFF64646Eu, 0xFFFFFFFFu, 0xFF000000u, 0x80FFFFFFu}) {
    SCOPED_TRACE(tint);
    const std::vector<uint32_t> on = drawn(true, tint), off = drawn(false, tint);
    ASSERT_FALSE(on.empty());
    EXPECT_TRUE(on == off);
    EXPECT_NE(std::count(on.begin(), on.end(), on[0]), static_cast<ptrdiff_t>(on.size()));
  }
}

// On the OpenGL device a frame step that draws what the window shows does not
// show it again, though its light and world targets are drawn anew; a changed
// world is shown, with the pixels of drawing every call at once.
TEST_F(FrameStepTest, AnUnchangedFrameIsNotShownAgain) {
  TfrmMain* started = StartedOnGl();
  if (!started) GTEST_SKIP() << "no OpenGL device";
  TfrmMain& m = *started;
  TDXDrawCanvas& canvas = *m.DrawCanvas;
  const NightTargets targets(canvas, world);
  world.onDrawLighting = [&] { canvas.FillRectColor(TRect{40, 30, 300, 260}, 0xFF906030, 104); };
  int left = 100;
  world.onDrawWorld = [&] {
    canvas.FillRectColor(TRect{0, 0, GameScreenWidth, GameScreenHeight - 100}, 0xFF408020, 122);
    canvas.FillRectColor(TRect{left, 50, left + 300, 350}, 0xFFC02060, 2);
  };
  overlay.play = true;
  world.tint = 0xFF64646E;
  plat::gfx::Device& device = *GameEngine->GetDevice();
  auto step = [&] {
    clock.Advance(31);
    m.TimerRunTimer();
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    device.ReadBackBuffer(px, w, h);
    return px;
  };
  const std::vector<uint32_t> first = step();
  const uint64_t shown = plat::gfx::GlFramesShown(device);
  ASSERT_GE(shown, 1u);
  EXPECT_EQ(step(), first);
  EXPECT_EQ(plat::gfx::GlFramesShown(device), shown);

  left = 140;
  const std::vector<uint32_t> moved = step();
  EXPECT_EQ(plat::gfx::GlFramesShown(device), shown + 1);
  EXPECT_NE(moved, first);
  left = 100;
  device.SetShortcuts(false);
  const std::vector<uint32_t> atOnce = step();
  device.SetShortcuts(true);
  EXPECT_EQ(atOnce, first);
}
