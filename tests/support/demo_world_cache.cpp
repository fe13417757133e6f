/*
 * Keeps a drawn demo world on disk and copies it into the folder a test asks for, so that programs
 * with the same drawing code share one drawing. The listed source files are hashed into a folder
 * name, which holds the pictures under "world" and a "contents" file describing them. A caller
 * first looks for a readable "contents" under a shared lock. Failing that, it takes the exclusive
 * lock, looks again, and only then clears old worlds and builds.
 */
#include "tests/support/demo_world_cache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace test_support {
namespace {

namespace fs = std::filesystem;

// The contents as lines: the image count, the library names, "-", the maps.
bool SaveContents(const fs::path& file, const DemoWorldContents& c) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << c.images << '\n';
  for (const std::string& name : c.libraries) out << name << '\n';
  out << "-\n";
  for (const std::string& name : c.maps) out << name << '\n';
  return static_cast<bool>(out);
}

// True only if the "-" line was reached, so a missing, empty or cut-off list of libraries counts
// as no world. `c` may be partly filled when this fails.
bool LoadContents(const fs::path& file, DemoWorldContents& c) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  if (!std::getline(in, line)) return false;
  c = {};
  c.images = std::atoi(line.c_str());
  bool maps = false;
  while (std::getline(in, line)) {
    if (!maps && line == "-") maps = true;
    else (maps ? c.maps : c.libraries).push_back(line);
  }
  return maps;
}

// One folder per build of `code`: a hash of its files' paths, sizes and times.
fs::path BuildFolder(const fs::path& cache, const std::vector<fs::path>& code) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  auto add = [&hash](const std::string& bytes) {
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    // Closes each field, so that "ab", "c" and "a", "bc" feed different bytes to the hash.
    hash = (hash ^ 0xff) * 1099511628211ull;
  };
  for (const fs::path& file : code) {
    std::error_code ec;
    add(file.string());
    add(std::to_string(fs::file_size(file, ec)));
    add(std::to_string(fs::last_write_time(file, ec).time_since_epoch().count()));
  }
  // "world-" takes 6 characters, the hash 16 and the ending zero 1: 23 of the 24.
  char name[24];
  std::snprintf(name, sizeof name, "world-%016llx", static_cast<unsigned long long>(hash));
  return cache / name;
}

class FileLock {
 public:
  // `mode`: LOCK_SH or LOCK_EX.
  FileLock(const fs::path& file, int mode) : fd_(::open(file.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644)) {
    if (fd_ >= 0) ::flock(fd_, mode);
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

bool CopyWorld(const fs::path& built, const fs::path& folder, std::string& error) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  fs::copy(built / "world", folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) return error = "cannot copy the demo world into " + folder.string() + ": " + ec.message(), false;
  return true;
}

}  // namespace

std::vector<fs::path> DemoWorldCode() {
  std::vector<fs::path> code;
  const char* files = std::getenv("ORV_DEMO_WORLD_CODE");
  std::istringstream list(files ? files : "");
  for (std::string file; std::getline(list, file, ':');)
    if (!file.empty()) code.emplace_back(file);
  return code;
}

fs::path DemoWorldCacheFolder(const fs::path& program, const std::vector<fs::path>& code) {
  const char* cache = std::getenv("ORV_DEMO_WORLD_CACHE");
  if (!cache || code.empty()) return {};
  std::error_code ec;
  const auto built = fs::last_write_time(program, ec);
  if (ec) return {};
  for (const fs::path& file : code) {
    const auto changed = fs::last_write_time(file, ec);
    // An equal time still passes; only a strictly newer file rules the cache out.
    if (ec || changed > built) return {};
  }
  return cache;
}

bool CopyCachedDemoWorld(const fs::path& cache, const std::vector<fs::path>& code, const fs::path& folder,
                         const std::function<bool(const fs::path&, DemoWorldContents&, std::string&)>& build,
                         DemoWorldContents& contents, std::string& error) {
  const fs::path built = BuildFolder(cache, code);
  const fs::path lock_file = cache / "lock";
  std::error_code ec;
  fs::create_directories(cache, ec);
  {
    // Copies run side by side; removing a world waits for them.
    FileLock lock(lock_file, LOCK_SH);
    if (LoadContents(built / "contents", contents)) return CopyWorld(built, folder, error);
  }
  // The shared lock has to be gone by here: this opens the file anew, and flock would wait for the
  // program's own other descriptor. Another program may have built the world in between, hence the
  // second load. This lock lasts through the final copy.
  FileLock lock(lock_file, LOCK_EX);
  if (!LoadContents(built / "contents", contents)) {
    for (const auto& e : fs::directory_iterator(cache, ec))
      if (e.is_directory()) fs::remove_all(e.path(), ec);  // worlds of other builds, or a broken one
    if (!build(built / "world", contents, error)) return false;
    // Written after the pictures, so a build that stopped halfway leaves no "contents" and is
    // removed by the next caller.
    if (!SaveContents(built / "contents", contents)) return error = "cannot write " + built.string(), false;
  }
  return CopyWorld(built, folder, error);
}

}  // namespace test_support
