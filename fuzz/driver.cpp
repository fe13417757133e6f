// A coverage-guided fuzzer for the targets of harness.h, for builds with
// GCC's -fsanitize-coverage=trace-pc (scripts/fuzz.sh makes one):
//   fuzz_driver <target> <work-folder | input-file...> <seconds> <crash-folder>
//               [-timeout=<seconds>] [-malloc_limit_mb=<megabytes>]
// Runs every input of the work folder (seeded from the target's seeds when
// empty) or the files named, then mutates them for the seconds given; 0
// only replays them, so `fuzz_driver <target> <file> 0 <crash-folder>` runs
// one kept input again. The target's set-up runs first, outside the limits.
// Inputs that reach new code are kept in the work folder (not when files
// were named); an input that makes the sanitizers stop the program, takes
// more CPU time than the time limit (default 5 s, and a target's allowance
// for each megabyte of a long input), runs ten times that long on the wall
// clock (a hang) or holds more heap at once than the memory limit (default
// 128 MB) is written to the crash folder first.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/coverage.h"
#include "fuzz/driver_args.h"
#include "fuzz/harness.h"

extern "C" {
void __sanitizer_set_death_callback(void (*callback)(void));
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                               void (*free_hook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}

namespace {

namespace fs = std::filesystem;

std::string g_current;       // the input being run
fs::path g_crashFolder;
std::uint8_t g_seen[fuzz::kCoverageSize];  // the highest count bucket seen per edge

std::string Hex(std::size_t v) {
  char text[32];
  std::snprintf(text, sizeof text, "%016zx", v);
  return text;
}

void SaveTo(const fs::path& folder, const std::string& input, const char* prefix) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  const fs::path file = folder / (prefix + Hex(std::hash<std::string>{}(input)));
  std::ofstream(file, std::ios::binary).write(input.data(), static_cast<std::streamsize>(input.size()));
}

std::atomic<std::int64_t> g_runStart{0};  // steady-clock ms of the running input, 0 between inputs
std::atomic<std::int64_t> g_runCpuStart{0};  // the process's CPU ms when it started

void OnDeath() {
  if (g_runStart.load() == 0) return;  // not an input's fault (a leak report at exit, say)
  SaveTo(g_crashFolder, g_current, "crash-");
  std::fprintf(stderr, "fuzz: the input was kept in %s\n", g_crashFolder.c_str());
}

// The limits of one input. Their findings are written without allocating
// (from inside the allocator's hook or the watchdog), to paths made before
// the input runs.
std::int64_t g_heapLimit = std::int64_t{128} << 20;
fuzz::DriverArgs g_args;
int g_secondsPerMegabyte = 0;
std::atomic<std::int64_t> g_cpuLimitMs{5000};
std::atomic<std::int64_t> g_hangLimitMs{50000};
std::atomic<bool> g_limiting{false};
std::atomic<std::int64_t> g_heap{0};
char g_oomPath[4096];
char g_timeoutPath[4096];

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The CPU time of the whole process (the input's own threads included).
std::int64_t CpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return std::int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000;
}

[[noreturn]] void LimitFinding(const char* path, const char* what) {
  g_limiting = false;
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    const char* p = g_current.data();
    std::size_t left = g_current.size();
    while (left > 0) {
      const ssize_t n = ::write(fd, p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    ::close(fd);
  }
  const char* parts[] = {"fuzz: the input ", what, "; it was kept as ", path, "\n"};
  for (const char* part : parts) {
    if (::write(2, part, std::strlen(part)) < 0) break;
  }
  ::_exit(70);
}

void OnMalloc(const volatile void*, std::size_t size) {
  if (!g_limiting.load(std::memory_order_relaxed)) return;
  if (g_heap.fetch_add(static_cast<std::int64_t>(size)) + static_cast<std::int64_t>(size) > g_heapLimit) {
    LimitFinding(g_oomPath, "held more heap than the memory limit");
  }
}

void OnFree(const volatile void* p) {
  if (!g_limiting.load(std::memory_order_relaxed) || !p) return;
  g_heap.fetch_sub(static_cast<std::int64_t>(__sanitizer_get_allocated_size(p)));
}

void Watchdog() {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::int64_t start = g_runStart.load();
    if (start == 0) continue;
    if (CpuMs() - g_runCpuStart.load() > g_cpuLimitMs.load())
      LimitFinding(g_timeoutPath, "took more CPU time than the time limit");
    if (NowMs() - start > g_hangLimitMs.load()) LimitFinding(g_timeoutPath, "hung past the wall-clock limit");
  }
}

void SetFindingPath(char (&out)[4096], const char* prefix, const std::string& input) {
  const std::string path = (g_crashFolder / (prefix + Hex(std::hash<std::string>{}(input)))).string();
  std::snprintf(out, sizeof out, "%s", path.c_str());
}

// Counts in AFL's buckets: 1, 2, 3, 4-7, 8-15, 16-31, 32-127, 128+.
std::uint8_t Bucket(std::uint8_t n) {
  if (n <= 3) return n;
  if (n < 8) return 4;
  if (n < 16) return 5;
  if (n < 32) return 6;
  return n < 128 ? 7 : 8;
}

// Runs the input; true when it reached an edge or a count bucket not seen before.
bool Run(const fuzz::Target& target, const std::string& input) {
  g_current = input;
  SetFindingPath(g_oomPath, "oom-", input);
  SetFindingPath(g_timeoutPath, "timeout-", input);
  std::memset(fuzz::g_coverage, 0, sizeof fuzz::g_coverage);
  g_heap = 0;
  const std::chrono::milliseconds cpuLimit = fuzz::InputCpuLimit(g_args, input.size(), g_secondsPerMegabyte);
  g_cpuLimitMs = cpuLimit.count();
  g_hangLimitMs = fuzz::HangLimit(cpuLimit).count();
  g_limiting = true;
  g_runCpuStart = CpuMs();
  g_runStart = NowMs();
  target.run(fuzz::Input(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()));
  g_runStart = 0;
  g_limiting = false;
  bool fresh = false;
  for (std::size_t i = 0; i < fuzz::kCoverageSize; ++i) {
    if (!fuzz::g_coverage[i]) continue;
    const std::uint8_t b = Bucket(fuzz::g_coverage[i]);
    if (b > g_seen[i]) {
      g_seen[i] = b;
      fresh = true;
    }
  }
  return fresh;
}

std::string Mutate(std::string s, const std::vector<std::string>& corpus, std::mt19937& rng, std::size_t maxLen) {
  auto pick = [&](std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  static const std::int64_t kInteresting[] = {0, 1, -1, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFF,
                                              0x10000, 0x7FFFFFFF, 0x80000000LL, 0xFFFFFFFFLL, 4096, 4097, 888889};
  const int rounds = 1 + static_cast<int>(pick(6));
  for (int r = 0; r < rounds; ++r) {
    switch (pick(s.empty() ? 2 : 9)) {
      case 0:  // insert random bytes
      case 1: {
        std::string bytes(1 + pick(8), '\0');
        for (char& c : bytes) c = static_cast<char>(pick(256));
        s.insert(pick(s.size() + 1), bytes);
        break;
      }
      case 2: s[pick(s.size())] ^= static_cast<char>(1 << pick(8)); break;
      case 3: s[pick(s.size())] = static_cast<char>(pick(256)); break;
      case 4: {  // an interesting value, 1, 2 or 4 bytes little-endian
        const std::size_t width = std::size_t{1} << pick(3);
        if (s.size() < width) break;
        const std::int64_t v = kInteresting[pick(std::size(kInteresting))];
        const std::size_t at = pick(s.size() - width + 1);
        for (std::size_t k = 0; k < width; ++k) s[at + k] = static_cast<char>(v >> (8 * k));
        break;
      }
      case 5: {  // erase a range
        const std::size_t at = pick(s.size());
        s.erase(at, 1 + pick(std::min<std::size_t>(s.size() - at, 64)));
        break;
      }
      case 6: {  // copy a range over another place
        const std::size_t from = pick(s.size()), len = 1 + pick(std::min<std::size_t>(s.size() - from, 64));
        const std::string piece = s.substr(from, len);
        s.replace(pick(s.size()), len, piece);
        break;
      }
      case 7: s.resize(pick(s.size() + 1)); break;  // cut
      case 8: {  // splice with another input
        const std::string& other = corpus[pick(corpus.size())];
        if (other.empty()) break;
        const std::size_t at = pick(std::min(s.size(), other.size()) + 1);
        s = s.substr(0, at) + other.substr(std::min(at, other.size()));
        break;
      }
    }
  }
  if (s.size() > maxLen) s.resize(maxLen);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<fuzz::DriverArgs> args = fuzz::ParseDriverArgs(std::vector<std::string>(argv + 1, argv + argc));
  if (!args) {
    std::fprintf(stderr,
                 "usage: %s <target> <work-folder | input-file...> <seconds> <crash-folder> [-timeout=<s>] "
                 "[-malloc_limit_mb=<mb>]\n(0 seconds replays the inputs only)\ntargets:",
                 argv[0]);
    for (const fuzz::Target& t : fuzz::AllTargets()) std::fprintf(stderr, " %s", t.name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  const fuzz::Target* target = fuzz::FindTarget(args->target);
  if (!target) {
    std::fprintf(stderr, "fuzz: no target %s\n", args->target.c_str());
    return 2;
  }
  if (const std::optional<fs::path> missing = fuzz::MissingInput(args->inputs)) {
    std::fprintf(stderr, "fuzz: no file or folder %s\n", missing->c_str());
    return 2;
  }
  g_args = *args;
  g_secondsPerMegabyte = target->cpuSecondsPerMegabyte;
  g_heapLimit = args->heapLimit;
  g_crashFolder = args->crashFolder;
  const std::optional<fs::path> work = fuzz::WorkFolder(args->inputs);
  __sanitizer_set_death_callback(OnDeath);
  std::error_code ec;
  fs::create_directories(g_crashFolder, ec);
  __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
  std::thread(Watchdog).detach();

  std::vector<std::string> corpus = fuzz::LoadInputs(args->inputs);
  if (corpus.empty()) {
    corpus = target->seeds();
    if (work) {
      for (const std::string& seed : corpus) SaveTo(*work, seed, "seed-");
    }
  }
  std::size_t maxLen = 4096;
  for (const std::string& input : corpus) maxLen = std::max(maxLen, 2 * input.size());
  maxLen = std::min<std::size_t>(maxLen, 1 << 20);
  // What the inputs share is built before the first one is timed, so a
  // limit finding is an input's own.
  if (target->setUp) target->setUp();
  for (const std::string& input : corpus) Run(*target, input);

  std::mt19937 rng(std::random_device{}());
  const auto start = std::chrono::steady_clock::now();
  auto report = start;
  std::uint64_t runs = 0;
  while (std::chrono::steady_clock::now() - start < args->duration) {
    const std::string input =
        Mutate(corpus[std::uniform_int_distribution<std::size_t>(0, corpus.size() - 1)(rng)], corpus, rng, maxLen);
    ++runs;
    if (Run(*target, input)) {
      corpus.push_back(input);
      if (work) SaveTo(*work, input, "cov-");
    }
    if (std::chrono::steady_clock::now() - report > std::chrono::seconds(10)) {
      report = std::chrono::steady_clock::now();
      std::fprintf(stderr, "fuzz: %s: %llu runs, %zu inputs kept\n", target->name,
                   static_cast<unsigned long long>(runs), corpus.size());
    }
  }
  const auto edges = std::count_if(std::begin(g_seen), std::end(g_seen), [](std::uint8_t b) { return b != 0; });
  const std::string kept = work ? " kept in " + work->string() : "";
  std::fprintf(stderr, "fuzz: %s: done, %llu runs, %zu inputs%s, %lld edges covered, no finding\n", target->name,
               static_cast<unsigned long long>(runs), corpus.size(), kept.c_str(), static_cast<long long>(edges));
  return 0;
}
