/*
 * Sends each debug line to standard error or to a log file of limited size. DebugOut converts the
 * text, reads the environment anew on every call, and for the file holds the log's lock while
 * Write opens, rotates and flushes. The LogFile methods do not lock by themselves.
 */
#include "client/engine/debug_out.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "platform/fs/fs.h"
#include "platform/text/text.h"

namespace {

bool ToStandardError() {
  const char* v = std::getenv("ORV_DEBUG_OUT");
  return v && *v && std::string(v) != "0";
}

// The open log file; lives until the process ends, so that lines written
// while statics are destroyed still have somewhere to go.
struct LogFile {
  std::mutex lock;
  std::filesystem::path path;
  std::FILE* file = nullptr;
  std::uintmax_t size = 0;

  void Close() {
    if (file) std::fclose(file);
    file = nullptr;
  }
  bool Open(const std::filesystem::path& at) {
    Close();
    path = at;
    std::error_code ec;
    std::filesystem::create_directories(at.parent_path(), ec);
    file = std::fopen(at.c_str(), "ab");
    if (!file) return false;
    const std::uintmax_t s = std::filesystem::file_size(at, ec);
    // Counts what earlier runs left in the file, as it is opened for appending.
    size = ec ? 0 : s;
    return true;
  }
  void Write(const std::string& line) {
    const std::filesystem::path at = DebugLogPath();
    // Reopens when the path has changed. After a failed open the line is dropped and the next call
    // tries again.
    if ((!file || at != path) && !Open(at)) return;
    // Checked before writing: at 1048570 bytes a 10-byte line would pass 1048576, so the file is
    // moved first.
    if (size + line.size() > kDebugLogLimit) {
      Close();
      std::error_code ec;
      std::filesystem::rename(at, std::filesystem::path(at).concat(".1"), ec);
      if (!Open(at)) return;
    }
    size += std::fwrite(line.data(), 1, line.size(), file);
    // Flushed per line, so a later crash does not lose it.
    std::fflush(file);
  }
};

LogFile& Log() {
  static LogFile* log = new LogFile;  // never destroyed: see LogFile
  return *log;
}

}  // namespace

std::filesystem::path DebugLogPath() {
  return plat::fs::UserBaseFolder("XDG_STATE_HOME", ".local/state") / "orv2" / "debug.log";
}

void DebugOut(const std::string& text) {
  const std::string line = plat::text::GbkToUtf8(text) + "\n";
  if (ToStandardError()) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    return;
  }
  LogFile& log = Log();
  std::lock_guard<std::mutex> hold(log.lock);
  log.Write(line);
}
