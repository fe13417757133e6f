#pragma once

#include <cstddef>

namespace plat::net {

// Runs every socket event that is ready (connect, read, disconnect, error) on
// the calling thread and returns at once; the application loop calls it on the
// window thread. Returns how many handlers ran. A SocketError that an error
// handler did not clear leaves through here.
std::size_t PollAll();

}  // namespace plat::net
