/*
 * Maps an effect number to the image library that holds its pictures and to the index of the first
 * one. GetEffectBase clears both results and hands the number to one of two helpers by kind; each
 * reads a base from its table and picks a library through a chain of number ranges. Some spell
 * rows replace or shift the table value by the last magic level, the PoisonToggle flag or the
 * player's cell, so the same number can give different pictures from call to call.
 */
#include "client/world/effect_image.h"

#include <algorithm>
#include <cstdint>

#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/world/actor.h"
#include "client/world/actor_host.h"

namespace {

// First picture of each spell effect number.
constexpr int32_t kEffectBaseTable[255] = {
    /*   0 */ 0, 200, 400, 600, 0, 900, 920, 940, 20, 940,
    /*  10 */ 940, 940, 0, 1380, 1500, 1520, 940, 1560, 1590, 1620,
    /*  20 */ 1650, 1680, 0, 0, 0, 3960, 1790, 0, 3880, 3920,
    /*  30 */ 3840, 0, 40, 130, 160, 190, 0, 210, 400, 600,
    /*  40 */ 1260, 0, 710, 740, 910, 940, 990, 1040, 1110, 0,
    /*  50 */ 630, 690, 0, 590, 0, 0, 0, 0, 160, 0,
    /*  60 */ 440, 270, 610, 210, 540, 690, 0, 0, 0, 0,
    /*  70 */ 0, 0, 0, 0, 0, 0, 0, 0, 4180, 0,
    /*  80 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /*  90 */ 790, 0, 0, 0, 630, 2260, 2280, 2310, 2340, 120,
    /* 100 */ 80, 0, 0, 0, 0, 0, 0, 1110, 0, 440,
    /* 110 */ 0, 1330, 0, 1110, 0, 1390, 0, 130, 0, 250,
    /* 120 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 130 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 140 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 150 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 160 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 170 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 180 */ 0, 0, 0, 0, 0, 0, 0, 0, 660, 690,
    /* 190 */ 720, 500, 540, 580, 0, 60, 120, 0, 0, 0,
    /* 200 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 210 */ 0, 0, 260, 290, 320, 0, 0, 0, 2400, 2400,
    /* 220 */ 2400, 0, 0, 0, 2400, 2400, 2400, 120, 150, 180,
    /* 230 */ 650, 710, 770, 2510, 2510, 2510, 860, 900, 940, 1970,
    /* 240 */ 1980, 1990, 0, 0, 0, 500, 510, 520, 0, 0,
    /* 250 */ 10, 20, 160, 180, 200,
};

// First picture of each hit effect.
constexpr int32_t kHitBaseTable[41] = {
    /*  0 */ 800, 1410, 1700, 3480, 3390, 40, 470, 740, 0, 630,
    /* 10 */ 510, 310, 1600, 1690, 1780, 2140, 2230, 2320, 1870, 1960,
    /* 20 */ 2050, 1660, 1750, 1840, 1010, 1430, 1580, 0, 1810, 1900,
    /* 30 */ 1990, 2080, 2170, 2260, 2350, 2520, 2690, 680, 190, 280,
    /* 40 */ 372,
};

bool Between(int v, int lo, int hi) { return v >= lo && v <= hi; }

THGImages* Named(int Id) { return Libraries[static_cast<size_t>(Id)].get(); }
// Monster numbers count from 1, so Monster(21) reads MonLibs[20].
THGImages* Monster(int N) { return MonLibs[static_cast<size_t>(N - 1)].get(); }

void SpellEffectBase(int n, THGImages*& Lib, int& Base) {
  // The table ends at 254. Negative numbers and 255 start from 0, though 255 still gets a library
  // from its row below.
  const int table = Between(n, 0, 254) ? kEffectBaseTable[n] : 0;
  // Level 0 counts as 1, so the level formulas below do not fall under their first row.
  const int level = std::max(1, static_cast<int>(LastMagicLevel));
  const int playerX = PlayerActor ? PlayerActor->X : 0;
  const int playerY = PlayerActor ? PlayerActor->Y : 0;
  Base = table;
  if (n == 8 || n == 27 || Between(n, 33, 35) || Between(n, 37, 39) || Between(n, 42, 48) || n == 65) {
    Lib = Named(LibraryId::Magic2);
  } else if (n == 31) {
    Lib = Monster(21);
  } else if (n == 36) {
    Lib = Monster(22);
  } else if (n == 40) {
    Lib = Monster(18);
  } else if (n == 41 || n == 90) {
    Lib = Named(LibraryId::Magic5);
  } else if (n == 50 || n == 51 || n == 99 || n == 100) {
    Lib = Named(LibraryId::Magic6);
  } else if (n == 53) {
    Lib = Named(LibraryId::Magic7_16);
    // From the table value 590, level 1 gives 650 and level 3 gives 770 with PoisonToggle on; off,
    // they give 440 and 560. Numbers 230 and 232 reach the same four bases without using the
    // level.
    Base = PoisonToggle ? table + 60 * level : table - 210 + 60 * level;
  } else if (n == 54) {
    Lib = Named(LibraryId::Magic7_16);
    // Ten pictures a level: level 1 keeps the table value, level 3 adds 20.
    Base = table + 10 * level - 10;
  } else if (n == 55) {
    Lib = Named(LibraryId::Magic8_16);
    Base = table + 10 * level - 10;
  } else if (n == 58) {
    Lib = Named(LibraryId::Magic8_16);
    // Twenty pictures a level from 160, so level 3 starts at 200.
    Base = table + 20 * level - 20;
  } else if (n == 59) {
    Lib = Named(LibraryId::Magic4);
    Base = 0;
  } else if (Between(n, 60, 64)) {
    Lib = Named(LibraryId::Magic4);
  } else if (n == 80) {
    // Without a player the cell (0, 0) is assumed.
    Lib = Named(LibraryId::Dragon);
    // The base depends on where the player stands: X 83 gives 140, X 84 gives 130.
    Base = playerX < 84 ? 140 : 130;
  } else if (n == 81) {
    Lib = Named(LibraryId::Dragon);
    Base = playerX >= 78 && playerY >= 48 ? 150 : 160;
  } else if (n == 82) {
    Lib = Named(LibraryId::Dragon);
    Base = 180;
  } else if (n == 89) {
    Lib = Named(LibraryId::Dragon);
    Base = 350;
  } else if (n == 94 || Between(n, 188, 196)) {
    Lib = Named(LibraryId::Magic9_16);
  } else if (Between(n, 95, 98)) {
    Lib = Named(LibraryId::Magic8_16);
  } else if (Between(n, 107, 116)) {
    Lib = Named(LibraryId::magic_ck);
  } else if (Between(n, 117, 119)) {
    Lib = Named(LibraryId::Magic4_16);
  } else if (Between(n, 209, 229) || Between(n, 233, 238)) {
    Lib = Named(LibraryId::Magic7_16);
  } else if (Between(n, 230, 232)) {
    Lib = Named(LibraryId::Magic7_16);
    Base = PoisonToggle ? table : table - 210;
  } else if (Between(n, 239, 255)) {
    Lib = Named(LibraryId::Magic8_16);
  } else {
    // Numbers without a row of their own, negative ones included, end here.
    Lib = Named(LibraryId::Magic);
  }
}

// The table covers 0 to 40. Numbers the chain does not name, such as 0 to 4, 27 and 37, stay with
// Magic; 41 has a library row but base 0.
void HitEffectBase(int n, THGImages*& Lib, int& Base) {
  Base = Between(n, 0, 40) ? kHitBaseTable[n] : 0;
  int id = LibraryId::Magic;
  if (n == 5 || n == 7)
    id = LibraryId::Magic2;
  else if (n == 6 || n == 9)
    id = LibraryId::Magic5;
  else if (n == 8 || n == 10)
    id = LibraryId::Magic6;
  else if (n == 11)
    id = LibraryId::Magic4;
  else if (Between(n, 12, 20))
    id = LibraryId::Magic7_16;
  else if (Between(n, 21, 23))
    id = LibraryId::Magic8_16;
  else if (Between(n, 24, 26) || Between(n, 28, 36))
    id = LibraryId::magic_ck;
  else if (Between(n, 38, 41))
    id = LibraryId::Magic9_16;
  Lib = Named(id);
}

}  // namespace

void GetEffectBase(int Number, int Kind, THGImages*& Lib, int& Base) {
  Lib = nullptr;
  Base = 0;
  if (Kind == 0)
    SpellEffectBase(Number, Lib, Base);
  else if (Kind == 1)
    HitEffectBase(Number, Lib, Base);
}
