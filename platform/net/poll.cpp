#include "platform/net/poll.h"

#include <asio/posix/stream_descriptor.hpp>
#include <asio/steady_timer.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <system_error>

#include "platform/net/io_context.h"

namespace plat::net {

asio::io_context& IoContext() {
  static asio::io_context context;
  return context;
}

std::size_t PollAll() {
  asio::io_context& context = IoContext();
  context.restart();
  return context.poll();
}

WaitEnd WaitFor(int fd, uint32_t ms) {
  asio::io_context& context = IoContext();
  context.restart();
  // The first of three ends the wait: the time is up, the descriptor is
  // readable, or a socket event is ready (and runs).
  auto end = std::make_shared<WaitEnd>(WaitEnd::Socket);
  auto ending = [end](WaitEnd how) {
    return [end, how](const std::error_code& ec) {
      if (!ec) *end = how;
    };
  };
  asio::steady_timer timeout(context, std::chrono::milliseconds(ms));
  timeout.async_wait(ending(WaitEnd::Time));
  // The descriptor is watched for this wait only and stays open afterwards.
  std::optional<asio::posix::stream_descriptor> watched;
  if (fd >= 0) {
    watched.emplace(context, fd);
    watched->async_wait(asio::posix::descriptor_base::wait_read, ending(WaitEnd::Descriptor));
  }
  struct Release {
    asio::steady_timer& timeout;
    std::optional<asio::posix::stream_descriptor>& watched;
    ~Release() {
      timeout.cancel();
      if (watched) watched->release();
    }
  };
  {
    // Bounded by the time as well: a descriptor closed and its number taken
    // again under the wait must not leave it waiting for ever.
    Release release{timeout, watched};
    context.run_one_for(std::chrono::milliseconds(ms));
  }
  // The cancelled waits end, with any socket event that became ready since.
  context.poll();
  return *end;
}

}  // namespace plat::net
