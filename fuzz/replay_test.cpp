#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "client/main/server_idents.h"
#include "fuzz/harness.h"
#include "platform/fs/fs.h"
#include "shared/message_codec.h"
#include "tests/support/peak_allocation.h"

// Every target replays its seeds, a fixed set of damaged copies of them, and
// the inputs kept under fuzz/corpus/<target> (what fuzzing found, and the
// reproducers of faults found before).
namespace {

std::vector<std::string> KeptInputs(const std::string& target) {
  std::vector<std::string> out;
  const std::filesystem::path dir = std::filesystem::path(ORV_FUZZ_DIR) / "corpus" / target;
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return out;
}

// Cuts at several lengths and single bytes set to telling values, chosen by a
// fixed sequence so that every run replays the same inputs.
std::vector<std::string> Damaged(const std::string& seed) {
  std::vector<std::string> out;
  if (seed.empty()) return out;
  for (std::size_t cut : {std::size_t{0}, std::size_t{1}, seed.size() / 4, seed.size() / 2, seed.size() - 1})
    out.push_back(seed.substr(0, cut));
  std::uint32_t state = 2463534242u;
  static const unsigned char kValues[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0xFE};
  for (int i = 0; i < 24; ++i) {
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    std::string copy = seed;
    copy[state % copy.size()] = static_cast<char>(kValues[(state >> 8) % std::size(kValues)]);
    out.push_back(std::move(copy));
  }
  return out;
}

class FuzzReplay : public ::testing::TestWithParam<std::string> {
 protected:
  void TearDown() override { plat::fs::SetRoot({}); }
};

void Feed(const fuzz::Target& target, const std::string& input) {
  target.run(fuzz::Input(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()));
}

}  // namespace

TEST_P(FuzzReplay, SeedsDamagedSeedsAndKeptInputsRunCleanly) {
  const fuzz::Target* target = fuzz::FindTarget(GetParam());
  ASSERT_NE(target, nullptr);
  const std::vector<std::string> seeds = target->seeds();
  ASSERT_FALSE(seeds.empty());
  for (const std::string& seed : seeds) {
    ASSERT_FALSE(seed.empty());
    Feed(*target, seed);
    for (const std::string& damaged : Damaged(seed)) Feed(*target, damaged);
  }
  // What fuzzing keeps includes inputs that once took far more memory than
  // their size justifies; each stays within the fuzz driver's default limit
  // and within 64 times its size plus 64 MB.
  for (const std::string& kept : KeptInputs(target->name)) {
    test_support::PeakAllocation peak;
    Feed(*target, kept);
    if (auto bytes = peak.Peak()) {
      EXPECT_LT(*bytes, std::min(std::size_t{128} << 20, 64 * kept.size() + (std::size_t{64} << 20)))
          << kept.size() << "-byte input";
    }
  }
}

namespace {

std::vector<std::string> TargetNames() {
  std::vector<std::string> names;
  for (const fuzz::Target& t : fuzz::AllTargets()) names.push_back(t.name);
  return names;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(TargetNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

namespace {

// The id the next window gets (SDL numbers windows in order); the probe
// window that tells it is closed again.
uint32_t NextWindowId() {
  SDL_Window* probe = SDL_CreateWindow("probe", 0, 0, 8, 8, SDL_WINDOW_HIDDEN);
  if (!probe) return 0;
  const uint32_t id = SDL_GetWindowID(probe);
  SDL_DestroyWindow(probe);
  return id + 1;
}

}  // namespace

// What a target's inputs share is built by its set-up, before the fuzz
// driver times the first input: after it, no input opens a window. (An entry
// of its own: no other test has built anything in the process before.)
TEST(FuzzSetUp, NoInputOpensAWindowOnceTheSetUpRan) {
  fuzz::NeedApplication();
  ASSERT_NE(NextWindowId(), 0u) << SDL_GetError();
  for (const fuzz::Target& target : fuzz::AllTargets()) {
    if (target.setUp) target.setUp();
    const uint32_t before = NextWindowId();
    Feed(target, target.seeds().front());
    EXPECT_EQ(NextWindowId(), before + 1) << target.name;  // the probe's own
    plat::fs::SetRoot({});
  }
}

namespace {

// The idents of the headed packets of the gate seeds of `stage`.
std::set<uint16_t> SeededIdents(fuzz::GateStage stage) {
  std::set<uint16_t> idents;
  for (const std::string& seed : fuzz::SeedsGatePackets()) {
    if (seed[0] != static_cast<char>(stage)) continue;
    for (std::size_t open = seed.find('#'); open != std::string::npos; open = seed.find('#', open + 1)) {
      const std::size_t close = seed.find('!', open);
      if (close != std::string::npos && close - open > 16 && seed[open + 1] != '+')
        idents.insert(DecodeMessageHeader(std::string_view(seed).substr(open + 1, 16)).Ident);
    }
  }
  return idents;
}

}  // namespace

// The gate seeds reach every stage, with the answers the demo gate computes
// and its state keeper makes as well as the fixed ones.
TEST(GateSeeds, EveryStageIsSeededWithComputedAnswers) {
  for (int stage = 0; stage < static_cast<int>(fuzz::GateStage::Count); ++stage)
    EXPECT_FALSE(SeededIdents(static_cast<fuzz::GateStage>(stage)).empty()) << "stage " << stage;
  const std::set<uint16_t> game = SeededIdents(fuzz::GateStage::Game);
  for (uint16_t computed : {SC_DROP_ACCEPTED, SC_HERO_SUMMONED, SC_PENDING_USE_BACK})
    EXPECT_TRUE(game.count(computed)) << computed;
}
