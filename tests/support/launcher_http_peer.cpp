/*
 * Publishes launcher texts and files through an HttpTestServer and formats the lines and digests
 * that refer to them. Setting a path again replaces its reply.
 */
#include "tests/support/launcher_http_peer.h"

#include "launcher/http_update.h"

namespace test_support {

void LauncherHttpPeer::SetText(const std::string& path, const std::vector<std::string>& lines) {
  HttpTestServer::Reply reply;
  // The last line gets its CR LF too; an empty list serves an empty body with status 200.
  for (const std::string& line : lines) reply.body += line + "\r\n";
  server_.Set(path, reply);
}

std::string LauncherHttpPeer::AddFile(const std::string& path, const std::string& bytes) {
  HttpTestServer::Reply reply;
  reply.body = bytes;
  server_.Set(path, reply);
  return Md5Hex(bytes);
}

std::string LauncherHttpPeer::ServerLine(const std::string& group, const std::string& name, const std::string& host,
                                         uint16_t port, const std::string& webPage, const std::string& httpHost,
                                         uint16_t httpPort) {
  // Fields are joined without escaping, so none may contain "|".
  return group + "|" + name + "|" + host + "|" + std::to_string(port) + "|" + webPage + "|" + httpHost + "|" +
         std::to_string(httpPort);
}

std::string LauncherHttpPeer::Md5Hex(const std::string& bytes) { return gatehouse::Md5Hex(bytes); }

}  // namespace test_support
