#pragma once

// The gate's hostile switches that keep every answer whole: answers split a
// byte per write, batched into one write, led by junk or interleaved with
// messages of unknown idents. A window's session against the gate goes
// through each of them as through the plain gate.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/gate_server.h"

namespace main_test {

struct GateSwitch {
  const char* name;
  test_support::GateServer::Hostile hostile;
};

inline void PrintTo(const GateSwitch& s, std::ostream* os) { *os << s.name; }

inline GateSwitch SwitchOf(const char* name, void (*set)(test_support::GateServer::Hostile&)) {
  GateSwitch s{name, {}};
  set(s.hostile);
  return s;
}

inline auto WholeAnswerSwitches() {
  using H = test_support::GateServer::Hostile;
  return ::testing::Values(GateSwitch{"plain", {}}, SwitchOf("split", [](H& h) { h.byte_at_a_time = true; }),
                           SwitchOf("batched", [](H& h) { h.one_write = true; }),
                           SwitchOf("junk", [](H& h) { h.junk_bytes = 40; }),
                           SwitchOf("unknown_idents", [](H& h) { h.unknown_idents = true; }));
}

inline std::string SwitchName(const ::testing::TestParamInfo<GateSwitch>& info) { return info.param.name; }

// A gate test fixture run once per switch: the fixture's `gate` takes the
// switch before the test starts.
template <class Fixture>
class OnEachSwitch : public Fixture, public ::testing::WithParamInterface<GateSwitch> {
 protected:
  OnEachSwitch() { this->gate.SetHostile(GetParam().hostile); }
};

}  // namespace main_test
