/*
 * Brings up the game engine on the shared GL window, lets tests draw through it, and compares the
 * picture read back with a bitmap on disk. GlScreen owns the engine, font, canvas and texture
 * factory, and GlWindowsScreen adds the widget host and the global screen size on top. The usual
 * path is Start, Paint, ReadBack, perhaps Reduced, then CompareWithKept. Stop must run before
 * another screen starts, since both classes set process-wide state.
 */
#include "tests/support/gl_screenshot.h"

#include <cstdlib>
#include <system_error>
#include <vector>

#include "client/engine/image_font.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/widgets/d_win_manager.h"
#include "client/widgets/engine_widget_host.h"
#include "platform/fs/fs.h"
#include "tests/support/gl_window.h"

namespace test_support {

// A failure returns with the earlier steps still in place; Stop, also run by the destructor,
// undoes just those, guided by the two flags and the null pointers.
bool GlScreen::Start(int width, int height, bool withFont, std::string* error) {
  const char* reason = "";
  void* window = orv::test::SharedGlWindow(&reason);
  if (!window) {
    if (error) *error = reason;
    return false;
  }
  CreateEngine(kTovikVersion, engine);
  engine->SetNumber(kStateScreenWidth, width);
  engine->SetNumber(kStateScreenHeight, height);
  engine->SetFlag(kStateWindowed, true);
  engine->SetWindow(kStateHostWindow, window);
  if (!engine->StartUp()) {
    if (error) *error = "the engine did not start";
    return false;
  }
  BindTextureEngine();
  bound_ = true;
  if (withFont) {
    font = std::make_unique<TDXFont>();
    if (!font->Build("宋体", 9)) {
      if (error) *error = "the font did not build";
      return false;
    }
    TImageFont::Instance().CanvasFont = TFontSpec{};
  }
  // Without withFont this passes null, so the canvas has no font.
  canvas = std::make_unique<TDXDrawCanvas>(font.get());
  factory = std::make_unique<TDXImageTextureFactory>();
  return true;
}

void GlScreen::OpenLibraries(const std::filesystem::path& root) {
  plat::fs::SetRoot(root);
  CreateImageLibraries(factory.get());
  OpenImageLibraries(nullptr);
  libraries_ = true;
}

// Each step tests or clears its own mark, which is what makes a second call, or one after a failed
// Start, harmless.
void GlScreen::Stop() {
  if (libraries_) {
    // The libraries were created with a raw pointer to the factory, so they go before it does.
    FreeImageLibraries();
    plat::fs::SetRoot({});
    libraries_ = false;
  }
  TImageFont::Instance().Clear();
  factory.reset();
  // The canvas holds the raw font pointer it was given, so it is released ahead of the font.
  canvas.reset();
  font.reset();
  if (bound_) {
    // Textures are unbound while the engine is still running.
    UnbindTextureEngine();
    bound_ = false;
  }
  if (engine) {
    engine->CloseDown();
    engine.reset();
  }
}

Picture GlScreen::ReadBack() const {
  Picture p;
  engine->GetDevice()->ReadBackBuffer(p.pixels, p.width, p.height);
  for (uint32_t& c : p.pixels) c |= 0xFF000000u;
  return p;
}

GlWindowsScreen::GlWindowsScreen() = default;
GlWindowsScreen::~GlWindowsScreen() { Stop(); }

bool GlWindowsScreen::Start(int width, int height, const std::filesystem::path& root, std::string* error) {
  // On failure host_ stays null, so Stop leaves the global screen size alone.
  if (!screen.Start(width, height, true, error)) return false;
  screen.OpenLibraries(root);
  host_ = std::make_unique<TEngineWidgetHost>(*ImagesThread, nullptr);
  WidgetHost = host_.get();
  GameScreenWidth = width;
  GameScreenHeight = height;
  return true;
}

bool GlWindowsScreen::Paint(TDWinManager& manager) {
  if (!screen.engine->Gfx_BeginScene(nullptr)) return false;
  screen.engine->Gfx_ClearTarget(0xFF305030);
  manager.DirectPaint(screen.Screen());
  screen.engine->Gfx_FinishScene();
  return true;
}

void GlWindowsScreen::Stop() {
  if (host_) {
    // The global is a plain pointer into host_, so it is cleared before the host is destroyed.
    WidgetHost = nullptr;
    host_.reset();
    GameScreenWidth = 1024;
    GameScreenHeight = 768;
  }
  screen.Stop();
}

// Sizes are divided with truncation: a width of 101 at scale 2 gives 50 pixels, and the last
// column is dropped. scale must be at least 1.
Picture Reduced(const Picture& screen, int x0, int y0, int width, int height, int scale) {
  Picture p;
  p.width = width / scale;
  p.height = height / scale;
  p.pixels.reserve(static_cast<size_t>(p.width) * p.height);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      uint32_t sum[3] = {};
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) {
          const uint32_t c = screen.At(x0 + x * scale + dx, y0 + y * scale + dy);
          for (int s = 0; s < 3; ++s) sum[s] += (c >> (8 * s)) & 0xFF;
        }
      uint32_t out = 0xFF000000u;
      // Each channel is averaged separately and rounded down: 10, 20, 30 and 41 at scale 2 sum to
      // 101 and give 25.
      for (int s = 0; s < 3; ++s) out |= (sum[s] / static_cast<uint32_t>(scale * scale)) << (8 * s);
      p.pixels.push_back(out);
    }
  return p;
}

bool UpdatingKeptPictures() { return std::getenv("ORV_UPDATE_SCREENSHOTS") != nullptr; }

namespace {

// How many pixels have a channel further than `tolerance` apart.
int DifferingPixels(const Picture& a, const Picture& b, int tolerance) {
  // Both pictures must have the same size, because one index walks both; the caller checks that
  // first. Shifts 0, 8 and 16 cover the colour channels and leave alpha out.
  int differing = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    for (int s = 0; s < 24; s += 8) {
      const int x = static_cast<int>((a.pixels[i] >> s) & 0xFF), y = static_cast<int>((b.pixels[i] >> s) & 0xFF);
      if (std::abs(x - y) > tolerance) {
        ++differing;
        // A pixel counts once, however many of its channels are off.
        break;
      }
    }
  return differing;
}

}  // namespace

std::string CompareWithKept(const Picture& got, const std::filesystem::path& kept, Closeness closeness) {
  std::error_code ec;
  if (UpdatingKeptPictures()) {
    // An error here is ignored, because the write below then fails and reports it.
    std::filesystem::create_directories(kept.parent_path(), ec);
    return plat::image::WriteBmpFile(kept, got, plat::image::BmpDepth::Rgb24) ? "" : "cannot write " + kept.string();
  }
  std::string problem;
  const auto want = plat::image::ReadFile(kept);
  if (!want) {
    problem = "no kept picture " + kept.string();
  } else if (want->width != got.width || want->height != got.height) {
    problem = "picture size";
  } else {
    const int differing = DifferingPixels(got, *want, closeness.tolerance);
    // The product is a double, so small pictures keep their fraction: 64 x 48 at 1 percent allows
    // 30.72, so 30 differing pixels pass and 31 fail.
    if (differing <= got.width * got.height * closeness.percent / 100) return "";
    problem = std::to_string(differing) + " pixels differ";
  }
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "orv-screenshots";
  const std::filesystem::path actual = folder / (kept.stem().string() + "_actual.bmp");
  std::filesystem::create_directories(folder, ec);
  // If this write fails, the mismatch is still returned, only without the path.
  if (plat::image::WriteBmpFile(actual, got, plat::image::BmpDepth::Rgb24)) problem += "; drawn: " + actual.string();
  return problem;
}

std::string CompareWithKept(const Picture& got, const Picture& full, const std::filesystem::path& kept,
                            Closeness closeness) {
  // The full picture plays no part in the comparison itself.
  if (UpdatingKeptPictures()) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / (kept.stem().string() + "_full.bmp");
    if (!plat::image::WriteBmpFile(path, full, plat::image::BmpDepth::Rgb24)) return "cannot write " + path.string();
  }
  return CompareWithKept(got, kept, closeness);
}

}  // namespace test_support
