// The state keeper's ground: what lies on each map is kept per character,
// shown on every map entry, joined by what is dropped and gone once picked up.

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/gate_script_keeper.h"

namespace test_support::keeper {
namespace {

enum : uint16_t {
  SC_MAP_ENTER = 51, SC_ITEM_ADDED = 200, SC_GROUND_ITEM_SHOW = 610, SC_GROUND_ITEM_HIDE = 611, SC_MAP_CHANGE = 634,
};
enum : uint16_t { CS_PICKUP = 1001, CS_WALK = 3011, CS_RUN = 3013 };

ServerMessage Shown(const DemoGroundItem& g) {
  return TextMsg(SC_GROUND_ITEM_SHOW, g.item.Def.Name.Str(), g.id, g.x, g.y, g.look);
}

// The first item on the player's cell (Param, Tag) of the map he is on
// leaves the ground for the bag as it lay there; nothing there, nothing
// happens.
void Pickup(Turn& t) {
  std::vector<DemoGroundItem>& ground = t.c.ground[t.c.map];
  const int x = Num(t.vars, "param"), y = Num(t.vars, "tag");
  auto it = std::find_if(ground.begin(), ground.end(), [&](const DemoGroundItem& g) { return g.x == x && g.y == y; });
  if (it == ground.end()) {
    t.answers.clear();
    return;
  }
  t.answers = {TextMsg(SC_GROUND_ITEM_HIDE, std::to_string(demo::kPlayerId), it->id, it->x, it->y)};
  HandOver(t, it->item);
  ground.erase(it);
}

// A step or run the server takes leaves the cell the player stood on
// behind him.
void Stepped(Turn& t) {
  const bool taken = std::any_of(t.answers.begin(), t.answers.end(),
                                 [](const ServerMessage& m) { return m.form == BodyForm::Short && m.body == "+GOOD"; });
  if (taken) t.c.stepped_from = {static_cast<uint16_t>(Num(t.vars, "px")), static_cast<uint16_t>(Num(t.vars, "py"))};
}

}  // namespace

// Beside the player, not under him, where his own pick-up would take it
// back at once: on the cell he last stepped from (a cell he can walk to),
// before a first step on the map the one east of him.
void LayOnGround(Turn& t, const TGameItem& item) {
  const auto [x, y] = t.c.stepped_from.value_or(
      std::pair{static_cast<uint16_t>(Num(t.vars, "px") + 1), static_cast<uint16_t>(Num(t.vars, "py"))});
  const DemoGroundItem g{t.players.NewMakeIndex(), x, y, item.Def.Look, item};
  t.c.ground[t.c.map].push_back(g);
  t.more.push_back(Shown(g));
}

void AddGroundHandlers(std::map<uint16_t, Handler>& handlers) {
  handlers[CS_PICKUP] = Pickup;
  handlers[CS_WALK] = Stepped;
  handlers[CS_RUN] = Stepped;
}

void ShowGround(Turn& t) {
  auto entry = std::find_if(t.answers.begin(), t.answers.end(), [](const ServerMessage& m) {
    return m.header.Ident == SC_MAP_ENTER || m.header.Ident == SC_MAP_CHANGE;
  });
  if (entry == t.answers.end()) return;
  t.c.map = entry->body;
  t.c.stepped_from.reset();
  // The kept items go where the scripted ones were, else at the end.
  auto scripted = std::find_if(t.answers.begin(), t.answers.end(),
                               [](const ServerMessage& m) { return m.header.Ident == SC_GROUND_ITEM_SHOW; });
  const std::ptrdiff_t at = scripted == t.answers.end() ? static_cast<std::ptrdiff_t>(t.answers.size())
                                                        : scripted - t.answers.begin();
  std::erase_if(t.answers, [](const ServerMessage& m) { return m.header.Ident == SC_GROUND_ITEM_SHOW; });
  std::vector<ServerMessage> shown;
  for (const DemoGroundItem& g : t.c.ground[t.c.map]) shown.push_back(Shown(g));
  t.answers.insert(t.answers.begin() + std::min<std::ptrdiff_t>(at, static_cast<std::ptrdiff_t>(t.answers.size())),
                   shown.begin(), shown.end());
}

}  // namespace test_support::keeper
