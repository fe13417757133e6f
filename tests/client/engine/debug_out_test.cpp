/*
 * Checks where DebugOut writes, in which encoding, and how large its log may grow. The fixture
 * points the state folder at a temporary one and clears the standard error switch, so each test
 * starts from the file case. Tests change the process environment freely because the fixture's
 * destructor restores it.
 */
#include "client/engine/debug_out.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as written. A file that cannot be opened reads as an empty text,
// which fails the comparisons below.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The variables DebugOut reads, set for one test and put back after it.
class DebugOutTest : public ::testing::Test {
 protected:
  DebugOutTest() {
    for (const char* name : {"ORV_DEBUG_OUT", "XDG_STATE_HOME", "HOME"}) {
      const char* v = std::getenv(name);
      // Saved before the changes that follow; nullopt marks a variable that was unset and must be
      // unset again, as opposed to one set to an empty text.
      saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    ::unsetenv("ORV_DEBUG_OUT");
    ::setenv("XDG_STATE_HOME", dir.path().c_str(), 1);
  }
  ~DebugOutTest() override {
    for (const auto& [name, value] : saved_)
      value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
  }
  TempFolder dir;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DebugOutTest, WritesUtf8LinesToTheLogInTheStateFolder) {
  DebugOut("TfrmMain.LoadFriendList");
  DebugOut("\xCC\xE1\xCA\xBE");  // GBK
  EXPECT_EQ(DebugLogPath(), dir.path() / "orv2" / "debug.log");
  // The two GBK characters are expected as six UTF-8 bytes, and each call adds one newline.
  EXPECT_EQ(ReadFile(DebugLogPath()), "TfrmMain.LoadFriendList\n\xE6\x8F\x90\xE7\xA4\xBA\n");

  // Without XDG_STATE_HOME the folder is ~/.local/state.
  ::unsetenv("XDG_STATE_HOME");
  ::setenv("HOME", (dir.path() / "home").c_str(), 1);
  // Also requires the path to follow the environment on later calls, not to be fixed by the first
  // one.
  DebugOut("second");
  EXPECT_EQ(ReadFile(dir.path() / "home" / ".local" / "state" / "orv2" / "debug.log"), "second\n");
}

TEST_F(DebugOutTest, GoesToStandardErrorWhenAskedAndNowhereElse) {
  ::setenv("ORV_DEBUG_OUT", "1", 1);
  ::testing::internal::CaptureStderr();
  DebugOut("PlayMapMusic");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "PlayMapMusic\n");
  EXPECT_FALSE(fs::exists(DebugLogPath()));
}

TEST_F(DebugOutTest, TheLogStaysBelowItsLimit) {
  const std::string line(999, 'x');
  // Each call adds 1000 bytes with its newline. The total exceeds twice the limit, so the log and
  // its ".1" neighbour cannot hold everything and old lines have to go.
  for (std::uintmax_t written = 0; written < 2 * kDebugLogLimit + 5000; written += line.size() + 1) DebugOut(line);
  const fs::path log = DebugLogPath();
  EXPECT_LE(fs::file_size(log), kDebugLogLimit);
  EXPECT_GT(fs::file_size(log), 0u);
  EXPECT_LE(fs::file_size(fs::path(log).concat(".1")), kDebugLogLimit);
  // The lower bound catches a log that is moved aside long before it is full.
  EXPECT_GT(fs::file_size(fs::path(log).concat(".1")), kDebugLogLimit / 2);
}

}  // namespace
