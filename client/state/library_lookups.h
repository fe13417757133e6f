#pragma once

// Image libraries and pictures by name, by a small kind number, by monster
// appearance and by skill.

#include <cstdint>
#include <string>

#include "client/engine/image_library.h"
#include "client/engine/image_texture.h"

// The open library of that name (case ignored, newest registration first);
// nullptr when none.
THGImages* LibraryByName(const std::string& Name);
// Picture Index of the library of that name; nullptr when the library or the
// picture is missing.
IImageTexture* GetNamedLibImage(const std::string& LibName, int32_t Index);
IImageTexture* GetNamedLibImageXY(const std::string& LibName, int32_t Index, int32_t& PX, int32_t& PY);

// The library of a kind number: 1 ui, 2..4 Prguse_16..Prguse3_16, 5 DnItems,
// 6 Items, 7 StateItem, 8 Effect, 9 Npc, 10 Mon-kulou, 11..39 Mon1..Mon29;
// nullptr for other kinds.
THGImages* KindLibrary(int32_t Kind);
IImageTexture* GetKindLibImage(int32_t Kind, int32_t Index);

// The monster library of an appearance code; nullptr above 9999.
THGImages* GetMonsterLibrary(int32_t Appearance);

// The library and picture of a skill icon. From MagicId 60001 on the custom
// magic record names the library (MagIcon-16 when it names none, "(空)" or a
// library that is not open) and the picture; without a record picture 0 of
// MagIcon-16. Otherwise the picture follows from Effect, in ui from picture
// 1340 on, else in MagIcon-16. Level and Flag are not used.
THGImages* GetMagicIcon(uint8_t Effect, uint8_t Level, uint16_t MagicId, bool Flag, int32_t& Index);

// The library named by line Index of EffectResNames; nullptr outside the list
// or when no library of that name is open.
THGImages* GetEffectResLibrary(int32_t Index);
