#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "tests/support/loopback_client_slot.h"

namespace test_support {

// A TCP peer on 127.0.0.1 with a port the system picks. A thread accepts one
// client at a time and collects what it sends; the test writes to it and
// drops it. Waits are bounded.
class LoopbackServer {
 public:
  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  uint16_t port() const { return client_.port(); }

  // True once a client is connected (the first, or the next after DropClient).
  bool WaitClient(int timeout_ms = 5000);
  // Writes all bytes to the current client.
  bool Send(std::string_view data);
  // Closes the current client's connection; the next client may connect.
  void DropClient();

  // Bytes the current client has sent so far.
  std::string Received();
  bool WaitReceived(std::size_t count, int timeout_ms = 5000);
  // True once the current client closed its side.
  bool WaitClientClosed(int timeout_ms = 5000);

 private:
  void Run();

  LoopbackClientSlot client_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  bool client_closed_ = false;
  std::string received_;
  std::thread thread_;
};

// A loopback port with nothing listening on it.
uint16_t UnusedLoopbackPort();

// A TCP socket bound to 127.0.0.1 on a port the system picks (stored in
// `port`), listening when `listen_too`. Throws when that fails.
int OpenLoopbackSocket(uint16_t& port, bool listen_too);

// Writes all of `data` to `fd`; false when the connection fails.
bool SendAll(int fd, std::string_view data);

// True when `fd` has something to read within `timeout_ms`.
bool Readable(int fd, int timeout_ms);

}  // namespace test_support
