#pragma once

// Messages that move, animate, make, name and remove the actors around the
// player and change the world: doors, ground events and daylight. Most end
// in the play scene's SendMsg or in a message queued on the actor.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "client/main/server_dispatch.h"

class TActor;

// When the player last dashed (read by the magic use).
extern uint32_t DashTick;
// Floating texts an actor keeps; the oldest go first.
inline constexpr size_t kMaxFloatTexts = 32;

// The name tail of the turn, back-step and teleport messages: the name split
// at the first "\" into its two lines, and the colour number.
void ApplyNameTail(TActor& Actor, const std::string& Name, const std::string& ColorText);

// Spells and effects started on actors.
void ActorStartSpell(IDispatchHost& host, int32_t ActorId, int32_t Effect, int32_t Magic, int32_t X, int32_t Y);
void ActorStartSpellEx(IDispatchHost& host, int32_t ActorId, int32_t Effect, int32_t Magic, int32_t X, int32_t Y);
void ActorSpellLaunch(IDispatchHost& host, const TMessageHeader& Msg, int32_t TargetId);
void ActorSpellCancel(IDispatchHost& host, int32_t ActorId);

std::span<const THandlerBinding> WorldMessageBindings();
