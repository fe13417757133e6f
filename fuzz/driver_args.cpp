/*
 * Turns the fuzz driver's arguments into a DriverArgs, works out an input's time limits from it,
 * and resolves the input paths to bytes and to a work folder. Parsing does not look at the disk,
 * so a caller that wants bad paths reported asks MissingInput before LoadInputs, which skips them
 * silently.
 */
#include "fuzz/driver_args.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string_view>

namespace fuzz {

namespace {

namespace fs = std::filesystem;

std::optional<std::int64_t> Number(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Requiring the parse to end at the last character turns away "5s"; an empty text, a leading
  // plus or a value past 64 bits already fails in from_chars.
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// Reads `-name=<number>` into `out`; false when `arg` is that option with a bad number.
bool Option(std::string_view arg, std::string_view name, std::optional<std::int64_t>& out) {
  // True with `out` still empty means a different option, so the caller has to look at `out` too.
  if (arg.substr(0, name.size()) != name) return true;
  out = Number(arg.substr(name.size()));
  return out.has_value();
}

std::string ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::optional<DriverArgs> ParseDriverArgs(const std::vector<std::string>& args) {
  DriverArgs out;
  std::vector<std::string> positional;
  for (const std::string& arg : args) {
    if (arg.rfind('-', 0) != 0) {
      positional.push_back(arg);
      continue;
    }
    std::optional<std::int64_t> seconds, megabytes;
    if (!Option(arg, "-timeout=", seconds) || !Option(arg, "-malloc_limit_mb=", megabytes)) return std::nullopt;
    if (seconds) {
      out.timeLimit = std::chrono::seconds(*seconds);
    } else if (megabytes) {
      out.heapLimit = *megabytes << 20;
    } else {
      return std::nullopt;
    }
  }
  if (positional.size() < 4) return std::nullopt;
  // Counted from the back because the number of inputs varies: target, a, b, 0, crashes has the
  // seconds at index 5 - 2 = 3.
  const std::optional<std::int64_t> seconds = Number(positional[positional.size() - 2]);
  if (!seconds) return std::nullopt;
  out.target = positional.front();
  out.inputs.assign(positional.begin() + 1, positional.end() - 2);
  out.duration = std::chrono::seconds(*seconds);
  out.crashFolder = positional.back();
  return out;
}

std::chrono::milliseconds InputCpuLimit(const DriverArgs& args, std::size_t inputSize, int secondsPerMegabyte) {
  // Multiplying before the shift keeps the share of a part megabyte: 300000 bytes at 40 s give
  // 12,000,000,000 >> 20 = 11444 ms.
  const auto allowance = std::chrono::milliseconds(static_cast<std::int64_t>(inputSize) * secondsPerMegabyte * 1000 >> 20);
  return args.timeLimit + allowance;
}

std::chrono::milliseconds HangLimit(std::chrono::milliseconds cpuLimit) { return cpuLimit * 10; }

std::vector<std::string> LoadInputs(const std::vector<fs::path>& paths) {
  std::vector<std::string> out;
  for (const fs::path& path : paths) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) {
      out.push_back(ReadWhole(path));
      continue;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(path, ec))
      if (entry.is_regular_file(ec)) files.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the order of the inputs repeatable.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) out.push_back(ReadWhole(file));
  }
  return out;
}

std::optional<fs::path> MissingInput(const std::vector<fs::path>& paths) {
  for (const fs::path& path : paths) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) && !fs::is_directory(path, ec)) return path;
  }
  return std::nullopt;
}

std::optional<fs::path> WorkFolder(const std::vector<fs::path>& inputs) {
  std::error_code ec;
  // The size test comes first, so front() is not reached on an empty list.
  if (inputs.size() != 1 || !fs::is_directory(inputs.front(), ec)) return std::nullopt;
  return inputs.front();
}

}  // namespace fuzz
