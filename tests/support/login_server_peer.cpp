/*
 * Plays the login side for the account dialogs: one thread polls the listening socket and its
 * clients, cuts framed packets out of each client's byte stream and sends back what Answer
 * decides. The test's thread fills and reads the account tables and the request log through the
 * public methods, with one mutex over all of them. A request is logged before its reply is sent,
 * so a test that has seen it in the log may still have to wait for the client to get the answer.
 */
#include "tests/support/login_server_peer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "launcher/account_record.h"
#include "tests/support/loopback_server.h"

namespace test_support {
namespace {

using namespace gatehouse;

constexpr int kPollMs = 20;

// A reply has no digit after '#', unlike the requests that Run parses, and its whole result is in
// the header's ident and recog.
std::string Frame(uint16_t ident, int32_t recog) {
  return "#" + EncodeMessageHeader(MakeMessageHeader(ident, recog, 0, 0, 0)) + "!";
}

}  // namespace

LoginServerPeer::LoginServerPeer(uint16_t port) {
  port_ = port;
  // The port really bound is written back into port_, so a given 0 is replaced before port() can
  // be read.
  listen_fd_ = OpenLoopbackSocket(port_, true);
  // Started last, as Run polls listen_fd_ from its first turn.
  thread_ = std::thread([this] { Run(); });
}

LoginServerPeer::~LoginServerPeer() {
  stop_ = true;
  // Run still polls the listening socket until it sees stop_, so the join comes before the close.
  // Run closes its clients itself.
  thread_.join();
  ::close(listen_fd_);
}

void LoginServerPeer::AddAccount(const std::string& account, const std::string& password) {
  std::lock_guard lock(mutex_);
  accounts_[account] = password;
}

void LoginServerPeer::Lock(const std::string& account) {
  std::lock_guard lock(mutex_);
  locked_.insert(account);
}

void LoginServerPeer::Ban(const std::string& account) {
  std::lock_guard lock(mutex_);
  banned_.insert(account);
}

bool LoginServerPeer::HasAccount(const std::string& account) {
  std::lock_guard lock(mutex_);
  return accounts_.count(account) != 0;
}

std::string LoginServerPeer::Password(const std::string& account) {
  std::lock_guard lock(mutex_);
  auto found = accounts_.find(account);
  return found == accounts_.end() ? std::string() : found->second;
}

std::vector<LoginServerPeer::Request> LoginServerPeer::Requests() {
  std::lock_guard lock(mutex_);
  return requests_;
}

bool LoginServerPeer::WaitRequests(std::size_t count, int timeout_ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < until) {
    {
      std::lock_guard lock(mutex_);
      // Counts from the start of the peer, as the log is never cleared: after one request, waiting
      // for the next needs a count of 2.
      if (requests_.size() >= count) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

std::string LoginServerPeer::Answer(const Request& request) {
  std::lock_guard lock(mutex_);
  requests_.push_back(request);
  if (request.header.Ident == CS_CREATE_ACCOUNT) {
    TAccountRecord record;
    DecodeBuffer(request.body, &record, sizeof record);
    std::string account = record.Account.Get();
    // The ban comes first, so a name both banned and taken gets -2, not 0.
    if (banned_.count(account)) return Frame(SC_ACCOUNT_REFUSED, -2);
    if (accounts_.count(account)) return Frame(SC_ACCOUNT_REFUSED, 0);
    if (account.size() < 4 || account.find(' ') != std::string::npos) return Frame(SC_ACCOUNT_REFUSED, -3);
    accounts_[account] = record.Password.Get();
    return Frame(SC_ACCOUNT_CREATED, 0);
  }
  if (request.header.Ident == CS_CHANGE_PASSWORD) {
    std::string text = DecodeString(request.body);
    // Account, old and new password are split at the first two tabs: "bob1\told1\tnew1" gives a =
    // 4 and b = 9. Later tabs stay in the new password; with fewer than two the request is logged
    // but gets no reply.
    std::size_t a = text.find('\t');
    std::size_t b = a == std::string::npos ? a : text.find('\t', a + 1);
    if (b == std::string::npos) return {};
    std::string account = text.substr(0, a), old = text.substr(a + 1, b - a - 1), fresh = text.substr(b + 1);
    if (!accounts_.count(account)) return Frame(SC_PASSWORD_CHANGE_REFUSED, 0);
    // Checked before the old password, so a locked account answers -2 even when that is wrong.
    if (locked_.count(account)) return Frame(SC_PASSWORD_CHANGE_REFUSED, -2);
    if (accounts_[account] != old) return Frame(SC_PASSWORD_CHANGE_REFUSED, -1);
    if (fresh.size() < 4) return Frame(SC_PASSWORD_CHANGE_REFUSED, -3);
    accounts_[account] = fresh;
    return Frame(SC_PASSWORD_CHANGED, 0);
  }
  return {};
}

void LoginServerPeer::Run() {
  struct Client {
    int fd;
    std::string buffer;
  };
  std::vector<Client> clients;
  while (!stop_) {
    // Rebuilt each turn so that fds[i] belongs to clients[i - 1]. A client accepted below is first
    // polled on the next turn.
    std::vector<pollfd> fds{{listen_fd_, POLLIN, 0}};
    for (const Client& c : clients) fds.push_back({c.fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), kPollMs) <= 0) continue;
    if (fds[0].revents & POLLIN) {
      int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        clients.push_back({fd, {}});
        ++connections_;
      }
    }
    for (std::size_t i = 1; i < fds.size(); ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Client& c = clients[i - 1];
      char data[4096];
      ssize_t n = ::recv(c.fd, data, sizeof data, 0);
      if (n <= 0) {
        ::close(c.fd);
        // Only marked here: erasing inside the loop would shift later clients against fds.
        c.fd = -1;
        continue;
      }
      c.buffer.append(data, static_cast<std::size_t>(n));
      // One read may bring several packets or part of one. Complete ones are taken and the tail
      // waits in the buffer for the next read.
      for (;;) {
        std::size_t open = c.buffer.find('#');
        std::size_t close = open == std::string::npos ? open : c.buffer.find('!', open);
        if (close == std::string::npos) break;
        std::string packet = c.buffer.substr(open + 1, close - open - 1);
        c.buffer.erase(0, close + 1);
        // One digit and a 16-character header make 17, the least a packet can have; a packet of 20
        // leaves a body of 3.
        if (packet.size() < 17) continue;
        Request request{packet[0], DecodeMessageHeader(std::string_view(packet).substr(1, 16)), packet.substr(17)};
        std::string answer = Answer(request);
        if (!answer.empty()) SendAll(c.fd, answer);
      }
    }
    std::erase_if(clients, [](const Client& c) { return c.fd < 0; });
  }
  for (const Client& c : clients) ::close(c.fd);
}

}  // namespace test_support
