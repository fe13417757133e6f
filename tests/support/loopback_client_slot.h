#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string_view>

namespace test_support {

// A listening socket on 127.0.0.1 and the one client it has accepted, shared
// between a scripted peer's thread (which accepts, reads and closes) and the
// test (which sends and drops). A drop is carried out by the peer's thread, so
// it never reads from a reused descriptor.
class LoopbackClientSlot {
 public:
  // `port` 0: the system picks one; port() tells which.
  explicit LoopbackClientSlot(uint16_t port = 0);
  ~LoopbackClientSlot();
  LoopbackClientSlot(const LoopbackClientSlot&) = delete;
  LoopbackClientSlot& operator=(const LoopbackClientSlot&) = delete;

  uint16_t port() const { return port_; }

  // Peer thread: carries out a pending drop and returns the current client.
  // Without one it waits a moment for the next, calls on_accept before anyone
  // can see it, and returns -1 (the next turn returns it).
  int Poll(const std::function<void()>& on_accept);
  // Peer thread: closes the client whose side has ended.
  void Close();
  // True while a drop waits for the peer thread.
  bool Dropping();
  // True while a client waits to be accepted, the current one has sent
  // bytes not read yet or not all sent to it has reached its side.
  bool Waiting();

  // True once a client is connected (the first, or the next after Drop).
  bool WaitConnected(int timeout_ms = 5000);
  // Writes all bytes to the current client.
  bool Send(std::string_view data);
  // Shuts the current client's connection and waits until the peer thread
  // has closed it; the next client may connect.
  void Drop();
  // While held, a client's attempt to connect waits unanswered: the system
  // tries again after one second, then after longer pauses, and its next try
  // after the hold connects. Hold only while no client waits to be accepted.
  void HoldConnections(bool held);

 private:
  bool Holding();

  int listen_fd_ = -1;
  uint16_t port_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  int client_fd_ = -1;
  bool dropping_ = false;
  bool holding_ = false;
  // Our own connection that fills the listening queue while held.
  int filler_fd_ = -1;
};

}  // namespace test_support
