#pragma once

#include <chrono>
#include <cstddef>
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
  std::chrono::milliseconds timeLimit{5000};  // of one input's CPU time
  std::int64_t heapLimit = std::int64_t{128} << 20;
};

// Nothing when an argument is missing, a number is not one or an option is
// unknown (the caller prints the usage).
std::optional<DriverArgs> ParseDriverArgs(const std::vector<std::string>& args);

// The CPU time one input of `inputSize` bytes may take: the limit given,
// plus `secondsPerMegabyte` for each megabyte of the input (the target's
// allowance for readers whose long inputs take long in the sanitizer build).
std::chrono::milliseconds InputCpuLimit(const DriverArgs& args, std::size_t inputSize, int secondsPerMegabyte);

// The wall-clock time after which an input with that CPU limit is taken as
// hung: far above it, so that a process starved of the CPU on a loaded
// machine is not called slow.
std::chrono::milliseconds HangLimit(std::chrono::milliseconds cpuLimit);

// The inputs the paths name: every regular file of a folder (by name), the
// bytes of a file; a path that is neither gives none.
std::vector<std::string> LoadInputs(const std::vector<std::filesystem::path>& paths);

// The first path that is neither a folder nor a file, or nothing.
std::optional<std::filesystem::path> MissingInput(const std::vector<std::filesystem::path>& paths);

// The folder that keeps the inputs reaching new code: the inputs' one path
// when it is a folder; nothing when files or several paths were named.
std::optional<std::filesystem::path> WorkFolder(const std::vector<std::filesystem::path>& inputs);

}  // namespace fuzz
