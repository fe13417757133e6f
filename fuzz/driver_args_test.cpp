/*
 * Checks the driver's argument handling without running the driver: parsing, the time limits
 * worked out from the parsed result, and the resolving of input paths against real files in a
 * temporary folder. The limit test also ties the text_tables target's allowance to a kept corpus
 * file, so a change to either can fail it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "fuzz/driver_args.h"
#include "fuzz/harness.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Paths = std::vector<fs::path>;

TEST(FuzzDriverArgs, AnInputGetsTheCpuLimitGivenPlusItsTargetsAllowancePerMegabyte) {
  // An empty input gets the bare limit, and half a megabyte earns half the allowance: 60000 +
  // 40000 / 2 = 80000 ms.
  struct Case {
    const char* timeout;
    std::size_t size;
    int perMegabyte;
    long long limitMs;
  } cases[] = {{"-timeout=5", 300000, 0, 5000},
               {"-timeout=5", 0, 40, 5000},
               {"-timeout=5", 1 << 20, 40, 45000},
               {"-timeout=5", 300000, 40, 16444},
               {"-timeout=60", 1 << 19, 40, 80000}};
  for (const Case& c : cases) {
    const std::optional<fuzz::DriverArgs> args = fuzz::ParseDriverArgs({"text_tables", "work", "1", "crashes", c.timeout});
    ASSERT_TRUE(args);
    const std::chrono::milliseconds limit = fuzz::InputCpuLimit(*args, c.size, c.perMegabyte);
    EXPECT_EQ(limit.count(), c.limitMs) << c.timeout << " " << c.size << " " << c.perMegabyte;
    // A starved process is not called slow: only a hang runs that long.
    EXPECT_GE(fuzz::HangLimit(limit), 10 * limit);
  }
  // The text tables keep the driver's limit for a short table; their kept
  // table of 100,000 lines, up to 15 s of CPU in the fuzz build beside a
  // heavy load, gets twice that, and not much more.
  const fuzz::Target* tables = fuzz::FindTarget("text_tables");
  ASSERT_NE(tables, nullptr);
  const fuzz::DriverArgs defaults = *fuzz::ParseDriverArgs({"text_tables", "work", "1", "crashes"});
  // 4096 bytes are 1/256 of a megabyte, so the 500 ms of room holds while the target's allowance
  // is at most 128 s per megabyte.
  EXPECT_LE(fuzz::InputCpuLimit(defaults, 4096, tables->cpuSecondsPerMegabyte).count(), 5500);
  const auto kept = fuzz::LoadInputs({fs::path(ORV_FUZZ_DIR) / "corpus" / "text_tables" / "long-100000-lines"});
  // LoadInputs gives nothing for a path it cannot find, so a missing corpus file stops the test
  // here, before kept[0] is read.
  ASSERT_EQ(kept.size(), 1u);
  const std::chrono::milliseconds longTable = fuzz::InputCpuLimit(defaults, kept[0].size(), tables->cpuSecondsPerMegabyte);
  EXPECT_GE(longTable.count(), 30000);
  EXPECT_LE(longTable.count(), 40000);
}

TEST(FuzzDriverArgs, TakesAWorkFolderOrInputFilesBeforeTheSecondsAndTheCrashFolder) {
  std::optional<fuzz::DriverArgs> args = fuzz::ParseDriverArgs({"map_file", "work", "60", "crashes"});
  ASSERT_TRUE(args);
  EXPECT_EQ(args->target, "map_file");
  EXPECT_EQ(args->inputs, Paths{"work"});
  EXPECT_EQ(args->duration.count(), 60);
  EXPECT_EQ(args->crashFolder, "crashes");
  EXPECT_EQ(args->timeLimit.count(), 5000);
  EXPECT_EQ(args->heapLimit, std::int64_t{128} << 20);

  args = fuzz::ParseDriverArgs({"map_file", "a", "b", "0", "crashes", "-timeout=9", "-malloc_limit_mb=64"});
  ASSERT_TRUE(args);
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(args->inputs, (Paths{"a", "b"}));
  EXPECT_EQ(args->duration.count(), 0);
  EXPECT_EQ(args->crashFolder, "crashes");
  EXPECT_EQ(args->timeLimit.count(), 9000);
  EXPECT_EQ(args->heapLimit, std::int64_t{64} << 20);
}

TEST(FuzzDriverArgs, AnythingElseAsksForTheUsage) {
  // In order: no arguments, one positional too few, seconds that are not a number, a bad option
  // value and an unknown option.
  const std::vector<std::string> bad[] = {
      {},
      {"map_file", "work", "60"},
      {"map_file", "work", "soon", "crashes"},
      {"map_file", "work", "60", "crashes", "-timeout=x"},
      {"map_file", "work", "60", "crashes", "-jobs=2"},
  };
  for (const auto& args : bad) EXPECT_FALSE(fuzz::ParseDriverArgs(args)) << args.size() << " arguments";
}

TEST(FuzzDriverArgs, InputsComeFromAFolderOrFromFilesNamed) {
  TempFolder temp;
  const fs::path work = temp.path() / "work";
  fs::create_directories(work / "sub");
  // Written before "a", so the expected order below does not simply follow the order of creation.
  std::ofstream(work / "b", std::ios::binary) << "second";
  std::ofstream(work / "a", std::ios::binary) << "first";
  std::ofstream(work / "sub" / "c", std::ios::binary) << "not an input";
  const fs::path find = temp.path() / "crash-1";
  // The explicit length keeps the zero byte and what follows it; a plain C string would end at
  // "x".
  std::ofstream(find, std::ios::binary) << std::string("x\0y", 3);
  const fs::path missing = temp.path() / "missing";

  EXPECT_EQ(fuzz::LoadInputs({work}), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(fuzz::LoadInputs({find}), std::vector<std::string>{std::string("x\0y", 3)});
  // Paths named one by one keep the order given; only the files within a folder are sorted.
  EXPECT_EQ(fuzz::LoadInputs({find, work / "a"}), (std::vector<std::string>{std::string("x\0y", 3), "first"}));
  EXPECT_TRUE(fuzz::LoadInputs({missing}).empty());

  EXPECT_FALSE(fuzz::MissingInput({work, find}));
  // The missing path stands between two good ones, so neither the first nor the last path can pass
  // for the answer.
  EXPECT_EQ(fuzz::MissingInput({work, missing, find}), missing);

  // New inputs are kept in a work folder only.
  EXPECT_EQ(fuzz::WorkFolder({work}), work);
  EXPECT_FALSE(fuzz::WorkFolder({find}));
  // A folder named beside a file does not count as a work folder either.
  EXPECT_FALSE(fuzz::WorkFolder({work, find}));
}

}  // namespace
