#pragma once

#include <cstdint>
#include <string>

// Texts of numbers the server sends: skill bonuses, socketed stones,
// Chinese numerals and minute:second times; and the remapping of upgraded
// skill ids and effect numbers to the base ones whose pictures they share.

// S := the name of skill bonus kind 1..22; other kinds leave S unchanged.
void GetSkillBonusName(uint8_t Kind, std::string& S);
// S := the text of a socketed stone; empty for kinds without a text.
void GetGemText(uint8_t Kind, uint8_t Level, std::string& S);
// Ids 110..166 map in groups of three to their base skill; others unchanged.
int BaseMagicId(uint16_t MagicId);
// Effect numbers 201..255 map to their base effect; others unchanged.
int BaseMagicEffect(uint8_t Effect);
// Chinese numeral text of 1 to 9999 ("一千零五"); 0 gives an empty text,
// more than four digits (or a negative number) leave S unchanged.
void NumberToChinese(int N, std::string& S);
// S := minutes ":" seconds, both without zero padding.
void FormatMinSec(int Secs, std::string& S);
