// The gate target's seeds: what the demo gates send at every stage of a
// session. Every rule of the demo script is asked once, in the script's
// order, by a message that fires it; its fixed answers, its computed ones and
// the state keeper's changes are sent as the gate would send them.

#include <string>
#include <vector>

#include "client/main/client_idents.h"
#include "fuzz/harness.h"
#include "tests/support/gate_answers.h"
#include "tests/support/gate_script.h"
#include "tests/support/gate_server.h"

namespace fuzz {

namespace {

using test_support::ClientMessage;
using test_support::Gate;
using test_support::GateRule;
using test_support::GateScript;
using test_support::GateServer;
using test_support::GateVars;
namespace demo = test_support::demo;

// What a client sends with a message the demo's state keeper or a computed
// answer reads: ids of the demo bag, the hero bag, the box and the craft
// windows. A rule's own conditions come first.
struct Sample {
  uint16_t ident;
  int32_t recog;
  uint16_t param;
  uint16_t tag;
  std::string text;
};

std::vector<Sample> Samples() {
  const auto id = [](int32_t n) { return std::to_string(n); };
  const int32_t potion = 5003, candle = 5004, stack_a = 5101, stack_b = 5102, sword = 5103, robe = 5104;
  const uint16_t ring_slot = 7;
  return {
      {test_support::kRunLogin, 0, 0, 0,
       std::string(test_support::kDemoAccount) + "/" + demo::kCharacterName + "/" + id(demo::kCertification) + "/orv2"},
      {CS_USE_ITEM, stack_a, 0, 0, "金创药"},
      {CS_EQUIP, demo::kRingId, ring_slot, 0, ""},
      {CS_UNEQUIP, demo::kRingId, ring_slot, 0, ""},
      {CS_STACK_MERGE, stack_a, 3, 0, id(stack_b)},
      {CS_DEAL_ADD_ITEM, sword, 0, 0, "木剑"},
      {CS_DEAL_DEL_ITEM, sword, 0, 0, "木剑"},
      {CS_DEAL_GOLD, 100, 0, 0, ""},
      {CS_SELL_ITEM, demo::kMerchantId, robe, 0, "布衣"},
      {CS_STORE_ITEM, demo::kMerchantId, candle, 0, "蜡烛"},
      {CS_DROP_ITEM, potion, 0, 0, "金创药"},
      {CS_HERO_DROP_ITEM, demo::kHeroPotionId, 0, 0, "金创药"},
      {CS_BAG_TO_HERO_BAG, robe, 0, 0, "布衣"},
      {CS_HERO_BAG_TO_BAG, demo::kHeroRobeId, 0, 0, ""},
      {CS_BOX_OPEN, demo::kBoxId, 0, 0, id(demo::kBoxKeyId)},
      {CS_AUCTION_LIST_ITEM, 100, 0, 0, id(demo::kAuctionJadeId)},
      {CS_DAYS_ITEMS, 0, 0, 0, id(demo::kSocketBladeId) + "/" + id(demo::kRefineStoneId)},
      {CS_FITINTO, 0, 0, 0, id(demo::kLampWickId) + "/" + id(demo::kLampOilId)},
      {CS_MOSAIC, 0, 0, 0, id(demo::kSocketBladeId) + "/" + id(demo::kGemId)},
      {CS_PLEASE_DRINK, 0, 0, 0, id(demo::kDrinkerId) + "/" + id(demo::kWineId) + "/" + id(demo::kWineId + 1)},
      {CS_SELLOFF_ADD_ITEM, sword, 0, 0, "木剑"},
      {CS_SELLOFF_END, 1000, 0, 0, demo::kTraderName},
      {CS_CHAT, 0, 0, 0, "你好"},
  };
}

// A message that fires `rule` (its `when` variables already in `vars`).
ClientMessage AskFor(const GateRule& rule, const GateVars& vars) {
  static const std::vector<Sample> samples = Samples();
  ClientMessage m;
  m.ident = rule.ident;
  m.header = MakeMessageHeader(rule.ident, 0, 0, 0, 0);
  for (const Sample& s : samples) {
    if (s.ident != rule.ident) continue;
    m.header = MakeMessageHeader(rule.ident, s.recog, s.param, s.tag, 0);
    m.fields = test_support::SplitFields(s.text);
  }
  if (rule.recog) m.header.Recog = *rule.recog;
  if (rule.param) m.header.Param = *rule.param;
  if (rule.tag) m.header.Tag = *rule.tag;
  if (rule.series) m.header.Series = *rule.series;
  for (std::size_t i = 0; i < rule.fields.size(); ++i) {
    if (rule.fields[i] == "*") continue;
    if (m.fields.size() <= i) m.fields.resize(i + 1);
    m.fields[i] = GateServer::Expand(rule.fields[i], vars);
  }
  for (std::size_t i = 0; i < m.fields.size(); ++i) m.text += (i ? "/" : "") + m.fields[i];
  return m;
}

// One rule's answers on the wire.
struct Answered {
  Gate gate;
  uint16_t ident;
  std::string frames;
};

// Every rule asked in turn; the script's variables and the demo state move
// on as a session would move them.
std::vector<Answered> AskEveryRule() {
  const GateScript script = test_support::DefaultGateScript();
  GateVars vars = script.vars;
  vars["host"] = "127.0.0.1";
  vars["login_port"] = "7000";
  vars["selection_port"] = "7100";
  vars["game_port"] = "7200";
  std::vector<Answered> out;
  for (const GateRule& rule : script.rules) {
    GateVars now = vars;
    for (const auto& [name, value] : rule.when) now[name] = GateServer::Expand(value, vars);
    const ClientMessage m = AskFor(rule, now);
    test_support::AddMessageVars(m, now);
    Answered a{rule.gate, rule.ident, {}};
    for (const test_support::ServerMessage& s : test_support::RuleAnswers(script, rule, m.ident, now))
      a.frames += GateServer::Frame(s, now);
    for (auto& [name, value] : test_support::RuleVarChanges(rule, now)) vars[name] = std::move(value);
    out.push_back(std::move(a));
  }
  return out;
}

std::string StageByte(GateStage stage) { return std::string(1, static_cast<char>(stage)); }

// Game seeds hold about this much beside the entry into the world.
constexpr std::size_t kGameSeedBytes = 8 * 1024;

}  // namespace

std::vector<std::string> SeedsGatePackets() {
  std::string login, selection, entry;
  std::vector<std::string> game(1);
  for (const Answered& a : AskEveryRule()) {
    if (a.frames.empty()) continue;
    if (a.gate == Gate::Login) {
      login += a.frames;
    } else if (a.gate == Gate::Selection) {
      selection += a.frames;
    } else if (a.ident == test_support::kRunLogin || a.ident == CS_BAG_CONTENTS) {
      entry += a.frames;
    } else {
      if (game.back().size() >= kGameSeedBytes) game.emplace_back();
      game.back() += a.frames;
    }
  }
  std::vector<std::string> seeds{StageByte(GateStage::Login) + login, StageByte(GateStage::Selection) + selection,
                                 StageByte(GateStage::SelectionAgain) + entry + kGateLeaveMark + selection,
                                 StageByte(GateStage::GameReconnect) + entry + game.front() + kGateLeaveMark + entry};
  for (const std::string& frames : game) seeds.push_back(StageByte(GateStage::Game) + entry + frames);
  return seeds;
}

}  // namespace fuzz
