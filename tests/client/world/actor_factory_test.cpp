/*
 * Checks which actor class a race number gives, and how the scene creates, finds, changes and
 * removes actors. The RaceTable tests read the table alone. The ActorFactoryTest ones mostly send
 * a message through SendMsg, fetch the actor with FindActor and look at its fields and queue. A
 * message may be queued on its actor, applied at once or ignored, and QueuedIdents is what tells
 * these outcomes apart.
 */
#include "client/world/actor_factory.h"

#include <set>

#include "client/world/hum_actor.h"
#include "client/world/monster_herb.h"
#include "client/world/npc_actor.h"

#include "tests/client/world/world_fixture.h"

namespace {

TEST(RaceTable, EveryRaceUpTo219IsListedOrPlainAndNothingTwice) {
  std::set<int> listed;
  // Inserting a race that is already in the set gives false, so two rows that overlap fail at the
  // shared race.
  for (const TRaceClassRow& row : RaceClassRows())
    for (int race = row.First; race <= row.Last; ++race) EXPECT_TRUE(listed.insert(race).second) << race;
  // The races that make a plain actor.
  const std::pair<int, int> plain[] = {{2, 8},     {10, 12},   {111, 119}, {121, 121}, {123, 149},
                                       {151, 157}, {161, 167}, {169, 212}, {216, 218}};
  for (auto [first, last] : plain)
    for (int race = first; race <= last; ++race) {
      // A plain race must be absent from the table and still resolve to TActor. It joins the set
      // afterwards so that the count below covers both groups.
      EXPECT_FALSE(listed.count(race)) << race;
      EXPECT_EQ(ActorClassOfRace(static_cast<uint16_t>(race)), TActorClass::TActor) << race;
      listed.insert(race);
    }
  // As races start at 0, 220 different values with 219 as the largest leave no gap.
  EXPECT_EQ(listed.size(), 220u);
  EXPECT_EQ(*listed.rbegin(), 219);
}

TEST(RaceTable, SpotChecks) {
  using C = TActorClass;
  // The last three rows lie past the table and fall back to TActor. 0x0100 also shows that the
  // race is not cut to its low byte, which would be 0 and give THumActor.
  const std::pair<int, TActorClass> cases[] = {
      {0, C::THumActor},         {1, C::THumActor},       {150, C::THumActor},       {9, C::TSoccerBall},
      {15, C::TDualAxeOma},      {22, C::TDualAxeOma},    {16, C::TGasKuDeGi},       {66, C::TGasKuDeGi},
      {108, C::TGasKuDeGi},      {74, C::TCatMon},        {28, C::TWhiteSkeleton},   {25, C::TCastlefence},
      {46, C::TArcherMon},       {50, C::TNpcActor},      {58, C::TWarriorElfMonster}, {78, C::TBanyaGuardMon},
      {77, C::TStoneMonster},    {92, C::TheCrutchesSpider}, {98, C::TWallStructure}, {99, C::TCastleDoor},
      {110, C::Tmultiskilled},   {103, C::TCastleDoorflags}, {122, C::TpjMon},       {160, C::TAncientMonster},
      {168, C::TCustomMonster},  {214, C::TDragonStateMonster}, {215, C::TRemoteandnearattackBoss},
      {219, C::TBeastMonster},   {220, C::TActor},        {0x0100, C::TActor},       {0xFFFF, C::TActor},
  };
  for (auto [race, cls] : cases) EXPECT_EQ(ActorClassOfRace(static_cast<uint16_t>(race)), cls) << race;
}

using ActorFactoryTest = WorldTest;

TEST_F(ActorFactoryTest, NewActorTakesItsFieldsFromTheFeature) {
  // Y keeps 16 bits, so 0x12345 becomes 0x2345. The look 0x00070025 splits into weapon 7 in the
  // high word and dress 0x25 in the low word. That dress is 37, an odd number, and the human gets
  // Sex 1; the monster below has the same look and keeps Sex 0.
  TActor* actor = scene().NewActor(77, 300, 0x12345, 3, FeatureOf(1, 0x00070025, 5, 2), 0x44);
  ASSERT_NE(actor, nullptr);
  EXPECT_NE(dynamic_cast<THumActor*>(actor), nullptr);
  EXPECT_EQ(actor->RecogId, 77);
  EXPECT_EQ(actor->X, 300);
  EXPECT_EQ(actor->Y, 0x2345);
  EXPECT_EQ(actor->DrawX, 300);
  EXPECT_EQ(actor->DrawY, 0x2345);
  EXPECT_EQ(actor->Dir, 3);
  EXPECT_EQ(actor->Race, 1);
  EXPECT_EQ(actor->Hair, 5);
  EXPECT_EQ(actor->Job, 2);
  EXPECT_EQ(actor->Dress, 0x25);
  EXPECT_EQ(actor->Appearance, 0x25);
  EXPECT_EQ(actor->Weapon, 7);
  EXPECT_EQ(actor->Sex, 1);
  EXPECT_EQ(actor->State, 0x44u);
  EXPECT_EQ(scene().NewActor(77, 1, 1, 0, FeatureOf(80), 0), actor);  // an existing id comes back

  TActor* monster = scene().NewActor(78, 1, 1, 0, FeatureOf(80, 0x25), 0);
  // Comparing typeid demands exactly this class, where a dynamic_cast would also accept a class
  // derived from it.
  EXPECT_EQ(typeid(*monster), typeid(TMineMon));  // race 80
  EXPECT_NE(dynamic_cast<TNpcActor*>(scene().NewActor(80, 1, 1, 0, FeatureOf(50), 0)), nullptr);
  EXPECT_EQ(monster->Sex, 0);
  // Race byte 1 set: a plain actor that keeps race byte 0.
  TActor* odd = scene().NewActor(79, 1, 1, 0, FeatureOf(0x0100), 0);
  EXPECT_EQ(typeid(*odd), typeid(TActor));
  EXPECT_EQ(odd->Race, 0);
}

TEST_F(ActorFactoryTest, FirstSightIdentsCreateAndQueue) {
  // The direction argument packs two bytes: 0x0302 is light 3 in the high byte and direction 2 in
  // the low one.
  scene().SendMsg(11, 5, 40, 41, 0x0302, 0, 0, FeatureOf(80), "");
  TActor* walker = scene().FindActor(5);
  ASSERT_NE(walker, nullptr);
  EXPECT_EQ(walker->X, 40);
  EXPECT_EQ(walker->Y, 41);
  EXPECT_EQ(walker->Light, 3);
  ASSERT_EQ(QueuedIdents(walker), (std::vector<int>{11}));
  EXPECT_EQ(walker->Queue[0]->Dir, 2);  // light split off
  EXPECT_EQ(walker->Queue[0]->X, 40);

  // Ident 34 for an unknown id creates an actor that is dead and a corpse from the start, and the
  // message is queued on it as well.
  scene().SendMsg(34, 6, 1, 2, 0, 0, 0, FeatureOf(80), "");
  TActor* corpse = scene().FindActor(6);
  ASSERT_NE(corpse, nullptr);
  EXPECT_TRUE(corpse->Dead);
  EXPECT_TRUE(corpse->Corpse);
  EXPECT_EQ(QueuedIdents(corpse), (std::vector<int>{34}));

  // These idents act on an actor that exists and never create one, so the ids 141, 147, 757, 114
  // and 130 stay unknown.
  for (int ident : {41, 47, 657, 14, 30}) {
    scene().SendMsg(ident, 100 + ident, 1, 1, 1, 0, 0, FeatureOf(80), "");
    EXPECT_EQ(scene().FindActor(100 + ident), nullptr) << ident;
  }
}

TEST_F(ActorFactoryTest, MessagesReachTheActorOfTheirId) {
  for (int id = 1; id <= 500; ++id) Spawn(id, id % 200, id % 150);
  // Emptied so that nothing left from spawning is counted with the messages sent below.
  for (TActor* a : {scene().FindActor(1), scene().FindActor(250), scene().FindActor(500)}) a->Queue.Clear();
  // The text "x" does not travel with ident 14, as the empty Saying below shows, while the text of
  // ident 10 becomes the actor's name.
  scene().SendMsg(14, 250, 1, 2, 3, 4, 5, FeatureOf(80), "x");
  scene().SendMsg(10, 500, 7, 8, 1, 0, 0, FeatureOf(80), "名字");
  EXPECT_TRUE(QueuedIdents(scene().FindActor(1)).empty());
  ASSERT_EQ(QueuedIdents(scene().FindActor(250)), (std::vector<int>{14}));
  const TChrMsg& hit = *scene().FindActor(250)->Queue[0];
  EXPECT_EQ(hit.X, 1);
  EXPECT_EQ(hit.Y, 2);
  EXPECT_EQ(hit.Dir, 3);
  EXPECT_EQ(hit.Extra, 4);
  EXPECT_EQ(hit.State, 5);
  EXPECT_EQ(hit.Saying, "");
  EXPECT_EQ(scene().FindActor(500)->Name, "名字");
}

// Look-ups stay those of the index as actors come and go, also for ids
// that share a slot of the recent look-ups and for an id held twice.
TEST_F(ActorFactoryTest, LookUpsFollowTheActorsAsTheyComeAndGo) {
  // Round 0 looks each actor up right after spawning it. Round 1 spawns nothing and asks for all
  // 3000 again, after many other look-ups have come in between.
  for (int round = 0; round < 2; ++round)
    for (int32_t id = 1; id <= 3000; ++id) {
      if (round == 0) Spawn(id * 977, id % 200, id % 150);
      TActor* a = scene().FindActor(id * 977);
      ASSERT_NE(a, nullptr);
      ASSERT_EQ(a->RecogId, id * 977);
    }
  TActor* first = scene().FindActor(977);
  // AddActor is called directly because NewActor would hand back the actor that already holds id
  // 977. The scene takes ownership, and only the returned pointer is kept here.
  auto twin = std::make_unique<TActor>();
  twin->RecogId = 977;
  TActor* second = scene().AddActor(std::move(twin));
  EXPECT_EQ(scene().FindActor(977), first);  // the first in list order
  // DelActor removes exactly the actor it is given, so the id now leads to the twin. DeleteActor
  // below goes by id and removes the remaining holder.
  scene().DelActor(first);
  EXPECT_EQ(scene().FindActor(977), second);
  scene().DeleteActor(977);
  EXPECT_EQ(scene().FindActor(977), nullptr);
  // An id that was just looked up in vain must find its new actor, so a failed look-up may not be
  // remembered past a spawn.
  TActor* again = Spawn(977, 6, 6);
  EXPECT_EQ(scene().FindActor(977), again);
}

TEST_F(ActorFactoryTest, EnterGameHeroAndLeaving) {
  TActor* player = EnterPlayer(1, 10, 10);
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(QueuedIdents(player), (std::vector<int>{10}));
  player->Queue.Clear();
  EXPECT_EQ(EnterPlayer(1, 12, 12), player);  // a second 50 keeps it and queues nothing
  EXPECT_TRUE(QueuedIdents(player).empty());

  // Ident 5001 makes the hero. The high byte of 0x0501 becomes light 5, and nothing is queued,
  // unlike the player's first entry, which queues a 10.
  scene().SendMsg(5001, 2, 11, 10, 0x0501, 0, 0, FeatureOf(0), "");
  ASSERT_NE(HeroActor, nullptr);
  EXPECT_EQ(HeroActor->Light, 5);
  EXPECT_TRUE(QueuedIdents(HeroActor).empty());
  scene().SendMsg(30, 2, 0, 0, 0, 0, 0, TFeature{}, "");  // the hero stays
  EXPECT_EQ(scene().FindActor(2), HeroActor);

  scene().SendMsg(5004, 3, 4, 4, 0, 0, 0, FeatureOf(0), "");
  TActor* other = scene().FindActor(3);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(QueuedIdents(other), (std::vector<int>{10}));
  scene().SendMsg(5004, 3, 9, 9, 0, 0, 0, FeatureOf(0), "");  // exists: nothing at all
  EXPECT_EQ(QueuedIdents(other), (std::vector<int>{10}));
  EXPECT_EQ(other->X, 4);

  // RemoveAtEnd holds off the removal that ident 30 asks for. With the flag cleared, the same
  // message removes the actor at once.
  other->RemoveAtEnd = true;
  scene().SendMsg(30, 3, 0, 0, 0, 0, 0, TFeature{}, "");
  EXPECT_NE(scene().FindActor(3), nullptr);
  other->RemoveAtEnd = false;
  // Removal must also clear FocusActor, or it would be left pointing at a deleted actor.
  FocusActor = other;
  scene().SendMsg(30, 3, 0, 0, 0, 0, 0, TFeature{}, "");
  EXPECT_EQ(scene().FindActor(3), nullptr);
  EXPECT_EQ(FocusActor, nullptr);
}

TEST_F(ActorFactoryTest, FeatureStateAndStatusApplyAtOnce) {
  TActor* player = EnterPlayer(1, 10, 10);
  player->Queue.Clear();
  ASSERT_EQ(scene().FindActor(1), player);  // looked up just before: none of these is queued all the same
  EXPECT_EQ(EnterPlayer(1, 10, 10), player);
  scene().SendMsg(41, 1, 0, 0, 0, 0, 0x1234, FeatureOf(0, 9), "");
  const int32_t look = player->Feature.Look;
  EXPECT_EQ(look, 9);
  EXPECT_EQ(player->FeatureEx, 0x1234);
  // The direction argument becomes StateOverlayKind. Both messages carry the same 77, so the
  // second one shows that the overlay is switched off even when FeatureEx2 does not change. The
  // window log records one call for each switch.
  scene().SendMsg(47, 1, 0, 0, 1, 0, 77, TFeature{}, "");
  EXPECT_EQ(player->FeatureEx2, 77);
  EXPECT_EQ(player->StateOverlayKind, 1);
  scene().SendMsg(47, 1, 0, 0, 0, 0, 77, TFeature{}, "");
  EXPECT_EQ(player->StateOverlayKind, 0);
  EXPECT_EQ(window.log, "mark on;mark off;");
  // State comes from the sixth argument after the ident and attack speed from the seventh. The
  // text "444" sets AuraMark and "555" clears it. The cast below is unchecked and relies on the
  // player being a THumActor.
  scene().SendMsg(657, 1, 0, 0, 0, 0x40, 3, TFeature{}, "444");
  EXPECT_EQ(player->State, 0x40u);
  EXPECT_EQ(player->AttackSpeed, 3);
  EXPECT_TRUE(static_cast<THumActor*>(player)->AuraMark);
  scene().SendMsg(657, 1, 0, 0, 0, 0x40, 3, TFeature{}, "555");
  EXPECT_FALSE(static_cast<THumActor*>(player)->AuraMark);
  EXPECT_TRUE(QueuedIdents(player).empty());
}

TEST_F(ActorFactoryTest, AMapChangeLoadsTheMapAndRefreshesTheMiniMap) {
  // The map has to be in place before ident 634 names it. That message goes to id 0, so it is
  // handled by the scene without an actor.
  PutMap("second", MapBytes(60, 60, 0));
  EnterPlayer(1, 10, 10);
  scene().SendMsg(634, 0, 20, 21, 0, 0, 0, TFeature{}, "second");
  EXPECT_EQ(GameMap->MapName, "second");
  EXPECT_EQ(GameMap->Width(), 60);
  EXPECT_EQ(window.log, "mini map;");
  EXPECT_EQ(PlayerActor->X, 10);  // only 51 moves the player
}

}  // namespace
