// Frames per second drawing 200 to 2000 textured 48 x 32 sprites from 8
// textures with mixed blend codes at 800 x 600: through the engine on the
// OpenGL device, and the same sprites through SDL2's own renderer
// (SDL_RenderGeometry) on the same GL driver. The first frame of each side is
// drawn before timing starts. Prints both and the ratio per sprite count. Run
// with SDL_VIDEODRIVER=offscreen or under a display (xvfb-run).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "client/engine/tovik_engine.h"
#include "platform/clock/clock.h"

namespace {

constexpr int kWidth = 800, kHeight = 600, kTextures = 8;
constexpr int kBlends[] = {123, 123, 123, 2, 100, 123, 116, 123};
std::map<int, double> g_engineFps, g_sdlFps;  // by sprite count

struct Sprite {
  float x, y;
  int texture, blend;
};

std::vector<Sprite> MakeSprites(int count) {
  std::vector<Sprite> out;
  uint32_t seed = 1;
  for (int i = 0; i < count; ++i) {
    seed = seed * 214013u + 2531011u;
    float x = static_cast<float>((seed >> 8) % (kWidth - 48));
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
                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
}

void BM_EngineSprites(benchmark::State& state) {
  SDL_Window* window = MakeWindow();
  TovikEnginePtr engine;
  CreateEngine(kTovikVersion, engine);
  engine->SetNumber(kStateScreenWidth, kWidth);
  engine->SetNumber(kStateScreenHeight, kHeight);
  engine->SetFlag(kStateWindowed, true);
  engine->SetWindow(kStateHostWindow, window);
  // A back buffer discarded at every present, as SDL's renderer has.
  engine->SetNumber(kStateFrameRate, -1);
  if (!window || !engine->StartUp()) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  std::vector<TovikTexturePtr> textures(kTextures);
  for (int t = 0; t < kTextures; ++t) {
    engine->CreateTexture(48, 32, textures[t]);
    auto* p = static_cast<uint32_t*>(engine->LockTexture(textures[t], false, 0, 0, 0, 0));
    int pitch = textures[t]->Width(false);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 48; ++x) p[y * pitch + x] = Texel(t, x, y);
    engine->UnlockTexture(textures[t]);
  }
  std::vector<Sprite> sprites = MakeSprites(static_cast<int>(state.range(0)));
  auto frame = [&] {
    engine->Gfx_BeginScene(nullptr);
    engine->Gfx_ClearTarget(0xFF000000);
    for (const Sprite& s : sprites) {
      TTovikQuad q;
      q.V[0] = {s.x, s.y, 0, 0xFFFFFFFF, 0, 0};
      q.V[1] = {s.x + 48, s.y, 0, 0xFFFFFFFF, 1, 0};
      q.V[2] = {s.x + 48, s.y + 32, 0, 0xFFFFFFFF, 1, 1};
      q.V[3] = {s.x, s.y + 32, 0, 0xFFFFFFFF, 0, 1};
      q.Tex = textures[s.texture];
      q.Blend = s.blend;
      engine->RenderQuad(q);
    }
    engine->Gfx_FinishScene();
    glFinish();
  };
  frame();
  uint32_t start = plat::clock::GetTickCount();
  int64_t frames = 0;
  for (auto _ : state) {
    frame();
    ++frames;
  }
  uint32_t ms = plat::clock::GetTickCount() - start;
  g_engineFps[static_cast<int>(state.range(0))] = ms ? frames * 1000.0 / ms : 0;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  textures.clear();
  engine->CloseDown();
  engine.reset();
  SDL_DestroyWindow(window);
}

SDL_BlendMode SdlBlend(int code) {
  switch (code) {
    case 100: return SDL_BLENDMODE_ADD;
    default: return SDL_BLENDMODE_BLEND;
  }
}

void BM_SdlRenderGeometry(benchmark::State& state) {
  SDL_Window* window = MakeWindow();
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!renderer) {
    state.SkipWithError("no SDL renderer");
    if (window) SDL_DestroyWindow(window);
    return;
  }
  std::vector<SDL_Texture*> textures(kTextures);
  for (int t = 0; t < kTextures; ++t) {
    textures[t] = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 48, 32);
    std::vector<uint32_t> px(48 * 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 48; ++x) px[y * 48 + x] = Texel(t, x, y);
    SDL_UpdateTexture(textures[t], nullptr, px.data(), 48 * 4);
    SDL_SetTextureBlendMode(textures[t], SdlBlend(kBlends[t]));
    SDL_SetTextureScaleMode(textures[t], SDL_ScaleModeLinear);  // the engine filters linearly too
  }
  std::vector<Sprite> sprites = MakeSprites(static_cast<int>(state.range(0)));
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  auto frame = [&] {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    // One geometry call per run of sprites sharing a texture, as the engine batches.
    size_t i = 0;
    while (i < sprites.size()) {
      int t = sprites[i].texture;
      v.clear();
      idx.clear();
      for (; i < sprites.size() && sprites[i].texture == t; ++i) {
        const Sprite& s = sprites[i];
        int b = static_cast<int>(v.size());
        SDL_Color white{255, 255, 255, 255};
        v.push_back({{s.x, s.y}, white, {0, 0}});
        v.push_back({{s.x + 48, s.y}, white, {1, 0}});
        v.push_back({{s.x + 48, s.y + 32}, white, {1, 1}});
        v.push_back({{s.x, s.y + 32}, white, {0, 1}});
        for (int k : {0, 1, 2, 2, 3, 0}) idx.push_back(b + k);
      }
      SDL_RenderGeometry(renderer, textures[t], v.data(), static_cast<int>(v.size()), idx.data(),
                         static_cast<int>(idx.size()));
    }
    SDL_RenderPresent(renderer);
    SDL_RenderFlush(renderer);
    glFinish();
  };
  frame();
  uint32_t start = plat::clock::GetTickCount();
  int64_t frames = 0;
  for (auto _ : state) {
    frame();
    ++frames;
  }
  uint32_t ms = plat::clock::GetTickCount() - start;
  g_sdlFps[static_cast<int>(state.range(0))] = ms ? frames * 1000.0 / ms : 0;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
}

BENCHMARK(BM_EngineSprites)->Arg(200)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SdlRenderGeometry)->Arg(200)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (auto [count, fps] : g_engineFps)
    if (fps > 0 && g_sdlFps[count] > 0)
      std::printf("%4d sprites: engine %.1f fps, SDL_RenderGeometry %.1f fps, ratio %.2f\n", count, fps,
                  g_sdlFps[count], fps / g_sdlFps[count]);
  SDL_Quit();
  return 0;
}
