#pragma once
// How a scripted gate answers one client message: the rule the message
// matches and what that rule sends (its fixed answers, its computed ones and
// the state keeper's changes). The gate server answers its clients with
// these; tools play a script with them without any socket.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/gate_script.h"

namespace test_support {

using GateVars = std::map<std::string, std::string>;

// One client message as a gate reads it.
struct ClientMessage {
  uint16_t ident = 0;  // the message ident, or kOnConnect / kRunLogin
  TMessageHeader header{};
  std::string text;                 // the decoded body
  std::vector<std::string> fields;  // text split at "/"
};

// text cut at every "/" (nothing for an empty text).
std::vector<std::string> SplitFields(const std::string& text);
// Adds the message's own variables ({text}, {f0}..., {recog}, {param}, {tag},
// {series}, {x}, {y}) to `vars`.
void AddMessageVars(const ClientMessage& message, GateVars& vars);
// The first rule of `script` at `gate` that the message matches (`vars` with
// the message's variables), or nullptr.
const GateRule* MatchRule(const GateScript& script, Gate gate, const ClientMessage& message, const GateVars& vars);
// What the rule sends: its answers, then its computed answers, passed through
// the script's state keeper when the rule keeps state.
std::vector<ServerMessage> RuleAnswers(const GateScript& script, const GateRule& rule, uint16_t ident,
                                       const GateVars& vars);
// The rule's new variable values, expanded with `vars`.
std::vector<std::pair<std::string, std::string>> RuleVarChanges(const GateRule& rule, const GateVars& vars);

}  // namespace test_support
