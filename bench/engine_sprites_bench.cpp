// Frames per second drawing 200 to 2000 textured 48 x 32 sprites from 8
// textures with mixed blend codes at 800 x 600: through the engine on the
// OpenGL device, and the same sprites through SDL2's own renderer
// (SDL_RenderGeometry) on the same GL driver. Both sides run in the same
// process, each in its own window, with vsync off; the first frame of each is
// drawn before timing starts. The sprites move a pixel every frame on both
// sides, so that the OpenGL device never skips a frame equal to the one shown
// (`shown` counts the engine's frames put on its window per frame drawn: 1).
// The sides take turns in short rounds so that a shared, busy machine slows
// both alike; the ratio printed per sprite count
// is the median of the rounds' ratios. Run with SDL_VIDEODRIVER=offscreen or
// under a display (xvfb-run); the windows are hidden unless ORV_BENCH_SHOWN is
// set (then, under X, every present is copied to the server).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <vector>

#include "client/engine/tovik_engine.h"
#include "platform/gfx/gl_device.h"

namespace {

constexpr int kWidth = 800, kHeight = 600, kTextures = 8;
constexpr int kFramesPerRound = 8;
constexpr int kBlends[] = {123, 123, 123, 2, 100, 123, 116, 123};

struct Result {
  double engineFps = 0, sdlFps = 0, ratio = 0;
  double engineCpuMs = 0, sdlCpuMs = 0;  // CPU time per frame
};
std::map<int, Result> g_results;  // by sprite count

struct Sprite {
  float x, y;
  int texture, blend;
};

std::vector<Sprite> MakeSprites(int count) {
  std::vector<Sprite> out;
  uint32_t seed = 1;
  for (int i = 0; i < count; ++i) {
    seed = seed * 214013u + 2531011u;
    float x = static_cast<float>((seed >> 8) % (kWidth - 48 - 1));  // a pixel of room for the move
    seed = seed * 214013u + 2531011u;
    float y = static_cast<float>((seed >> 8) % (kHeight - 32));
    // Runs of sprites share a texture, as a map's tiles and an actor's frames do.
    int t = (i / 50) % kTextures;
    out.push_back({x, y, t, kBlends[t]});
  }
  return out;
}

uint32_t Texel(int t, int x, int y) {
  uint32_t a = (x + y) % 7 == 0 ? 0 : 0xFF;
  return a << 24 | static_cast<uint32_t>(t * 30) << 16 | static_cast<uint32_t>(x * 5) << 8 | static_cast<uint32_t>(y * 8);
}

SDL_Window* MakeWindow() {
  return SDL_CreateWindow("bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                          SDL_WINDOW_OPENGL | (std::getenv("ORV_BENCH_SHOWN") ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN));
}

// The engine on the OpenGL device.
class EngineSide {
 public:
  explicit EngineSide(const std::vector<Sprite>& sprites) : sprites_(sprites) {
    window_ = MakeWindow();
    CreateEngine(kTovikVersion, engine_);
    engine_->SetNumber(kStateScreenWidth, kWidth);
    engine_->SetNumber(kStateScreenHeight, kHeight);
    engine_->SetFlag(kStateWindowed, true);
    engine_->SetWindow(kStateHostWindow, window_);
    // A back buffer discarded at every present, as SDL's renderer has.
    engine_->SetNumber(kStateFrameRate, -1);
    ready_ = window_ && engine_->StartUp();
    if (!ready_) return;
    SDL_GL_SetSwapInterval(0);  // the engine's context is current; SDL's side runs without vsync too
    textures_.resize(kTextures);
    for (int t = 0; t < kTextures; ++t) {
      engine_->CreateTexture(48, 32, textures_[t]);
      auto* p = static_cast<uint32_t*>(engine_->LockTexture(textures_[t], false, 0, 0, 0, 0));
      int pitch = textures_[t]->Width(false);
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) p[y * pitch + x] = Texel(t, x, y);
      engine_->UnlockTexture(textures_[t]);
    }
  }
  ~EngineSide() {
    textures_.clear();
    if (engine_) engine_->CloseDown();
    engine_.reset();
    if (window_) SDL_DestroyWindow(window_);
  }
  bool Ready() const { return ready_; }
  uint64_t FramesShown() const { return plat::gfx::GlFramesShown(*engine_->GetDevice()); }
  void Frame() {
    engine_->Gfx_BeginScene(nullptr);
    engine_->Gfx_ClearTarget(0xFF000000);
    const float shift = static_cast<float>(++frame_ % 2);
    for (const Sprite& s : sprites_) {
      const float x = s.x + shift;
      TTovikQuad q;
      q.V[0] = {x, s.y, 0, 0xFFFFFFFF, 0, 0};
      q.V[1] = {x + 48, s.y, 0, 0xFFFFFFFF, 1, 0};
      q.V[2] = {x + 48, s.y + 32, 0, 0xFFFFFFFF, 1, 1};
      q.V[3] = {x, s.y + 32, 0, 0xFFFFFFFF, 0, 1};
      q.Tex = textures_[s.texture];
      q.Blend = s.blend;
      engine_->RenderQuad(q);
    }
    engine_->Gfx_FinishScene();
    glFinish();
  }

 private:
  const std::vector<Sprite>& sprites_;
  SDL_Window* window_ = nullptr;
  TovikEnginePtr engine_;
  std::vector<TovikTexturePtr> textures_;
  bool ready_ = false;
  int frame_ = 0;
};

SDL_BlendMode SdlBlend(int code) {
  switch (code) {
    case 100: return SDL_BLENDMODE_ADD;
    default: return SDL_BLENDMODE_BLEND;
  }
}

// SDL2's renderer on the same GL driver, same textures, blend modes and filtering.
class SdlSide {
 public:
  explicit SdlSide(const std::vector<Sprite>& sprites) : sprites_(sprites) {
    window_ = MakeWindow();
    renderer_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer_) return;
    textures_.resize(kTextures);
    for (int t = 0; t < kTextures; ++t) {
      textures_[t] = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 48, 32);
      std::vector<uint32_t> px(48 * 32);
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) px[y * 48 + x] = Texel(t, x, y);
      SDL_UpdateTexture(textures_[t], nullptr, px.data(), 48 * 4);
      SDL_SetTextureBlendMode(textures_[t], SdlBlend(kBlends[t]));
      SDL_SetTextureScaleMode(textures_[t], SDL_ScaleModeLinear);  // the engine filters linearly too
    }
  }
  ~SdlSide() {
    for (SDL_Texture* t : textures_) SDL_DestroyTexture(t);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
  }
  bool Ready() const { return renderer_ != nullptr; }
  void Frame() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // One geometry call per run of sprites sharing a texture, as the engine batches.
    const float shift = static_cast<float>(++frame_ % 2);
    size_t i = 0;
    while (i < sprites_.size()) {
      int t = sprites_[i].texture;
      v_.clear();
      idx_.clear();
      for (; i < sprites_.size() && sprites_[i].texture == t; ++i) {
        const Sprite& s = sprites_[i];
        const float x = s.x + shift;
        int b = static_cast<int>(v_.size());
        SDL_Color white{255, 255, 255, 255};
        v_.push_back({{x, s.y}, white, {0, 0}});
        v_.push_back({{x + 48, s.y}, white, {1, 0}});
        v_.push_back({{x + 48, s.y + 32}, white, {1, 1}});
        v_.push_back({{x, s.y + 32}, white, {0, 1}});
        for (int k : {0, 1, 2, 2, 3, 0}) idx_.push_back(b + k);
      }
      SDL_RenderGeometry(renderer_, textures_[t], v_.data(), static_cast<int>(v_.size()), idx_.data(),
                         static_cast<int>(idx_.size()));
    }
    SDL_RenderPresent(renderer_);
    SDL_RenderFlush(renderer_);
    glFinish();
  }

 private:
  const std::vector<Sprite>& sprites_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::vector<SDL_Texture*> textures_;
  std::vector<SDL_Vertex> v_;
  std::vector<int> idx_;
  int frame_ = 0;
};

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// Wall-clock seconds for a round of frames; `cpu` gets the process's CPU
// seconds (the driver's threads included).
double SecondsFor(const std::function<void()>& frame, double& cpu) {
  double cpuStart = CpuSeconds();
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kFramesPerRound; ++i) frame();
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  cpu = CpuSeconds() - cpuStart;
  return wall;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One iteration is a round: kFramesPerRound frames on each side, the side
// going first alternating.
void BM_SpritesEngineAgainstSdl(benchmark::State& state) {
  int count = static_cast<int>(state.range(0));
  std::vector<Sprite> sprites = MakeSprites(count);
  EngineSide engine(sprites);
  SdlSide sdl(sprites);
  if (!engine.Ready() || !sdl.Ready()) {
    state.SkipWithError("no OpenGL device or SDL renderer");
    return;
  }
  engine.Frame();
  sdl.Frame();
  const uint64_t shownBefore = engine.FramesShown();
  int64_t engineFrames = 0;
  std::vector<double> engineFps, sdlFps, ratios, engineCpu, sdlCpu;
  bool engineFirst = true;
  for (auto _ : state) {
    double e = 0, s = 0, ec = 0, sc = 0;
    if (engineFirst) {
      e = SecondsFor([&] { engine.Frame(); }, ec);
      s = SecondsFor([&] { sdl.Frame(); }, sc);
    } else {
      s = SecondsFor([&] { sdl.Frame(); }, sc);
      e = SecondsFor([&] { engine.Frame(); }, ec);
    }
    engineFirst = !engineFirst;
    engineFrames += kFramesPerRound;
    engineFps.push_back(kFramesPerRound / e);
    sdlFps.push_back(kFramesPerRound / s);
    ratios.push_back(s / e);
    engineCpu.push_back(ec * 1000 / kFramesPerRound);
    sdlCpu.push_back(sc * 1000 / kFramesPerRound);
  }
  Result r{Median(engineFps), Median(sdlFps), Median(ratios), Median(engineCpu), Median(sdlCpu)};
  g_results[count] = r;
  state.counters["engine_fps"] = r.engineFps;
  state.counters["sdl_fps"] = r.sdlFps;
  state.counters["ratio"] = r.ratio;
  state.counters["shown"] =
      engineFrames ? static_cast<double>(engine.FramesShown() - shownBefore) / static_cast<double>(engineFrames) : 0;
}

BENCHMARK(BM_SpritesEngineAgainstSdl)
    ->Arg(200)->Arg(500)->Arg(1000)->Arg(2000)
    ->Unit(benchmark::kMillisecond)->MinTime(4.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("Median of rounds (%d frames per side per round):\n", kFramesPerRound);
  for (auto [count, r] : g_results)
    std::printf(
        "%4d sprites: engine %.1f fps, SDL_RenderGeometry %.1f fps, ratio %.2f"
        " (CPU per frame: engine %.2f ms, SDL %.2f ms, ratio %.2f)\n",
        count, r.engineFps, r.sdlFps, r.ratio, r.engineCpuMs, r.sdlCpuMs,
        r.engineCpuMs > 0 ? r.sdlCpuMs / r.engineCpuMs : 0.0);
  SDL_Quit();
  return 0;
}
