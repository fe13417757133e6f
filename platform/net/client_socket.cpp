/*
 * Runs one TCP client connection as a chain of asio completions on the shared IoContext. Open
 * leads through lookup and connect to a read loop that re-arms itself, while sends write directly
 * and fall back to background writes for what is left. The state lives in a shared Impl that
 * pending completions keep alive, so the socket object may go away first. Each completion carries
 * the generation it was started under and does nothing once that has moved on. Errors meet in
 * Fail, which tells the handler, closes the socket and may throw out of the poll.
 */
#include "platform/net/client_socket.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include <asio/connect.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>

#include "platform/net/io_context.h"

namespace plat::net {
namespace {

using asio::ip::tcp;

// Bytes read in one go, and the most one read event gathers before it fires.
constexpr std::size_t kReadChunk = 65536;
constexpr std::size_t kReadEventLimit = 4 * kReadChunk;

const char* EventName(ErrorEvent event) {
  switch (event) {
    case ErrorEvent::General: return "socket";
    case ErrorEvent::Send: return "send";
    case ErrorEvent::Receive: return "receive";
    case ErrorEvent::Connect: return "connect";
    case ErrorEvent::Disconnect: return "disconnect";
    case ErrorEvent::Lookup: return "lookup";
  }
  return "socket";
}

// Read once per Open, in Impl::Start, so setting it leaves connections already under way alone.
std::atomic<bool> connectionsBlocked{false};

bool WouldBlock(const std::error_code& ec) {
  return ec == asio::error::would_block || ec == asio::error::try_again;
}

}  // namespace

struct ClientSocket::Impl : std::enable_shared_from_this<Impl> {
  enum class State { Closed, Resolving, Connecting, Connected };

  ClientSocket* owner;  // null once the socket object is gone
  tcp::resolver resolver{IoContext()};
  tcp::socket socket{IoContext()};
  State state = State::Closed;
  // Bumped by every open and close; completions of an older one are ignored.
  unsigned generation = 0;
  std::string host, address;
  int port = 0;

  std::string received;
  std::array<char, kReadChunk> read_buffer{};
  // `sending` belongs to the write in flight; later sends go to `queued`.
  std::string sending, queued;
  std::size_t sent = 0;
  bool writing = false;
  // Set when a direct write fails, so that sends made before the posted error is reported return
  // -1.
  bool send_failed = false;

  explicit Impl(ClientSocket* o) : owner(o) {}

  void Fire(std::function<void()> ClientSocket::*event) {
    if (!owner) return;
    auto handler = owner->*event;  // a copy: the handler may replace itself
    if (handler) handler();
  }

  // Cancelled operations still run their completions on a later poll; the new generation makes
  // them return before they touch the state or report the cancellation as an error.
  void Shutdown() {
    ++generation;
    state = State::Closed;
    writing = false;
    sending.clear();
    queued.clear();
    sent = 0;
    resolver.cancel();
    std::error_code ignored;
    socket.close(ignored);
  }

  // The text is built before the handler runs and so names the original code, while the thrown
  // error carries the code the handler left. An error without a value becomes EIO, so 0 afterwards
  // means the handler cleared it.
  void Fail(ErrorEvent event, std::error_code ec, unsigned gen) {
    int code = ec.value() != 0 ? ec.value() : EIO;
    std::string what = std::string("socket error ") + std::to_string(code) + " (" + ec.message() + ") on " +
                       EventName(event);
    if (owner && owner->on_error) {
      auto handler = owner->on_error;
      handler(event, code);
    }
    // The handler may have closed and reopened the socket; the generation test then spares the new
    // attempt. Closing comes before the throw, so on_disconnect has already run when the exception
    // leaves.
    if (owner && gen == generation && state != State::Closed) owner->Close();
    if (code != 0) throw SocketError(what, event, code);
  }

  // Leaves the failure to the poll, so on_error does not run inside Open or Send. A close or
  // reopen in between discards it.
  void PostFailure(ErrorEvent event, std::error_code ec) {
    unsigned gen = generation;
    asio::post(IoContext(), [self = shared_from_this(), event, ec, gen] {
      if (gen == self->generation) self->Fail(event, ec, gen);
    });
  }

  void Start() {
    unsigned gen = ++generation;
    state = State::Resolving;
    received.clear();
    send_failed = false;
    if (port < 0 || port > 65535) {
      PostFailure(ErrorEvent::Connect, std::make_error_code(std::errc::invalid_argument));
      return;
    }
    if (connectionsBlocked) {
      PostFailure(ErrorEvent::Connect, std::make_error_code(std::errc::network_unreachable));
      return;
    }
    const bool by_name = !host.empty();
    const std::string& target = by_name ? host : address;
    std::error_code dotted;
    asio::ip::make_address_v4(target, dotted);
    if (!dotted) {
      // A dotted address needs no lookup thread: taken at once, reported on
      // the next poll as a lookup would be.
      std::error_code ec;
      tcp::resolver::results_type results = resolver.resolve(
          tcp::v4(), target, std::to_string(port), tcp::resolver::numeric_host | tcp::resolver::numeric_service, ec);
      asio::post(IoContext(), [self = shared_from_this(), gen, ec, results = std::move(results)]() mutable {
        self->OnResolved(gen, ec, std::move(results));
      });
      return;
    }
    auto flags = by_name ? tcp::resolver::numeric_service : tcp::resolver::numeric_host | tcp::resolver::numeric_service;
    resolver.async_resolve(tcp::v4(), target, std::to_string(port), flags,
                           [self = shared_from_this(), gen](std::error_code ec, tcp::resolver::results_type results) {
                             self->OnResolved(gen, ec, std::move(results));
                           });
  }

  void OnResolved(unsigned gen, std::error_code ec, tcp::resolver::results_type results) {
    // Tested before `ec`: a cancelled lookup arrives with an error that belongs to an attempt
    // already given up.
    if (gen != generation) return;
    if (ec) return Fail(ErrorEvent::Lookup, ec, gen);
    state = State::Connecting;
    asio::async_connect(socket, results, [self = shared_from_this(), gen](std::error_code ec, const tcp::endpoint&) {
      self->OnConnected(gen, ec);
    });
  }

  void OnConnected(unsigned gen, std::error_code ec) {
    if (gen != generation) return;
    if (ec) return Fail(ErrorEvent::Connect, ec, gen);
    state = State::Connected;
    // The direct read_some and write_some calls rely on this to report would_block instead of
    // stalling the polling thread.
    socket.non_blocking(true, ec);
    Fire(&ClientSocket::on_connect);
    // on_connect may have closed or reopened the socket, so reading starts only if this connection
    // is still current.
    if (gen == generation) StartRead(gen);
  }

  void StartRead(unsigned gen) {
    socket.async_read_some(asio::buffer(read_buffer), [self = shared_from_this(), gen](std::error_code ec, std::size_t n) {
      self->OnRead(gen, ec, n);
    });
  }

  // Fires on_read before acting on an error met while gathering: with 100 bytes read and the end
  // of the stream next, the handler gets the 100 first, then Close fires on_disconnect. The
  // handler may itself end the connection, hence the second generation test.
  void OnRead(unsigned gen, std::error_code ec, std::size_t n) {
    if (gen != generation) return;
    received.append(read_buffer.data(), n);
    // Take what else has arrived, so one event carries it.
    std::size_t gathered = n;
    while (!ec && gathered < kReadEventLimit) {
      std::size_t more = socket.read_some(asio::buffer(read_buffer), ec);
      if (WouldBlock(ec)) {
        ec.clear();
        break;
      }
      received.append(read_buffer.data(), more);
      gathered += more;
    }
    if (gathered > 0) {
      Fire(&ClientSocket::on_read);
      if (gen != generation) return;
    }
    if (!ec) return StartRead(gen);
    if (ec == asio::error::eof) {
      if (owner) owner->Close();
      return;
    }
    Fail(ErrorEvent::Receive, ec, gen);
  }

  // Tries the network first and keeps the rest: of 10 bytes with 4 taken, 6 go to `sending` and
  // the result is still 10. During a pending write everything goes to `queued`, since a direct
  // write would overtake older bytes and changing `sending` could move memory that write points
  // to.
  int Send(const char* data, std::size_t size) {
    if (state != State::Connected || send_failed) return -1;
    if (size == 0) return 0;
    if (writing) {
      queued.append(data, size);
      return static_cast<int>(size);
    }
    std::error_code ec;
    std::size_t n = socket.write_some(asio::buffer(data, size), ec);
    if (ec && !WouldBlock(ec)) {
      send_failed = true;
      PostFailure(ErrorEvent::Send, ec);
      return -1;
    }
    if (ec) n = 0;
    if (n < size) {
      sending.assign(data + n, size - n);
      sent = 0;
      StartWrite(generation);
    }
    return static_cast<int>(size);
  }

  void StartWrite(unsigned gen) {
    writing = true;
    socket.async_write_some(asio::buffer(sending.data() + sent, sending.size() - sent),
                            [self = shared_from_this(), gen](std::error_code ec, std::size_t n) {
                              self->OnWritten(gen, ec, n);
                            });
  }

  void OnWritten(unsigned gen, std::error_code ec, std::size_t n) {
    if (gen != generation) return;
    writing = false;
    if (ec) return Fail(ErrorEvent::Send, ec, gen);
    sent += n;
    // Write on while the network takes it, then wait for room again.
    while (true) {
      if (sent == sending.size()) {
        // Refilled only once fully written, which keeps the bytes in order. Swapping with the
        // cleared string also empties `queued`; if nothing was waiting, writing rests until the
        // next Send.
        sending.clear();
        sent = 0;
        sending.swap(queued);
        if (sending.empty()) return;
      }
      std::size_t more = socket.write_some(asio::buffer(sending.data() + sent, sending.size() - sent), ec);
      if (WouldBlock(ec)) break;
      if (ec) return Fail(ErrorEvent::Send, ec, gen);
      sent += more;
    }
    StartWrite(gen);
  }
};

ClientSocket::ClientSocket() : impl_(std::make_shared<Impl>(this)) {}

// With `owner` null, completions that still hold the Impl can no longer reach this object or its
// handlers.
ClientSocket::~ClientSocket() {
  impl_->owner = nullptr;
  impl_->Shutdown();
}

void ClientSocket::SetHost(std::string host) { impl_->host = std::move(host); }
const std::string& ClientSocket::Host() const { return impl_->host; }
void ClientSocket::SetAddress(std::string address) { impl_->address = std::move(address); }
const std::string& ClientSocket::Address() const { return impl_->address; }
void ClientSocket::SetPort(int port) { impl_->port = port; }
int ClientSocket::Port() const { return impl_->port; }

void SetConnectionsBlocked(bool blocked) { connectionsBlocked = blocked; }

void ClientSocket::Open() {
  if (impl_->state != Impl::State::Closed) return;
  if (impl_->host.empty() && impl_->address.empty())
    throw SocketError("no host name or address to connect to", ErrorEvent::Lookup, EDESTADDRREQ);
  impl_->Start();
}

// Shuts down before firing, so on_disconnect sees an inactive socket and may call Open again; a
// nested Close returns at once.
void ClientSocket::Close() {
  if (impl_->state == Impl::State::Closed) return;
  impl_->Shutdown();
  impl_->Fire(&ClientSocket::on_disconnect);
}

void ClientSocket::SetActive(bool active) {
  if (active)
    Open();
  else
    Close();
}

bool ClientSocket::Active() const { return impl_->state != Impl::State::Closed; }
bool ClientSocket::Connected() const { return impl_->state == Impl::State::Connected; }

int ClientSocket::SendText(std::string_view text) { return impl_->Send(text.data(), text.size()); }

int ClientSocket::SendBuf(const void* data, std::size_t size) {
  return impl_->Send(static_cast<const char*>(data), size);
}

// With 6 bytes in `sending`, 2 of them sent, and 5 in `queued`, this gives 6 - 2 + 5 = 9.
std::size_t ClientSocket::PendingSend() const {
  return impl_->sending.size() - impl_->sent + impl_->queued.size();
}

std::string ClientSocket::ReceiveText() { return std::exchange(impl_->received, std::string()); }

int ClientSocket::ReceiveBuf(void* data, int size) {
  // Also keeps a negative size from turning into a huge std::size_t below.
  if (size <= 0) return 0;
  std::size_t n = std::min(impl_->received.size(), static_cast<std::size_t>(size));
  std::memcpy(data, impl_->received.data(), n);
  impl_->received.erase(0, n);
  return static_cast<int>(n);
}

int ClientSocket::ReceiveLength() const { return static_cast<int>(impl_->received.size()); }

}  // namespace plat::net
