#pragma once
// What the demo game gate's state keeper hands each of its handlers: the
// character, the message asked, the scripted answers (changed in place) and
// what goes out after them.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/demo_players.h"
#include "tests/support/gate_script.h"

namespace test_support::keeper {

using Vars = std::map<std::string, std::string>;
using Answers = std::vector<ServerMessage>;

struct Turn {
  DemoPlayers& players;
  DemoCharacter& c;
  const Vars& vars;
  Answers& answers;
  Answers& more;
};

using Handler = std::function<void(Turn&)>;

std::string Var(const Vars& vars, const std::string& name);
int32_t Num(const Vars& vars, const std::string& name);
bool Has(const Answers& answers, uint16_t ident);

// Drops, moves between the bag and the hero bag, the craft windows' results
// and the invitation's wines.
void AddItemMoveHandlers(std::map<uint16_t, Handler>& handlers);

}  // namespace test_support::keeper
