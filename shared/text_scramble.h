#pragma once

#include <cstdint>
#include <string>

// Texts kept in a scrambled form: hexadecimal text of bytes XOR-ed with each
// byte of a key in turn. This hides a text from a casual look; it protects
// nothing.

// Hex := two upper-case hexadecimal digits per byte of S.
void StrToHexText(const std::string& S, std::string& Hex);
// S := one byte per pair of hexadecimal digits (an odd last digit is the
// high digit of a byte whose low digit is 0). Throws std::invalid_argument
// on a pair that is not hexadecimal.
void HexTextToStr(const std::string& Hex, std::string& S);
// S := the bytes of HexText XOR-ed with every byte of Key; S is left as it
// is when HexText has an odd length. Throws like HexTextToStr.
void DecodeKeyedHexText(const std::string& HexText, const std::string& Key, std::string& S);
// Appends to Out, for i = 1..N (N = length of S), the low byte of
// S[i] XOR (i x i x N). Applying it twice gives the text back.
void XorByPosition(const std::string& S, std::string& Out);

// The single byte that a key amounts to: the XOR of all its bytes.
uint8_t KeyXorByte(const std::string& Key);
// The scrambling direction: HexText := the hexadecimal text of Plain XOR-ed
// with every byte of Key. A key whose bytes XOR to zero would leave the text
// plain: it is refused (false, HexText untouched).
bool EncodeKeyedHexText(const std::string& Plain, const std::string& Key, std::string& HexText);

// The environment setting that replaces the shared key; the launcher and the
// client must see the same value. A key whose bytes XOR to zero is ignored.
inline constexpr const char* kScrambleKeySetting = "ORV_SCRAMBLE_KEY";

// The built-in 6-character key, built at run time from its stored form.
std::string DefaultScrambleKeyText();

// The key that the launcher and the client share: the setting above when it
// is set, else the built-in key.
std::string ScrambleKeyText();

// The name of the settings file that the launcher writes into the client
// folder for the client, kept scrambled with the built-in key.
std::string HandOverFileName();
