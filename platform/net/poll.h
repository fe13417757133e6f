#pragma once

#include <cstddef>
#include <cstdint>

namespace plat::net {

// Runs every socket event that is ready (connect, read, disconnect, error) on
// the calling thread and returns at once; the application loop calls it on the
// window thread. Returns how many handlers ran. A SocketError that an error
// handler did not clear leaves through here.
std::size_t PollAll();

// What ended a WaitFor.
enum class WaitEnd { Time, Descriptor, Socket };

// Blocks the calling thread (the window thread) for at most `ms` until a
// socket event is ready or `fd`, when not -1, has input to read; runs the
// socket events that became ready (as PollAll does, and their failures leave
// the same way).
WaitEnd WaitFor(int fd, uint32_t ms);

}  // namespace plat::net
