// The human motion tables, the weapon drawing order and the picture lookups
// of the human libraries.

#include <array>

#include "client/engine/dx_image_texture.h"
#include "client/state/library_table.h"
#include "client/world/hum_actor.h"

namespace {

// Start, Frames, Skip, FrameTime, MoveTick; the tables differ in record 9.
constexpr THumActionTable kHumTable1 = {{
    /*  0 stand, turn        */ {0, 4, 4, 180, 0},
    /*  1 walk, back step    */ {64, 6, 2, 80, 2},
    /*  2 run                */ {128, 6, 2, 100, 3},
    /*  3 dash, first set    */ {128, 3, 5, 100, 3},
    /*  4 dash, second set   */ {131, 3, 5, 100, 3},
    /*  5 war pose           */ {192, 1, 0, 200, 0},
    /*  6 attack             */ {200, 6, 2, 80, 0},
    /*  7 war hit            */ {264, 6, 2, 85, 0},
    /*  8 big hit            */ {328, 8, 0, 70, 0},
    /*  9 unused             */ {192, 6, 4, 70, 0},
    /* 10 cast               */ {392, 6, 2, 60, 0},
    /* 11 butcher            */ {456, 2, 0, 300, 0},
    /* 12 struck             */ {472, 3, 5, 70, 0},
    /* 13 die                */ {536, 4, 4, 120, 0},
}};

// Starts from a copy of table 1 and replaces record 9 alone, so an edit to another record of table
// 1 carries over. Record 9 then starts at 256 instead of 192, with the same 6 frames, skip 4 and
// 70 frame time.
constexpr THumActionTable MakeTable2() {
  THumActionTable t = kHumTable1;
  t[9] = {256, 6, 4, 70, 0};
  return t;
}
constexpr THumActionTable kHumTable2 = MakeTable2();

// Frames at which the weapon is drawn after the body and hair (sex 0; sex 1
// also at frame 192).
struct FrameRange {
  int First, Last;
};
// Both ends of a range are inclusive, so {111, 111} marks one frame. Every value must stay within
// 0 to 599, because MakeWeaponOrder uses it as an index; a larger one fails to compile, since the
// table is built in a constant expression.
constexpr FrameRange kWeaponAfter[] = {
    {8, 31}, {44, 47}, {52, 55}, {60, 63}, {72, 95}, {111, 111}, {119, 119}, {127, 127},
    {136, 159}, {162, 167}, {170, 172}, {175, 175}, {183, 183}, {191, 191}, {193, 195}, {200, 202},
    {206, 210}, {216, 218}, {224, 242}, {256, 259}, {262, 263}, {265, 266}, {270, 271}, {273, 274},
    {278, 282}, {288, 290}, {293, 303}, {305, 311}, {315, 317}, {321, 324}, {326, 329}, {331, 331},
    {336, 337}, {344, 348}, {352, 353}, {356, 356}, {360, 362}, {367, 367}, {369, 370}, {380, 382},
    {384, 388}, {398, 399}, {406, 407}, {414, 416}, {421, 431}, {433, 439}, {442, 443}, {446, 447},
    {451, 451}, {454, 455}, {458, 458}, {460, 465}, {469, 469}, {475, 503}, {507, 511}, {515, 519},
    {523, 527}, {531, 535}, {538, 543}, {545, 567}, {571, 575}, {579, 583}, {587, 591}, {595, 599},
};

// Spreads the ranges into one byte per frame, so WeaponDrawnAfter needs a single index instead of
// a search. Frames in no range keep the 0 from the empty initializer.
constexpr std::array<uint8_t, 600> MakeWeaponOrder() {
  std::array<uint8_t, 600> order{};
  for (const FrameRange& r : kWeaponAfter)
    for (int f = r.First; f <= r.Last; ++f) order[static_cast<size_t>(f)] = 1;
  return order;
}
constexpr std::array<uint8_t, 600> kWeaponOrder = MakeWeaponOrder();

THGImages* Named(int Id) { return Libraries[static_cast<size_t>(Id)].get(); }

TDXTexture* Fetch(int Lib, int Index, int& PX, int& PY) {
  return AsDXTexture(GetLibImageXY(Named(Lib), Index, PX, PY));
}

}  // namespace

// Job 3 gets the table whose record 9 starts at 256; any other value, even an unknown one, falls
// back to table 1. The caller receives its own copy.
void GetHumActionTable(int Job, THumActionTable& Table) { Table = Job == 3 ? kHumTable2 : kHumTable1; }

uint8_t WeaponDrawnAfter(int Frame, int Sex) {
  // The test comes before the cast to size_t, which would turn a negative frame into a huge index.
  if (Frame < 0 || Frame >= 600) return 0;
  // The ranges stop at 191 and resume at 193, so the table holds 0 for frame 192 and this line
  // must come before the lookup.
  if (Sex == 1 && Frame == 192) return 1;
  return kWeaponOrder[static_cast<size_t>(Frame)];
}

// Each library holds blocks of 600 pictures, and each branch subtracts the first value of a that
// its library serves. With a = 30 and Frame = 64, Hum2 is asked for (30 - 24) * 600 + 64 = 3664.
// The unnamed parameter is ignored.
TDXTexture* GetHumImage(int a, int, int Frame, int& PX, int& PY) {
  if (a < 24) return Fetch(LibraryId::Hum, a * 600 + Frame, PX, PY);
  if (a < 50) return Fetch(LibraryId::Hum2, (a - 24) * 600 + Frame, PX, PY);
  if (a < 200) return Fetch(LibraryId::Hum3, (a - 50) * 600 + Frame, PX, PY);
  return Fetch(LibraryId::L_Hum, (a - 200) * 600 + Frame, PX, PY);
}

// Uses the same limits as GetHumImage but blocks of 888, so the two picture indexes differ for the
// same arguments: a = 60, Frame = 10 gives 10 * 888 + 10 = 8890 in hum_ck3.
TDXTexture* GetHumEffectImage(int a, int, int Frame, int& PX, int& PY) {
  if (a < 24) return Fetch(LibraryId::hum_ck, a * 888 + Frame, PX, PY);
  if (a < 50) return Fetch(LibraryId::hum_ck2, (a - 24) * 888 + Frame, PX, PY);
  if (a < 200) return Fetch(LibraryId::hum_ck3, (a - 50) * 888 + Frame, PX, PY);
  return Fetch(LibraryId::L_hum_ck, (a - 200) * 888 + Frame, PX, PY);
}

// The limits here are its own, not those of GetHumImage: a = 120, Frame = 200 lands in Weapon3 at
// (120 - 116) * 600 + 200 = 2600.
TDXTexture* GetWeaponImage(int a, int, int Frame, int& PX, int& PY) {
  if (a < 76) return Fetch(LibraryId::Weapon, a * 600 + Frame, PX, PY);
  if (a < 116) return Fetch(LibraryId::Weapon2, (a - 76) * 600 + Frame, PX, PY);
  if (a < 152) return Fetch(LibraryId::Weapon3, (a - 116) * 600 + Frame, PX, PY);
  if (a < 200) return Fetch(LibraryId::Weapon4, (a - 152) * 600 + Frame, PX, PY);
  return Fetch(LibraryId::L_Weapon, (a - 200) * 600 + Frame, PX, PY);
}

// A single cut at 200 with blocks of 888: a = 205, Frame = 8 gives 5 * 888 + 8 = 4448 in
// L_wep_ck_L. The right-hand lookup uses the same arithmetic, so both sides share one index.
TDXTexture* GetWeaponLeftImage(int a, int, int Frame, int& PX, int& PY) {
  if (a < 200) return Fetch(LibraryId::wep_ck_L, a * 888 + Frame, PX, PY);
  return Fetch(LibraryId::L_wep_ck_L, (a - 200) * 888 + Frame, PX, PY);
}

TDXTexture* GetWeaponRightImage(int a, int, int Frame, int& PX, int& PY) {
  if (a < 200) return Fetch(LibraryId::wep_ck_R, a * 888 + Frame, PX, PY);
  return Fetch(LibraryId::L_wep_ck_R, (a - 200) * 888 + Frame, PX, PY);
}
