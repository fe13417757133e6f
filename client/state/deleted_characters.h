#pragma once

// The restorable characters of the account, filled from the server's list and
// shown by the restore window, which empties the list when it closes.

#include <cstdint>
#include <string>
#include <vector>

struct TDeletedCharacter {
  std::string Name;  // at most 20 bytes
  uint8_t Job = 0;
  uint8_t Hair = 0;
  uint16_t Level = 0;
  uint16_t Sex = 0;
};

extern std::vector<TDeletedCharacter> DeletedCharacters;
