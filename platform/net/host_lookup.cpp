/*
 * Resolves a host name to IPv4 text through getaddrinfo, holding up the calling thread until the
 * resolver answers.
 */
#include "platform/net/host_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

namespace plat::net {

std::string LookupIPv4(std::string_view host) {
  constexpr std::size_t kMaxHostName = 255;
  if (host.empty() || host.size() > kMaxHostName) return "";
  const std::string name(host);
  addrinfo hints{};
  // Asking for IPv4 only is what makes the sockaddr_in cast below valid.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) return "";
  char text[INET_ADDRSTRLEN] = {};
  const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  const bool ok = inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr;
  // `text` holds its own copy of the address by now.
  freeaddrinfo(found);
  return ok ? text : "";
}

}  // namespace plat::net
