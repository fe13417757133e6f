// Opening the image library table at start with an effect list of L lines
// (libraries that are not in the game folder) while the Data folder holds F
// other files. Printed at the end for each folder size: the cost of a line
// (the open's time over that of the table without an effect list), for each
// length of the list.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "bench/rate_reporter.h"
#include "client/state/library_table.h"
#include "platform/fs/fs.h"
#include "tests/support/memory_texture.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kLines[] = {0, 2500, 5000};
constexpr int kFiles[] = {0, 200, 800};

// A game folder with the effect list and the other files.
struct GameFolder {
  TempFolder folder;
  GameFolder(int lines, int files) {
    std::filesystem::create_directories(folder.path() / "Data");
    std::filesystem::create_directories(folder.path() / "Notes");
    for (int i = 0; i < files; ++i) std::ofstream(folder.path() / "Data" / ("Other" + std::to_string(i) + ".wzl")) << "x";
    std::ofstream list(folder.path() / "Notes" / "EffectResList.txt", std::ios::binary);
    for (int i = 0; i < lines; ++i) list << "Effect" << i << "\r\n";
  }
};

void OpenTable(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  GameFolder game(lines, static_cast<int>(state.range(1)));
  plat::fs::SetRoot(game.folder.path());
  test_support::MemoryTextureFactory textures;
  for (auto _ : state) {
    CreateImageLibraries(&textures);
    OpenImageLibraries({});
    benchmark::DoNotOptimize(EffectResLibs.data());
    FreeImageLibraries();
  }
  plat::fs::SetRoot({});
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * lines);
}

BENCHMARK(OpenTable)
    ->ArgsProduct({{kLines[0], kLines[1], kLines[2]}, {kFiles[0], kFiles[1], kFiles[2]}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);

// Keeps the median CPU time of each run to print the figures.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred)
        seconds_[run.run_name.args] = run.GetAdjustedCPUTime() / 1e3;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintFigures() const {
    std::printf("\nOpening the table, median CPU time; a line's cost is the time over that without lines:\n");
    for (int files : kFiles) {
      const auto at = [&](int lines) { return seconds_.find(std::to_string(lines) + "/" + std::to_string(files)); };
      const auto base = at(0);
      if (base == seconds_.end()) continue;
      std::printf("  %4d files in Data: no lines %.3f s", files, base->second);
      for (int lines : kLines) {
        const auto run = at(lines);
        if (lines == 0 || run == seconds_.end()) continue;
        std::printf(", %d lines %.3f s (%.1f us a line)", lines, run->second,
                    1e6 * (run->second - base->second) / lines);
      }
      std::printf("\n");
    }
  }

 private:
  std::map<std::string, double> seconds_;  // by "lines/files"
};

}  // namespace

int main(int argc, char** argv) {
  TableReporter reporter;
  return bench_support::RunBenchmarks(argc, argv, reporter, [&] { reporter.PrintFigures(); });
}
