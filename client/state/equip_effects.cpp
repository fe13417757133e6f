/*
 * Builds lists of images for a worn dress with its aura, for a weapon aura and for an item slot,
 * without drawing anything. A builder matches an effect code or kind to a range or a table row,
 * steps the counter of that effect and then adds the counter to a base index, so the step has to
 * come before the read. The counters are globals shared between calls, and elapsed time limits how
 * fast they move, not the number of calls. The order of a list is its drawing order.
 */
#include "client/state/equip_effects.h"

#include "client/state/library_table.h"
#include "client/state/state_item_image.h"
#include "platform/clock/clock.h"

// In the builders below AnimFrame1 paces the dress layers, AnimFrame3 the weapon auras and
// AnimFrame4 to AnimFrame6 the slot glows. Two dresses built one after the other share AnimFrame1,
// so the second gets no step of its own within the same period.
uint8_t AnimFrame1 = 0;
uint8_t AnimFrame2 = 0;
uint8_t AnimFrame3 = 0;
uint8_t AnimFrame4 = 0;
uint8_t AnimFrame5 = 0;
uint8_t AnimFrame6 = 0;

namespace {

// Tick of each counter's last step; slot n - 1 belongs to counter n. If two counters shared a
// slot, a step of one would hold back the other.
uint32_t g_lastStep[6] = {};

// Moves a counter by at most one frame per call, because last takes the current tick and missed
// periods are not made up. With periodMs 200, a gap of exactly 200 does nothing, while gaps of 201
// and of 1000 both step once.
void Step(uint8_t& frame, uint32_t& last, uint8_t maxFrame, uint16_t periodMs) {
  const uint32_t now = plat::clock::GetTickCount();
  if (plat::clock::TicksSince(now, last) <= periodMs) return;
  last = now;
  ++frame;
  // maxFrame is the last frame, not the count: with 9 the counter runs from 0 to 9 and wraps. The
  // comparison also brings a counter back to 0 when a longer animation left it higher, say at 13.
  if (frame > maxFrame) frame = 0;
}

// An effect of `Frames` images from `Base`, drawn at (dx, dy) for the codes
// Lo..Hi.
struct EffectRow {
  // Both ends are inclusive, so a row with Lo equal to Hi serves a single code.
  int Lo, Hi;
  int Library;
  // Base is an image index in Library, except in a StateItem row, where it is a look number that
  // AddRow resolves. Dx and Dy shift the caller's corner; the image's own draw offsets come on top
  // when it is drawn.
  int Base, Frames, Dx, Dy;
};

// Front layer of the dress, L_StateEffect.
const EffectRow kDressFront[] = {
    {91, 91, LibraryId::L_StateEffect, 0, 14, 83, 25},      {92, 92, LibraryId::L_StateEffect, 20, 14, 83, 25},
    {93, 93, LibraryId::L_StateEffect, 40, 11, 83, 33},     {94, 94, LibraryId::L_StateEffect, 60, 12, 80, 65},
    {95, 95, LibraryId::L_StateEffect, 80, 12, 97, 65},     {96, 96, LibraryId::L_StateEffect, 100, 12, 80, 65},
    {97, 97, LibraryId::L_StateEffect, 120, 14, 75, 25},    {98, 98, LibraryId::L_StateEffect, 140, 10, 80, 25},
    {99, 99, LibraryId::L_StateEffect, 150, 14, 80, 25},    {101, 101, LibraryId::L_StateEffect, 170, 12, 86, 54},
    {102, 102, LibraryId::L_StateEffect, 190, 11, 97, 65},  {103, 103, LibraryId::L_StateEffect, 210, 11, 86, 60},
    {104, 104, LibraryId::L_StateEffect, 230, 10, 75, 20},  {105, 105, LibraryId::L_StateEffect, 240, 10, 75, 20},
    {106, 106, LibraryId::L_StateEffect, 600, 13, 94, 56},  {107, 107, LibraryId::L_StateEffect, 620, 13, 96, 52},
    {108, 108, LibraryId::L_StateEffect, 800, 10, 90, 61},  {109, 109, LibraryId::L_StateEffect, 810, 10, 85, 70},
    {110, 110, LibraryId::L_StateEffect, 880, 10, 88, 58},  {111, 111, LibraryId::L_StateEffect, 890, 10, 87, 71},
    {112, 112, LibraryId::L_StateEffect, 1000, 10, 75, 23}, {113, 113, LibraryId::L_StateEffect, 1010, 10, 75, 23},
    {114, 114, LibraryId::L_StateEffect, 1120, 10, 93, 18}, {115, 115, LibraryId::L_StateEffect, 1130, 10, 93, 18},
    {116, 116, LibraryId::L_StateEffect, 1248, 10, 93, 18}, {117, 117, LibraryId::L_StateEffect, 1258, 10, 93, 18},
    {121, 121, LibraryId::L_StateEffect, 520, 10, 87, 61},  {122, 122, LibraryId::L_StateEffect, 530, 10, 84, 68},
    {123, 123, LibraryId::L_StateEffect, 540, 10, 89, 61},  {124, 124, LibraryId::L_StateEffect, 550, 10, 84, 69},
    {125, 125, LibraryId::L_StateEffect, 560, 13, 88, 55},  {126, 126, LibraryId::L_StateEffect, 580, 13, 88, 55},
    {127, 127, LibraryId::L_StateEffect, 700, 13, 75, 19},  {128, 128, LibraryId::L_StateEffect, 720, 13, 75, 19},
    {129, 129, LibraryId::L_StateEffect, 780, 10, 91, 61},  {130, 130, LibraryId::L_StateEffect, 790, 10, 85, 68},
    {131, 131, LibraryId::L_StateEffect, 740, 13, 75, 16},  {132, 132, LibraryId::L_StateEffect, 760, 13, 75, 16},
    {133, 133, LibraryId::L_StateEffect, 860, 10, 88, 60},  {134, 134, LibraryId::L_StateEffect, 870, 10, 86, 70},
    {135, 135, LibraryId::L_StateEffect, 840, 10, 89, 60},  {136, 136, LibraryId::L_StateEffect, 850, 10, 85, 71},
    {137, 137, LibraryId::L_StateEffect, 820, 10, 91, 58},  {138, 138, LibraryId::L_StateEffect, 830, 10, 86, 70},
    {139, 139, LibraryId::L_StateEffect, 940, 10, 89, 13},  {140, 140, LibraryId::L_StateEffect, 950, 10, 90, 15},
    {141, 141, LibraryId::L_StateEffect, 960, 10, 75, 22},  {142, 142, LibraryId::L_StateEffect, 970, 10, 75, 22},
    {143, 143, LibraryId::L_StateEffect, 980, 10, 65, 32},  {144, 144, LibraryId::L_StateEffect, 990, 10, 90, 15},
    {145, 145, LibraryId::L_StateEffect, 1060, 10, 93, 16}, {146, 146, LibraryId::L_StateEffect, 1070, 10, 93, 18},
    {147, 147, LibraryId::L_StateEffect, 1080, 10, 93, 16}, {148, 148, LibraryId::L_StateEffect, 1090, 10, 93, 15},
    {149, 149, LibraryId::L_StateEffect, 1100, 10, 94, 18}, {150, 150, LibraryId::L_StateEffect, 1110, 10, 94, 17},
    {151, 151, LibraryId::L_StateEffect, 1188, 10, 93, 16}, {152, 152, LibraryId::L_StateEffect, 1198, 10, 93, 18},
    {153, 153, LibraryId::L_StateEffect, 1208, 10, 93, 16}, {154, 154, LibraryId::L_StateEffect, 1218, 10, 93, 15},
    {155, 155, LibraryId::L_StateEffect, 1228, 10, 94, 18}, {156, 156, LibraryId::L_StateEffect, 1238, 10, 94, 17},
};

// Weapon aura of assassins.
const EffectRow kWeaponAssassin[] = {
    {6, 7, LibraryId::StateEffect, 1620, 10, -3, 0},        {8, 9, LibraryId::StateEffect, 1630, 10, -3, 0},
    {10, 11, LibraryId::StateEffect, 1640, 10, -3, 0},      {12, 13, LibraryId::StateEffect, 1650, 10, 25, -10},
    {22, 23, LibraryId::StateEffect, 1800, 16, 80, 30},     {24, 25, LibraryId::StateEffect, 1880, 16, 80, 30},
    {26, 27, LibraryId::StateEffect, 1920, 15, 86, 28},     {28, 29, LibraryId::StateEffect, 1990, 10, 90, 30},
    {30, 31, LibraryId::StateEffect, 2200, 11, 86, 43},     {32, 33, LibraryId::StateEffect, 2220, 11, 86, 43},
    {34, 35, LibraryId::StateEffect, 2240, 11, 80, 42},     {36, 37, LibraryId::StateEffect, 2480, 13, 89, 61},
    {38, 39, LibraryId::StateEffect, 2504, 13, 90, 63},     {40, 41, LibraryId::StateEffect, 2528, 13, 92, 62},
    {200, 200, LibraryId::L_StateEffect, 410, 12, 86, 60},  {202, 202, LibraryId::L_StateEffect, 430, 12, 88, 95},
    {204, 204, LibraryId::L_StateEffect, 450, 10, 76, 28},  {206, 206, LibraryId::L_StateEffect, 500, 13, 95, 55},
    {208, 208, LibraryId::L_StateEffect, 690, 10, 90, 16},  {210, 210, LibraryId::L_StateEffect, 930, 10, 90, 15},
    {212, 212, LibraryId::L_StateEffect, 1050, 10, 91, 15}, {214, 214, LibraryId::L_StateEffect, 1170, 10, 92, 18},
    {216, 216, LibraryId::L_StateEffect, 1298, 10, 92, 18},
};

// Weapon aura of the other jobs, first table.
const EffectRow kWeaponL[] = {
    {200, 200, LibraryId::L_StateEffect, 250, 14, 78, 18},  {202, 202, LibraryId::L_StateEffect, 270, 10, 76, 2},
    {204, 204, LibraryId::L_StateEffect, 280, 11, 82, 40},  {206, 206, LibraryId::L_StateEffect, 300, 12, 24, -28},
    {208, 208, LibraryId::L_StateEffect, 320, 12, 27, 28},  {210, 210, LibraryId::L_StateEffect, 340, 12, 38, -12},
    {212, 212, LibraryId::L_StateEffect, 360, 14, 68, 10},  {214, 214, LibraryId::L_StateEffect, 380, 10, 62, -20},
    {216, 216, LibraryId::L_StateEffect, 390, 14, 75, 25},  {218, 218, LibraryId::L_StateEffect, 460, 10, 89, 17},
    {220, 220, LibraryId::L_StateEffect, 470, 10, 89, 17},  {222, 222, LibraryId::L_StateEffect, 480, 13, 91, 50},
    {224, 224, LibraryId::L_StateEffect, 640, 13, 71, 21},  {226, 226, LibraryId::L_StateEffect, 680, 10, 89, 14},
    {228, 228, LibraryId::L_StateEffect, 660, 13, 68, 20},  {230, 230, LibraryId::L_StateEffect, 920, 10, 90, 38},
    {232, 232, LibraryId::L_StateEffect, 900, 10, 88, 18},  {234, 234, LibraryId::L_StateEffect, 910, 10, 88, 31},
    {236, 236, LibraryId::L_StateEffect, 1020, 10, 89, 13}, {238, 238, LibraryId::L_StateEffect, 1030, 10, 89, 13},
    {240, 240, LibraryId::L_StateEffect, 1040, 10, 93, 15}, {242, 242, LibraryId::L_StateEffect, 1140, 10, 93, 18},
    {244, 244, LibraryId::L_StateEffect, 1150, 10, 92, 18}, {246, 246, LibraryId::L_StateEffect, 1160, 10, 93, 18},
    {248, 248, LibraryId::L_StateEffect, 1268, 10, 93, 18}, {250, 250, LibraryId::L_StateEffect, 1278, 10, 92, 18},
    {252, 252, LibraryId::L_StateEffect, 1288, 10, 93, 18},
};

// Weapon aura of the other jobs, second table.
const EffectRow kWeaponPairs[] = {
    {90, 91, LibraryId::StateEffect, 1490, 12, 0, 0},     {92, 93, LibraryId::StateEffect, 1510, 12, 0, 0},
    {94, 95, LibraryId::StateEffect, 1530, 12, 0, 0},     {112, 113, LibraryId::StateItem, 2480, 10, 0, 0},
    {116, 117, LibraryId::StateEffect, 1740, 18, 0, 0},   {118, 119, LibraryId::StateEffect, 1760, 18, 0, 0},
    {120, 121, LibraryId::StateEffect, 1780, 18, 0, 0},   {122, 123, LibraryId::StateEffect, 1820, 18, 0, 0},
    {124, 125, LibraryId::StateEffect, 1840, 18, 0, 0},   {126, 127, LibraryId::StateEffect, 1860, 18, 0, 0},
    {128, 129, LibraryId::StateEffect, 1960, 10, 90, 30}, {130, 131, LibraryId::StateEffect, 1970, 10, 90, 30},
    {132, 133, LibraryId::StateEffect, 1980, 10, 90, 30}, {134, 135, LibraryId::StateEffect, 2010, 14, 85, 60},
    {136, 137, LibraryId::StateEffect, 2030, 20, 80, 25}, {138, 139, LibraryId::StateEffect, 2050, 20, 88, 50},
    {140, 141, LibraryId::StateEffect, 2080, 14, 70, 12}, {142, 143, LibraryId::StateEffect, 2100, 10, 2, 2},
    {144, 145, LibraryId::StateEffect, 2110, 10, 2, 2},   {146, 147, LibraryId::StateEffect, 2130, 11, 80, 25},
    {148, 149, LibraryId::StateEffect, 2150, 11, 80, 25}, {150, 151, LibraryId::StateEffect, 2170, 11, 86, 43},
    {152, 153, LibraryId::StateEffect, 2264, 14, 60, 17}, {154, 155, LibraryId::StateEffect, 2288, 14, 58, 18},
    {156, 157, LibraryId::StateEffect, 2312, 14, 58, 15}, {158, 159, LibraryId::StateEffect, 2408, 11, 60, 18},
    {160, 161, LibraryId::StateEffect, 2432, 11, 89, 66}, {162, 163, LibraryId::StateEffect, 2456, 11, 62, 15},
    {164, 165, LibraryId::StateEffect, 2336, 14, 73, 40}, {166, 167, LibraryId::StateEffect, 2360, 14, 72, 40},
    {168, 169, LibraryId::StateEffect, 2384, 11, 74, 40},
};

// The first matching row wins, so where ranges overlap the earlier row hides the later one. A code
// outside the rows, such as 0, gives null, which the callers test before AddRow.
template <size_t N>
const EffectRow* FindRow(const EffectRow (&rows)[N], int code) {
  for (const EffectRow& r : rows)
    if (code >= r.Lo && code <= r.Hi) return &r;
  return nullptr;
}

// Sets both flags, so the image glows and takes its own draw offsets. Slot images need the offsets
// off and are therefore built by hand.
EffectImage Additive(int library, int index, int x, int y) { return {library, index, x, y, true, true}; }

// One row drawn with the counter it steps.
using StepFn = void (*)(uint8_t, uint16_t);
// The frame argument must be the counter that step moves. As a reference it is read after the step
// and gives the new value: for dress code 91 with the counter then at 3, the image is 0 + 3 at (x
// + 83, y + 25).
void AddRow(std::vector<EffectImage>& out, const EffectRow& r, StepFn step, const uint8_t& frame, int x, int y) {
  // Frames is a count while the step wants the last frame, so a row of 14 images passes 13.
  step(static_cast<uint8_t>(r.Frames - 1), 200);
  if (r.Library == LibraryId::StateItem) {
    // The picture of a state item look, through its own library choice.
    const StateImageRef ref = StateItemImageOf(r.Base + frame);
    // A negative library means the look has no picture; the layer is left out although the counter
    // may already have moved.
    if (ref.Library >= 0) out.push_back(Additive(ref.Library, ref.Index, x + r.Dx, y + r.Dy));
    return;
  }
  out.push_back(Additive(r.Library, r.Base + frame, x + r.Dx, y + r.Dy));
}

}  // namespace

// Each wrapper ties one counter to its own slot of g_lastStep. The common signature lets AddRow
// and the slot table take any of them as a StepFn.
void StepAnimFrame1(uint8_t MaxFrame, uint16_t PeriodMs) { Step(AnimFrame1, g_lastStep[0], MaxFrame, PeriodMs); }
void StepAnimFrame2(uint8_t MaxFrame, uint16_t PeriodMs) { Step(AnimFrame2, g_lastStep[1], MaxFrame, PeriodMs); }
void StepAnimFrame3(uint8_t MaxFrame, uint16_t PeriodMs) { Step(AnimFrame3, g_lastStep[2], MaxFrame, PeriodMs); }
void StepAnimFrame4(uint8_t MaxFrame, uint16_t PeriodMs) { Step(AnimFrame4, g_lastStep[3], MaxFrame, PeriodMs); }
void StepAnimFrame5(uint8_t MaxFrame, uint16_t PeriodMs) { Step(AnimFrame5, g_lastStep[4], MaxFrame, PeriodMs); }
void StepAnimFrame6(uint8_t MaxFrame, uint16_t PeriodMs) { Step(AnimFrame6, g_lastStep[5], MaxFrame, PeriodMs); }

// With the step times at 0 the next step measures from tick 0, so once the tick count is above the
// period it advances at once, and the first image shown is frame 1 rather than frame 0.
void ResetAnimFrames() {
  AnimFrame1 = AnimFrame2 = AnimFrame3 = AnimFrame4 = AnimFrame5 = AnimFrame6 = 0;
  for (uint32_t& t : g_lastStep) t = 0;
}

// The back layer's code ranges share no code with kDressFront, so a code gets at most one aura
// layer and AnimFrame1 is stepped at most once per call. A code in neither, such as 0, gives just
// the dress.
std::vector<EffectImage> DressEffectImages(int X, int Y, int Look, int EffectCode) {
  std::vector<EffectImage> out;
  const int code = EffectCode;
  // Back layer.
  if (code >= 160 && code <= 255) {
    StepAnimFrame1(9, 200);
    // Ten images per code: 160 plays 820 to 829 and 161 plays 830 to 839.
    out.push_back(Additive(LibraryId::L_StateEffect, (code - 160) * 10 + 820 + AnimFrame1, X + 85, Y + 60));
  } else if (code >= 70 && code <= 77) {
    // Image counts for codes 70 to 77. The codes stand 24 images apart whatever their count, so 72
    // starts at 2552 + 48 = 2600 and plays 10 images, up to 2609.
    static const uint8_t kFrames[8] = {14, 14, 10, 10, 12, 12, 13, 13};
    StepAnimFrame1(kFrames[code - 70] - 1, 200);
    out.push_back(Additive(LibraryId::StateEffect, 2552 + (code - 70) * 24 + AnimFrame1, X + 85, Y + 60));
  } else if (code >= 60 && code <= 67) {
    // Nine images are played although the codes stand ten apart: 61 runs from 1670 to 1678.
    StepAnimFrame1(8, 200);
    out.push_back(Additive(LibraryId::StateEffect, 1660 + (code - 60) * 10 + AnimFrame1, X, Y));
  } else if (code >= 55 && code <= 57) {
    StepAnimFrame1(9, 200);
    // The sum is a look number, not an image index: code 55 gives 550 + 21030 = 21580 for frame 0,
    // and StateItemImageOf turns that into a library and an index.
    const StateImageRef ref = StateItemImageOf(code * 10 + 21030 + AnimFrame1);
    if (ref.Library >= 0) out.push_back(Additive(ref.Library, ref.Index, X, Y));
  }
  // The dress itself.
  EffectImage dress{-1, 0, X, Y, false, true};
  // Some codes replace the dress picture with a still one and ignore Look: 58 and 59 give 1610 and
  // 1611, 80 and 82 both give 1900, and 81 and 83 both give 1901.
  if (code == 58 || code == 59) {
    dress.Library = LibraryId::StateEffect;
    dress.Index = code + 1552;
  } else if (code == 80 || code == 81) {
    dress.Library = LibraryId::StateEffect;
    dress.Index = code + 1820;
  } else if (code == 82 || code == 83) {
    dress.Library = LibraryId::StateEffect;
    dress.Index = code + 1818;
  } else {
    const StateImageRef ref = StateItemImageOf(Look);
    dress.Library = ref.Library;
    dress.Index = ref.Index;
  }
  // Added between the back and front layers, since list order decides what covers what. A look
  // without a library drops only the dress and keeps its aura.
  if (dress.Library >= 0) out.push_back(dress);
  // Front layer.
  if (const EffectRow* r = FindRow(kDressFront, code)) AddRow(out, *r, StepAnimFrame1, AnimFrame1, X, Y);
  return out;
}

// Job 3 searches only its own table, so one code can mean two auras: 200 starts at image 410 for
// job 3 and at 250 for other jobs. The table codes end far below 50000, so a code handled by the
// first branch finds no row afterwards.
std::vector<EffectImage> WeaponEffectImages(int X, int Y, int EffectCode, int Job) {
  std::vector<EffectImage> out;
  const int code = EffectCode;
  if (code >= 50000 && code <= 65535) {
    StepAnimFrame3(9, 200);
    // Ten images per code: 50000 starts at 1060 and 50001 at 1070.
    out.push_back(Additive(LibraryId::L_StateEffect, (code - 50000) * 10 + 1060 + AnimFrame3, X + 86, Y + 60));
  }
  if (Job == 3) {
    if (const EffectRow* r = FindRow(kWeaponAssassin, code)) AddRow(out, *r, StepAnimFrame3, AnimFrame3, X, Y);
    return out;
  }
  // The two tables share no code (200 and up here, 90 to 169 in the next), so at most one of them
  // adds an image. A new row has to keep them apart, or both auras would be drawn from one
  // counter.
  if (const EffectRow* r = FindRow(kWeaponL, code)) AddRow(out, *r, StepAnimFrame3, AnimFrame3, X, Y);
  if (const EffectRow* r = FindRow(kWeaponPairs, code)) AddRow(out, *r, StepAnimFrame3, AnimFrame3, X, Y);
  return out;
}

std::vector<EffectImage> SlotEffectImages(int X, int Y, int Kind, int Selected) {
  std::vector<EffectImage> out;
  // Comes first so that the glow is drawn over it, and before the Kind check so that a selected
  // slot without a glow still gets its frame.
  if (Selected == 1) out.push_back({LibraryId::Prguse2_16, 288, X + 25, Y + 22, false, false});
  struct SlotRow {
    StepFn step;
    // A pointer because the table is built once, while the counter's value is needed afresh at
    // each call.
    const uint8_t* frame;
    uint8_t last;
    uint16_t period;
    int library, base, dx, dy;
  };
  // Row n - 1 serves Kind n. Kinds 1 to 4 share AnimFrame4 and kinds 7 to 9 share AnimFrame6, each
  // group with one last frame and one period, so their glows run in step side by side.
  static const SlotRow kRows[10] = {
      {StepAnimFrame4, &AnimFrame4, 4, 200, LibraryId::Prguse2_16, 260, -21, -23},
      {StepAnimFrame4, &AnimFrame4, 4, 200, LibraryId::ui, 930, 0, -1},
      {StepAnimFrame4, &AnimFrame4, 4, 200, LibraryId::ui, 940, 0, -1},
      {StepAnimFrame4, &AnimFrame4, 4, 200, LibraryId::ui, 950, 0, -1},
      {StepAnimFrame5, &AnimFrame5, 15, 200, LibraryId::StateEffect, 1430, -2, -5},
      {StepAnimFrame5, &AnimFrame5, 19, 200, LibraryId::Prguse_16, 980, 0, 2},
      {StepAnimFrame6, &AnimFrame6, 25, 100, LibraryId::Prguse_16, 1650, -21, -23},
      {StepAnimFrame6, &AnimFrame6, 25, 100, LibraryId::Prguse_16, 1590, -21, -23},
      {StepAnimFrame6, &AnimFrame6, 25, 100, LibraryId::Prguse_16, 1620, -21, -23},
      {StepAnimFrame5, &AnimFrame5, 19, 100, LibraryId::Prguse_16, 1560, -21, -23},
  };
  if (Kind < 1 || Kind > 10) return out;
  const SlotRow& r = kRows[Kind - 1];
  // Stepping first makes the frame read below current. Kind 2 plays images 930 to 934, and Kind 8
  // plays 1590 to 1615.
  r.step(r.last, r.period);
  out.push_back({r.library, r.base + *r.frame, X + r.dx, Y + r.dy, true, false});
  return out;
}
