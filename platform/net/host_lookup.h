#pragma once

#include <string>
#include <string_view>

namespace plat::net {

// Looks a host name up (blocking) and returns its first IPv4 address as
// "a.b.c.d", or "" when the lookup fails. A dotted address comes back as it
// is; names longer than 255 characters are not looked up.
std::string LookupIPv4(std::string_view host);

}  // namespace plat::net
