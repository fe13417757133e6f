/*
 * Answers HTTP requests with canned replies from a background thread, so a test can script slow,
 * short, mislabelled or dropped answers. Run waits for a connection and hands it to Serve, which
 * reads one request head, logs its first line, looks up the path and writes the reply. The reply
 * table and the log are shared with the test's thread under mutex_. The loops check stop_ between
 * short waits, which lets the destructor end the thread.
 */
#include "tests/support/http_test_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string_view>

#include "tests/support/loopback_server.h"

namespace test_support {
namespace {

constexpr int kHttpPollMs = 20;

}  // namespace

HttpTestServer::HttpTestServer() {
  // The port is filled in before the thread starts, so Url works once the constructor returns.
  listen_fd_ = OpenLoopbackSocket(port_, true);
  thread_ = std::thread([this] { Run(); });
}

HttpTestServer::~HttpTestServer() {
  stop_ = true;
  // Run may still be polling the listening socket, so the thread has to end before the socket is
  // closed.
  thread_.join();
  ::close(listen_fd_);
}

void HttpTestServer::Set(const std::string& path, Reply reply) {
  std::lock_guard lock(mutex_);
  replies_[path] = std::move(reply);
}

std::string HttpTestServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> HttpTestServer::Requests() {
  std::lock_guard lock(mutex_);
  return requests_;
}

void HttpTestServer::Run() {
  while (!stop_) {
    if (!Readable(listen_fd_, kHttpPollMs)) continue;
    int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    Serve(fd);
    ::close(fd);
  }
}

void HttpTestServer::Serve(int fd) {
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    if (stop_) return;
    if (!Readable(fd, kHttpPollMs)) continue;
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    head.append(buffer, static_cast<std::size_t>(n));
  }
  const std::string line = head.substr(0, head.find("\r\n"));
  // For "GET /a HTTP/1.1" the path starts at 4 and is 2 long. Without a space, npos + 1 wraps to 0
  // and the whole line is looked up.
  const std::size_t path_start = line.find(' ') + 1;
  const std::string path = line.substr(path_start, line.find(' ', path_start) - path_start);
  Reply reply;
  {
    // The reply is copied out, so Set and Requests are not blocked while a slow body is being
    // sent.
    std::lock_guard lock(mutex_);
    requests_.push_back(line);
    auto found = replies_.find(path);
    if (found != replies_.end())
      reply = found->second;
    else
      reply.status = 404;
  }
  if (reply.drop) return;

  const long long size = static_cast<long long>(reply.body.size());
  // A 10-byte body with declared_length 20 and sent_bytes 4 announces 20 bytes and delivers 4.
  const long long declared = reply.declared_length >= 0 ? reply.declared_length : size;
  const long long sent = reply.sent_bytes >= 0 ? std::min(reply.sent_bytes, size) : size;
  std::string answer = "HTTP/1.1 " + std::to_string(reply.status) + " Canned\r\nContent-Length: " +
                       std::to_string(declared) + "\r\n";
  if (!reply.content_type.empty()) answer += "Content-Type: " + reply.content_type + "\r\n";
  answer += "Connection: close\r\n\r\n";
  if (reply.chunk_bytes > 0) {
    if (!SendAll(fd, answer)) return;
    for (long long at = 0; at < sent && !stop_; at += reply.chunk_bytes) {
      std::this_thread::sleep_for(std::chrono::milliseconds(reply.chunk_pause_ms));
      // The last piece may be shorter: 10 bytes in chunks of 4 go out as 4, 4 and 2, with the
      // pause before each.
      const long long piece = std::min<long long>(reply.chunk_bytes, sent - at);
      if (!SendAll(fd, std::string_view(reply.body).substr(static_cast<std::size_t>(at), static_cast<std::size_t>(piece)))) return;
    }
  } else {
    answer.append(reply.body, 0, static_cast<std::size_t>(sent));
    if (!SendAll(fd, answer)) return;
  }
  // Input is read and discarded until the client leaves; meanwhile no other connection is served.
  while (reply.stall && !stop_) {
    if (!Readable(fd, kHttpPollMs)) continue;
    if (::recv(fd, buffer, sizeof buffer, 0) <= 0) return;
  }
}

}  // namespace test_support
