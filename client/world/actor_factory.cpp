// Server messages about actors enter the world here: NewActor makes the
// actor of the class its race selects, SendMsg routes one message.

#include "client/world/actor_factory.h"

#include "client/engine/debug_out.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/world/custom_monster.h"
#include "client/world/hum_actor.h"
#include "client/world/map.h"
#include "client/world/monster_castle.h"
#include "client/world/monster_gaskudegi.h"
#include "client/world/monster_guard.h"
#include "client/world/monster_herb.h"
#include "client/world/monster_launcher.h"
#include "client/world/monster_layered.h"
#include "client/world/monster_skeleton.h"
#include "client/world/npc_actor.h"
#include "client/world/play_scene.h"
#include "platform/clock/clock.h"

// The race table turns Race into a class first, so several races can share one case here: races 15
// and 22 both make TDualAxeOma. A class without a case of its own falls to default and becomes a
// plain TActor, with no error raised. The new actor still has no id, place or look; NewActor fills
// those in.
std::unique_ptr<TActor> CreateActorOfRace(uint16_t Race, uint16_t Appearance) {
  switch (ActorClassOfRace(Race)) {
    case TActorClass::THumActor:
      return std::make_unique<THumActor>();
    case TActorClass::TNpcActor:
      return std::make_unique<TNpcActor>();
    case TActorClass::TSkeletonOma: return std::make_unique<TSkeletonOma>();
    case TActorClass::TDualAxeOma: return std::make_unique<TDualAxeOma>();
    case TActorClass::TCatMon: return std::make_unique<TCatMon>();
    case TActorClass::TArcherMon: return std::make_unique<TArcherMon>();
    case TActorClass::TScorpionMon: return std::make_unique<TScorpionMon>();
    case TActorClass::TPBOMA1Mon: return std::make_unique<TPBOMA1Mon>();
    case TActorClass::TPBOMA6Mon: return std::make_unique<TPBOMA6Mon>();
    case TActorClass::THuSuABi: return std::make_unique<THuSuABi>();
    case TActorClass::TZombiDigOut: return std::make_unique<TZombiDigOut>();
    case TActorClass::TZombiZilkin: return std::make_unique<TZombiZilkin>();
    case TActorClass::TWhiteSkeleton: return std::make_unique<TWhiteSkeleton>();
    case TActorClass::TFlyingSpider: return std::make_unique<TFlyingSpider>();
    case TActorClass::TSmallElfMonster: return std::make_unique<TSmallElfMonster>();
    case TActorClass::TWarriorElfMonster: return std::make_unique<TWarriorElfMonster>();
    case TActorClass::TSculptureMon: return std::make_unique<TSculptureMon>();
    case TActorClass::TSculptureKingMon: return std::make_unique<TSculptureKingMon>();
    case TActorClass::TCustomMonster: {
      // A definition file that does not hold together makes a plain monster.
      TCustomMonsterDef def;
      // Only Malformed leads to the plain actor; with any other load result the custom monster is
      // still made. def serves this check alone and is then dropped, since the constructor is
      // given just Appearance.
      if (LoadCustomMonsterDef(Appearance, def) == TCustomDefState::Malformed) return std::make_unique<TActor>();
      return std::make_unique<TCustomMonster>(Appearance);
    }
    case TActorClass::TKillingHerb: return std::make_unique<TKillingHerb>();
    case TActorClass::TMineMon: return std::make_unique<TMineMon>();
    case TActorClass::TBigHeartMon: return std::make_unique<TBigHeartMon>();
    case TActorClass::TSpiderHouseMon: return std::make_unique<TSpiderHouseMon>();
    case TActorClass::TCentipedeKingMon: return std::make_unique<TCentipedeKingMon>();
    case TActorClass::TDragonBody: return std::make_unique<TDragonBody>();
    case TActorClass::TBeeQueen: return std::make_unique<TBeeQueen>();
    case TActorClass::TKillesert: return std::make_unique<TKillesert>();
    case TActorClass::TFireDragonGuard: return std::make_unique<TFireDragonGuard>();
    case TActorClass::TRemoteandnearattackBoss: return std::make_unique<TRemoteandnearattackBoss>();
    case TActorClass::TpjMon: return std::make_unique<TpjMon>();
    case TActorClass::TSoccerBall: return std::make_unique<TSoccerBall>();
    case TActorClass::TCastleDoor: return std::make_unique<TCastleDoor>();
    case TActorClass::TCastlefence: return std::make_unique<TCastlefence>();
    case TActorClass::TWallStructure: return std::make_unique<TWallStructure>();
    case TActorClass::TCastleDoorflags: return std::make_unique<TCastleDoorflags>();
    case TActorClass::TBeastMonster: return std::make_unique<TBeastMonster>();
    case TActorClass::TGasKuDeGi: return std::make_unique<TGasKuDeGi>();
    case TActorClass::TFireCowFaceMon: return std::make_unique<TFireCowFaceMon>();
    case TActorClass::TCowFaceKing: return std::make_unique<TCowFaceKing>();
    case TActorClass::TExplosionSpider: return std::make_unique<TExplosionSpider>();
    case TActorClass::TElectronicScolpionMon: return std::make_unique<TElectronicScolpionMon>();
    case TActorClass::TBossPigMon: return std::make_unique<TBossPigMon>();
    case TActorClass::TKingOfSculpureKingMon: return std::make_unique<TKingOfSculpureKingMon>();
    case TActorClass::TSkeletonKingMon: return std::make_unique<TSkeletonKingMon>();
    case TActorClass::TSkeletonArcherMon: return std::make_unique<TSkeletonArcherMon>();
    case TActorClass::TBanyaGuardMon: return std::make_unique<TBanyaGuardMon>();
    case TActorClass::TAngel: return std::make_unique<TAngel>();
    case TActorClass::TStoneMonster: return std::make_unique<TStoneMonster>();
    case TActorClass::TFireDragon: return std::make_unique<TFireDragon>();
    case TActorClass::TDragonStatue: return std::make_unique<TDragonStatue>();
    case TActorClass::TSnowycixuexu: return std::make_unique<TSnowycixuexu>();
    case TActorClass::TSnowyliuxing: return std::make_unique<TSnowyliuxing>();
    case TActorClass::TSnowybaolie: return std::make_unique<TSnowybaolie>();
    case TActorClass::TRedThunderZuma: return std::make_unique<TRedThunderZuma>();
    case TActorClass::TheCrutchesSpider: return std::make_unique<TheCrutchesSpider>();
    case TActorClass::TYanLeiWangSpider: return std::make_unique<TYanLeiWangSpider>();
    case TActorClass::TSnowy: return std::make_unique<TSnowy>();
    case TActorClass::TDragonStateMonster: return std::make_unique<TDragonStateMonster>();
    case TActorClass::Tmultiskilled: return std::make_unique<Tmultiskilled>();
    case TActorClass::TRemoteandnearattack: return std::make_unique<TRemoteandnearattack>();
    case TActorClass::TAncientMonster: return std::make_unique<TAncientMonster>();
    default:
      return std::make_unique<TActor>();
  }
}

// Kind and Look are packed words. Kind 0x02030001 gives race 1, hair 3 and job 2; Look 0x00050007
// gives dress 7 and weapon 5. The result is nullptr while the id counts as pending, so callers
// must test it.
TActor* TPlayScene::NewActor(int32_t Id, uint16_t X, int32_t Y, uint8_t Dir, const TFeature& Feature,
                             int32_t State) {
  // An actor that already has this id is returned as it stands; the place, feature and state
  // passed in are not applied to it.
  if (TActor* actor = FindActor(Id)) return actor;
  if (IsPendingFaceId(Id)) return nullptr;
  const auto kind = static_cast<uint32_t>(Feature.Kind);
  const auto look = static_cast<uint32_t>(Feature.Look);
  // The class is chosen from the low 16 bits of Kind, and the low 16 bits of Look go along for the
  // custom monster's definition.
  std::unique_ptr<TActor> actor = CreateActorOfRace(static_cast<uint16_t>(kind & 0xFFFF),
                                                    static_cast<uint16_t>(look & 0xFFFF));
  actor->RecogId = Id;
  actor->X = X;
  // Y arrives as a full int while X is already 16 bits wide, so the mask brings both to the same
  // range: 65541 becomes 5.
  actor->Y = Y & 0xFFFF;
  // The drawn cell starts equal to the real one, because picking by screen point works from DrawX
  // and DrawY.
  actor->DrawX = actor->X;
  actor->DrawY = actor->Y;
  actor->Dir = Dir;
  actor->Feature = Feature;
  actor->Race = static_cast<uint8_t>(kind & 0xFF);
  // The cast keeps bits 16 to 23 only, which cuts off the job in the top byte.
  actor->Hair = static_cast<uint8_t>(kind >> 16);
  actor->Job = static_cast<uint8_t>(kind >> 24);
  actor->Dress = static_cast<uint16_t>(look & 0xFFFF);
  actor->Appearance = actor->Dress;
  actor->Weapon = static_cast<uint16_t>(look >> 16);
  // The lowest bit of the dress number carries the sex, so Dress must be set before this: dress 7
  // gives 1, dress 6 gives 0. Actors that are not human get 0.
  actor->Sex = actor->IsHuman() ? static_cast<uint8_t>(actor->Dress & 1) : 0;
  actor->State = static_cast<uint32_t>(State);
  // Ownership moves to the scene here, and the caller gets a plain pointer that it must not
  // delete.
  return AddActor(std::move(actor));
}

void TPlayScene::ReportSendFailure() { DebugOut("TPlayScene.SendMsg"); }

// Works in two stages. The first switch deals with messages that make, remove or rebind actors and
// returns from each of them. What is left needs an actor: first-sight messages may create it, a
// few change its fields at once, and the rest go to QueueRouted. The meaning of Dir, Extra, State
// and Saying depends on Ident.
void TPlayScene::RouteMsg(int32_t Ident, int32_t Id, int32_t X, int32_t Y, int32_t Dir, int32_t Extra, int32_t State,
                          const TFeature& Feature, std::string_view Saying) {
  try {
    // For messages that place an actor, Dir holds two bytes: 0x0503 means light 5 and direction 3.
    // The light is taken out now because Dir is masked further down.
    const int32_t light = (Dir >> 8) & 0xFF;
    // The actor of Id, else a new one lit by the direction word, which
    // also gets a turn (10) queued when Turn is set.
    auto actorOrNew = [&](bool Turn) -> TActor* {
      // An actor found here gets neither the light nor the turn message; both are for new ones.
      if (TActor* actor = FindActor(Id)) return actor;
      TActor* actor = NewActor(Id, static_cast<uint16_t>(X), Y, static_cast<uint8_t>(Dir), Feature, State);
      if (!actor) return nullptr;
      actor->Light = light;
      // The queued direction has its light byte removed, so 0x0503 is queued as 3.
      if (Turn) actor->QueueMsg(10, X, Y, Dir & 0xFF, Extra, State, "", 0, Feature);
      return actor;
    };
    // IsQueuedIdent names the idents handled here and below without queueing.
    switch (Ident) {
      case 30: {  // SC_ACTOR_LEAVES
        TActor* actor = FindActor(Id);
        // The hero, an actor marked RemoveAtEnd and one with a ReplacementId all stay in the world
        // in spite of this message. An id that is not found still goes on to DeleteActor.
        if (actor && (actor == HeroActor || actor->RemoveAtEnd || actor->ReplacementId != 0)) return;
        DeleteActor(Id);
        return;
      }
      case 50:  // SC_ENTER_GAME
        // This can store nullptr, when NewActor declines a pending id, so code that uses
        // PlayerActor has to test it.
        PlayerActor = actorOrNew(true);
        return;
      case 51:    // SC_MAP_ENTER
      case 634: {  // SC_MAP_CHANGE
        // For these two messages Saying is the map name, and X and Y are cells on that map.
        if (GameMap) GameMap->LoadMap(std::string(Saying), X, Y);
        if (WorldWindow) WorldWindow->RefreshMiniMap();
        // Only message 51 moves the player and takes the player and hero out; 634 loads the map,
        // refreshes the mini map and leaves the actors alone.
        if (Ident == 51 && PlayerActor) {
          PlayerActor->X = PlayerActor->DrawX = X;
          PlayerActor->Y = PlayerActor->DrawY = Y;
          // The old player and hero stay bound until the messages that
          // follow make the new ones.
          DelActor(PlayerActor);
          if (HeroActor) DelActor(HeroActor);
        }
        return;
      }
      case 5001:  // SC_HERO_SUMMONED
        // No turn is queued for a summoned hero, unlike message 5004, which queues one for a new
        // actor but does not bind HeroActor.
        HeroActor = actorOrNew(false);
        return;
      case 5004:  // SC_HERO_APPEAR
        if (!FindActor(Id)) actorOrNew(true);
        return;
      default:
        break;
    }

    TActor* actor = FindActor(Id);
    if (IsFirstSightIdent(Ident)) {
      if (!actor) {
        actor = NewActor(Id, static_cast<uint16_t>(X), Y, static_cast<uint8_t>(Dir), Feature, State);
        // Only an actor created by this very message is marked as a corpse directly. One that was
        // already known keeps its flags here and gets message 34 through QueueRouted.
        if (actor && Ident == 34) {
          actor->Dead = true;
          actor->Corpse = true;
        }
      }
      // Known and new actors alike take the light from a first-sight message.
      if (actor) actor->Light = light;
      // From here on Dir is the bare direction, which is what QueueRouted passes on. Messages that
      // are not first-sight keep the whole value.
      Dir &= 0xFF;
    }
    // A message for an unknown id is dropped without a report.
    if (!actor) return;
    switch (Ident) {
      case 41:  // SC_ACTOR_FEATURE
        actor->Feature = Feature;
        // State carries the extra feature word here, not a state. Both fields must be stored
        // before ApplyFeature runs.
        actor->FeatureEx = State;
        actor->ApplyFeature();
        return;
      case 47: {  // SC_ACTOR_STATE2
        actor->FeatureEx2 = State;
        actor->ApplyFeature();
        const bool player = actor == PlayerActor;
        // Dir is the overlay kind in this message, and zero or less switches the overlay off.
        if (Dir <= 0) {
          actor->StateOverlayKind = 0;
          if (player && WorldWindow) WorldWindow->SetAttributeMarkVisible(false);
        } else {
          actor->StateOverlayKind = static_cast<uint8_t>(Dir & 0xFF);
          // Each message with a kind restarts the overlay from its beginning, even when the kind
          // is unchanged.
          actor->StateOverlayTick = plat::clock::GetTickCount();
          actor->StateOverlayCounter = 0;
          // Only kind 1 shows the player's mark. Another kind, such as 2, leaves the mark as it
          // was; it is hidden only by a Dir of zero or less.
          if (player && Dir == 1 && WorldWindow) WorldWindow->SetAttributeMarkVisible(true);
        }
        return;
      }
      case 657:  // SC_ACTOR_STATUS
        // The fields are shifted in this message: Extra holds the state bits, and State the attack
        // speed, cut to its low byte.
        actor->State = static_cast<uint32_t>(Extra);
        actor->AttackSpeed = static_cast<uint8_t>(State);
        if (actor->IsHuman()) {
          if (auto* human = dynamic_cast<THumActor*>(actor)) {
            // The text acts as a switch for the mark: "444" sets it, "555" clears it, and any
            // other text leaves it alone.
            if (Saying == "444") human->AuraMark = true;
            if (Saying == "555") human->AuraMark = false;
          }
        }
        return;
      default:
        QueueRouted(*actor, Ident, X, Y, Dir, Extra, State, Feature, Saying);
        return;
    }
  } catch (...) {
    // An exception ends this one message and goes no further. Changes made before the throw are
    // not undone.
    ReportSendFailure();
  }
}
