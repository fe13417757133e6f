#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/gate_script.h"
#include "tests/support/loopback_client_slot.h"

namespace test_support {

// The login, selection and game gates on 127.0.0.1, answering a client from a
// script. Client frames are "#" + sequence digit + payload + "!"; server
// frames carry no digit. Each gate serves one client at a time; a client's
// lone "*" (its keep-alive answer) is counted. Everything the client sends is
// decoded and recorded.
class GateServer {
 public:
  struct Ports {
    uint16_t login = 0, selection = 0, game = 0;  // 0: the system picks
  };

  // Hostile behaviour, for every gate.
  struct Hostile {
    bool byte_at_a_time = false;  // each frame written one byte per write
    bool one_write = false;       // all frames of one answer in a single write
    std::size_t junk_bytes = 0;   // "#" and this many junk bytes (no "!") before each answer
    bool cut_bodies = false;      // each framed body cut to half its length
    bool unknown_idents = false;  // a message of an unknown ident before each answer
    // Close the connection instead of answering this ident at this gate.
    std::optional<std::pair<Gate, uint16_t>> drop_on;
    // When set, the switches above apply only to this gate's answers.
    std::optional<Gate> only_at;
  };

  // One message the client sent.
  struct Received {
    Gate gate = Gate::Login;
    int connection = 0;  // 1 for the gate's first connection
    char digit = 0;      // the frame's sequence digit
    bool run_login = false;
    TMessageHeader header{};  // zero for the run-login text
    std::string body;         // still encoded
    std::string text;         // DecodeString(body); the login text without "**"
    std::vector<std::string> fields;  // text split at "/"
  };

  explicit GateServer(GateScript script);
  GateServer(GateScript script, Ports ports);
  ~GateServer();
  GateServer(const GateServer&) = delete;
  GateServer& operator=(const GateServer&) = delete;

  uint16_t port(Gate gate) const;
  void SetHostile(const Hostile& hostile);

  std::vector<Received> Messages();
  // Waits until a message with `ident` has come to `gate` (any connection).
  bool WaitFor(Gate gate, uint16_t ident, int timeout_ms = 5000);
  bool WaitMessages(std::size_t count, int timeout_ms = 5000);
  int Connections(Gate gate);
  bool WaitConnections(Gate gate, int count, int timeout_ms = 5000);
  // Lone "*" the client has sent to `gate`.
  int KeepAliveAnswers(Gate gate);
  bool WaitKeepAliveAnswers(Gate gate, int count, int timeout_ms = 5000);
  // True once the gate's current client has gone (or none ever came).
  bool WaitDisconnected(Gate gate, int timeout_ms = 5000);
  // Waits until every gate has read and answered all that reached it and no
  // client waits to be accepted. A client on a manual clock moves it only
  // then, so answers arrive at the same client time however slow this side.
  bool WaitIdle(int timeout_ms = 5000);
  // While held, the gates neither read what arrives nor answer a new client:
  // a client on a manual clock holds them while it runs, so that no answer
  // reaches it halfway through a pass of its message loop.
  void Hold(bool held);

  // Sends messages to the gate's current client as the script would (waiting
  // up to 5 s for one to be accepted).
  bool Push(Gate gate, const std::vector<ServerMessage>& messages);
  // Closes the gate's current connection.
  void Drop(Gate gate);
  // While held, a client's attempt to connect to the gate waits unanswered
  // (the system tries again after a second and then after longer pauses);
  // its next try after the hold connects. Hold while no client waits.
  void HoldConnections(Gate gate, bool held);

  std::string Var(const std::string& name);

  // The wire text of one message (placeholders expanded with `vars`).
  static std::string Frame(const ServerMessage& message, const std::map<std::string, std::string>& vars);
  // `text` with every known {name} replaced; GBK pairs are stepped over whole.
  static std::string Expand(std::string_view text, const std::map<std::string, std::string>& vars);

 private:
  struct GateState;

  void Run(Gate gate);
  void SetBusy(GateState& state, bool busy);
  void WaitUnheld();
  void Serve(Gate gate, int fd, std::string& in, bool& first_frame);
  // Returns false when the connection is to be closed.
  bool Handle(Gate gate, int fd, const Received& message);
  bool Answer(Gate gate, int fd, const std::vector<ServerMessage>& answers,
              const std::map<std::string, std::string>& vars);
  std::map<std::string, std::string> VarsFor(const Received* message);

  GateScript script_;
  std::array<std::unique_ptr<GateState>, kGateCount> gates_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;  // guards everything below and the script's variables
  std::condition_variable changed_;
  Hostile hostile_;
  std::vector<Received> messages_;
  bool held_ = false;
};

// A client side of the gate protocol for tests and tools: frames requests
// with the sequence digit as a client does and cuts the server's frames.
class GateTestClient {
 public:
  GateTestClient() = default;
  ~GateTestClient();
  GateTestClient(const GateTestClient&) = delete;
  GateTestClient& operator=(const GateTestClient&) = delete;

  bool Connect(uint16_t port);
  void Close();
  bool connected() const { return fd_ >= 0; }

  bool Send(uint16_t ident, int32_t recog = 0, uint16_t param = 0, uint16_t tag = 0, uint16_t series = 0,
            std::string_view body_text = {});
  bool SendRunLogin(std::string_view account, std::string_view character, int32_t certification,
                    std::string_view client_id = "orv2");
  bool SendRaw(std::string_view bytes);

  // One server packet: the text between "#" and "!".
  struct Packet {
    std::string text;
    TMessageHeader header{};  // when text has 16 characters or more and is no short form
    std::string body;
    bool IsShort() const { return text.size() < 16 || text[0] == '+'; }
  };
  // Reads until `count` packets have been cut or the timeout passes; returns
  // at most `count` of them (the rest stays for the next call).
  std::vector<Packet> Read(std::size_t count, int timeout_ms = 5000);
  // Reads until a packet of `ident` has been cut; returns it and the packets
  // before it.
  std::vector<Packet> ReadUntil(uint16_t ident, int timeout_ms = 5000);
  // Stars outside any frame seen so far.
  int keep_alives() const { return keep_alives_; }
  // True once the server closed the connection.
  bool WaitClosed(int timeout_ms = 5000);

 private:
  bool Fill(int timeout_ms);
  void Cut();

  int fd_ = -1;
  int digit_ = 1;
  int keep_alives_ = 0;
  bool closed_ = false;
  std::string in_;
  std::deque<Packet> pending_;
};

}  // namespace test_support
