/*
 * Sends world, actor, item and map messages and checks what they leave in actor queues and fields,
 * in global state and in the log of window requests. Most tests use the recording host; the form
 * tests build the real dialog form and record the bar's requests instead. Exact comparisons of a
 * queue or log depend on what was there before, so tests clear it or note its length first. Timer
 * limits are checked on both sides of the last allowed millisecond.
 */
#include <gtest/gtest.h>

#include "client/main/ground_item_messages.h"
#include "client/main/map_messages.h"
#include "client/main/world_messages.h"
#include "client/main/world_messages_main_host.h"
#include "client/state/screen_globals.h"
#include "client/world/ground_events.h"
#include "client/windows/character/character_family.h"
#include "client/windows/bar_state.h"
#include "client/windows/frm_dlg.h"
#include "client/world/hum_actor.h"
#include "tests/client/windows/bar_fixture.h"
#include "tests/client/main/worldmsg_fixture.h"

namespace {

TEST_F(WorldMsgTest, EnterGameMakesThePlayerShowsThePlaySceneAndAsksForTheBag) {
  EXPECT_EQ(PlayerActor->RecogId, kPlayer);
  EXPECT_EQ(PlayerActor->X, 50);
  EXPECT_EQ(PlayerActor->Y, 50);
  // A second entry with billing values and the group flag.
  ResetDispatchGlobals();
  // Set before the message goes out, because the handler asks for the paid time while it processes
  // the entry.
  host.world.paid = MakeMessageHeader(0, 3 << 16, 0, 5, 0);  // account hours and IP hours: IP hours win
  TActorRecord28 r{};
  r.Value2 = 0x101;
  r.Feature = FeatureOf(0);
  Send(SC_ENTER_GAME, 9, 20, 30, 0, RecordBody(r));
  ASSERT_NE(PlayerActor, nullptr);
  EXPECT_EQ(PlayerActor->RecogId, 9);
  EXPECT_TRUE(AllowGroup);
  // The whole log is compared, so the order counts too: scene, bag, then a single billing line
  // although two kinds of hours are given.
  EXPECT_EQ(log(), (std::vector<std::string>{"scene 7", "bag", "chat 您当前通过计时IP 充值."}));
}

// One row of the table below. The queued ident can differ from the one sent: SC_ACTOR_DIES2 is
// expected as 33 just like SC_ACTOR_DIES, and SC_ACTOR_ACTION14 as 14 just like SC_ACTOR_HIT.
struct ActorCase {
  const char* what;
  uint16_t ident;
  int32_t id;  // 7 exists before the message, 8 does not, 1 is the player
  bool withDescriptor;
  bool exists;     // the actor of id exists afterwards
  int queued;      // the ident now last in its queue; 0: its queue unchanged
};

TEST_F(WorldMsgTest, ActorsAppearMoveHitDieAndLeave) {
  const ActorCase cases[] = {
      {"turn makes an unknown actor", SC_ACTOR_TURN, 8, true, true, 10},
      {"walk of another", SC_ACTOR_WALK, 7, true, true, 11},
      {"run of another", SC_ACTOR_RUN, 7, true, true, 13},
      {"walk of the player is ignored", SC_ACTOR_WALK, kPlayer, true, true, 0},
      {"dash of the player moves it", SC_ACTOR_DASH, kPlayer, true, true, 6},
      {"hit of another", SC_ACTOR_HIT, 7, false, true, 14},
      {"war hit of the player is ignored", SC_ACTOR_HIT_WAR, kPlayer, false, true, 0},
      {"daily hit", SC_DAILY_HIT2, 7, false, true, SC_DAILY_HIT2},
      {"action 20094 queues a hit, also on the player", SC_ACTOR_ACTION14, kPlayer, false, true, 14},
      {"death of a known actor", SC_ACTOR_DIES, 7, true, true, 33},
      {"death of an unknown actor makes it dead", SC_ACTOR_DIES2, 8, true, true, 33},
      {"leave", SC_ACTOR_LEAVES, 7, false, false, 0},
      {"teleport removal", SC_TELEPORT_REMOVE, 7, false, false, 0},
      {"the player never leaves by message", SC_ACTOR_LEAVES2, kPlayer, false, true, 0},
      {"teleport in", SC_TELEPORT_IN2, 8, true, true, SC_TELEPORT_IN2},
      {"hit of an unknown actor makes nothing", SC_ACTOR_HIT, 8, false, false, 0},
  };
  for (const ActorCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Every row starts alike: 7 is made afresh with its turn queued, and 8 is unknown. The player
    // is carried over from row to row with whatever its queue has gathered.
    scene().DeleteActor(7);
    scene().DeleteActor(8);
    TActor* seven = Other(7);
    ASSERT_NE(seven, nullptr);
    // A value other than 0, so that the check after a death shows the message cleared it.
    seven->Stats.HP = 10;
    TActor* before = scene().FindActor(c.id);
    // Counted before sending because the player's queue grows over the rows; an actor not yet
    // known counts as 0.
    const size_t queued = before ? before->Queue.Count() : 0;
    Send(c.ident, c.id, 53, 51, 2, c.withDescriptor ? DescriptorBody() : "");
    TActor* a = scene().FindActor(c.id);
    EXPECT_EQ(a != nullptr, c.exists);
    // Rows whose actor is gone end here, since the checks below read its queue.
    if (a == nullptr) continue;
    if (c.queued == 0) {
      EXPECT_EQ(a->Queue.Count(), queued);
    } else {
      ASSERT_GT(a->Queue.Count(), 0);
      EXPECT_EQ(a->Queue[a->Queue.Count() - 1]->Ident, c.queued);
    }
    if (c.ident == SC_ACTOR_DIES) {
      EXPECT_EQ(int32_t{a->Stats.HP}, 0);
    }
  }
}

// Messages to actors already known, interleaved: each actor's queue holds
// its own in arrival order with every field, the light split off the
// direction of the moves only.
// The answers that set one field of a known actor: each sets its own field,
// and one for an actor nobody knows changes nothing.
TEST_F(WorldMsgTest, LightHealthBarAndExplorableMarkSetTheirOwnField) {
  // A row lists all three fields as they must be afterwards. The start is light 0, bar on and name
  // 甲, so a row differs from it in one field, the one its message sets.
  const struct {
    uint16_t ident;
    uint8_t light;
    bool bar;
    const char* name;
  } cases[] = {{SC_ACTOR_LIGHT, 3, true, "甲"},
               {SC_HEALTH_BAR_OFF, 0, false, "甲"},
               {SC_MARK_EXPLORABLE, 0, true, "(可探索)\\甲"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ident);
    scene().DeleteActor(7);
    TActor* a = Other(7);
    ASSERT_NE(a, nullptr);
    a->Name = "甲";
    a->Light = 0;
    a->HealthBarVisible = true;
    Send(c.ident, 8, 3);  // nobody's
    // Param 3 goes out with all three idents, but just the light message uses it: the other rows
    // expect Light to stay 0.
    Send(c.ident, 7, 3);
    EXPECT_EQ(a->Light, c.light);
    EXPECT_EQ(a->HealthBarVisible, c.bar);
    EXPECT_EQ(a->Name, c.name);
  }
}

TEST_F(WorldMsgTest, KnownActorsQueueTheirMessagesInOrderWithEveryField) {
  for (int32_t id : {7, 8, 9}) {
    ASSERT_NE(Other(id), nullptr);
    // Creating the actor queued a turn; without this the steps would not begin at index 0.
    scene().FindActor(id)->Queue.Clear();
  }
  // For moves the dir word carries two values: 0x0502 is light 5 and direction 2. A hit keeps the
  // word whole, so 0x0106 arrives as Dir 262.
  struct Step {
    uint16_t ident;
    int32_t id;
    uint16_t x, y, dir;
    uint32_t status;
    int queued;  // the ident the actor queues
  } steps[] = {
      {SC_ACTOR_WALK, 7, 60, 61, 0x0502, 0x11, 11}, {SC_ACTOR_HIT, 8, 62, 63, 0x0106, 0, 14},
      {SC_ACTOR_RUN, 7, 64, 65, 0x0003, 0x22, 13},  {SC_ACTOR_TURN, 9, 66, 67, 0x0704, 0x33, 10},
      {SC_ACTOR_HIT, 7, 68, 69, 0x0201, 0, 14},     {SC_ACTOR_WALK, 8, 70, 71, 0x0405, 0x44, 11},
  };
  for (const Step& s : steps) {
    // The look is set to the step's x, which differs in every step, so a descriptor given to the
    // wrong message would show. Hits carry no body and must end with look 0 and state 0.
    Send(s.ident, s.id, s.x, s.y, s.dir, s.ident == SC_ACTOR_HIT ? "" : DescriptorBody(s.status, FeatureOf(80, s.x)));
  }
  for (int32_t id : {7, 8, 9}) {
    SCOPED_TRACE(id);
    TActor* a = scene().FindActor(id);
    int i = 0;
    // Follows the light of the actor's latest move. Actor 7 gets 5 from the walk and 0 from the
    // run; its later hit with 0x0201 must not make that 2.
    int32_t light = -1;
    for (const Step& s : steps) {
      if (s.id != id) continue;
      ASSERT_LT(i, a->Queue.Count());
      const TChrMsg& m = *a->Queue[i++];
      const bool move = s.ident != SC_ACTOR_HIT;
      EXPECT_EQ(m.Ident, s.queued);
      EXPECT_EQ(m.X, s.x);
      EXPECT_EQ(m.Y, s.y);
      EXPECT_EQ(m.Dir, move ? s.dir & 0xFF : s.dir);
      EXPECT_EQ(m.State, static_cast<int32_t>(s.status));
      EXPECT_EQ(m.Feature.Look, move ? int32_t{s.x} : 0);
      EXPECT_EQ(m.Extra, 0);
      EXPECT_EQ(m.Saying, "");
      if (move) light = s.dir >> 8;
    }
    // The index has advanced once for each step of this actor, so equality also rules out extra
    // messages.
    EXPECT_EQ(a->Queue.Count(), i);
    EXPECT_EQ(a->Light, light);
  }
}

TEST_F(WorldMsgTest, WarHitWithABodyMarksTheDigOnlyForOthers) {
  TActor* a = Other(7);
  Send(SC_ACTOR_HIT_WAR, 7, 0, 0, 0, "x");
  EXPECT_EQ(a->DigPending, 1);
  // The player's own war hit is ignored as a whole, so its body leaves no mark either.
  Send(SC_ACTOR_HIT_WAR, kPlayer, 0, 0, 0, "x");
  EXPECT_EQ(PlayerActor->DigPending, 0);
}

TEST_F(WorldMsgTest, NameTails) {
  struct Case {
    std::string tail;
    const char* name;
    const char* line2;
    int color;
  } cases[] = {
      {"狗\\二行/5", "狗", "二行", 5},
      {"abc", "abc", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    // The backslash starts the second name line and the slash the colour number. Both rows use
    // actor 7, so the second also shows that an earlier second line and colour are replaced by
    // empty and 0.
    TActor* a = Other(7, 52, 50, c.tail);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name, c.name);
    EXPECT_EQ(a->NameLine2, c.line2);
    EXPECT_EQ(a->NameColorIndex, c.color);
  }
  // A body of the descriptor alone keeps the name.
  Send(SC_ACTOR_TURN, 7, 52, 50, 0, DescriptorBody());
  EXPECT_EQ(scene().FindActor(7)->Name, "abc");
}

TEST_F(WorldMsgTest, TheTurnOfTheplayersServantJoinsItsListOnce) {
  auto* player = dynamic_cast<THumActor*>(PlayerActor);
  ASSERT_NE(player, nullptr);
  // The name in brackets is the owner, and SetUp named the player "me". The same turn sent twice
  // must add id 7 once, while the servant of "you" stays out of the list.
  Other(7, 52, 50, "狗(me)");
  Other(7, 52, 50, "狗(me)");
  Other(8, 53, 50, "猫(you)");
  EXPECT_EQ(player->Servants, std::vector<int32_t>{7});
  Send(SC_PET_REMOVED, 7);
  EXPECT_TRUE(player->Servants.empty());
}

TEST_F(WorldMsgTest, SpeechReachesBubbleAndChatUnlessBlackListed) {
  // Nobody has id 99, so there is no actor to hold a bubble, yet the line still reaches the chat.
  Send(SC_ACTOR_SPEECH, 99, 0, 0, 0, EncodeString("hello"));
  EXPECT_EQ(log(), std::vector<std::string>{"chat hello"});
  // The bubble is stamped with the time of the speech.
  TActor* friendly = Other(6, 52, 50, "good");
  // Moves the time on after the actor was made, so the stamp can match only if it is taken when
  // the speech arrives.
  clock.Advance(1234);
  Send(SC_ACTOR_SPEECH, 6, 0, 0, 0, EncodeString("hi"));
  EXPECT_EQ(friendly->SpeechText, "hi");
  EXPECT_EQ(friendly->SpeechTick, plat::clock::GetTickCount());
  log().clear();
  TActor* a = Other(7, 52, 50, "bad");
  // The actor is called "bad" and the list holds "BAD": the comparison ignores case. A listed
  // speaker gets neither a chat line nor a bubble.
  BlackList = {"BAD"};
  log().clear();
  Send(SC_ACTOR_SPEECH, 7, 0, 0, 0, EncodeString("spam"));
  EXPECT_TRUE(log().empty());
  EXPECT_EQ(a->SpeechLineCount, 0);
  // Id 99 has no name to match the black list, so the empty log comes from this switch alone.
  host.world.refusePublicChat = true;
  Send(SC_ACTOR_SPEECH, 99, 0, 0, 0, EncodeString("hello"));
  EXPECT_TRUE(log().empty());
}

TEST_F(WorldMsgTest, RefusedMoveClearsTheActionLockAndTurnsThePlayer) {
  host.log.clear();
  Send(SC_MOVE_REFUSED, kPlayer, 49, 50, 3, DescriptorBody(0, FeatureOf(0)));
  // This is the dispatch host's own log, separate from the one that log() returns. The order is
  // part of the check: the failed move first, then the lock.
  EXPECT_EQ(host.log, (std::vector<std::string>{"MoveFailed", "ClearActionLock"}));
  ASSERT_GT(PlayerActor->Queue.Count(), 0);
  // Walks of the player sent by the server are ignored, but a refusal does queue a turn, which is
  // how the player takes the server's position and direction.
  EXPECT_EQ(PlayerActor->Queue[PlayerActor->Queue.Count() - 1]->Ident, SC_ACTOR_TURN);
}

TEST_F(WorldMsgTest, DaylightTintAndDarkness) {
  Send(SC_DAYLIGHT, 0, 2, 1, 0);
  EXPECT_EQ(SceneTint, 0xFF3C3232u);
  EXPECT_FALSE(DarknessOn);  // the server's option is off and Recog is not 1
  Send(SC_DAYLIGHT, 1, 7, 1, 0);
  EXPECT_EQ(SceneTint, 0xFF3C3232u);
  EXPECT_TRUE(DarknessOn);
  // Recog is still 1, yet the darkness ends and the tint is full white, so Recog alone does not
  // decide the darkness.
  Send(SC_DAYLIGHT, 1, 1, 0, 0);
  EXPECT_EQ(SceneTint, 0xFFFFFFFFu);
  EXPECT_FALSE(DarknessOn);
}

TEST_F(WorldMsgTest, FloatTextsAreCutOnACharacterAndCapped) {
  TActor* a = Other(7);
  Send(SC_ACTOR_FLOAT_TEXT, 7, 3, 1, 0, EncodeString("abc一二三四"));  // 11 bytes: the last character goes whole
  ASSERT_EQ(a->DamageNumbers.size(), 1u);
  // At two bytes for a Chinese character the text has 3 + 8 = 11 bytes. The limit falls inside the
  // last character, so 9 bytes remain instead of half a character.
  EXPECT_EQ(a->DamageNumbers[0]->Kind, "abc一二三");
  // Param fills the low 16 bits and Tag the high ones: 3 and 1 give 65539.
  EXPECT_EQ(a->DamageNumbers[0]->Value, 3 | 1 << 16);
  for (int i = 0; i < 100; ++i) Send(SC_ACTOR_FLOAT_TEXT, 7, static_cast<uint16_t>(i), 0, 0, EncodeString("x"));
  ASSERT_EQ(a->DamageNumbers.size(), kMaxFloatTexts);
  // With the earlier text, 101 were sent. A full list still takes the newest one, here value 99.
  EXPECT_EQ(a->DamageNumbers.back()->Value, 99);
}

TEST_F(WorldMsgTest, GroundItemsAppearOnceVanishAndFly) {
  Other(7);
  Send(SC_GROUND_ITEM_SHOW, 500, 51, 50, 12, EncodeString("金币"));
  Send(SC_GROUND_ITEM_SHOW, 500, 51, 50, 12, EncodeString("金币"));
  ASSERT_EQ(GroundItems.size(), 1u);
  EXPECT_EQ(GroundItems[0]->Name, "金币");
  // The body is the id of the actor that took the item, and the flight goes to that actor. The
  // entry stays in the list, marked as picked up.
  Send(SC_GROUND_ITEM_HIDE, 500, 51, 50, 0, EncodeString("7"));
  EXPECT_TRUE(GroundItems[0]->PickedUp);
  ASSERT_EQ(FlyingItems.size(), 1u);
  EXPECT_EQ(FlyingItems[0]->Actor, scene().FindActor(7));
  // Shown again after it was picked: a new entry; taken by no one: no flight.
  Send(SC_GROUND_ITEM_SHOW, 500, 51, 50, 12, EncodeString("金币\\一二三四五六七八九十X"));
  ASSERT_EQ(GroundItems.size(), 2u);
  // The owner follows the backslash and is cut to 20 bytes, which is ten characters of two bytes,
  // so the X behind them is lost.
  EXPECT_EQ(GroundItems[1]->OwnerName, "一二三四五六七八九十");
  Send(SC_GROUND_ITEM_SHOW, 502, 51, 50, 12, EncodeString("金币\\X一二三四五六七八九十"));  // 20 bytes end inside 十
  // The leading X shifts the characters by one byte: X and nine characters make 19 bytes, and the
  // tenth would end at 21.
  EXPECT_EQ(GroundItems.back()->OwnerName, "X一二三四五六七八九");
  Send(SC_GROUND_ITEM_HIDE, 501, 0, 0, 0, EncodeString("0"));
  EXPECT_EQ(FlyingItems.size(), 1u);
  // Sends ten more items than the list holds, with ids from 1000 upward. The last id is 1000 +
  // kMaxGroundItems + 9, and finding it at the back shows that a full list still accepts new
  // items.
  for (int i = 0; i < static_cast<int>(kMaxGroundItems) + 10; ++i) ClientGetShowItem(1000 + i, 1, 1, 0, "x");
  ASSERT_EQ(GroundItems.size(), kMaxGroundItems);
  EXPECT_EQ(GroundItems.back()->Id, 1000 + static_cast<int>(kMaxGroundItems) + 9);
}

TEST_F(WorldMsgTest, MapEnterLoadsTheNewMapAndRefusesPathNames) {
  PutMap("m2", MapBytes(80, 60, 0));
  Send(SC_MAP_ENTER, kPlayer, 10, 12, 0, EncodeString("m2"));
  EXPECT_EQ(map().Width(), 80);
  EXPECT_EQ(PlayerActor->X, 10);
  EXPECT_EQ(PlayerActor->Y, 12);
  for (const char* hostile : {"..\\w", "a/b", "c:w", ".."}) {
    SCOPED_TRACE(hostile);
    // The good map is loaded again for each name, so the width must fall from 80 to 0 through the
    // refused name and not stay 0 from the round before.
    PutMap("m2", MapBytes(80, 60, 0));
    Send(SC_MAP_ENTER, kPlayer, 10, 12, 0, EncodeString("m2"));
    Send(SC_MAP_ENTER, kPlayer, 10, 12, 0, EncodeString(hostile));
    EXPECT_EQ(map().Width(), 0);  // the old map is gone, nothing outside Map was opened
  }
}

TEST_F(WorldMsgTest, GroundEventsAndTheirSounds) {
  EventManager = std::make_unique<TClEventManager>();
  // The level 3 is read from the front of the body; the two 9s behind it must not show up in it.
  uint8_t word[4] = {3, 0, 9, 9};
  Send(SC_GROUND_EVENT_ON, 40, 14, 51, 52, EncodeBuffer(word, 4));
  // Kind 6 adds an event without a sound, which is why the log below holds one line for two
  // events.
  Send(SC_GROUND_EVENT_ON, 41, 6, 51, 52, EncodeBuffer(word, 4));
  ASSERT_EQ(EventManager->Events.size(), 2u);
  EXPECT_EQ(EventManager->Events[0]->Level, 3);
  EXPECT_EQ(EventManager->Events[0]->X, 51);
  EXPECT_EQ(log(), std::vector<std::string>{"sound wav\\newysound-mix.wav"});
  // Kinds 7 to 14 share that sound.
  for (auto [kind, sounds] : {std::pair{7, 1u}, {14, 1u}, {15, 1u}, {8, 1u}}) {
    log().clear();
    Send(SC_GROUND_EVENT_ON, 50 + kind, static_cast<uint16_t>(kind), 51, 52, EncodeBuffer(word, 4));
    // Kind 15 is checked for the number of sounds only; the file name is compared up to kind 14.
    EXPECT_EQ(log().size(), sounds) << kind;
    if (kind <= 14) {
      EXPECT_EQ(log(), std::vector<std::string>{"sound wav\\newysound-mix.wav"}) << kind;
    }
  }
  Send(SC_GROUND_EVENT_OFF, 40);
  // Two events from the start and four from the loop make six, and removing id 40 leaves five.
  EXPECT_EQ(EventManager->Events.size(), 5u);
  EventManager.reset();
}

TEST_F(WorldMsgTest, SpellsQueueOnTheCaster) {
  TActor* a = Other(7);
  a->Dir = 5;
  Send(SC_ACTOR_SPELL2, 7, 60, 50, 3, "60001");  // the number as plain text
  ASSERT_GT(a->Queue.Count(), 0);
  const TChrMsg& m = *a->Queue[a->Queue.Count() - 1];
  // Sent as SC_ACTOR_SPELL2 but queued under SC_ACTOR_SPELL, so the actor has one ident to handle
  // for both.
  EXPECT_EQ(m.Ident, SC_ACTOR_SPELL);
  EXPECT_EQ(m.Dir, 5);  // a custom magic keeps the facing
  ASSERT_NE(m.Spell, nullptr);
  EXPECT_EQ(m.Spell->MagicId, 60001);
  EXPECT_EQ(m.Spell->EffectNumber, 3);
  Send(SC_ACTOR_SPELL, 7, 60, 50, 3, "11");
  // Spell 11 turns the caster toward its target: from (52, 50) to (60, 50) is due east, direction
  // 2, in place of the 5 kept above.
  EXPECT_EQ(a->Queue[a->Queue.Count() - 1]->Dir, 2);  // east
}

TEST_F(WorldMsgTest, ActorEffectsByKindAndOverlaysOfMissingLibraries) {
  TActor* a = Other(7);
  a->Dir = 2;
  // Series selects the kind of effect. For kind 1 the pictures depend on the facing: direction 2
  // accounts for the 40 added to 746.
  Send(SC_ACTOR_EFFECT, 7, 0, 0, 1);
  EXPECT_TRUE(a->ActorEffectActive);
  EXPECT_TRUE(a->ActorEffectFollowsDir);
  EXPECT_EQ(a->ActorEffectFirst, 746 + 40);
  EXPECT_EQ(a->ActorEffectFrames, 9);
  Send(SC_ACTOR_EFFECT, 7, 5, 0, 14);
  EXPECT_FALSE(a->ActorEffectFollowsDir);
  EXPECT_EQ(a->ActorEffectValue, 5);
  Send(SC_ACTOR_EFFECT, 7, 0, 0, 12);
  EXPECT_TRUE(a->RageDisplay);
  Send(SC_ACTOR_EFFECT, 7, 0, 0, 10);
  Send(SC_ACTOR_EFFECT, 7, 0, 0, 13);
  // Kind 12 switched the rage display on and kind 13 takes it off again.
  EXPECT_FALSE(a->RageDisplay);
  EXPECT_FALSE(a->ActorEffectActive);
  Send(SC_ACTOR_EFFECT, 7, 0, 0, 99);  // no such kind: only the flags cleared
  EXPECT_FALSE(a->ActorEffectActive);
  // The complete list of requests from all six effect messages above; the unknown kind 99 adds
  // none.
  EXPECT_EQ(log(), (std::vector<std::string>{"sound 108", "window 4 off"}));
  // The first byte is the length of the library name, 5 for "nolib". No such library exists, so
  // the overlay must not start.
  uint8_t overlay[80] = {5, 'n', 'o', 'l', 'i', 'b'};
  Send(SC_ACTOR_OVERLAY, 7, 0, 0, 1, EncodeBuffer(overlay, 80));
  EXPECT_FALSE(a->AttachActive);
}

TEST_F(WorldMsgTest, TheMinuteTimerFreesActorsThatLeftAMinuteAgo) {
  Other(7);
  Send(SC_ACTOR_LEAVES, 7);
  // A leaving actor is moved to this list and not freed at once.
  ASSERT_EQ(RemovedActors.size(), 1u);
  // Exactly 60000 ms is still too early; the actor is freed from 60001 on.
  MinTimerWorldStep(plat::clock::GetTickCount() + 60000);
  EXPECT_EQ(RemovedActors.size(), 1u);
  MinTimerWorldStep(plat::clock::GetTickCount() + 60001);
  EXPECT_TRUE(RemovedActors.empty());
}

TEST_F(WorldMsgTest, MiniMapAndGuildTitle) {
  Send(SC_MINIMAP_OK, 0, 0);
  EXPECT_FALSE(MiniMapAvailable);
  EXPECT_TRUE(log().empty());
  Send(SC_MINIMAP_OK, 0, 3);
  EXPECT_TRUE(MiniMapAvailable);
  // The message counts maps from 1, with 0 for none, while the index counts from 0: 3 becomes 2.
  EXPECT_EQ(MiniMapIndex, 2);
  EXPECT_EQ(log(), std::vector<std::string>{"window 7 on"});
  Send(SC_GUILD_TITLE, 0, 0, 0, 0, EncodeString("龙门/ 掌门 "));
  // The slash separates guild and rank, and the blanks around the rank are trimmed.
  EXPECT_EQ(GuildName, "龙门");
  EXPECT_EQ(GuildRankName, "掌门");
}

// The dialog form with its window families, the bar's requests recorded.
TEST_F(WorldMsgTest, TheGaugeOfPointsAndTheHeatDisplay) {
  // Recog carries the points and Param the maximum.
  Send(SC_MAGIC81_POINT, 30, 120);
  EXPECT_EQ(Magic81Points, 30);
  EXPECT_EQ(Magic81Max, 120);
  Send(SC_MAGIC81_POINT, 5, 0);  // no maximum: hidden
  EXPECT_EQ(Magic81Points, 5);
  EXPECT_EQ(Magic81Max, 0);
  // Series decides the display: 1 shows the text, 2 hides it.
  Send(SC_HEAT_DISPLAY, 0, 0, 0, 1, "热度 12");  // the body as it came
  Send(SC_HEAT_DISPLAY, 0, 0, 0, 2, "x");
  const std::string gauge = std::to_string(static_cast<int>(TWorldWindow::DMagic81Point));
  EXPECT_EQ(log(), (std::vector<std::string>{"window " + gauge + " on", "window " + gauge + " off", "heat 热度 12 on",
                                             "heat x off"}));
  ResetBarState();
}

// Builds the form once the base fixture has entered the player, and takes it down before the base
// cleans up the world.
class FormWorldMsgTest : public WorldMsgTest {
 protected:
  void SetUp() override {
    WorldMsgTest::SetUp();
    FrmDlg = std::make_unique<TFrmDlg>(nullptr);
    FrmDlg->FormCreate();
    FrmDlg->AddFamily(std::make_unique<TCharacterFamily>(*FrmDlg));
    BarRequestsHost = &requests;
  }
  void TearDown() override {
    // Points at a member of this fixture, so it is cleared before that member is destroyed.
    BarRequestsHost = nullptr;
    FrmDlg.reset();
    FreeImageLibraries();
    WorldMsgTest::TearDown();
  }
  RecordingBarRequests requests;
};

TEST_F(FormWorldMsgTest, TheMinuteTimerShoutsEveryTenSecondsUntilTenMinutesHavePassed) {
  AutoShoutOn = true;
  AutoShoutText = "buy";
  AutoShoutStartTick = plat::clock::GetTickCount();
  const std::vector<std::string> once{"say buy"}, twice{"say buy", "say buy"};
  MinTimerTimer(plat::clock::GetTickCount());
  EXPECT_EQ(requests.sent, once);
  // Exactly ten seconds after the first shout is not enough; the next millisecond brings the
  // second.
  clock.Advance(10000);
  MinTimerTimer(plat::clock::GetTickCount());
  EXPECT_EQ(requests.sent, once);
  clock.Advance(1);
  MinTimerTimer(plat::clock::GetTickCount());
  EXPECT_EQ(requests.sent, twice);
  // Brings the total to exactly 600000 ms since the start, where shouting is still on. One
  // millisecond more ends it and empties the text.
  clock.Advance(600000 - 10001);
  MinTimerTimer(plat::clock::GetTickCount());
  EXPECT_TRUE(AutoShoutOn);
  clock.Advance(1);
  MinTimerTimer(plat::clock::GetTickCount());
  EXPECT_FALSE(AutoShoutOn);
  EXPECT_TRUE(AutoShoutText.empty());
  // The long jump gives one shout, not one for every ten seconds skipped.
  EXPECT_EQ(requests.sent.size(), 3u);  // the last shout at 590 s, none after
}

TEST_F(FormWorldMsgTest, TheMainWindowShowsHidesAndPaintsTheFormsWindows) {
  const TWorldWindow all[] = {TWorldWindow::DHeroIcon,   TWorldWindow::DHeroIconOk, TWorldWindow::DStateHero,
                              TWorldWindow::DHeroItemBag, TWorldWindow::DHeroSpleen, TWorldWindow::DHeroSoul,
                              TWorldWindow::DStateWin,   TWorldWindow::DWMiniMap,   TWorldWindow::DTaskAdd,
                              TWorldWindow::DMagic81Point};
  int built = 0;
  for (TWorldWindow w : all) {
    SCOPED_TRACE(WorldWindowName(w));
    TDControl* c = FrmDlg->FindControl(WorldWindowName(w));
    // Called before the null check on purpose, so that windows without a control are covered as
    // well.
    ShowWorldWindow(w, true);  // a window not built yet (the hero's soul, the mini map) is left alone
    if (c == nullptr) continue;
    ++built;
    EXPECT_TRUE(c->Visible);
    ShowWorldWindow(w, false);
    EXPECT_FALSE(c->Visible);
  }
  // Keeps the loop from passing with nothing checked: at least seven of the ten windows must
  // exist.
  EXPECT_GE(built, 7);
  CreateImageLibraries(nullptr);
  SetWorldWindowImage(TWorldWindow::DStateHero, 2444);
  EXPECT_EQ(FrmDlg->FindControl("DStateHero")->ImageIndex, 2444);
  // Without the form nothing is shown and nothing breaks.
  FrmDlg.reset();
  ShowWorldWindow(TWorldWindow::DWMiniMap, true);
  // TearDown resets the form again, which does nothing on an empty unique_ptr.
  SetWorldWindowImage(TWorldWindow::DStateWin, 2440);
}

}  // namespace
