#include "tests/support/demo_world_cache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

// One folder per build of the running program.
fs::path BuildFolder(const fs::path& cache) {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  const auto stamp = fs::last_write_time(exe, ec).time_since_epoch().count();
  return cache / exe.filename() / ("build-" + std::to_string(stamp));
}

class FileLock {
 public:
  explicit FileLock(const fs::path& file) : fd_(::open(file.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

}  // namespace

fs::path DemoWorldCacheFolder() {
  const char* cache = std::getenv("ORV_DEMO_WORLD_CACHE");
  return cache ? fs::path(cache) : fs::path();
}

bool CopyCachedDemoWorld(const fs::path& cache, const fs::path& folder,
                         const std::function<bool(const fs::path&, DemoWorldContents&, std::string&)>& build,
                         DemoWorldContents& contents, std::string& error) {
  const fs::path built = BuildFolder(cache);
  std::error_code ec;
  fs::create_directories(built.parent_path(), ec);
  {
    FileLock lock(built.parent_path() / "lock");
    if (!LoadContents(built / "contents", contents)) {
      for (const auto& e : fs::directory_iterator(built.parent_path(), ec))
        if (e.is_directory()) fs::remove_all(e.path(), ec);  // worlds of older builds
      if (!build(built / "world", contents, error)) return false;
      if (!SaveContents(built / "contents", contents)) return error = "cannot write " + built.string(), false;
    }
  }
  fs::create_directories(folder, ec);
  fs::copy(built / "world", folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) return error = "cannot copy the demo world into " + folder.string() + ": " + ec.message(), false;
  return true;
}

}  // namespace test_support
