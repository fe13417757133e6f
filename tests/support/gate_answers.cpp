/*
 * Picks the scripted rule that fits a client message and works out what it sends. AddMessageVars
 * has to fill the variable map before MatchRule, because rule conditions are expanded against it;
 * the matched rule then goes to RuleAnswers and RuleVarChanges. The variable changes are only
 * returned, so the caller has to store them.
 */
#include "tests/support/gate_answers.h"

#include "tests/support/gate_server.h"

namespace test_support {

std::vector<std::string> SplitFields(const std::string& text) {
  std::vector<std::string> fields;
  if (text.empty()) return fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('/', start);
    // A trailing "/" leaves an empty last field: "a/b/" gives "a", "b" and "".
    fields.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return fields;
}

void AddMessageVars(const ClientMessage& message, GateVars& vars) {
  vars["text"] = message.text;
  for (std::size_t i = 0; i < message.fields.size(); ++i) vars["f" + std::to_string(i)] = message.fields[i];
  const TMessageHeader& h = message.header;
  vars["recog"] = std::to_string(h.Recog);
  vars["param"] = std::to_string(h.Param);
  vars["tag"] = std::to_string(h.Tag);
  vars["series"] = std::to_string(h.Series);
  // Recog 0x00140015 gives x 21 and y 20; the unsigned cast keeps a negative Recog from shifting
  // in sign bits.
  vars["x"] = std::to_string(static_cast<uint32_t>(h.Recog) & 0xFFFF);
  vars["y"] = std::to_string(static_cast<uint32_t>(h.Recog) >> 16);
}

namespace {

bool Matches(const GateRule& r, const ClientMessage& message, const GateVars& vars) {
  if (r.recog && *r.recog != message.header.Recog) return false;
  if (r.param && *r.param != message.header.Param) return false;
  if (r.tag && *r.tag != message.header.Tag) return false;
  if (r.series && *r.series != message.header.Series) return false;
  for (std::size_t i = 0; i < r.fields.size(); ++i) {
    if (r.fields[i] == "*") continue;
    // A missing field counts as empty, so the pattern "" accepts a shorter message; fields beyond
    // the rule's list are not checked.
    const std::string got = i < message.fields.size() ? message.fields[i] : std::string();
    if (got != GateServer::Expand(r.fields[i], vars)) return false;
  }
  for (const auto& [name, value] : r.when) {
    auto it = vars.find(GateServer::Expand(name, vars));
    // An unset variable compares equal to "".
    if ((it == vars.end() ? std::string() : it->second) != GateServer::Expand(value, vars)) return false;
  }
  return true;
}

}  // namespace

const GateRule* MatchRule(const GateScript& script, Gate gate, const ClientMessage& message, const GateVars& vars) {
  for (const GateRule& r : script.rules)
    if (r.gate == gate && r.ident == message.ident && Matches(r, message, vars)) return &r;
  return nullptr;
}

std::vector<ServerMessage> RuleAnswers(const GateScript& script, const GateRule& rule, uint16_t ident,
                                       const GateVars& vars) {
  std::vector<ServerMessage> answers = rule.answers;
  if (rule.compute) {
    std::vector<ServerMessage> more = rule.compute(vars);
    answers.insert(answers.end(), more.begin(), more.end());
  }
  // The keeper runs last so that it sees the computed answers too.
  if (rule.keeps_state && script.keeper) script.keeper(ident, vars, answers);
  return answers;
}

std::vector<std::pair<std::string, std::string>> RuleVarChanges(const GateRule& rule, const GateVars& vars) {
  std::vector<std::pair<std::string, std::string>> values;
  // Values expand from the old variables, so one rule can copy {deleted} into a slot and also
  // clear it.
  for (const auto& [name, value] : rule.set_vars)
    values.emplace_back(GateServer::Expand(name, vars), GateServer::Expand(value, vars));
  return values;
}

}  // namespace test_support
