#pragma once

// The login server's answers that refuse a new account or a login.

#include <cstdint>
#include <span>

#include "client/main/server_dispatch.h"

// 505: a box by the refusal code; an id already registered opens the
// new-account form again.
void ClientNewAccountFail(IDispatchHost& host, int32_t Code);
// 503: a box by the refusal reason, then the login edits again.
void ClientLoginFail(IDispatchHost& host, int32_t Reason);

std::span<const THandlerBinding> LoginAnswerBindings();
