#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

namespace plat::http {

// How a GET ended. `ok` only when the answer was 2xx and its whole header
// block and whole body arrived; a status of 300 or more, an answer cut off
// inside its headers, a body shorter than its Content-Length, a dropped
// connection, a time-out or a cancel are failures.
struct Result {
  bool ok = false;
  bool cancelled = false;
  long status = 0;          // the answer's HTTP status; 0 when none came
  std::int64_t bytes = 0;   // body bytes delivered
  std::string error;        // why it failed, for logs
};

// A blocking HTTP GET on the calling thread (http and https addresses only;
// redirects are not followed). While a transfer runs, on_progress is called
// whenever bytes arrive and at least every few milliseconds while none do
// (with 0 until the body begins), so a handler may pump window messages and
// Cancel. The body of a failing answer is never delivered.
class Client {
 public:
  Client() = default;
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // The body as bytes, unchanged (lists are GBK); empty after a failure.
  Result GetText(const std::string& url, std::string& text);
  // The body appended to `out` as it arrives.
  Result GetToStream(const std::string& url, std::ostream& out);
  // Creates (or empties) the file and writes the body into it as it arrives;
  // after a failure it keeps what arrived.
  Result GetToFile(const std::string& url, const std::filesystem::path& path);
  // The body into a new file beside `path` that replaces it only when the
  // whole answer arrived; after a failure `path` is as it was.
  Result GetReplacingFile(const std::string& url, const std::filesystem::path& path);

  // Ends the running transfer; it returns with `cancelled`. Safe from a
  // handler and from another thread; a transfer started later is not affected.
  void Cancel() { cancel_ = true; }

  // A transfer fails when the connection is not made within
  // `connect_timeout_ms`, or when nothing arrives for `stall_timeout_ms` once
  // it is. Measured on plat::clock ticks.
  std::uint32_t connect_timeout_ms = 15000;
  std::uint32_t stall_timeout_ms = 30000;

  // Begin: the answer is a success status and its body follows; the total is
  // its Content-Length, 0 when the server gives none. Progress: body bytes
  // so far. End: after a begun transfer, however it ended.
  std::function<void(std::int64_t total)> on_begin;
  std::function<void(std::int64_t received)> on_progress;
  std::function<void()> on_end;

 private:
  using Sink = std::function<bool(const char* data, std::size_t size)>;
  Result Get(const std::string& url, const Sink& sink);

  std::atomic<bool> cancel_{false};
  bool busy_ = false;
};

}  // namespace plat::http
