/*
 * Holds the single shared list, which is empty at start.
 */
#include "client/state/deleted_characters.h"

std::vector<TDeletedCharacter> DeletedCharacters;
