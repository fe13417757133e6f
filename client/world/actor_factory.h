#pragma once

// The class of actor that a race makes (named as the class). The race is the low 16 bits of the
// feature's Kind; races up to 219 not in the table, and every higher value,
// make a plain TActor.

#include <cstdint>
#include <memory>
#include <span>

class TActor;

enum class TActorClass : uint8_t {
  TActor,
  THumActor,
  TSoccerBall,
  TKillingHerb,
  TSkeletonOma,
  TDualAxeOma,
  TGasKuDeGi,
  TCatMon,
  THuSuABi,
  TFireCowFaceMon,
  TCowFaceKing,
  TWhiteSkeleton,
  TCastlefence,
  TSnowycixuexu,
  TScorpionMon,
  TCentipedeKingMon,
  TBigHeartMon,
  TSpiderHouseMon,
  TExplosionSpider,
  TFlyingSpider,
  TSnowyliuxing,
  TSnowybaolie,
  TZombiDigOut,
  TZombiZilkin,
  TBeeQueen,
  TArcherMon,
  TSculptureMon,
  TSculptureKingMon,
  TNpcActor,
  TKillesert,
  TSmallElfMonster,
  TWarriorElfMonster,
  TElectronicScolpionMon,
  TBossPigMon,
  TKingOfSculpureKingMon,
  TSkeletonKingMon,
  TSkeletonArcherMon,
  TBanyaGuardMon,
  TPBOMA1Mon,
  TStoneMonster,
  TPBOMA6Mon,
  TMineMon,
  TAngel,
  TFireDragon,
  TDragonStatue,
  TDragonBody,
  TRedThunderZuma,
  TheCrutchesSpider,
  TYanLeiWangSpider,
  TSnowy,
  TFireDragonGuard,
  TWallStructure,
  TCastleDoor,
  Tmultiskilled,
  TCastleDoorflags,
  TRemoteandnearattack,
  TpjMon,
  TAncientMonster,
  TCustomMonster,
  TDragonStateMonster,
  TRemoteandnearattackBoss,
  TBeastMonster,
};

// One row of the race table: races First to Last make Class.
struct TRaceClassRow {
  uint16_t First;
  uint16_t Last;
  TActorClass Class;
};
// The race table's rows.
std::span<const TRaceClassRow> RaceClassRows();

// The class race Race makes.
TActorClass ActorClassOfRace(uint16_t Race);

// A new actor of the class race Race makes (Appearance: the low 16 bits of
// Look, taken by the custom monster). Classes not built yet make the
// nearest class that is (TActor for the monster families).
std::unique_ptr<TActor> CreateActorOfRace(uint16_t Race, uint16_t Appearance);
