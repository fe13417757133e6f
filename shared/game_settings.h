#pragma once

// Settings shared by the client's windows and world: the actor update
// interval and two fixed name tables.

#include <array>
#include <cstdint>
#include <string_view>

// Milliseconds between two actor update passes of the play scene.
extern int32_t ActorTickInterval;

// ActorTickInterval := 91 - n for n up to 91, else 0 (the server's speed byte).
void SetActorTickInterval(uint8_t n);

// Shop category names, index 0-6.
extern const std::array<std::string_view, 7> ShopCategoryNames;
// Return-scroll item names, index 0-6.
extern const std::array<std::string_view, 7> ReturnItemNames;
