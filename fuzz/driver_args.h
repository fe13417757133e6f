#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The fuzz driver's command line:
//   fuzz_driver <target> <inputs>... <seconds> <crash-folder>
//               [-timeout=<seconds>] [-malloc_limit_mb=<megabytes>]
// where <inputs> is one work folder, or one or more input files.
namespace fuzz {

struct DriverArgs {
  std::string target;
  std::vector<std::filesystem::path> inputs;
  std::chrono::seconds duration{0};
  std::filesystem::path crashFolder;
  std::chrono::milliseconds timeLimit{5000};
  std::int64_t heapLimit = std::int64_t{128} << 20;
};

// Nothing when an argument is missing, a number is not one or an option is
// unknown (the caller prints the usage).
std::optional<DriverArgs> ParseDriverArgs(const std::vector<std::string>& args);

// The time limit of one input: the one given, or the target's least limit
// (seconds, 0 for none) when that is longer.
std::chrono::milliseconds InputTimeLimit(const DriverArgs& args, int leastSeconds);

// The inputs the paths name: every regular file of a folder (by name), the
// bytes of a file; a path that is neither gives none.
std::vector<std::string> LoadInputs(const std::vector<std::filesystem::path>& paths);

// The first path that is neither a folder nor a file, or nothing.
std::optional<std::filesystem::path> MissingInput(const std::vector<std::filesystem::path>& paths);

// The folder that keeps the inputs reaching new code: the inputs' one path
// when it is a folder; nothing when files or several paths were named.
std::optional<std::filesystem::path> WorkFolder(const std::vector<std::filesystem::path>& inputs);

}  // namespace fuzz
