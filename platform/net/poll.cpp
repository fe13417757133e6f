#include "platform/net/poll.h"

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

}  // namespace plat::net
