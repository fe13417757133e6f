#pragma once

#include <asio/io_context.hpp>

namespace plat::net {

// The one queue of socket completions, drained by PollAll. Internal to the
// platform layer.
asio::io_context& IoContext();

}  // namespace plat::net
