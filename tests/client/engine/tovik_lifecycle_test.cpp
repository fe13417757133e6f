/*
 * Checks the engine's life from creation to frame loop against a recording device: start-up
 * failures, states and handlers, device loss and reset, random numbers and frame timing. The
 * recording fixture either starts the engine itself or, when passed false, leaves that to the test
 * so that states can be set first. Device events are collected in a list, so their order can be
 * compared along with their number. The engine is a single object per process, so handlers that
 * capture a test's locals have to be detached before those locals are gone.
 */
#include <gtest/gtest.h>

#include <climits>

#include "client/engine/tovik_engine.h"
#include "platform/clock/clock.h"
#include "tests/support/recording_engine.h"

using orv::test::RecordingEngine;
using plat::gfx::Format;

// Two requests with the right version share one object, while any other version leaves the pointer
// null.
TEST(TovikLifecycle, CreateEngineAnswersOnlyItsVersionAndIsOnePerProcess) {
  TovikEnginePtr a, b, other;
  CreateEngine(kTovikVersion, a);
  CreateEngine(kTovikVersion, b);
  CreateEngine(351, other);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(other, nullptr);
}

TEST(TovikLifecycle, StartUpFailures) {
  struct Case {
    const char* name;
    bool window, windowed, desktopReadable;
    std::vector<plat::gfx::DisplayMode> modes;
    bool ok;
    const char* error;
  };
  // The error text is not proof of failure: a windowed start without a full-screen mode succeeds,
  // yet still leaves the message behind. Full screen fails in the same situation, since it needs a
  // mode to switch to.
  const std::vector<Case> cases = {
      {"no window", false, true, true, {}, false, "Windows handle is null"},
      {"windowed without full-screen mode", true, true, true, {}, true, "Can't find appropriate full screen video mode"},
      {"full screen without mode", true, false, true, {}, false, "Can't find appropriate full screen video mode"},
      {"full screen with mode", true, false, true, {{800, 600, 60, Format::X8R8G8B8}}, true, ""},
      {"windowed, desktop unknown", true, true, false, {{800, 600, 60, Format::X8R8G8B8}}, false,
       "Can't determine desktop video mode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingEngine r(800, 600, false);
    r.modes = c.modes;
    r.desktopReadable = c.desktopReadable;
    r.engine->SetFlag(kStateWindowed, c.windowed);
    if (!c.window) r.engine->SetWindow(kStateHostWindow, nullptr);
    EXPECT_EQ(r.Start(), c.ok);
    EXPECT_EQ(r.engine->LastErrorText(), c.error);
    // A device must exist exactly when the start succeeded, so a failed start may not leave one
    // behind.
    EXPECT_EQ(r.engine->GetDevice() != nullptr, c.ok);
  }
}

TEST(TovikLifecycle, ReadyHandlerCanRefuseAndCloseHandlerRuns) {
  RecordingEngine r(800, 600, false);
  int closes = 0;
  // The handler vetoes through its reference arguments, and its reason ends up in brackets in the
  // error text. The refused start must also drop the device and run the close handler once.
  r.engine->SetReadyHandler(1, [](ITovikEngine*, bool& ok, std::string& reason) {
    ok = false;
    reason = "no fonts";
  });
  r.engine->SetCloseHandler(1, [&](ITovikEngine*) { ++closes; });
  EXPECT_FALSE(r.Start());
  EXPECT_EQ(r.engine->LastErrorText(), "Can't Initialize (no fonts)");
  EXPECT_EQ(r.engine->GetDevice(), nullptr);
  EXPECT_EQ(closes, 1);
  // The lambda refers to closes, which is destroyed before r, so it must be gone before the
  // fixture tears the engine down.
  r.engine->SetCloseHandler(1, nullptr);
}

TEST(TovikLifecycle, StatesAndHandlersById) {
  RecordingEngine r(800, 600, false);
  ITovikEngine& e = *r.engine;
  EXPECT_EQ(e.GetNumber(kStateScreenBPP), 32);
  EXPECT_TRUE(e.GetFlag(kStateLinearFilter));
  EXPECT_TRUE(e.GetFlag(kStateFlag25));
  e.SetNumber(kStateFrameRate, 50);
  EXPECT_EQ(e.GetNumber(kStateFrameRate), 50);
  // The log file name is accepted but reads back empty.
  e.SetText(kStateLogFile, "engine.log");
  EXPECT_EQ(e.GetText(kStateLogFile), "");
  // An unknown id is ignored on writing and reads as 0.
  e.SetNumber(99, 7);
  EXPECT_EQ(e.GetNumber(99), 0);

  e.SetCallback(5, [] { return true; });
  e.SetCallback(2, [] { return true; });
  EXPECT_FALSE(e.GetCallback(5));
  EXPECT_TRUE(e.GetCallback(2));
  // A handler given under id 2 must not turn up under id 1.
  e.SetReadyHandler(2, [](ITovikEngine*, bool&, std::string&) {});
  EXPECT_FALSE(e.GetReadyHandler(1));
  e.SetWindow(26, &e);
  EXPECT_EQ(e.GetWindow(26), nullptr);

  ASSERT_TRUE(r.Start());
  // Once the engine runs, these two states are fixed; ResizeScreen is the way to change the size.
  e.SetNumber(kStateScreenWidth, 1024);
  e.SetNumber(kStateScreenHeight, 768);
  EXPECT_EQ(e.GetNumber(kStateScreenWidth), 800);
  EXPECT_EQ(e.GetNumber(kStateScreenHeight), 600);
  EXPECT_EQ(e.IniReadInt("a", "b", 42), 42);
}

TEST(TovikLifecycle, LossWaitsThenResetsOnceWithEventsAndRestoredTargets) {
  RecordingEngine r;
  TovikTargetPtr target;
  r.engine->CreateTarget(64, 32, false, target);
  ASSERT_NE(target, nullptr);
  TovikTexturePtr before;
  target->GetTexture(before);
  int restores = 0;
  r.engine->SetCallback(5, [&] {
    ++restores;
    return true;
  });

  // While the device is lost, checks and scenes fail quietly: no event may be sent before a reset
  // is possible.
  r.Device().LoseDevice();
  EXPECT_FALSE(r.engine->Gfx_CheckDevice());
  EXPECT_FALSE(r.engine->Gfx_BeginScene(nullptr));
  EXPECT_TRUE(r.events.empty());

  r.Device().AllowReset();
  // This one call does the whole recovery: it resets the device, sends both events and runs
  // callback 5 once.
  EXPECT_TRUE(r.engine->Gfx_CheckDevice());
  EXPECT_EQ(r.events, (std::vector<int>{kDeviceResetting, kDeviceRestored}));
  // The device only resets when every default-pool resource was released.
  EXPECT_EQ(r.Device().ResetCount(), 1);
  EXPECT_EQ(restores, 1);

  // The target handle stays valid over the reset but gets a new texture object. The old object
  // still exists, emptied of its device texture, so a texture pointer kept from before the loss is
  // useless for drawing.
  TovikTexturePtr after;
  target->GetTexture(after);
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, before);
  std::shared_ptr<plat::gfx::Texture> d3dBefore, d3dAfter;
  before->GetD3DTexture(d3dBefore);
  after->GetD3DTexture(d3dAfter);
  EXPECT_EQ(d3dBefore, nullptr);
  ASSERT_NE(d3dAfter, nullptr);
  EXPECT_TRUE(d3dAfter->IsRenderTarget());
  std::shared_ptr<plat::gfx::Surface> depth;
  target->GetDepthSurface(depth);
  EXPECT_NE(depth, nullptr);  // made on restore even though it had none

  // The engine drew into the restored target and the screen afterwards.
  ASSERT_TRUE(r.engine->Gfx_BeginScene(target));
  r.engine->Gfx_ClearTarget(0xFF00FF00);
  r.engine->Gfx_FinishScene();
  ASSERT_TRUE(r.engine->Gfx_BeginScene(nullptr));
  r.engine->Gfx_FinishScene();
  // Two scenes were finished, but only the one on the screen presents.
  EXPECT_EQ(r.Device().CountCalls(plat::gfx::RecordedCall::Present), 1);
  r.engine->SetCallback(5, nullptr);
}

TEST(TovikLifecycle, ResizeAndWindowSwitchResetOnlyOnChange) {
  RecordingEngine r;
  // Size and windowed flag already have these values, so neither call may cost a reset.
  r.engine->ResizeScreen(800, 600, 32);
  r.engine->SetFlag(kStateWindowed, true);
  EXPECT_TRUE(r.events.empty());
  EXPECT_EQ(r.Device().ResetCount(), 0);

  r.engine->ResizeScreen(1024, 768, 16);
  EXPECT_EQ(r.events, (std::vector<int>{kDeviceResetting, kDeviceRestored, kScreenResized}));
  EXPECT_EQ(r.Device().ResetCount(), 1);
  EXPECT_EQ(r.Device().GetBackBuffer()->Width(), 1024);
  EXPECT_EQ(r.Device().GetBackBuffer()->Height(), 768);
}

TEST(TovikLifecycle, RandomNumbersStayInRange) {
  RecordingEngine r(800, 600, false);
  ITovikEngine& e = *r.engine;
  e.RandomSeed(12345);
  struct Case {
    int min, max;
  };
  // Bounds may be equal or reversed. The INT_MIN to INT_MAX rows cover 2^32 values, a span that
  // does not fit in an int.
  for (Case c : {Case{5, 5}, Case{0, 9}, Case{9, 0}, Case{-3, -7}, Case{INT_MIN, INT_MAX}, Case{INT_MAX, INT_MIN}}) {
    for (int i = 0; i < 50; ++i) {
      int v = e.RandomInt(c.min, c.max);
      EXPECT_GE(v, std::min(c.min, c.max));
      EXPECT_LE(v, std::max(c.min, c.max));
    }
  }
  for (int i = 0; i < 50; ++i) {
    float f = e.RandomFloat(0, 1);
    EXPECT_GE(f, 0.0f);
    EXPECT_LE(f, 1.0f);
  }
  // Same seed, same sequence.
  e.RandomSeed(7);
  int a = e.RandomInt(0, 1000);
  e.RandomSeed(7);
  EXPECT_EQ(e.RandomInt(0, 1000), a);
}

TEST(TovikLifecycle, SystemStartRunsFramesOnTheClock) {
  // Declared before the engine so that it also outlives it; time moves only through Advance.
  plat::clock::ManualClock clock(1000);
  RecordingEngine r;
  ITovikEngine& e = *r.engine;
  e.SetCallback(1, TEngineCallback{});
  EXPECT_FALSE(e.System_Start());
  EXPECT_EQ(e.LastErrorText(), "System_Start: No frame function defined");

  int frames = 0, renders = 0;
  e.SetCallback(1, [&] {
    ++frames;
    return false;
  });
  e.SetCallback(2, [&] {
    ++renders;
    return false;
  });
  // With a host window each call runs one frame.
  clock.Advance(20);
  EXPECT_TRUE(e.System_Start());
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(renders, 1);
  EXPECT_FLOAT_EQ(e.FrameDelta(), 0.02f);
  clock.Advance(300);  // a pause longer than 0.2 s
  // The 300 ms gap counts as 0.01 s instead of 0.3 s, so the elapsed time is 0.02 + 0.01 = 0.03.
  e.System_Start();
  EXPECT_FLOAT_EQ(e.FrameDelta(), 0.01f);
  EXPECT_FLOAT_EQ(e.ElapsedTime(), 0.03f);

  // Without one it loops until the frame function says stop.
  e.SetWindow(kStateHostWindow, nullptr);
  // Two frames have run so far, so the loop adds three more and ends when the count reaches 5;
  // returning true is what stops it.
  e.SetCallback(1, [&] { return ++frames == 5; });
  e.System_Start();
  EXPECT_EQ(frames, 5);
}
