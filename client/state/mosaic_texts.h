#pragma once

// The gem-inlay lines of item hints, from the MosaicLevels table.

#include <cstdint>
#include <string>

// The lines of MosaicLevels[Level], each label + value + Color + "\"; "" when
// Level is not in the table.
void GetMosaicLevelText(uint8_t Level, const std::string& Color, std::string& Text);
// The lines of the sum of the levels of every gem word whose low byte is 251
// (level: high byte - 1); "" when the table is empty.
void GetGemSocketText(uint16_t Gem1, uint16_t Gem2, uint16_t Gem3, uint16_t Gem4, uint16_t Gem5, uint16_t Gem6,
                      uint16_t Gem7, const std::string& Color, std::string& Text);
