#include "platform/process/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <asio/posix/stream_descriptor.hpp>
#include <cerrno>
#include <memory>
#include <thread>

#include "platform/net/io_context.h"
#include "platform/text/text.h"

extern char** environ;

namespace plat::process {
namespace {

// Reaps `pid` in the background when it ends.
void ReapInBackground(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

// Reaps `pid` when it ends and passes `onEnded` whether it exited with 0. The
// process's descriptor becomes readable when it ends; the socket poll of the
// window thread sees that, so the report runs there and no thread is needed.
void ReapOnWindowThread(pid_t pid, std::function<void(bool)> onEnded) {
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) {
    ReapInBackground(pid);  // a kernel without process descriptors: no report
    return;
  }
  auto ending = std::make_shared<asio::posix::stream_descriptor>(net::IoContext(), fd);
  ending->async_wait(asio::posix::descriptor_base::wait_read,
                     [ending, pid, onEnded = std::move(onEnded)](const std::error_code& ec) {
                       if (ec) return;
                       int status = 0;
                       pid_t reaped = -1;
                       while ((reaped = ::waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {
                       }
                       std::error_code ignored;
                       ending->close(ignored);
                       // Not reaped here (children reaped by the system, with
                       // SIGCHLD ignored): its status is unknown, no failure.
                       if (reaped != pid) return onEnded(true);
                       onEnded(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                     });
}

// Spawns argv[0] (searched on PATH when `searchPath`) in `workDir`; its end
// goes to `onEnded` when given.
int Spawn(const std::vector<std::string>& argv, const std::filesystem::path& workDir, bool searchPath,
          std::function<void(bool)> onEnded = {}) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // The child starts in a session of its own, with every signal at its
  // default and none blocked, whatever this program changed for itself.
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) return -1;
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);

  posix_spawn_file_actions_t actions;
  pid_t pid = -1;
  int rc = -1;
  if (posix_spawn_file_actions_init(&actions) == 0) {
    rc = workDir.empty() ? 0 : posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    // Only the standard streams are inherited: an open socket or file of this
    // program must not live on in the child after this program closes it.
    if (rc == 0) rc = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (rc == 0) {
      rc = searchPath ? posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ)
                      : posix_spawn(&pid, args[0], &actions, &attr, args.data(), environ);
    }
    posix_spawn_file_actions_destroy(&actions);
  }
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return -1;
  if (onEnded) {
    ReapOnWindowThread(pid, std::move(onEnded));
  } else {
    ReapInBackground(pid);
  }
  return pid;
}

}  // namespace

int StartProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                 const std::filesystem::path& workDir) {
  // The program is found before the working folder changes.
  std::error_code ec;
  std::vector<std::string> argv{std::filesystem::absolute(program, ec).string()};
  if (ec) return -1;
  argv.insert(argv.end(), args.begin(), args.end());
  return Spawn(argv, workDir, false);
}

std::filesystem::path ExecutablePath() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec);
}

bool IsOpenableUrl(std::string_view url) {
  auto startsNoCase = [&](std::string_view prefix) {
    if (url.size() <= prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      const char c = url[i];
      if ((c >= 'A' && c <= 'Z' ? c + 32 : c) != prefix[i]) return false;
    }
    return true;
  };
  if (!startsNoCase("http://") && !startsNoCase("https://")) return false;
  for (unsigned char c : url) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

bool OpenUrl(std::string_view url, std::function<void(bool opened)> onEnded) {
  if (!IsOpenableUrl(url)) return false;
  return Spawn({"xdg-open", text::GbkToUtf8(url)}, {}, true, std::move(onEnded)) > 0;
}

}  // namespace plat::process
