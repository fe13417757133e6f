/*
 * Keeps one accepted client behind a mutex while the peer's thread calls Poll in a loop and the
 * test's thread sends, drops and waits. Drop only shuts the connection and sets a flag; the
 * descriptor is closed by the peer's thread, which then signals changed_. Drop therefore needs
 * that thread to be polling, or it waits out its 5 seconds. The thread must have ended before the
 * slot is destroyed.
 */
#include "tests/support/loopback_client_slot.h"

#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/support/loopback_server.h"

namespace test_support {
namespace {

constexpr int kSlotPollMs = 20;
constexpr int kListenQueue = 8;  // as OpenLoopbackSocket listens

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  return addr;
}

}  // namespace

LoopbackClientSlot::LoopbackClientSlot(uint16_t port) : port_(port) {
  listen_fd_ = OpenLoopbackSocket(port_, true);
}

LoopbackClientSlot::~LoopbackClientSlot() {
  if (client_fd_ >= 0) ::close(client_fd_);
  if (filler_fd_ >= 0) ::close(filler_fd_);
  ::close(listen_fd_);
}

int LoopbackClientSlot::Poll(const std::function<void()>& on_accept) {
  {
    std::lock_guard lock(mutex_);
    // Closing here wakes Drop, and the same call goes on to look for the next client.
    if (dropping_) {
      ::close(client_fd_);
      client_fd_ = -1;
      dropping_ = false;
      changed_.notify_all();
    }
    if (client_fd_ >= 0) return client_fd_;
  }
  if (Holding()) {
    // Sleeps instead of polling, since the queued filler makes the listening socket readable and
    // the caller's loop would spin.
    std::this_thread::sleep_for(std::chrono::milliseconds(kSlotPollMs));
    return -1;
  }
  if (!Readable(listen_fd_, kSlotPollMs)) return -1;
  // Accepted under the lock, so Waiting never sees a client in neither place.
  std::lock_guard lock(mutex_);
  if (holding_) return -1;  // the filler, queued meanwhile
  const int accepted = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (accepted < 0) return -1;
  // Runs with mutex_ held, so it must not call this slot's methods.
  if (on_accept) on_accept();
  client_fd_ = accepted;
  changed_.notify_all();
  return -1;
}

void LoopbackClientSlot::Close() {
  std::lock_guard lock(mutex_);
  if (client_fd_ >= 0) ::close(client_fd_);
  client_fd_ = -1;
  dropping_ = false;
  changed_.notify_all();
}

bool LoopbackClientSlot::Dropping() {
  std::lock_guard lock(mutex_);
  return dropping_;
}

bool LoopbackClientSlot::Waiting() {
  std::lock_guard lock(mutex_);
  int unread = 0, unacked = 0;
  if (client_fd_ >= 0 && ::ioctl(client_fd_, FIONREAD, &unread) == 0 && unread > 0) return true;
  // Sent bytes count as arrived once the client's side has acknowledged them.
  if (client_fd_ >= 0 && ::ioctl(client_fd_, SIOCOUTQ, &unacked) == 0 && unacked > 0) return true;
  // While held, the filler itself makes the socket readable, so it must not count as a waiting
  // client.
  return !holding_ && Readable(listen_fd_, 0);
}

bool LoopbackClientSlot::Holding() {
  std::lock_guard lock(mutex_);
  return holding_;
}

void LoopbackClientSlot::HoldConnections(bool held) {
  std::lock_guard lock(mutex_);
  // A second hold would overwrite filler_fd_ and lose the first filler's descriptor.
  if (held == holding_) return;
  holding_ = held;
  if (held) {
    // A queue of one, filled by a connection of our own: the system leaves
    // every further attempt unanswered.
    ::listen(listen_fd_, 0);
    // Non-blocking, so connect returns at once and the poll below limits the wait to 1000 ms.
    filler_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const sockaddr_in addr = Loopback(port_);
    ::connect(filler_fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    pollfd p{filler_fd_, POLLOUT, 0};
    ::poll(&p, 1, 1000);
    return;
  }
  // The filler is the first in the queue: taken out, and the queue grows again.
  if (Readable(listen_fd_, 0)) {
    const int accepted = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (accepted >= 0) ::close(accepted);
  }
  ::close(filler_fd_);
  filler_fd_ = -1;
  ::listen(listen_fd_, kListenQueue);
}

bool LoopbackClientSlot::WaitConnected(int timeout_ms) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return client_fd_ >= 0; });
}

bool LoopbackClientSlot::Send(std::string_view data) {
  int fd;
  {
    std::lock_guard lock(mutex_);
    // Copied out so that a send blocked by a slow reader does not hold the mutex and stop Poll.
    fd = client_fd_;
  }
  return fd >= 0 && SendAll(fd, data);
}

void LoopbackClientSlot::Drop() {
  std::unique_lock lock(mutex_);
  if (client_fd_ < 0) return;
  ::shutdown(client_fd_, SHUT_RDWR);
  // client_fd_ stays set until the peer's thread closes it. The wait releases the lock, which lets
  // that thread in.
  dropping_ = true;
  changed_.wait_for(lock, std::chrono::milliseconds(5000), [this] { return !dropping_; });
}

}  // namespace test_support
