// Loading library images into textures against inflating the same entries
// alone, with zlib and with libdeflate. The pictures are PNG icons of an icon
// theme, read at run time from ORV_BENCH_ICONS (default
// /usr/share/icons/Adwaita) and packed into a .wzl of zlib-packed entries,
// 32-bit (first argument 0) or 5-6-5 (1), loaded into the engine's textures on
// the recording device (second argument 0: the pixels are kept in memory only)
// or on the OpenGL device (1: also handed to GL). Run with
// SDL_VIDEODRIVER=offscreen or under a display.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/rate_reporter.h"
#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/image_entry.h"
#include "client/engine/image_library.h"
#include "platform/fs/fs.h"
#include "platform/image/image.h"
#include "tests/support/temp_folder.h"
#include "tests/support/image_library_writer.h"
#include "tests/support/recording_engine.h"

namespace {

// Packs icons into one library per pixel encoding in a temporary folder, and keeps a copy of each
// entry's packed stream in memory, so that loading and plain inflating work on the same bytes. The
// first call of Data() does this before a timed loop begins, and later benchmarks reuse the
// result. LoadLibrary times the whole way from opening the files to filled textures, while the two
// inflate benchmarks time the streams alone. RatioReporter gathers the median CPU times as runs
// finish, and main has the ratios printed from them.
constexpr std::size_t kMaxImages = 3000;
namespace stdfs = std::filesystem;

// The inflated size is worked out from the picture's dimensions and encoding, not by inflating. It
// sizes the output buffers and the byte counts of the rates.
struct PackedEntry {
  std::vector<uint8_t> stream;
  std::size_t inflated = 0;
};

// The entries are indexed by the benchmarks' first argument. When no image was found, the count is
// 0, both entry lists are empty and the error holds the text to skip with.
struct DataSet {
  TempFolder folder;
  std::size_t images = 0;
  std::vector<PackedEntry> entries[2];  // per encoding
  std::string error;
};

std::vector<test_support::LibraryImage> LoadIcons(std::string& error) {
  const char* env = std::getenv("ORV_BENCH_ICONS");
  const stdfs::path root = env ? env : "/usr/share/icons/Adwaita";
  std::vector<stdfs::path> files;
  std::error_code ec;
  // With the error code overloads a missing or unreadable root ends the walk instead of throwing,
  // which leads to the message about no icons below.
  for (auto it = stdfs::recursive_directory_iterator(root, ec); !ec && it != stdfs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file() && it->path().extension() == ".png") files.push_back(it->path());
  }
  // Directory order is unspecified, so sorting gives the same pictures in the same order from one
  // run to the next.
  std::sort(files.begin(), files.end());
  std::vector<test_support::LibraryImage> images;
  for (const auto& file : files) {
    // The limit counts pictures accepted, so files that fail to decode or have an unsuitable size
    // do not use it up.
    if (images.size() == kMaxImages) break;
    auto picture = plat::image::ReadFile(file);
    if (picture && picture->width >= 2 && picture->height >= 2 && picture->width <= 4096 && picture->height <= 4096) {
      images.push_back({std::move(*picture), 0, 0});
    }
  }
  if (images.empty()) error = "no PNG icons under " + root.string() + " (install adwaita-icon-theme)";
  return images;
}

void Build(DataSet& d) {
    const auto images = LoadIcons(d.error);
    d.images = images.size();
    if (images.empty()) return;
    const test_support::WzlEncoding encodings[2] = {test_support::WzlEncoding::Argb8888,
                                                    test_support::WzlEncoding::Rgb565};
    for (int e = 0; e < 2; ++e) {
      const auto files = test_support::BuildWzl(images, encodings[e], true);
      // LoadLibrary builds the same name from its first argument: Bench0 is the 32-bit library and
      // Bench1 the 5-6-5 one.
      const std::string name = "Bench" + std::to_string(e);
      test_support::WriteBinaryFile(d.folder.path() / "Data" / (name + ".wzl"), files.wzl);
      test_support::WriteBinaryFile(d.folder.path() / "Data" / (name + ".wzx"), files.wzx);
      // The same entries' streams, for the reference.
      const auto pixels = e == 0 ? TEntryPixels::Argb8888 : TEntryPixels::Rgb565;
      for (std::size_t i = 0; i < images.size(); ++i) {
        uint32_t offset, packed;
        // The index holds 4-byte offsets from byte 48 on, so image 2 has its offset at byte 56. At
        // that offset in the .wzl the packed length is 12 bytes in and the stream 16 bytes in. The
        // copies by memcpy avoid reading through misaligned pointers.
        std::memcpy(&offset, files.wzx.data() + 48 + 4 * i, 4);
        std::memcpy(&packed, files.wzl.data() + offset + 12, 4);
        const auto* s = reinterpret_cast<const uint8_t*>(files.wzl.data()) + offset + 16;
        // The stream is copied because the built files go away at the end of this pass.
        d.entries[e].push_back(
            {std::vector<uint8_t>(s, s + packed),
             StoredPixelBytes(pixels, images[i].picture.width, images[i].picture.height)});
      }
    }
}

DataSet& Data() {
  static DataSet data;
  // The comma expression lets a static initializer run Build exactly once, on the first call.
  static const bool built = (Build(data), true);
  (void)built;
  return data;
}

std::size_t InflatedBytes(const std::vector<PackedEntry>& entries) {
  std::size_t total = 0;
  for (const auto& e : entries) total += e.inflated;
  return total;
}

// Opens the library and loads every image into a texture.
void LoadLibrary(benchmark::State& state) {
  DataSet& d = Data();
  if (d.images == 0) {
    state.SkipWithError(d.error.c_str());
    return;
  }
  const int e = static_cast<int>(state.range(0));
  const bool gl = state.range(1) != 0;
  // The library is named by a relative path, so the root must point at the temporary folder before
  // the loop. It is reset after it.
  plat::fs::SetRoot(d.folder.path());
  // The engine's own textures, on the recording device or on OpenGL.
  std::unique_ptr<orv::test::RecordingEngine> recording;
  SDL_Window* window = nullptr;
  TovikEnginePtr glEngine;
  if (gl) {
    window = SDL_CreateWindow("bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 600,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    CreateEngine(kTovikVersion, glEngine);
    glEngine->SetNumber(kStateScreenWidth, 800);
    glEngine->SetNumber(kStateScreenHeight, 600);
    glEngine->SetFlag(kStateWindowed, true);
    glEngine->SetWindow(kStateHostWindow, window);
    if (!window || !glEngine->StartUp()) {
      state.SkipWithError("no OpenGL device");
      if (window) SDL_DestroyWindow(window);
      return;
    }
  } else {
    recording = std::make_unique<orv::test::RecordingEngine>();
  }
  BindTextureEngine();
  TDXImageTextureFactory textures;
  for (auto _ : state) {
    // Registry and library are made anew in each iteration, so no image is left loaded from the
    // one before, and their destruction is timed too. The library refers to the registry and is
    // therefore declared after it.
    THGImagesThread registry(&textures);
    THGImages lib(registry);
    lib.SetFileName("Bench" + std::to_string(e));
    lib.OpenFiles();
    for (int i = 0; i < lib.ImageCount; ++i) {
      if (!lib.GetImage(i)) {
        state.SkipWithError("an image did not load");
        break;
      }
    }
  }
  // Taken down in reverse: the texture binding first, then the engine, and last the window its
  // OpenGL context was made for.
  UnbindTextureEngine();
  if (glEngine) {
    glEngine->CloseDown();
    glEngine.reset();
  }
  recording.reset();
  if (window) SDL_DestroyWindow(window);
  plat::fs::SetRoot({});
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(d.images));
  // The rate counts inflated pixel bytes, as in the two inflate benchmarks, so the three rates can
  // be compared directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(InflatedBytes(d.entries[e])));
}

// zlib alone: every entry's stream inflated into a buffer of its size.
void InflateOnly(benchmark::State& state) {
  DataSet& d = Data();
  if (d.images == 0) {
    state.SkipWithError(d.error.c_str());
    return;
  }
  const auto& entries = d.entries[state.range(0)];
  for (auto _ : state) {
    for (const auto& entry : entries) {
      // The buffer is allocated and zeroed inside the timed loop, once per entry, in both inflate
      // benchmarks, so that cost is part of either reference.
      std::vector<uint8_t> out(entry.inflated);
      // Goes in as the buffer's capacity and comes back as the number of bytes written.
      uLongf size = static_cast<uLongf>(out.size());
      uncompress(out.data(), &size, entry.stream.data(), static_cast<uLong>(entry.stream.size()));
      // Nothing reads the output, so this keeps the compiler from treating the work as dead.
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(d.images));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(InflatedBytes(entries)));
}

// libdeflate alone: every entry's stream inflated whole into a buffer of its size.
void InflateLibdeflate(benchmark::State& state) {
  DataSet& d = Data();
  if (d.images == 0) {
    state.SkipWithError(d.error.c_str());
    return;
  }
  const auto& entries = d.entries[state.range(0)];
  // One decompressor serves all entries and is set up outside the timed loop, whereas zlib's
  // uncompress prepares its state anew on each call.
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  for (auto _ : state) {
    for (const auto& entry : entries) {
      std::vector<uint8_t> out(entry.inflated);
      std::size_t size = 0;
      // The zlib variant is needed because the streams carry zlib's header and checksum. Passing
      // the size pointer lets an output shorter than the buffer count as success.
      libdeflate_zlib_decompress(decompressor, entry.stream.data(), entry.stream.size(), out.data(), out.size(), &size);
      benchmark::DoNotOptimize(out.data());
    }
  }
  libdeflate_free_decompressor(decompressor);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(d.images));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(InflatedBytes(entries)));
}

// Repeated so that the ratio compares medians; a shared machine is noisy.
BENCHMARK(LoadLibrary)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->Repetitions(9);
// The only argument is the encoding, since no device is involved. The repetitions are what make
// the library emit the median that the ratios rest on.
BENCHMARK(InflateOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(InflateLibdeflate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(9);

// Keeps the median CPU time of each benchmark to print the cost over inflate.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Single repetitions and the other aggregates, such as the mean, are passed over, as are
      // runs that ended in an error.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred) {
        // The key reads like "LoadLibrary/1/0", which is 5-6-5 entries on the recording device.
        // Times come in the benchmark's own unit, so the ratios hold only while all three are
        // registered with the same one.
        time_[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedCPUTime();
      }
    }
    // The base class still prints the usual console table.
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    std::printf("\nLoading into textures against inflate alone, median CPU time "
                "(target on OpenGL: at most 1.0 of zlib alone):\n");
    for (const char* device : {"0", "1"})
      for (const char* arg : {"0", "1"}) {
        // The encoding comes before the device here, matching the order of LoadLibrary's
        // arguments, although the loops run over devices first.
        const auto load = time_.find(std::string("LoadLibrary/") + arg + "/" + device);
        if (load == time_.end()) continue;
        std::printf("  %s entries, %-16s", arg[0] == '0' ? "32-bit" : "5-6-5 ",
                    device[0] == '0' ? "recording device:" : "OpenGL:");
        for (const char* reference : {"InflateOnly/", "InflateLibdeflate/"}) {
          const auto ref = time_.find(std::string(reference) + arg);
          // A benchmark left out by a filter or skipped has no time, so its ratio is omitted. The
          // test for zero guards the division.
          if (ref == time_.end() || ref->second <= 0) continue;
          // A load of 30 ms against 20 ms of inflating prints 1.50. Character 7 follows "Inflate"
          // and tells the two names apart: O for InflateOnly, L for InflateLibdeflate.
          std::printf("  %.2f of %s", load->second / ref->second,
                      reference[7] == 'O' ? "zlib" : "libdeflate");
        }
        std::printf("\n");
      }
  }

 private:
  std::map<std::string, double> time_;
};

}  // namespace

int main(int argc, char** argv) {
  // A failure here is only reported, because the recording device and the inflate benchmarks can
  // run without video.
  if (SDL_Init(SDL_INIT_VIDEO) != 0) std::fprintf(stderr, "SDL: %s (no OpenGL runs)\n", SDL_GetError());
  RatioReporter reporter;
  // Repetitions of the benchmarks take turns, so that a busy machine slows
  // them alike.
  const int result = bench_support::RunBenchmarks(argc, argv, reporter, [&] { reporter.PrintRatios(); },
                                                  {"--benchmark_enable_random_interleaving=true"});
  SDL_Quit();
  return result;
}
