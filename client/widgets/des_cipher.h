#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// DES (FIPS 46) encryption of one 8-byte block; the key's parity bits are ignored.
std::array<uint8_t, 8> DesEncryptBlock(const std::array<uint8_t, 8>& Key, const std::array<uint8_t, 8>& Block);

// Text padded with #0 to a multiple of 8 bytes, each block DES-encrypted on
// its own under Key (padded with #0 to 8 bytes, only the first 8 used), the
// result as lower-case hexadecimal. Empty text gives an empty result. Throws
// std::invalid_argument ("Error: the last char is NULL char.") when Text ends
// with #0.
std::string DesEncryptHex(std::string_view Text, std::string_view Key);

// The check value of a layout password: a fixed text encrypted under it.
std::string UicPasswordCheckValue(std::string_view Password);
