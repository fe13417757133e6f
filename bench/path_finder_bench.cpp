// The route search on a 1000 x 1000 map with walls, start and target in
// opposite corners: the cost-wave search of the path finder (search, walk
// back and thinning) against a plain 8-neighbour breadth-first search with
// its walk back over the same cells, in the same run, with the ratio of
// their median CPU times printed at the end.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/rate_reporter.h"
#include "client/world/path_finder.h"

namespace {

constexpr int32_t kSize = 1000;

// Walls every 20 columns, each with one gap that alternates between the top
// and the bottom, plus scattered single blocks: a long winding route.
struct WalledMap final : IPathWalkable {
  WalledMap() : cells(static_cast<size_t>(kSize) * kSize, 1) {
    uint32_t r = 0x2468ace;
    for (int32_t x = 0; x < kSize; ++x)
      for (int32_t y = 0; y < kSize; ++y) {
        bool blocked = false;
        if (x % 20 == 10) {
          const bool gapAtTop = (x / 20) % 2 == 0;
          blocked = gapAtTop ? y > 5 : y < kSize - 6;
        }
        r = r * 1664525 + 1013904223;
        if ((r >> 24) < 20) blocked = true;  // about 8 % scattered blocks
        cells[static_cast<size_t>(x) * kSize + y] = blocked ? 0 : 1;
      }
    cells[0] = 1;
    cells[cells.size() - 1] = 1;
  }
  void FillWalkable(std::vector<uint8_t>& walkable, int32_t, int32_t) override { walkable = cells; }
  std::vector<uint8_t> cells;
};

WalledMap& Map() {
  static WalledMap map;
  return map;
}

void WaveSearch(benchmark::State& state) {
  TTarselMap finder;
  finder.Walkable = &Map();
  finder.SetGridSize(kSize, kSize);
  for (auto _ : state) {
    finder.FindPath(0, 0, kSize - 1, kSize - 1);
    benchmark::DoNotOptimize(finder.WalkPath.data());
  }
  state.counters["steps"] = static_cast<double>(finder.Path.size());
}

// The wave search's share that is not the search: the walkability fill and
// the grid set-up (start and target on one cell).
void WaveSetupOnly(benchmark::State& state) {
  TTarselMap finder;
  finder.Walkable = &Map();
  finder.SetGridSize(kSize, kSize);
  for (auto _ : state) finder.FindPath(0, 0, 0, 0);
}

// The same question answered by a textbook breadth-first search.
void BreadthFirst(benchmark::State& state) {
  constexpr int32_t dx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  constexpr int32_t dy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  std::vector<uint8_t> walkable;
  std::vector<int32_t> dist;
  std::vector<int32_t> queue;
  std::vector<TPathPoint> path;
  for (auto _ : state) {
    Map().FillWalkable(walkable, kSize, kSize);
    dist.assign(static_cast<size_t>(kSize) * kSize, -1);
    queue.clear();
    queue.reserve(static_cast<size_t>(kSize) * kSize);
    const int32_t goal = kSize * kSize - 1;
    dist[0] = 0;
    queue.push_back(0);
    for (size_t head = 0; head < queue.size(); ++head) {
      const int32_t at = queue[head];
      if (at == goal) break;
      const int32_t x = at / kSize, y = at % kSize;
      for (int d = 0; d < 8; ++d) {
        const int32_t nx = x + dx[d], ny = y + dy[d];
        if (nx < 0 || ny < 0 || nx >= kSize || ny >= kSize) continue;
        const int32_t n = nx * kSize + ny;
        if (!walkable[static_cast<size_t>(n)] || dist[static_cast<size_t>(n)] >= 0) continue;
        dist[static_cast<size_t>(n)] = dist[static_cast<size_t>(at)] + 1;
        queue.push_back(n);
      }
    }
    path.assign(static_cast<size_t>(dist[static_cast<size_t>(goal)]) + 1, TPathPoint{});
    for (int32_t at = goal; dist[static_cast<size_t>(at)] >= 0;) {
      const int32_t x = at / kSize, y = at % kSize;
      path[static_cast<size_t>(dist[static_cast<size_t>(at)])] = TPathPoint{x, y};
      if (dist[static_cast<size_t>(at)] == 0) break;
      for (int d = 0; d < 8; ++d) {
        const int32_t nx = x + dx[d], ny = y + dy[d];
        if (nx < 0 || ny < 0 || nx >= kSize || ny >= kSize) continue;
        const int32_t n = nx * kSize + ny;
        if (dist[static_cast<size_t>(n)] == dist[static_cast<size_t>(at)] - 1) {
          at = n;
          break;
        }
      }
    }
    benchmark::DoNotOptimize(path.data());
  }
  state.counters["steps"] = static_cast<double>(path.size());
}

// Repeated so that the ratio compares medians; a shared machine is noisy.
BENCHMARK(WaveSearch)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(WaveSetupOnly)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BreadthFirst)->Unit(benchmark::kMillisecond)->Repetitions(9);

// Keeps the median CPU time of each benchmark to print the wave search's cost
// over the breadth-first search.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred) {
        time_[run.run_name.function_name] = run.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    const auto wave = time_.find("WaveSearch");
    const auto bfs = time_.find("BreadthFirst");
    if (wave == time_.end() || bfs == time_.end() || bfs->second <= 0) return;
    std::printf("\nWave search against the breadth-first search, median CPU time (target: at most 1.4): %.2f\n",
                wave->second / bfs->second);
  }

 private:
  std::map<std::string, double> time_;
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  // Repetitions of the benchmarks take turns, so that a busy machine slows
  // them alike.
  const int result = bench_support::RunBenchmarks(argc, argv, reporter, [&] { reporter.PrintRatios(); },
                                                  {"--benchmark_enable_random_interleaving=true"});
  return result;
}
