#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

// An HTTP/1.1 server on 127.0.0.1 with canned answers, one connection at a
// time on its own thread. An unknown path gets an empty 404.
class HttpTestServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    // Sent as the Content-Type header when not empty.
    std::string content_type{};
    // Content-Length sent; -1 for the body's size.
    long long declared_length = -1;
    // Body bytes written before the connection closes; -1 for all of them.
    long long sent_bytes = -1;
    // After writing, keep the connection open until the client leaves.
    bool stall = false;
    // Close the connection without answering.
    bool drop = false;
    // A slow body: sent in pieces of this many bytes with a pause between (0: at once).
    int chunk_bytes = 0;
    int chunk_pause_ms = 0;
  };

  HttpTestServer();
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  void Set(const std::string& path, Reply reply);
  std::string Url(const std::string& path) const;
  // The port the system picked.
  uint16_t port() const { return port_; }
  // The request lines received so far ("GET /path HTTP/1.1").
  std::vector<std::string> Requests();

 private:
  void Run();
  void Serve(int fd);

  int listen_fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace test_support
