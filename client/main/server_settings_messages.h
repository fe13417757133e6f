#pragma once

// The server's settings message, the pet button and the quest-button hints.

#include <span>

#include "client/main/server_dispatch.h"

// 20002: options from the header, the settings record spread over the
// client state and the optional buttons shown or hidden.
void ClientGetServerConfig(IDispatchHost& host, const TServerMessage& msg);
// 20003: the pet button shown by the body's byte; hiding it hides the pet windows.
void ClientGetPetButton(IDispatchHost& host, const TServerMessage& msg);
// 20220: up to four texts become the hints of the quest buttons.
void ClientGetTextList(IDispatchHost& host, const TServerMessage& msg);

std::span<const THandlerBinding> ServerSettingsBindings();
