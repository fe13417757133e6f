/*
 * Gives tests a running server with the default script, a client, and the steps from one gate to
 * the next. ToGame calls ToSelection, which calls Login, so a test calls just the furthest step it
 * needs. The helpers read packets and turn them into idents or text.
 */
#pragma once
// A test client through the demo script's gates: login, selection and the game gate.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/gate_server.h"

namespace test_support {

using Packet = GateTestClient::Packet;

// Packets without a header count as 0, so positions here match those in the packet list.
inline std::vector<uint16_t> Idents(const std::vector<Packet>& packets) {
  std::vector<uint16_t> out;
  for (const Packet& p : packets) out.push_back(p.IsShort() ? 0 : p.header.Ident);
  return out;
}

// Reads packets until one of `ident` arrives and returns it.
inline Packet Expect(GateTestClient& client, uint16_t ident) {
  std::vector<Packet> got = client.ReadUntil(ident);
  for (const Packet& p : got)
    if (!p.IsShort() && p.header.Ident == ident) return p;
  ADD_FAILURE() << "no message " << ident;
  return {};
}

inline std::string Text(const Packet& p) { return DecodeString(p.body); }

class GateServerTest : public ::testing::Test {
 protected:
  // Members are built in the order declared, so the script must stand before the server that is
  // made from it.
  GateScript script = DefaultGateScript();
  GateServer server{script};
  GateTestClient client;

  void Login() {
    ASSERT_TRUE(client.Connect(server.port(Gate::Login)));
    client.Send(2001, 0, 0, 0, 0, "demo/demo123");
    Expect(client, 500);
  }
  void ToSelection() {
    Login();
    client.Send(104, 0, 0, 0, 0, demo::kServerName);
    Expect(client, 530);
    ASSERT_TRUE(client.Connect(server.port(Gate::Selection)));
  }
  void ToGame() {
    ToSelection();
    client.Send(103, 0, 0, 0, 0, std::string("demo/") + demo::kCharacterName);
    Expect(client, 525);
    ASSERT_TRUE(client.Connect(server.port(Gate::Game)));
  }
};

}  // namespace test_support
