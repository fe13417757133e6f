#pragma once

// Entering a map, its title and music, the mini map, the guild title, the
// effects the server starts on actors and map cells, and the main window's
// minute timer.

#include <cstdint>
#include <span>
#include <string>

#include "client/main/server_dispatch.h"

class TActor;
class TDXTexture;

// 51: the play scene loads the map and places the player; the assistant's
// settings are loaded once per character.
void ClientGetMapEnter(IDispatchHost& host, const TMessageHeader& Msg, const std::string& MapName);
// 54: title, sub-title and music.
void ClientGetMapTitle(IDispatchHost& host, const TMessageHeader& Msg, const std::string& Text);

// The effect animation of a kind on the actor (also asked for by the actors).
void StartActorEffect(IDispatchHost& host, TActor& Actor, int Kind, int Value);
// 20659: an animation from a named library over the actor or a cell.
void StartActorOverlay(IDispatchHost& host, const TMessageHeader& Msg, std::string_view Body);
// The flash of a hero arriving.
void StartHeroArrival(TActor& Actor);
// 716: a screen effect at a map cell.
void ClientGetNormalEffect(IDispatchHost& host, int32_t ActorId, int32_t Kind, int32_t X, int32_t Y, int32_t Value);

// The state windows' revive count-downs: while above 0 the seconds fall by
// one at most once a second and "复活剩余时间: n 秒" is drawn; nothing without
// the player (the hero for the second).
void DrawReviveCountdown(TDXTexture* Surface, int X, int Y);
void DrawHeroReviveCountdown(TDXTexture* Surface, int X, int Y);

// The minute timer's world work (every 1000 ms): removed actors older than
// a minute freed, the image font's text cache purged.
void MinTimerWorldStep(uint32_t Now);
// MinTimerTimer: the bottom bar's automatic shout (sent every 10 s, off after
// ten minutes), then the world work above.
void MinTimerTimer(uint32_t Now);

std::span<const THandlerBinding> MapMessageBindings();
