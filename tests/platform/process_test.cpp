#include "platform/process/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/fake_browser_opener.h"
#include "tests/support/temp_folder.h"

namespace stdfs = std::filesystem;
namespace plat::process {

namespace {

// Waits for a file that a started program writes (bounded; the program
// runs on its own, so no test clock can drive it).
bool WaitForFile(const stdfs::path& p) {
  for (int i = 0; i < 2000 && !stdfs::exists(p); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return stdfs::exists(p);
}

std::string Slurp(const stdfs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Process, StartsInTheWorkingFolderWithoutAShell) {
  TempFolder dir;
  const std::string odd = "a b; touch injected";
  const int pid = StartProgram("/usr/bin/touch", {"plain", odd}, dir.path());
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitForFile(dir.path() / odd));
  EXPECT_TRUE(WaitForFile(dir.path() / "plain"));
  EXPECT_FALSE(stdfs::exists(dir.path() / "injected"));

  std::ofstream(dir.path() / "not-executable") << "x";
  EXPECT_EQ(StartProgram(dir.path() / "missing", {}, dir.path()), -1);
  EXPECT_EQ(StartProgram(dir.path() / "not-executable", {}, dir.path()), -1);
  EXPECT_EQ(StartProgram("/usr/bin/touch", {"x"}, dir.path() / "no-folder"), -1);
}

TEST(Process, StartedProgramsInheritOnlyTheStandardStreams) {
  TempFolder dir;
  // An open descriptor of this program (a socket would keep its peer's
  // connection alive in the child).
  const int opened = ::open("/dev/null", O_RDONLY);
  const int fd = ::fcntl(opened, F_DUPFD, 57);
  ::close(opened);
  ASSERT_GE(fd, 57);
  const int pid = StartProgram("/bin/sh", {"-c", "ls /proc/self/fd > fds; touch done"}, dir.path());
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitForFile(dir.path() / "done"));
  std::istringstream listed(Slurp(dir.path() / "fds"));
  std::string entry;
  while (listed >> entry) EXPECT_NE(entry, std::to_string(fd));
  ::close(fd);
}

TEST(Process, KnowsItsOwnExecutable) {
  EXPECT_EQ(ExecutablePath().filename(), "test_platform");
  EXPECT_TRUE(ExecutablePath().is_absolute());
}

TEST(Process, OpensOnlyWebLinks) {
  struct Case { std::string url; bool ok; };
  const Case cases[] = {
      {"http://example.test/", true},  {"HTTPS://example.test/a?b=1 2", true},
      {"https://", false},             {"ftp://example.test/", false},
      {"file:///etc/passwd", false},   {"javascript:alert(1)", false},
      {"http://a\nb", false},          {"http://a\x7F", false},
      {" http://a", false},            {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOpenableUrl(c.url), c.ok) << c.url;
}

TEST(Process, OpenUrlHandsTheLinkToTheBrowserOpener) {
  TempFolder dir;
  const stdfs::path out = dir.path() / "opened";
  FakeBrowserOpener opener("printf '%s|%s' \"$#\" \"$1\" > '" + out.string() + "'");
  EXPECT_FALSE(OpenUrl("file:///etc/passwd"));
  // GBK in the link goes out as UTF-8, in one argument.
  ASSERT_TRUE(OpenUrl("http://a.test/x y;\xCC\xE1"));
  ASSERT_TRUE(WaitForFile(out));
  // The file may be seen before it is written; wait for its whole text.
  const std::string expected = "1|http://a.test/x y;\xE6\x8F\x90";
  for (int i = 0; i < 2000 && Slurp(out) != expected; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(Slurp(out), expected);
}

// The opener's end comes back to the window thread: a failure there (no
// browser set up, a crash) is told as one.
TEST(Process, OpenUrlReportsHowTheBrowserOpenerEnded) {
  struct Case { std::string body; bool opened; };
  const Case cases[] = {{"exit 0", true}, {"exit 1", false}, {"kill -9 $$", false}};
  for (const Case& c : cases) {
    FakeBrowserOpener opener(c.body);
    std::vector<bool> reports;
    ASSERT_TRUE(OpenUrl("http://a.test/", [&](bool opened) { reports.push_back(opened); })) << c.body;
    EXPECT_TRUE(FakeBrowserOpener::WaitFor([&] { return !reports.empty(); })) << c.body;
    EXPECT_EQ(reports, std::vector<bool>{c.opened}) << c.body;
  }
}

}  // namespace

}  // namespace plat::process
