#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "shared/message_codec.h"

namespace test_support {

// A login server on 127.0.0.1 for the launcher's account dialogs: takes
// framed requests ("#" digit payload "!") from any number of clients and
// answers new-account and change-password requests from its own accounts.
// Start it with port 0 (the system picks one) and read port().
class LoginServerPeer {
 public:
  explicit LoginServerPeer(uint16_t port = 0);
  ~LoginServerPeer();
  LoginServerPeer(const LoginServerPeer&) = delete;
  LoginServerPeer& operator=(const LoginServerPeer&) = delete;

  uint16_t port() const { return port_; }

  void AddAccount(const std::string& account, const std::string& password);
  // A locked account refuses password changes (-2); a banned name refuses creation (-2).
  void Lock(const std::string& account);
  void Ban(const std::string& account);
  bool HasAccount(const std::string& account);
  std::string Password(const std::string& account);

  struct Request {
    char digit = 0;
    TMessageHeader header;
    std::string body;  // still encoded
  };
  std::vector<Request> Requests();
  // True once `count` requests have come, within `timeout_ms`.
  bool WaitRequests(std::size_t count, int timeout_ms = 5000);
  // Clients accepted so far.
  int Connections() const { return connections_; }

 private:
  void Run();
  std::string Answer(const Request& request);

  int listen_fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::mutex mutex_;
  std::map<std::string, std::string> accounts_;
  std::set<std::string> locked_, banned_;
  std::vector<Request> requests_;
  std::thread thread_;
};

}  // namespace test_support
