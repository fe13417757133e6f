/*
 * Scrambles texts by XOR-ing their bytes with a key and writing the result as hexadecimal text,
 * and reverses this. Encoding and decoding both reduce the key to one byte through KeyXorByte. The
 * built-in key is itself rebuilt from a stored form by XorByPosition, and ScrambleKeyText prefers
 * the environment setting over it.
 */
#include "shared/text_scramble.h"

#include <cstdlib>
#include <stdexcept>

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The stored form of the shared key; XorByPosition turns it into the key.
const char kStoredKey[6] = {'\x4b', '\x79', '\x2a', '\x5d', '\x33', '\x67'};

// The hand-over settings file name, scrambled with the shared key.
const char kHandOverFileNameHex[] = "547B7E727963397E797E";

}  // namespace

void StrToHexText(const std::string& S, std::string& Hex) {
  std::string out;
  out.reserve(S.size() * 2);
  for (const char ch : S) {
    const auto b = static_cast<unsigned char>(ch);
    out += kHexDigits[b >> 4];
    out += kHexDigits[b & 0x0F];
  }
  Hex = std::move(out);
}

void HexTextToStr(const std::string& Hex, std::string& S) {
  std::string digits = Hex;
  // "ABC" is read as "ABC0" and gives the bytes AB and C0.
  if (digits.size() % 2 != 0) digits += '0';
  std::string out;
  out.reserve(digits.size() / 2);
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int hi = HexValue(digits[i]);
    const int lo = HexValue(digits[i + 1]);
    if (hi < 0 || lo < 0) {
      throw std::invalid_argument("'" + digits.substr(i, 2) + "' is not a hexadecimal byte");
    }
    out += static_cast<char>(hi << 4 | lo);
  }
  // S is assigned only after every pair has been converted, so a throw leaves it unchanged.
  S = std::move(out);
}

void DecodeKeyedHexText(const std::string& HexText, const std::string& Key, std::string& S) {
  // Needed before the call below, which would pad an odd text instead of rejecting it.
  if (HexText.size() % 2 != 0) return;
  std::string bytes;
  HexTextToStr(HexText, bytes);
  // XOR-ing with each key byte in turn equals one XOR with their combined value, so the order of
  // the key's bytes has no effect.
  const uint8_t k = KeyXorByte(Key);
  for (char& ch : bytes) ch = static_cast<char>(static_cast<uint8_t>(ch) ^ k);
  S = std::move(bytes);
}

void XorByPosition(const std::string& S, std::string& Out) {
  const uint32_t n = static_cast<uint32_t>(S.size());
  for (uint32_t i = 1; i <= n; ++i) {
    // Positions count from 1. With n = 10 and i = 6 the product is 360, whose low byte 104 is what
    // changes the character.
    const uint32_t mask = i * i * n;
    Out += static_cast<char>((static_cast<uint8_t>(S[i - 1]) ^ mask) & 0xFF);
  }
}

uint8_t KeyXorByte(const std::string& Key) {
  uint8_t k = 0;
  for (const char ch : Key) k ^= static_cast<uint8_t>(ch);
  return k;
}

bool EncodeKeyedHexText(const std::string& Plain, const std::string& Key, std::string& HexText) {
  const uint8_t k = KeyXorByte(Key);
  if (k == 0) return false;
  std::string bytes = Plain;
  for (char& ch : bytes) ch = static_cast<char>(static_cast<uint8_t>(ch) ^ k);
  StrToHexText(bytes, HexText);
  return true;
}

std::string DefaultScrambleKeyText() {
  std::string key;
  // The stored array has no terminating zero, so its length must be passed.
  XorByPosition(std::string(kStoredKey, sizeof kStoredKey), key);
  return key;
}

std::string ScrambleKeyText() {
  // A key that would leave texts plain is not taken from the setting.
  if (const char* setting = std::getenv(kScrambleKeySetting)) {
    const std::string key(setting);
    // A key such as "AA" combines to zero and falls through to the built-in key.
    if (KeyXorByte(key) != 0) return key;
  }
  return DefaultScrambleKeyText();
}

std::string HandOverFileName() {
  std::string name;
  // Uses the built-in key even when the setting is present, so the name does not vary with the
  // environment. Changing the stored key requires scrambling the name again.
  DecodeKeyedHexText(kHandOverFileNameHex, DefaultScrambleKeyText(), name);
  return name;
}
