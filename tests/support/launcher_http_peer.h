#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/http_test_server.h"

namespace test_support {

// The launcher's list server on 127.0.0.1 (port 0: the system picks): the
// redirect table, the server list, the update list and the files they name.
// Every path may be switched to a failure (404, 500, a reset connection, a
// slow body, a wrong length) through Server().Set.
class LauncherHttpPeer {
 public:
  LauncherHttpPeer() = default;

  uint16_t port() const { return server_.port(); }
  std::string Url(const std::string& path) const { return server_.Url(path); }
  HttpTestServer& Server() { return server_; }

  // A text served at `path` (lines joined with CR LF).
  void SetText(const std::string& path, const std::vector<std::string>& lines);
  // A file served at `path`; returns its MD5 digest (lower-case hex).
  std::string AddFile(const std::string& path, const std::string& bytes);

  // The server-list line of a server at this peer's address.
  static std::string ServerLine(const std::string& group, const std::string& name, const std::string& host,
                                uint16_t port, const std::string& webPage, const std::string& httpHost, uint16_t httpPort);
  // The MD5 digest of bytes as 32 lower-case hexadecimal digits.
  static std::string Md5Hex(const std::string& bytes);

 private:
  HttpTestServer server_;
};

}  // namespace test_support
