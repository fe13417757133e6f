// The race table: which class each race makes.

#include <array>

#include "client/world/actor_factory.h"

namespace {

using C = TActorClass;

// Rows are grouped by class, not sorted by race, and both ends of a range are included. No race
// stands in two rows; if one did, the later row would win, as BuildClassByRace writes them in
// order.
constexpr TRaceClassRow kRows[] = {
    {0, 1, C::THumActor}, {150, 150, C::THumActor},
    {9, 9, C::TSoccerBall},
    {13, 13, C::TKillingHerb},
    {14, 14, C::TSkeletonOma},
    {15, 15, C::TDualAxeOma}, {22, 22, C::TDualAxeOma},
    {16, 16, C::TGasKuDeGi}, {24, 24, C::TGasKuDeGi}, {40, 40, C::TGasKuDeGi}, {52, 53, C::TGasKuDeGi},
    {59, 59, C::TGasKuDeGi}, {64, 68, C::TGasKuDeGi}, {76, 76, C::TGasKuDeGi}, {82, 82, C::TGasKuDeGi},
    {85, 89, C::TGasKuDeGi}, {96, 97, C::TGasKuDeGi}, {100, 100, C::TGasKuDeGi}, {104, 108, C::TGasKuDeGi},
    {17, 17, C::TCatMon}, {19, 19, C::TCatMon}, {30, 31, C::TCatMon}, {74, 74, C::TCatMon},
    {18, 18, C::THuSuABi},
    {20, 20, C::TFireCowFaceMon},
    {21, 21, C::TCowFaceKing},
    {23, 23, C::TWhiteSkeleton}, {26, 28, C::TWhiteSkeleton},
    {25, 25, C::TCastlefence},
    {29, 29, C::TSnowycixuexu},
    {32, 32, C::TScorpionMon},
    {33, 33, C::TCentipedeKingMon},
    {34, 34, C::TBigHeartMon},
    {35, 35, C::TSpiderHouseMon},
    {36, 36, C::TExplosionSpider},
    {37, 37, C::TFlyingSpider},
    {38, 38, C::TSnowyliuxing},
    {39, 39, C::TSnowybaolie},
    {41, 41, C::TZombiDigOut},
    {42, 42, C::TZombiZilkin},
    {43, 43, C::TBeeQueen},
    {44, 46, C::TArcherMon},
    {47, 48, C::TSculptureMon},
    {49, 49, C::TSculptureKingMon},
    {50, 50, C::TNpcActor},
    {51, 51, C::TKillesert},
    {54, 54, C::TSmallElfMonster},
    {55, 58, C::TWarriorElfMonster},
    {60, 60, C::TElectronicScolpionMon},
    {61, 61, C::TBossPigMon},
    {62, 62, C::TKingOfSculpureKingMon},
    {63, 63, C::TSkeletonKingMon},
    {69, 69, C::TSkeletonArcherMon},
    {70, 72, C::TBanyaGuardMon}, {78, 78, C::TBanyaGuardMon},
    {73, 73, C::TPBOMA1Mon},
    {75, 75, C::TStoneMonster}, {77, 77, C::TStoneMonster},
    {79, 79, C::TPBOMA6Mon},
    {80, 80, C::TMineMon},
    {81, 81, C::TAngel},
    {83, 83, C::TFireDragon},
    {84, 84, C::TDragonStatue},
    {90, 90, C::TDragonBody},
    {91, 91, C::TRedThunderZuma},
    {92, 92, C::TheCrutchesSpider},
    {93, 93, C::TYanLeiWangSpider},
    {94, 94, C::TSnowy},
    {95, 95, C::TFireDragonGuard},
    {98, 98, C::TWallStructure},
    {99, 99, C::TCastleDoor},
    {101, 102, C::Tmultiskilled}, {109, 110, C::Tmultiskilled},
    {103, 103, C::TCastleDoorflags},
    {120, 120, C::TRemoteandnearattack},
    {122, 122, C::TpjMon},
    {158, 160, C::TAncientMonster},
    {168, 168, C::TCustomMonster},
    {213, 214, C::TDragonStateMonster},
    {215, 215, C::TRemoteandnearattackBoss},
    {219, 219, C::TBeastMonster},
};

// Must be at least the highest Last in kRows, since it sizes the lookup table to 220 entries. A
// row beyond it would index outside the array, which stops the compile-time build of the table.
constexpr uint16_t kLastListedRace = 219;

// Fills every entry with TActor first and then writes the rows over it, so gaps keep the plain
// class. The row from 26 to 28 sets entries 26, 27 and 28.
constexpr std::array<TActorClass, kLastListedRace + 1> BuildClassByRace() {
  std::array<TActorClass, kLastListedRace + 1> table{};
  for (auto& c : table) c = C::TActor;
  for (const TRaceClassRow& row : kRows)
    for (int race = row.First; race <= row.Last; ++race) table[static_cast<size_t>(race)] = row.Class;
  return table;
}

// Built by the compiler, so a lookup at run time is a single array read instead of a search
// through the rows.
constexpr auto kClassByRace = BuildClassByRace();
// Checks one listed race and one gap, covering both the row loop and the default fill.
static_assert(kClassByRace[168] == C::TCustomMonster && kClassByRace[2] == C::TActor);

}  // namespace

// The span points at static data and stays valid for the whole run.
std::span<const TRaceClassRow> RaceClassRows() { return kRows; }

// The comparison guards the array: 219 is the last index read, and 220 already gives TActor.
TActorClass ActorClassOfRace(uint16_t Race) { return Race <= kLastListedRace ? kClassByRace[Race] : C::TActor; }
