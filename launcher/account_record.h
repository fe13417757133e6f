/*
 * Pins down the byte layout of the new-account record and lists the message numbers the account
 * dialogs use.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "launcher/launcher_settings.h"

namespace gatehouse {

#pragma pack(push, 1)

// The new-account request's record, as the launcher fills it.
struct TAccountRecord {
  TShortString<10> Account;
  TShortString<10> Password;
  TShortString<20> UserName;
  // The two zeroed runs, 34 bytes together, hold MobilePhone at its offset.
  uint8_t Reserved0[19] = {};
  uint8_t Reserved1[15] = {};
  TShortString<13> MobilePhone;
  TShortString<30> EMail;
  TShortString<20> Quiz;
  TShortString<12> Answer;
};

#pragma pack(pop)

// Under byte packing a TShortString<N> takes N + 1 bytes, so MobilePhone starts at 22 + 21 + 19 +
// 15 = 77. Changing a length moves what follows and stops the build here.
static_assert(sizeof(TAccountRecord) == 156);
static_assert(offsetof(TAccountRecord, Password) == 11);
static_assert(offsetof(TAccountRecord, UserName) == 22);
static_assert(offsetof(TAccountRecord, MobilePhone) == 77);
static_assert(offsetof(TAccountRecord, EMail) == 91);
static_assert(offsetof(TAccountRecord, Quiz) == 122);
static_assert(offsetof(TAccountRecord, Answer) == 143);

// Login-server messages of the account dialogs.
inline constexpr uint16_t CS_CREATE_ACCOUNT = 2002;
inline constexpr uint16_t CS_CHANGE_PASSWORD = 2003;
inline constexpr uint16_t SC_ACCOUNT_CREATED = 504;
inline constexpr uint16_t SC_ACCOUNT_REFUSED = 505;
inline constexpr uint16_t SC_PASSWORD_CHANGED = 506;
inline constexpr uint16_t SC_PASSWORD_CHANGE_REFUSED = 507;

}  // namespace gatehouse
