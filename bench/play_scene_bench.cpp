// Frames per second of the play scene on the demo world: 100 actors walking
// around the player, 20 spells in flight, at night with its light pass, at
// 800 x 600 and 1024 x 768. Three measures in the same run:
//  - Scene: the whole frame (scene update, tile layer, world, lights, the
//    frame composed onto the back buffer) on the OpenGL device;
//  - SceneLogic: the same frame on the recording device, whose draws do
//    nothing: the scene's own work;
//  - Sprites: the engine alone drawing as many textured sprites per frame as
//    the scene drew, with no scene logic.
// Prints the scene's own share of the frame both ways. The scene's clock
// advances by the client's frame interval with every frame, so that actors
// and spells move on as in play; `shown` counts the frames the device showed
// (a frame equal to the one shown is not drawn again). Run with
// SDL_VIDEODRIVER=offscreen or under a display.
#include <SDL.h>
#include <sys/resource.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/engine/draw_canvas.h"
#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/image_font.h"
#include "client/engine/tovik_engine.h"
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/world/magic_eff_factory.h"
#include "client/world/map.h"
#include "client/world/path_finder.h"
#include "client/world/play_scene.h"
#include "client/world/world_host.h"
#include "platform/clock/clock.h"
#include "platform/fs/fs.h"
#include "platform/gfx/gl_device.h"
#include "platform/image/image.h"
#include "platform/gfx/recording_device.h"
#include "tests/support/demo_world.h"
#include "tests/support/recording_engine.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kActors = 100, kEffects = 20;
constexpr int kPlayerX = 24, kPlayerY = 24;  // the middle of the 48 x 48 village

// Per size: frame times in ms and the sprites (quads) per frame of the scene.
struct Figures {
  double scene = 0, logic = 0, sprites = 0;
  int draws = 0;
};
std::map<std::pair<int, int>, Figures> g_figures;

// The demo world written once for the whole run.
const std::filesystem::path& DemoFolder() {
  static TempFolder folder;
  static const bool built = [] {
    std::string error;
    if (!test_support::BuildDemoWorld(folder.path(), nullptr, &error)) std::fprintf(stderr, "demo world: %s\n", error.c_str());
    return true;
  }();
  (void)built;
  return folder.path();
}

uint32_t Next(uint32_t& seed) {
  seed = seed * 214013u + 2531011u;
  return seed >> 8;
}

TFeature FeatureOf(int race, int look, int hair = 0) {
  TFeature f{};
  f.Look = look;
  f.Kind = race | hair << 16;
  return f;
}
// Dress 2 with weapon 1 and hair 1; the demo world's chicken and slime.
const TFeature kHuman = FeatureOf(0, 1 << 16 | 2, 1), kChicken = FeatureOf(19, 10), kSlime = FeatureOf(19, 20);

// The play scene on the demo village with the player, the walking crowd and
// the spells, over whatever engine is current.
class SceneRig {
 public:
  SceneRig(TDXCanvas* canvas, int width, int height) {
    plat::fs::SetRoot(DemoFolder());
    GameScreenWidth = width;
    GameScreenHeight = height;
    PlayViewWidth = static_cast<uint16_t>(width);
    PlayViewHeight = static_cast<uint16_t>(height);
    DarknessOn = true;
    factory_ = std::make_unique<TDXImageTextureFactory>();
    CreateImageLibraries(factory_.get());
    OpenImageLibraries(nullptr);
    PathFinder = std::make_unique<TTarselMap>();
    GameMap = std::make_unique<TMap>(LibraryDownloadRequests());
    PlayScene = std::make_unique<TPlayScene>();
    PlayScene->Canvas = canvas;
    PlayScene->RestoreResources();
    GameMap->LoadMap("demo1", kPlayerX, kPlayerY);
    PlayScene->SendMsg(50, 1, kPlayerX, kPlayerY, 4, 0, 0, kHuman, "");
    effects_ = std::make_unique<TMagicEffFactory>();
    uint32_t seed = 7;
    for (int i = 0; i < kActors; ++i) {
      const int x = kPlayerX - 9 + static_cast<int>(Next(seed) % 19), y = kPlayerY - 8 + static_cast<int>(Next(seed) % 17);
      const TFeature f = i % 3 == 0 ? kHuman : i % 3 == 1 ? kChicken : kSlime;
      PlayScene->SendMsg(10, 100 + i, x, y, static_cast<int>(Next(seed) % 8), 0, 0, f, "");
    }
  }
  ~SceneRig() {
    effects_.reset();
    PlayScene.reset();
    RemovedActors.clear();
    PlayerActor = HeroActor = FocusActor = MagicTarget = nullptr;
    GameMap.reset();
    PathFinder.reset();
    FreeImageLibraries();
    factory_.reset();
    plat::fs::SetRoot({});
  }

  // The client draws a frame at most every 31 ms.
  static constexpr uint32_t kFrameMs = 31;

  // Idle actors take a step; spent spells are cast again.
  void Feed() {
    for (int i = 0; i < kActors; ++i) {
      TActor* a = PlayScene->FindActor(100 + i);
      if (!a || !a->IsIdle()) continue;
      const int dir = static_cast<int>(Next(seed_) % 8);
      static constexpr int kDx[] = {0, 1, 1, 1, 0, -1, -1, -1}, kDy[] = {-1, -1, 0, 1, 1, 1, 0, -1};
      int x = a->X + kDx[dir], y = a->Y + kDy[dir];
      if (x < kPlayerX - 10 || x > kPlayerX + 10 || y < kPlayerY - 9 || y > kPlayerY + 9) x = a->X, y = a->Y;
      PlayScene->SendMsg(11, 100 + i, x, y, dir, 0, 0, a->Feature, "");
    }
    for (int tries = 0; static_cast<int>(PlayScene->Effects.size()) < kEffects && tries < kEffects * 2; ++tries) {
      const int from = static_cast<int>(Next(seed_) % kActors);
      TActor* a = PlayScene->FindActor(100 + from);
      if (!a) break;
      bool done = false;
      effects_->NewMagic(a, 111, 1 + from % 4, a->X, a->Y, kPlayerX, kPlayerY, 1, 1, false, 0, done);
    }
  }

  // One frame as the main window draws it.
  void Frame(ITovikEngine& engine, TDXDrawCanvas& canvas) {
    clock_.Advance(kFrameMs);
    Feed();
    PlayScene->UpdateScene();
    auto begin = [&](const std::unique_ptr<TDXRenderTargetTexture>& target) {
      if (!engine.Gfx_BeginScene(target ? target->Target : nullptr)) return false;
      engine.Gfx_ClearTarget(0);
      return true;
    };
    // The darkness is opaque: the clear colour is the fill.
    if (engine.Gfx_BeginScene(PlayScene->LightSurface->Target)) {
      engine.Gfx_ClearTarget(0xFF303050);
      PlayScene->DrawLighting();
      engine.Gfx_FinishScene();
    }
    if (PlayScene->MapViewMoved() && engine.Gfx_BeginScene(PlayScene->MapSurface->Target)) {
      PlayScene->DrawTileLayer();
      engine.Gfx_FinishScene();
    }
    if (begin(PlayScene->SceneSurface)) {
      PlayScene->DrawWorld();
      engine.Gfx_FinishScene();
    }
    if (engine.Gfx_BeginScene(nullptr)) {
      engine.Gfx_ClearTarget(0);
      TDXTexture* screen = canvas.ScreenTexture.get();
      TDXTexture* frame = PlayScene->SceneSurface.get();
      screen->Draw(0, 0, frame->GetClientRect(), frame, true);
      TDXTexture* light = PlayScene->LightSurface.get();
      const TRect game{0, 0, GameScreenWidth, GameScreenHeight};
      screen->StretchDrawColored(game, game, light, 0xFFFFFFFF, 107);
      engine.Gfx_FinishScene();
    }
  }

 private:
  plat::clock::ManualClock clock_{100000};
  std::unique_ptr<TDXImageTextureFactory> factory_;
  std::unique_ptr<TMagicEffFactory> effects_;
  uint32_t seed_ = 11;
};

// The last frame, for a look at what was measured.
void WriteShot(ITovikEngine& engine, const std::string& path) {
  std::vector<uint32_t> px;
  plat::image::Picture p;
  engine.GetDevice()->ReadBackBuffer(px, p.width, p.height);
  for (uint32_t& c : px) c |= 0xFF000000u;
  p.pixels = std::move(px);
  plat::image::WriteBmpFile(path, p, plat::image::BmpDepth::Rgb24);
}

SDL_Window* MakeWindow(int w, int h) {
  return SDL_CreateWindow("bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
}

bool StartGl(TovikEnginePtr& engine, SDL_Window*& window, int w, int h) {
  window = MakeWindow(w, h);
  CreateEngine(kTovikVersion, engine);
  engine->SetNumber(kStateScreenWidth, w);
  engine->SetNumber(kStateScreenHeight, h);
  engine->SetFlag(kStateWindowed, true);
  engine->SetWindow(kStateHostWindow, window);
  return window && engine->StartUp();
}

void StopGl(TovikEnginePtr& engine, SDL_Window* window) {
  if (engine) engine->CloseDown();
  engine.reset();
  if (window) SDL_DestroyWindow(window);
}

// Frames timed after ten untimed ones (libraries load their pictures then).
template <typename FrameFn>
double TimeFrames(benchmark::State& state, FrameFn frame) {
  for (int i = 0; i < 10; ++i) frame();
  int frames = 0;
  rusage used0{};
  getrusage(RUSAGE_SELF, &used0);
  const uint64_t start = SDL_GetPerformanceCounter();
  for (auto _ : state) {
    frame();
    ++frames;
  }
  const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - start) / SDL_GetPerformanceFrequency();
  state.counters["fps"] = seconds > 0 ? frames / seconds : 0;
  // Processor time of all threads (the driver's raster threads too) per frame.
  rusage used1{};
  getrusage(RUSAGE_SELF, &used1);
  auto micros = [](const rusage& r) {
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e6 + r.ru_utime.tv_usec + r.ru_stime.tv_usec;
  };
  state.counters["cpu_ms"] = frames ? (micros(used1) - micros(used0)) / 1000.0 / frames : 0;
  return frames ? seconds * 1000.0 / frames : 0;
}

// Runs Body(engine, canvas, rig) with the scene rigged at w x h on the
// OpenGL device; the run is skipped without one.
template <class Body>
void OnGlScene(benchmark::State& state, Body body) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  TovikEnginePtr engine;
  SDL_Window* window = nullptr;
  if (!StartGl(engine, window, w, h)) {
    state.SkipWithError("no OpenGL device");
    StopGl(engine, window);
    return;
  }
  BindTextureEngine();
  {
    TDXDrawCanvas canvas(nullptr);
    SceneRig rig(&canvas, w, h);
    body(*engine, canvas, rig);
  }
  TImageFont::Instance().Clear();
  UnbindTextureEngine();
  StopGl(engine, window);
}

void BM_Scene(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  OnGlScene(state, [&](ITovikEngine& engine, TDXDrawCanvas& canvas, SceneRig& rig) {
    int frames = 0;
    g_figures[{w, h}].scene = TimeFrames(state, [&] {
      rig.Frame(engine, canvas);
      glFinish();
      ++frames;
    });
    state.counters["shown"] =
        frames ? static_cast<double>(plat::gfx::GlFramesShown(*engine.GetDevice())) / frames : 0;
    if (const char* shot = std::getenv("ORV_BENCH_SHOT")) WriteShot(engine, std::string(shot) + "-" + std::to_string(w) + ".bmp");
  });
}

// The tile layer after a one-cell step of the player (ten steps east, ten
// west): drawn whole (argument 2 is 0) or shifted with its changed strips.
void BM_TileLayerStep(benchmark::State& state) {
  OnGlScene(state, [&](ITovikEngine& engine, TDXDrawCanvas&, SceneRig&) {
    PlayScene->IncrementalTiles = state.range(2) != 0;
    int step = 0;
    TimeFrames(state, [&] {
      TActor* player = PlayerActor;
      player->X = player->DrawX = kPlayerX - 5 + (step < 10 ? step : 20 - step);
      step = (step + 1) % 20;
      PlayScene->UpdateScene();
      if (PlayScene->MapViewMoved() && engine.Gfx_BeginScene(PlayScene->MapSurface->Target)) {
        PlayScene->DrawTileLayer();
        engine.Gfx_FinishScene();
      }
      glFinish();
    });
  });
}
BENCHMARK(BM_TileLayerStep)->Args({1024, 768, 0})->Args({1024, 768, 1})->Unit(benchmark::kMillisecond);

void BM_SceneLogic(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  orv::test::RecordingEngine rec(w, h);
  BindTextureEngine();
  {
    TDXDrawCanvas canvas(nullptr);
    SceneRig rig(&canvas, w, h);
    int draws = 0, frames = 0;
    g_figures[{w, h}].logic = TimeFrames(state, [&] {
      rec.Device().ClearRecord();
      rig.Frame(*rec.engine, canvas);
      for (const auto& d : rec.Device().Draws()) draws += static_cast<int>(d.vertices.size() / 6);
      ++frames;
    });
    g_figures[{w, h}].draws = frames ? draws / frames : 0;
  }
  TImageFont::Instance().Clear();
  UnbindTextureEngine();
}

// As many 48 x 32 sprites as the scene drew, from eight textures.
void BM_Sprites(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const int count = g_figures[{w, h}].draws;
  TovikEnginePtr engine;
  SDL_Window* window = nullptr;
  if (count == 0 || !StartGl(engine, window, w, h)) {
    state.SkipWithError(count == 0 ? "run SceneLogic first" : "no OpenGL device");
    StopGl(engine, window);
    return;
  }
  std::vector<TovikTexturePtr> textures(8);
  for (int t = 0; t < 8; ++t) {
    engine->CreateTexture(48, 32, textures[t]);
    auto* p = static_cast<uint32_t*>(engine->LockTexture(textures[t], false, 0, 0, 0, 0));
    const int pitch = textures[t]->Width(false);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 48; ++x) p[y * pitch + x] = ((x + y) % 7 ? 0xFF000000u : 0) | static_cast<uint32_t>(t * 30 << 16 | x * 5 << 8 | y * 8);
    engine->UnlockTexture(textures[t]);
  }
  uint32_t seed = 3;
  std::vector<std::pair<float, float>> at;
  for (int i = 0; i < count; ++i) {
    const float x = static_cast<float>(Next(seed) % static_cast<uint32_t>(w - 48));
    at.emplace_back(x, static_cast<float>(Next(seed) % static_cast<uint32_t>(h - 32)));
  }
  // The sprites move a pixel every frame, so that no frame is the one shown.
  int frame = 0;
  g_figures[{w, h}].sprites = TimeFrames(state, [&] {
    engine->Gfx_BeginScene(nullptr);
    engine->Gfx_ClearTarget(0);
    const float shift = static_cast<float>(++frame % 2);
    for (int i = 0; i < count; ++i) {
      const float x = at[i].first + shift, y = at[i].second;
      TTovikQuad q;
      q.V[0] = {x, y, 0, 0xFFFFFFFF, 0, 0};
      q.V[1] = {x + 48, y, 0, 0xFFFFFFFF, 1, 0};
      q.V[2] = {x + 48, y + 32, 0, 0xFFFFFFFF, 1, 1};
      q.V[3] = {x, y + 32, 0, 0xFFFFFFFF, 0, 1};
      q.Tex = textures[(i / 50) % 8];
      q.Blend = 123;
      engine->RenderQuad(q);
    }
    engine->Gfx_FinishScene();
    glFinish();
  });
  textures.clear();
  StopGl(engine, window);
}

void Sizes(benchmark::internal::Benchmark* b) { b->Args({800, 600})->Args({1024, 768})->Unit(benchmark::kMillisecond); }

BENCHMARK(BM_SceneLogic)->Apply(Sizes);
BENCHMARK(BM_Scene)->Apply(Sizes);
BENCHMARK(BM_Sprites)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  SDL_Init(SDL_INIT_VIDEO);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (const auto& [size, f] : g_figures) {
    if (f.scene <= 0) continue;
    std::printf("%dx%d: frame %.2f ms, scene's own work %.2f ms (%.1f%% of the frame), %d sprites a frame drawn bare %.2f ms; "
                "frame %.2fx the bare sprites\n",
                size.first, size.second, f.scene, f.logic, 100.0 * f.logic / f.scene, f.draws, f.sprites,
                f.sprites > 0 ? f.scene / f.sprites : 0.0);
  }
  benchmark::Shutdown();
  SDL_Quit();
  return 0;
}
