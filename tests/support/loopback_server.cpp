/*
 * Opens loopback sockets and runs a peer on them that collects one client's bytes. Run gets the
 * client from the slot's Poll, appends what it reads to received_ and signals changed_, on which
 * the bounded waits sleep. When a client ends its side, its bytes stay readable and the slot stays
 * taken until DropClient lets the next one in.
 */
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

constexpr int kServerPollMs = 20;

}  // namespace

int OpenLoopbackSocket(uint16_t& port, bool listen_too) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  if (listen_too) {
    // Lets a listener take a fixed port again while old connections on it are still in TIME_WAIT.
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      (listen_too && ::listen(fd, 8) != 0) ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    throw std::runtime_error("bind/listen on 127.0.0.1");
  }
  // addr now holds what getsockname reported, so a requested 0 becomes the port the system chose.
  port = ntohs(addr.sin_port);
  return fd;
}

bool SendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // MSG_NOSIGNAL makes a write to a closed connection return an error instead of raising
    // SIGPIPE, which would end the test process. A partial send continues on the next turn.
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool Readable(int fd, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  // A hangup or error also counts as readable, so the read that follows may return 0 or fail.
  return ::poll(&p, 1, timeout_ms) > 0;
}

LoopbackServer::LoopbackServer() { thread_ = std::thread([this] { Run(); }); }

LoopbackServer::~LoopbackServer() {
  stop_ = true;
  thread_.join();
}

void LoopbackServer::Run() {
  char buffer[65536];
  while (!stop_) {
    const int fd = client_.Poll([this] {
      std::lock_guard lock(mutex_);
      // Reset before WaitClient can see the new client, so the old one's bytes are not taken for
      // its own.
      client_closed_ = false;
      received_.clear();
    });
    if (fd < 0) continue;
    {
      std::unique_lock lock(mutex_);
      if (client_closed_ || client_.Dropping()) {
        // Unlocked so that the waits can go on during the sleep. Without the sleep the loop would
        // spin, as a closed connection stays readable.
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(kServerPollMs));
        continue;
      }
    }
    if (!Readable(fd, kServerPollMs)) continue;
    ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    std::lock_guard lock(mutex_);
    // Zero is the client's end, and errors such as a reset count as one too; EAGAIN and EINTR
    // leave the client open.
    if (n > 0)
      received_.append(buffer, static_cast<std::size_t>(n));
    else if (n == 0 || (errno != EAGAIN && errno != EINTR))
      client_closed_ = true;
    changed_.notify_all();
  }
}

bool LoopbackServer::WaitClient(int timeout_ms) { return client_.WaitConnected(timeout_ms); }

bool LoopbackServer::Send(std::string_view data) { return client_.Send(data); }

void LoopbackServer::DropClient() { client_.Drop(); }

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
