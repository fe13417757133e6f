#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace plat::net {

// What the socket was doing when an error came.
enum class ErrorEvent { General, Send, Receive, Connect, Disconnect, Lookup };

// Thrown by Open when neither a host name nor an address is set, and out of
// PollAll when an error handler leaves the error code non-zero.
class SocketError : public std::runtime_error {
 public:
  SocketError(const std::string& what, ErrorEvent event, int code)
      : std::runtime_error(what), event_(event), code_(code) {}
  ErrorEvent event() const { return event_; }
  int code() const { return code_; }

 private:
  ErrorEvent event_;
  int code_;
};

// While set (for the whole process), Open neither looks a host up nor
// connects: every attempt fails as an unreachable network (event Connect) on
// the next poll. For programs that run a client on hostile input.
void SetConnectionsBlocked(bool blocked);

// A non-blocking, event-driven TCP client. Open starts the lookup and the
// connection in the background; every event runs inside PollAll (poll.h) on
// the thread that polls, except the disconnect event of Close, which runs
// inside Close. Sending never blocks and never drops: what the network does
// not take at once is kept and written on later polls. Use a socket only on
// the polling thread.
class ClientSocket {
 public:
  ClientSocket();
  // Closes without firing events.
  ~ClientSocket();
  ClientSocket(const ClientSocket&) = delete;
  ClientSocket& operator=(const ClientSocket&) = delete;

  // Where to connect: a host name (looked up, IPv4) wins over a dotted
  // address. Changes take effect at the next Open.
  void SetHost(std::string host);
  const std::string& Host() const;
  void SetAddress(std::string address);
  const std::string& Address() const;
  void SetPort(int port);
  int Port() const;

  // Starts connecting; nothing happens while already active. Throws
  // SocketError (event Lookup) when neither host nor address is set.
  void Open();
  // Drops the connection or the attempt and its unsent bytes, and fires
  // on_disconnect when the socket was active. Received bytes stay readable
  // until the next Open.
  void Close();
  // Open or Close.
  void SetActive(bool active);
  // From Open until Close, a failure or the peer's close.
  bool Active() const;
  // Between on_connect and the end of the connection.
  bool Connected() const;

  // Queues bytes for sending and returns how many were taken (all of them),
  // or -1 when not connected or the connection has failed (nothing is queued;
  // a failure's error event follows on the next poll).
  int SendText(std::string_view text);
  int SendBuf(const void* data, std::size_t size);
  // Bytes taken by SendBuf that the network has not accepted yet.
  std::size_t PendingSend() const;

  // Everything received and not yet taken.
  std::string ReceiveText();
  // Takes up to `size` received bytes into `data`; returns how many.
  int ReceiveBuf(void* data, int size);
  int ReceiveLength() const;

  // Events. on_read fires when new bytes have arrived; on_disconnect when an
  // active socket ends (Close, the peer's close, a failure). After on_error the
  // socket is closed unless the handler closed it; an error code left
  // non-zero is then thrown as SocketError. Codes are errno values (a lookup
  // failure carries the resolver's code).
  std::function<void()> on_connect;
  std::function<void()> on_read;
  std::function<void()> on_disconnect;
  std::function<void(ErrorEvent event, int& error_code)> on_error;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace plat::net
