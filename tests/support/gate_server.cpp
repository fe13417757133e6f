/*
 * Runs three scripted TCP gates for tests, one thread each, and a client to drive them. Run takes
 * a client from its slot and reads bytes, Serve cuts them into "#...!" frames, Handle records each
 * message and finds its rule, and Answer sends the rule's messages, bent by the hostile settings.
 * A false from Answer or Handle travels back up and closes the connection. Gate threads and tests
 * share state under mutex_ and signal through changed_, while writes to a client go under its
 * gate's write_mutex. A message is recorded before it is answered, so a test that needs the
 * answer's effects calls WaitIdle after WaitFor.
 */
#include "tests/support/gate_server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "tests/support/gate_answers.h"
#include "tests/support/loopback_server.h"

namespace test_support {
namespace {

// Longest wait for bytes in one go: a gate thread looks at stop_ again, and a client at its
// deadline, at least this often while nothing arrives.
constexpr int kPollMs = 20;
constexpr uint16_t kUnknownIdent = 65000;

// Junk that is no frame end, no keep-alive and no frame start.
std::string Junk(std::size_t count) {
  std::string junk(count, '\0');
  // The fixed seed makes the junk the same on every run, so a failing test can be repeated.
  uint32_t seed = 0x2545F491;
  for (char& c : junk) {
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
    if (c == '!' || c == '*' || c == '#') c = 'x';
  }
  return junk;
}

void NoDelay(int fd) {
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

}  // namespace

// What one gate thread shares with the tests. The counters and flags are guarded by the server's
// mutex_, not by write_mutex; the two are not held together, so they need no locking order.
struct GateServer::GateState {
  explicit GateState(uint16_t port) : slot(port) {}
  LoopbackClientSlot slot;
  std::mutex write_mutex;  // one writer at a time on the current client
  std::thread thread;
  // Clients accepted since the start, not those open now; it doubles as the number of the current
  // connection in Received.
  int connections = 0;
  int keep_alives = 0;
  bool connected = false;
  bool busy = false;  // reading or answering what arrived
};

GateServer::GateServer(GateScript script) : GateServer(std::move(script), Ports{}) {}

// The three states exist before the first thread starts, because a thread answering its client
// asks for the ports of all gates in VarsFor and would meet a null pointer otherwise.
GateServer::GateServer(GateScript script, Ports ports) : script_(std::move(script)) {
  gates_[0] = std::make_unique<GateState>(ports.login);
  gates_[1] = std::make_unique<GateState>(ports.selection);
  gates_[2] = std::make_unique<GateState>(ports.game);
  for (int g = 0; g < kGateCount; ++g)
    gates_[g]->thread = std::thread([this, g] { Run(static_cast<Gate>(g)); });
}

// stop_ is set before the hold is lifted: a thread blocked in WaitUnheld wakes and then sees it
// has to end. Without Hold(false) the join could wait forever.
GateServer::~GateServer() {
  stop_ = true;
  Hold(false);
  for (auto& gate : gates_) gate->thread.join();
}

uint16_t GateServer::port(Gate gate) const { return gates_[static_cast<int>(gate)]->slot.port(); }

// Answer copies the settings once at its start, so a change made during an answer applies from the
// next one; drop_on is read afresh for each message.
void GateServer::SetHostile(const Hostile& hostile) {
  std::lock_guard lock(mutex_);
  hostile_ = hostile;
}

std::vector<GateServer::Received> GateServer::Messages() {
  std::lock_guard lock(mutex_);
  return messages_;
}

// Searches everything recorded since the start, so a message that came before the call counts too,
// and a second call for the same ident returns at once. A run login is matched as kRunLogin, since
// its header is never filled in.
bool GateServer::WaitFor(Gate gate, uint16_t ident, int timeout_ms) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
    for (const Received& m : messages_)
      if (m.gate == gate && (m.run_login ? kRunLogin : m.header.Ident) == ident) return true;
    return false;
  });
}

bool GateServer::WaitMessages(std::size_t count, int timeout_ms) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return messages_.size() >= count; });
}

int GateServer::Connections(Gate gate) {
  std::lock_guard lock(mutex_);
  return gates_[static_cast<int>(gate)]->connections;
}

bool GateServer::WaitConnections(Gate gate, int count, int timeout_ms) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                           [&] { return gates_[static_cast<int>(gate)]->connections >= count; });
}

int GateServer::KeepAliveAnswers(Gate gate) {
  std::lock_guard lock(mutex_);
  return gates_[static_cast<int>(gate)]->keep_alives;
}

bool GateServer::WaitKeepAliveAnswers(Gate gate, int count, int timeout_ms) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                           [&] { return gates_[static_cast<int>(gate)]->keep_alives >= count; });
}

// Also true at once when no client has come yet, so wait for the connection first if the test
// means to see it end.
bool GateServer::WaitDisconnected(Gate gate, int timeout_ms) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                           [&] { return !gates_[static_cast<int>(gate)]->connected; });
}

// Idle means that in one pass no gate has unread bytes or is busy. The state is checked at least
// once, even with a timeout of 0.
bool GateServer::WaitIdle(int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    bool idle = true;
    for (auto& gate : gates_) {
      // Unread bytes first: the gate marks itself busy before it reads them.
      if (gate->slot.Waiting()) idle = false;
      std::lock_guard lock(mutex_);
      if (gate->busy) idle = false;
    }
    if (idle) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    // Polled rather than waited for: bytes reaching a socket signal nobody, and SetBusy does not
    // notify changed_ either.
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

// While held, a gate neither answers a new client nor reads further bytes. Frames it has already
// read are still answered, since Serve does not check the hold.
void GateServer::Hold(bool held) {
  std::lock_guard lock(mutex_);
  held_ = held;
  changed_.notify_all();
}

void GateServer::WaitUnheld() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !held_; });
}

std::string GateServer::Var(const std::string& name) {
  std::lock_guard lock(mutex_);
  auto it = script_.vars.find(name);
  return it == script_.vars.end() ? std::string() : it->second;
}

// Sends messages no client asked for, as one write and without the hostile settings. With no
// message at hand, only the script's variables, the host and the ports can fill placeholders.
bool GateServer::Push(Gate gate, const std::vector<ServerMessage>& messages) {
  std::map<std::string, std::string> vars = VarsFor(nullptr);
  GateState& state = *gates_[static_cast<int>(gate)];
  // The client may count itself connected before this side has accepted it.
  if (!state.slot.WaitConnected(5000)) return false;
  // Answer holds the same lock until its last byte is out, so pushed frames land between answers
  // and never inside a frame.
  std::lock_guard write(state.write_mutex);
  std::string all;
  for (const ServerMessage& m : messages) all += Frame(m, vars);
  return state.slot.Send(all);
}

void GateServer::Drop(Gate gate) { gates_[static_cast<int>(gate)]->slot.Drop(); }

void GateServer::HoldConnections(Gate gate, bool held) { gates_[static_cast<int>(gate)]->slot.HoldConnections(held); }

// Replaces each {name} that vars knows. The inserted value is not scanned again, so braces inside
// a player's text stay as they are.
std::string GateServer::Expand(std::string_view text, const std::map<std::string, std::string>& vars) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x81 && i + 1 < text.size()) {  // a GBK pair: its second byte may look like "{"
      out.append(text.substr(i, 2));
      i += 2;
      continue;
    }
    if (c == '{') {
      const std::size_t close = text.find('}', i + 1);
      if (close != std::string_view::npos) {
        auto it = vars.find(std::string(text.substr(i + 1, close - i - 1)));
        if (it != vars.end()) {
          out += it->second;
          i = close + 1;
          continue;
        }
      }
    }
    // An unknown name or an unclosed brace is kept as text: without a variable x, "{x}" comes out
    // as "{x}".
    out.push_back(static_cast<char>(c));
    ++i;
  }
  return out;
}

// Builds the bytes for one message. Placeholders are filled before a text is encoded, as they
// could not be found afterwards; record bodies are binary and are not expanded.
std::string GateServer::Frame(const ServerMessage& m, const std::map<std::string, std::string>& vars) {
  const std::string header = EncodeMessageHeader(m.header);
  switch (m.form) {
    case BodyForm::None:
      return "#" + header + "!";
    case BodyForm::Text:
      return "#" + header + EncodeString(Expand(m.body, vars)) + "!";
    case BodyForm::Raw:
      return "#" + header + Expand(m.body, vars) + "!";
    case BodyForm::Record:
      return "#" + header + EncodeBuffer(m.body.data(), static_cast<int32_t>(m.body.size())) + "!";
    case BodyForm::RecordTwice:
      return "#" + header + EncodeString(EncodeBuffer(m.body.data(), static_cast<int32_t>(m.body.size()))) + "!";
    case BodyForm::RecordList: {
      std::string body;
      const std::size_t size = m.record_size == 0 ? m.body.size() : m.record_size;
      // Each record is encoded on its own and followed by "/"; a tail shorter than a record is
      // left out. With size 389 a body of 800 bytes gives records at 0 and 389 and drops the last
      // 22. The size > 0 test keeps an empty body with record_size 0 from looping forever.
      for (std::size_t at = 0; size > 0 && at + size <= m.body.size(); at += size)
        body += EncodeBuffer(m.body.data() + at, static_cast<int32_t>(size)) + "/";
      return "#" + header + body + "!";
    }
    case BodyForm::Short:
      return "#" + Expand(m.body, vars) + "!";
    case BodyForm::KeepAlive:
      return "*";
    case BodyForm::Unframed:
      return m.body;
  }
  return {};
}

// Later sources overwrite earlier ones of the same name: the script's variables, then host and
// ports, then the message's own values, then what the ident's body reader takes from the body. The
// script's are copied under the lock because Handle changes them.
std::map<std::string, std::string> GateServer::VarsFor(const Received* message) {
  std::map<std::string, std::string> vars;
  {
    std::lock_guard lock(mutex_);
    vars = script_.vars;
  }
  vars["host"] = "127.0.0.1";
  vars["login_port"] = std::to_string(port(Gate::Login));
  vars["selection_port"] = std::to_string(port(Gate::Selection));
  vars["game_port"] = std::to_string(port(Gate::Game));
  if (!message) return vars;
  AddMessageVars({0, message->header, message->text, message->fields}, vars);
  if (message->run_login) return vars;
  const auto reader = script_.body_vars.find(message->header.Ident);
  if (reader != script_.body_vars.end()) reader->second(message->body, vars);
  return vars;
}

bool GateServer::Answer(Gate gate, int fd, const std::vector<ServerMessage>& answers,
                        const std::map<std::string, std::string>& vars) {
  Hostile hostile;
  {
    std::lock_guard lock(mutex_);
    hostile = hostile_;
  }
  // Settings meant for another gate are replaced by the defaults, so this gate answers normally.
  if (hostile.only_at && *hostile.only_at != gate) hostile = {};
  std::vector<std::string> frames;
  // The junk frame has no "!", so it runs on into the next frame: a reader looking for the end
  // mark gets the junk and the first answer as one.
  if (hostile.junk_bytes > 0 && !answers.empty()) frames.push_back("#" + Junk(hostile.junk_bytes));
  for (const ServerMessage& m : answers) {
    if (hostile.unknown_idents)
      frames.push_back(Frame(TextMsg(kUnknownIdent, "unknown", 7, 1, 2, 3), vars));
    std::string frame = Frame(m, vars);
    // A bare header makes 18 characters, so only longer frames have something to cut. Short ones
    // carry no header and are left whole.
    const bool has_body = frame.size() > 18 && frame.front() == '#' && m.form != BodyForm::Short;
    if (hostile.cut_bodies && has_body) {
      const std::size_t body = frame.size() - 18;  // "#", 16 header characters, body, "!"
      // Keeps "#", the header and half the body: a frame of 58 characters has a body of 40, so 37
      // are kept and "!" is added. The frame still ends properly, only its body is short.
      frame = frame.substr(0, 17 + body / 2) + "!";
    }
    frames.push_back(std::move(frame));
  }
  if (hostile.one_write) {
    std::string all;
    for (const std::string& f : frames) all += f;
    frames.assign(1, std::move(all));
  }
  GateState& state = *gates_[static_cast<int>(gate)];
  std::lock_guard write(state.write_mutex);
  for (const std::string& f : frames) {
    if (hostile.byte_at_a_time) {
      // Without this the kernel may gather the single bytes into larger segments, and the client
      // would not see the frame in pieces.
      NoDelay(fd);
      for (char c : f)
        if (!SendAll(fd, std::string_view(&c, 1))) return false;
    } else if (!SendAll(fd, f)) {
      return false;
    }
  }
  return true;
}

// Returns whether the connection stays open. The synthetic kOnConnect goes through here as well,
// so rules and drop_on can act on it, but it is not recorded as a message.
bool GateServer::Handle(Gate gate, int fd, const Received& message) {
  const uint16_t ident = message.run_login ? kRunLogin : message.header.Ident;
  {
    std::lock_guard lock(mutex_);
    if (ident != kOnConnect) {
      messages_.push_back(message);
      changed_.notify_all();
    }
    // Checked after recording, so tests still see the message that caused the drop.
    if (hostile_.drop_on && hostile_.drop_on->first == gate && hostile_.drop_on->second == ident) return false;
  }
  std::map<std::string, std::string> vars = VarsFor(&message);
  const GateRule* rule = MatchRule(script_, gate, {ident, message.header, message.text, message.fields}, vars);
  // A message without a rule is passed over in silence and the client stays.
  if (!rule) return true;
  if (!Answer(gate, fd, RuleAnswers(script_, *rule, ident, vars), vars)) return false;
  // Set after the answers are sent, so these still show the old values; the new ones count from
  // the next message. If sending fails they are not set at all.
  if (!rule->set_vars.empty()) {
    std::vector<std::pair<std::string, std::string>> values = RuleVarChanges(*rule, vars);
    std::lock_guard lock(mutex_);
    for (auto& [name, value] : values) script_.vars[name] = std::move(value);
  }
  return !rule->drop;
}

// Handles every complete frame in the buffer and leaves a partial one for the next read.
void GateServer::Serve(Gate gate, int fd, std::string& in, bool& first_frame) {
  GateState& state = *gates_[static_cast<int>(gate)];
  for (;;) {
    // Stars before the next frame are keep-alive answers; other bytes there are dropped.
    std::size_t start = 0;
    while (start < in.size() && in[start] != '#') {
      if (in[start] == '*') {
        std::lock_guard lock(mutex_);
        ++state.keep_alives;
        changed_.notify_all();
      }
      ++start;
    }
    // Erased even if no full frame follows, or the next call would count the same stars again.
    in.erase(0, start);
    if (in.empty()) return;
    const std::size_t end = in.find('!');
    if (end == std::string::npos) return;
    const std::string payload = in.substr(1, end - 1);
    in.erase(0, end + 1);
    if (payload.empty()) continue;
    Received r;
    r.gate = gate;
    {
      std::lock_guard lock(mutex_);
      r.connection = state.connections;
    }
    r.digit = payload[0];
    const std::string rest = payload.substr(1);
    // Only the first frame on the game gate may be a run login: its whole text is encoded, with no
    // header, and decodes to something starting with "**". An empty "#!" is skipped above and does
    // not use up this chance.
    const std::string login = gate == Gate::Game && first_frame ? DecodeString(rest) : std::string();
    first_frame = false;
    if (login.size() >= 2 && login.compare(0, 2, "**") == 0) {
      r.run_login = true;
      r.body = rest;
      r.text = login.substr(2);
    } else {
      r.header = DecodeMessageHeader(rest.substr(0, 16));
      r.body = rest.size() > 16 ? rest.substr(16) : std::string();
      r.text = DecodeString(r.body);
    }
    r.fields = SplitFields(r.text);
    if (!Handle(gate, fd, r)) {
      state.slot.Close();
      std::lock_guard lock(mutex_);
      state.connected = false;
      changed_.notify_all();
      // Frames that arrived behind the one that ended the connection are thrown away unanswered.
      in.clear();
      return;
    }
  }
}

void GateServer::SetBusy(GateState& state, bool busy) {
  std::lock_guard lock(mutex_);
  state.busy = busy;
}

// One gate's loop: take a client, answer its connect, then read and serve until it goes. Only this
// thread touches the input buffer and the two flags, so they need no lock.
void GateServer::Run(Gate gate) {
  GateState& state = *gates_[static_cast<int>(gate)];
  char buffer[65536];
  std::string in;
  bool fresh = false;
  bool first_frame = false;
  while (!stop_) {
    const int fd = state.slot.Poll([&] {
      in.clear();
      fresh = true;
      first_frame = true;
      std::lock_guard lock(mutex_);
      ++state.connections;
      state.connected = true;
      state.busy = true;  // until its connect is answered
      changed_.notify_all();
    });
    if (fd < 0) {
      if (fresh && !state.slot.WaitConnected(0)) {  // dropped before its connect was answered
        fresh = false;
        SetBusy(state, false);
      }
      std::lock_guard lock(mutex_);
      // A fresh client still in the slot keeps its connected mark; its connect is answered on a
      // later round.
      if (state.connected && !fresh) {
        state.connected = false;
        changed_.notify_all();
      }
      continue;
    }
    if (fresh) {
      WaitUnheld();
      fresh = false;
      Received connect;
      connect.gate = gate;
      connect.header.Ident = kOnConnect;
      const bool keep = Handle(gate, fd, connect);
      if (!keep) state.slot.Close();
      SetBusy(state, false);
      if (!keep) continue;
    }
    if (!Readable(fd, kPollMs)) continue;
    // Waiting here, before the read, leaves the bytes in the socket while the gate is held.
    WaitUnheld();
    SetBusy(state, true);
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      in.append(buffer, static_cast<std::size_t>(n));
      Serve(gate, fd, in, first_frame);
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      state.slot.Close();
      std::lock_guard lock(mutex_);
      state.connected = false;
      changed_.notify_all();
    }
    SetBusy(state, false);
  }
}

// ---- GateTestClient ----

GateTestClient::~GateTestClient() { Close(); }

bool GateTestClient::Connect(uint16_t port) {
  Close();
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    Close();
    return false;
  }
  closed_ = false;
  in_.clear();
  return true;
}

void GateTestClient::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool GateTestClient::SendRaw(std::string_view bytes) { return fd_ >= 0 && SendAll(fd_, bytes); }

// Builds the frame as Serve takes it apart: "#", one digit, 16 header characters, the encoded
// body, "!".
bool GateTestClient::Send(uint16_t ident, int32_t recog, uint16_t param, uint16_t tag, uint16_t series,
                          std::string_view body_text) {
  std::string frame = "#" + std::to_string(digit_) +
                      EncodeMessageHeader(MakeMessageHeader(ident, recog, param, tag, series)) +
                      EncodeString(body_text) + "!";
  // Runs from 1 to 9 and round again (8 gives 9, 9 gives 1), so it stays the single character
  // Serve strips off.
  digit_ = digit_ % 9 + 1;
  return SendRaw(frame);
}

bool GateTestClient::SendRunLogin(std::string_view account, std::string_view character, int32_t certification,
                                  std::string_view client_id) {
  std::string text = "**" + std::string(account) + "/" + std::string(character) + "/" +
                     std::to_string(certification) + "/" + std::string(client_id);
  std::string frame = "#" + std::to_string(digit_) + EncodeString(text) + "!";
  digit_ = digit_ % 9 + 1;
  return SendRaw(frame);
}

// True only if bytes arrived. False covers both a timeout and the end of the connection; closed_
// tells them apart.
bool GateTestClient::Fill(int timeout_ms) {
  if (fd_ < 0 || closed_ || !Readable(fd_, timeout_ms)) return false;
  char buffer[65536];
  const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
  if (n > 0) {
    in_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  if (n == 0 || (errno != EAGAIN && errno != EINTR)) closed_ = true;
  return false;
}

// Moves complete frames from in_ to pending_. Unlike the client's own frames, the server's have no
// digit, so the header starts right after "#".
void GateTestClient::Cut() {
  for (;;) {
    std::size_t start = 0;
    while (start < in_.size() && in_[start] != '#') {
      if (in_[start] == '*') ++keep_alives_;
      ++start;
    }
    in_.erase(0, start);
    const std::size_t end = in_.find('!');
    if (in_.empty() || end == std::string::npos) return;
    Packet p;
    p.text = in_.substr(1, end - 1);
    in_.erase(0, end + 1);
    // A short packet has no header to decode, and substr(16) would throw on a text of fewer than
    // 16 characters.
    if (!p.IsShort()) {
      p.header = DecodeMessageHeader(std::string_view(p.text).substr(0, 16));
      p.body = p.text.substr(16);
    }
    pending_.push_back(std::move(p));
  }
}

// Gives up to count packets, fewer on timeout or close; any beyond count wait for the next call.
std::vector<GateTestClient::Packet> GateTestClient::Read(std::size_t count, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  Cut();
  while (pending_.size() < count && std::chrono::steady_clock::now() < deadline && !closed_) {
    if (Fill(kPollMs)) Cut();
  }
  std::vector<Packet> out;
  while (out.size() < count && !pending_.empty()) {
    out.push_back(std::move(pending_.front()));
    pending_.pop_front();
  }
  return out;
}

// Returns everything up to and including the first packet with the ident. On timeout or close it
// returns what came instead, so the caller has to check the last packet.
std::vector<GateTestClient::Packet> GateTestClient::ReadUntil(uint16_t ident, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  std::vector<Packet> out;
  for (;;) {
    Cut();
    while (!pending_.empty()) {
      out.push_back(std::move(pending_.front()));
      pending_.pop_front();
      if (!out.back().IsShort() && out.back().header.Ident == ident) return out;
    }
    if (closed_ || std::chrono::steady_clock::now() >= deadline) return out;
    Fill(kPollMs);
  }
}

// Has to read what still arrives, as the end shows only after the data before it. Those bytes stay
// in in_ for a later Read.
bool GateTestClient::WaitClosed(int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!closed_ && std::chrono::steady_clock::now() < deadline) Fill(kPollMs);
  return closed_;
}

}  // namespace test_support
