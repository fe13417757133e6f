/*
 * Holds the world's shared lists and actor references, and frees removed actors without leaving
 * those references dangling: FreeRemovedActors calls ForgetActor on an expired actor just before
 * erase_if destroys it.
 */
#include "client/world/world_host.h"

#include <algorithm>

#include "client/state/client_globals.h"
#include "client/world/actor.h"
#include "client/world/actor_host.h"
#include "shared/delphi/ticks.h"

std::vector<std::unique_ptr<TDropItem>> GroundItems;
std::vector<std::unique_ptr<TDropItemEx>> FlyingItems;
std::vector<std::unique_ptr<TActor>> RemovedActors;
TActor* AutoAttackTarget = nullptr;
bool WalkThroughHumans = false;
bool WalkThroughMonsters = false;
bool WalkThroughNpcs = false;
IWorldWindow* WorldWindow = nullptr;

void ForgetActor(const TActor* Actor) {
  if (!Actor) return;
  if (AutoAttackTarget == Actor) AutoAttackTarget = nullptr;
  if (FocusActor == Actor) FocusActor = nullptr;
  if (MagicTarget == Actor) MagicTarget = nullptr;
  if (PlayerActor == Actor) PlayerActor = nullptr;
  if (HeroActor == Actor) HeroActor = nullptr;
  // The item stays in the list; DrawItemFlights ends its flight on seeing the null Actor.
  for (const auto& fly : FlyingItems)
    if (fly->Actor == Actor) fly->Actor = nullptr;
}

void FreeRemovedActors(uint32_t Now) {
  std::erase_if(RemovedActors, [Now](const std::unique_ptr<TActor>& actor) {
    // At exactly 60000 ms the actor is still kept.
    if (!MoreThanElapsed(Now, actor->RemovalTime, 60000)) return false;
    ForgetActor(actor.get());
    return true;
  });
}
