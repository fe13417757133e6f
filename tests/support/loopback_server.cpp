#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace test_support {
namespace {

constexpr int kPollMs = 20;

}  // namespace

int OpenLoopbackSocket(uint16_t& port, bool listen_too) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      (listen_too && ::listen(fd, 8) != 0) ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    throw std::runtime_error("bind/listen on 127.0.0.1");
  }
  port = ntohs(addr.sin_port);
  return fd;
}

bool SendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool Readable(int fd, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, timeout_ms) > 0;
}

LoopbackServer::LoopbackServer() {
  listen_fd_ = OpenLoopbackSocket(port_, true);
  thread_ = std::thread([this] { Run(); });
}

LoopbackServer::~LoopbackServer() {
  stop_ = true;
  thread_.join();
  if (client_fd_ >= 0) ::close(client_fd_);
  ::close(listen_fd_);
}

void LoopbackServer::Run() {
  char buffer[65536];
  while (!stop_) {
    int fd;
    {
      std::lock_guard lock(mutex_);
      if (dropping_) {
        ::close(client_fd_);
        client_fd_ = -1;
        dropping_ = false;
        changed_.notify_all();
      }
      fd = client_fd_;
    }
    if (fd < 0) {
      if (!Readable(listen_fd_, kPollMs)) continue;
      int accepted = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (accepted < 0) continue;
      std::lock_guard lock(mutex_);
      client_fd_ = accepted;
      client_closed_ = false;
      received_.clear();
      changed_.notify_all();
      continue;
    }
    std::unique_lock lock(mutex_);
    if (client_closed_ || dropping_) {
      lock.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
      continue;
    }
    lock.unlock();
    if (!Readable(fd, kPollMs)) continue;
    ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    lock.lock();
    if (n > 0)
      received_.append(buffer, static_cast<std::size_t>(n));
    else if (n == 0 || (errno != EAGAIN && errno != EINTR))
      client_closed_ = true;
    changed_.notify_all();
  }
}

bool LoopbackServer::WaitClient(int timeout_ms) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return client_fd_ >= 0; });
}

bool LoopbackServer::Send(std::string_view data) {
  int fd;
  {
    std::lock_guard lock(mutex_);
    fd = client_fd_;
  }
  return fd >= 0 && SendAll(fd, data);
}

void LoopbackServer::DropClient() {
  std::unique_lock lock(mutex_);
  if (client_fd_ < 0) return;
  // The reading thread closes it, so it never reads from a reused number.
  ::shutdown(client_fd_, SHUT_RDWR);
  dropping_ = true;
  changed_.wait_for(lock, std::chrono::milliseconds(5000), [this] { return !dropping_; });
}

std::string LoopbackServer::Received() {
  std::lock_guard lock(mutex_);
  return received_;
}

bool LoopbackServer::WaitReceived(std::size_t count, int timeout_ms) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return received_.size() >= count; });
}

bool LoopbackServer::WaitClientClosed(int timeout_ms) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return client_closed_; });
}

uint16_t UnusedLoopbackPort() {
  uint16_t port = 0;
  ::close(OpenLoopbackSocket(port, false));
  return port;
}

}  // namespace test_support
