/*
 * Tests one actor's message queue, actions, look and speech bubble, with the fakes of ActorTest
 * around it. Messages go in through QueueMsg or ReplaceMsg and come out through PopMsg,
 * ProcessMsgs or ProcessHurryMsgs; some tests skip the queue and call StartAction. ApplyFeature
 * unpacks the feature numbers into image offsets, and SetSpeech must be followed by LayOutSpeech
 * before the lines can be read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/engine/image_font.h"
#include "client/world/actor.h"
#include "tests/client/world/actor_fixture.h"

namespace {

class ActorModelTest : public ActorTest {
 protected:
  // A monster of race 11 (a table without surprises) at (10, 10).
  std::unique_ptr<TActor> Monster() {
    auto a = std::make_unique<TActor>();
    a->Race = 11;
    a->X = a->Y = 10;
    return a;
  }
  static void Queue(TActor& a, int Ident, int X = 0, int Y = 0, int Dir = 0, int Extra = 0, int State = 0,
                    std::unique_ptr<TSpellRecord> Spell = nullptr) {
    // The spell record moves into the message, which owns it from then on. Text, sound and feature
    // stay empty.
    a.QueueMsg(Ident, X, Y, Dir, Extra, State, "", 0, TFeature{}, std::move(Spell));
  }
  static std::unique_ptr<TSpellRecord> SpellOf(int MagicId, int EffectNumber) {
    auto s = std::make_unique<TSpellRecord>();
    s->MagicId = MagicId;
    s->EffectNumber = EffectNumber;
    return s;
  }
  static std::vector<int> Idents(TActor& a) {
    std::vector<int> out;
    // Reads the queue without taking anything out.
    for (const auto& m : a.Queue) out.push_back(m->Ident);
    return out;
  }
};

TEST_F(ActorModelTest, QueueReplaceAndDropKeepArrivalOrder) {
  auto a = Monster();
  for (int ident : {11, 3011, 14, 11, 3014}) Queue(*a, ident);
  // Both messages with ident 11 go and a single new one joins at the end, so it does not inherit
  // the place of either.
  a->ReplaceMsg(11, 5, 6, 2, 0, 0, "", 0, TFeature{});
  EXPECT_EQ(Idents(*a), (std::vector<int>{3011, 14, 3014, 11}));
  // The client actions here are 3011 and 3014. The messages 14 and 11 stay in their order.
  a->DropClientMsgs();
  EXPECT_EQ(Idents(*a), (std::vector<int>{14, 11}));

  // For the player a replaced message also takes every queued client action.
  PlayerActor = a.get();
  Queue(*a, 3011);
  Queue(*a, 3017, 0, 0, 0, 0, 0, SpellOf(1, 1));
  // No 638 was queued, so nothing is replaced, yet 3011 and 3017 disappear because this actor is
  // the player.
  a->ReplaceMsg(638, 1, 2, 3, 4, 5, "", 0, TFeature{});
  EXPECT_EQ(Idents(*a), (std::vector<int>{14, 11, 638}));

  TChrMsg m;
  ASSERT_TRUE(a->PopMsg(m));
  EXPECT_EQ(m.Ident, 14);
  // Two messages are still waiting, and a waiting message is enough for the actor not to be idle.
  EXPECT_FALSE(a->IsIdle());
}

// Popped messages' storage is used again: a message never carries another's
// text, spell or values.
TEST_F(ActorModelTest, AQueuedMessageCarriesOnlyItsOwnFields) {
  auto a = Monster();
  TFeature look{};
  look.Look = 77;
  a->QueueMsg(10, 1, 2, 3, 4, 5, "name", 6, look, SpellOf(7, 8));
  TChrMsg m;
  ASSERT_TRUE(a->PopMsg(m));
  EXPECT_EQ(m.Saying, "name");
  ASSERT_NE(m.Spell, nullptr);
  EXPECT_EQ(m.Spell->MagicId, 7);
  a->QueueMsg(11, 0, 0, 0, 0, 0, "", 0, TFeature{});
  // Popping into the same m is deliberate: the text and the spell of the first message must be
  // overwritten, not just left alone.
  ASSERT_TRUE(a->PopMsg(m));
  EXPECT_EQ(m.Ident, 11);
  EXPECT_EQ(m.Saying, "");
  EXPECT_EQ(m.Spell, nullptr);
  // The first message had only positive values in these fields, so one left over would lift the
  // sum above 0.
  EXPECT_EQ(m.X + m.Y + m.Dir + m.Extra + m.State + m.Sound + m.Feature.Look, 0);
  // Many in a row, popped in arrival order, each with its own text.
  for (int round = 0; round < 2; ++round) {
    // Only odd numbers carry a text. A message without one often follows one with a text in the
    // same storage, and the second round uses the storage of the first again.
    for (int i = 0; i < 20; ++i) a->QueueMsg(100 + i, i, 0, 0, 0, 0, i % 2 ? std::to_string(i) : "", 0, TFeature{});
    for (int i = 0; i < 20; ++i) {
      ASSERT_TRUE(a->PopMsg(m));
      EXPECT_EQ(m.Ident, 100 + i);
      EXPECT_EQ(m.X, i);
      EXPECT_EQ(m.Saying, i % 2 ? std::to_string(i) : "");
    }
    EXPECT_FALSE(a->PopMsg(m));
  }
}

// The queue is a ring: taken from the front while more arrive it wraps, and
// it grows while wrapped; replacing takes messages out of the middle. Order
// and every field of each message survive all of it.
TEST_F(ActorModelTest, AWrappedQueueKeepsOrderAndFieldsWhileGrowingAndReplacing) {
  auto a = Monster();
  auto queue = [&](int n) {
    // Each field is derived from n with its own offset, so a mix-up of fields or messages shows.
    // For n = 12 that gives X 13, Sound 18, no text, and a spell of 12 and -12. The texts are long
    // so that they need storage outside the string object.
    const TFeature look{n + 7, n + 8, static_cast<uint8_t>(n)};
    const std::string text = n % 3 == 0 ? "" : "said " + std::to_string(n) + " in a text past the short form";
    a->QueueMsg(n, n + 1, n + 2, n + 3, n + 4, n + 5, text, n + 6, look, n % 4 == 0 ? SpellOf(n, -n) : nullptr);
  };
  auto expectTaken = [&](int n) {
    SCOPED_TRACE(n);
    TChrMsg m;
    // An ASSERT inside a lambda leaves only the lambda, so after a failure the calling loop goes
    // on with the next n.
    ASSERT_TRUE(a->PopMsg(m));
    EXPECT_EQ(m.Ident, n);
    EXPECT_EQ(std::vector<int>({m.X, m.Y, m.Dir, m.Extra, m.State, m.Sound}),
              std::vector<int>({n + 1, n + 2, n + 3, n + 4, n + 5, n + 6}));
    EXPECT_EQ(m.Saying, n % 3 == 0 ? "" : "said " + std::to_string(n) + " in a text past the short form");
    EXPECT_EQ(std::vector<int>({m.Feature.Look, m.Feature.Kind, m.Feature.Extra}),
              std::vector<int>({n + 7, n + 8, n}));
    ASSERT_EQ(m.Spell != nullptr, n % 4 == 0);
    if (m.Spell) {
      EXPECT_EQ(std::vector<int>({m.Spell->MagicId, m.Spell->EffectNumber}), std::vector<int>({n, -n}));
    }
  };
  // Six go in and five come out, which leaves one message away from the start of the storage. The
  // 24 that follow bring the queue to 25 messages at once.
  for (int n = 1; n <= 6; ++n) queue(n);
  for (int n = 1; n <= 5; ++n) expectTaken(n);
  for (int n = 7; n <= 30; ++n) queue(n);  // wraps, then grows twice
  // Messages 12 and 20 leave the middle and return at the end with zero fields, no text and no
  // spell.
  a->ReplaceMsg(12, 0, 0, 0, 0, 0, "", 0, TFeature{});
  a->ReplaceMsg(20, 0, 0, 0, 0, 0, "", 0, TFeature{});
  std::vector<int> expected;
  for (int n = 6; n <= 30; ++n)
    if (n != 12 && n != 20) expected.push_back(n);
  expected.push_back(12);
  expected.push_back(20);
  EXPECT_EQ(Idents(*a), expected);
  // Stops two short, because the replaced messages no longer follow the pattern that expectTaken
  // checks. They are popped by hand below.
  for (size_t i = 0; i + 2 < expected.size(); ++i) expectTaken(expected[i]);
  TChrMsg m;
  ASSERT_TRUE(a->PopMsg(m));
  EXPECT_EQ(std::vector<int>({m.Ident, m.X, m.Sound}), std::vector<int>({12, 0, 0}));
  EXPECT_EQ(m.Saying, "");
  EXPECT_EQ(m.Spell, nullptr);
  ASSERT_TRUE(a->PopMsg(m));
  EXPECT_EQ(m.Ident, 20);
  EXPECT_FALSE(a->PopMsg(m));
  EXPECT_EQ(a->QueueCount(), 0);
}

TEST_F(ActorModelTest, SpellRecordsGoWithTheirMessages) {
  // Dropped, left in the queue at destruction, or started: no record leaks
  // (the sanitizer build checks), and a started cast copies it.
  auto a = Monster();
  Queue(*a, 5, 0, 0, 0, 0, 0, SpellOf(1, 2));  // another actor's mounted run: dropped
  Queue(*a, 17, 20, 21, 3, 0, 0, SpellOf(7, 8));
  Queue(*a, 17, 0, 0, 0, 0, 0, SpellOf(9, 9));  // stays queued
  // One call passes over the dropped message and starts the first cast. The second cast has to
  // wait, since an action is now running.
  a->ProcessMsgs();
  EXPECT_EQ(a->CurrentAction, 17);
  EXPECT_EQ(a->Dir, 3);
  EXPECT_EQ(a->Spell.MagicId, 7);
  EXPECT_EQ(a->Spell.EffectNumber, 8);
  // A started cast begins at -1, before any launch message arrives. The cell in the message, (20,
  // 21), becomes the target of the spell.
  EXPECT_EQ(a->Spell.LaunchState, -1);
  EXPECT_EQ(a->Spell.SpellTargetX, 20);
  EXPECT_EQ(a->Spell.SpellTargetY, 21);
  EXPECT_EQ(a->X, 10);  // a cast does not move
  EXPECT_EQ(Idents(*a), (std::vector<int>{17}));
}

TEST_F(ActorModelTest, LaunchMessageWaitsForTheCastThenArms) {
  auto a = Monster();
  // In a launch message the usual fields mean other things: X is the target's id 77, Y the effect
  // type, Dir the effect number 41, and Extra and State the target cell (30, 31).
  Queue(*a, 638, 77, 5, 41, 30, 31);
  a->ProcessHurryMsgs();
  EXPECT_EQ(Idents(*a), (std::vector<int>{638}));  // no cast yet
  a->ProcessMsgs();                                  // and ProcessMsgs drops it
  EXPECT_TRUE(a->IsIdle());

  Queue(*a, 17, 1, 1, 0, 0, 0, SpellOf(3, 4));
  Queue(*a, 638, 77, 16, 41, 30, 31);  // effect type 16 is not taken
  // This starts the cast and leaves 638 in the queue. Only then can ProcessHurryMsgs hand the
  // launch data to the spell.
  a->ProcessMsgs();
  a->ProcessHurryMsgs();
  EXPECT_TRUE(Idents(*a).empty());
  EXPECT_EQ(a->Spell.LaunchState, 111);
  EXPECT_EQ(a->Spell.SpellTargetId, 77);
  // Type 16 from the message is ignored and the field stays at 0, while the effect number changes
  // from 4 to 41.
  EXPECT_EQ(a->Spell.EffectType, 0);
  EXPECT_EQ(a->Spell.EffectNumber, 41);
  EXPECT_EQ(a->Spell.SpellTargetX, 30);
  EXPECT_EQ(a->Spell.SpellTargetY, 31);
  EXPECT_EQ(a->Spell.Loop, 1);

  // Ident 639 is also taken by ProcessHurryMsgs, and it sets the launch state back to 0.
  Queue(*a, 639);
  a->ProcessHurryMsgs();
  EXPECT_EQ(a->Spell.LaunchState, 0);
  EXPECT_TRUE(Idents(*a).empty());
}

TEST_F(ActorModelTest, DeadActorsTakeOnlyCorpseAndRevive) {
  auto a = Monster();
  Queue(*a, 34, 12, 13, 2);  // living: played as a corpse action at the message's cell
  a->ProcessMsgs();
  EXPECT_EQ(a->CurrentAction, 34);
  EXPECT_EQ(a->X, 12);
  EXPECT_FALSE(a->Corpse);

  // A running action would keep the next message waiting, so each step of this test ends the
  // previous one first.
  a->CancelAction();
  Queue(*a, 35, 12, 13, 2);
  a->ProcessMsgs();
  EXPECT_TRUE(a->Dead);
  // Ident 35 kills the actor and tells the scene once.
  ASSERT_EQ(scene.died.size(), 1u);

  a->CancelAction();
  Queue(*a, 11, 20, 20, 0);  // ignored
  Queue(*a, 33, 20, 20, 0);  // dies again: reported again, nothing else
  Queue(*a, 34, 20, 20, 0);  // corpse
  a->ProcessMsgs();
  // All three messages name cell (20, 20), but a dead actor stays where it fell, at 12. The 34 now
  // also sets Corpse, which it did not do while the actor lived.
  EXPECT_EQ(a->X, 12);
  EXPECT_EQ(scene.died.size(), 2u);
  EXPECT_EQ(a->CurrentAction, 34);
  EXPECT_TRUE(a->Corpse);

  a->CancelAction();
  // Ident 28 clears both flags and places the actor at the cell of the message.
  Queue(*a, 28, 14, 15, 1);
  a->ProcessMsgs();
  EXPECT_FALSE(a->Dead);
  EXPECT_FALSE(a->Corpse);
  EXPECT_EQ(a->X, 14);
}

TEST_F(ActorModelTest, PlayerClientCodesBecomeActions) {
  // Some codes depend on the energy stone slot. 3060 gives 60 with the slot off or holding 116,
  // but 24 when it holds 117; 3071 gives 71 with 145 and 8 with 1. The last row, 3020, has no
  // translation: it passes through as it is and is not remembered in LastClientMsg.
  const struct {
    int code;
    bool slotOn;
    int slotId;
    int action;
  } cases[] = {
      {3009, false, 0, 5},     {3010, false, 0, 10},    {3024, false, 0, 24},  {3025, false, 0, 8},
      {3031, false, 0, 72},    {3039, false, 0, 36},    {3042, false, 0, 20064}, {3043, false, 0, 73},
      {3055, false, 0, 85},    {3058, false, 0, 20108}, {3060, false, 0, 60}, {3060, true, 116, 60},
      {3060, true, 117, 24},   {3066, true, 0, 18},     {3071, true, 145, 71}, {3071, true, 1, 8},
      {3020, false, 0, 3020},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    auto a = Monster();
    a->Race = 0;
    // Client codes are translated for the player, so each round makes its fresh actor the player
    // before StartAction.
    PlayerActor = a.get();
    EnergyStoneSlotOn = c.slotOn;
    EnergyStoneMagicId = c.slotId;
    TChrMsg m;
    m.Ident = c.code;
    m.X = 11;
    m.Y = 10;
    m.Dir = 2;
    a->StartAction(m);
    EXPECT_EQ(a->CurrentAction, c.action);
    EXPECT_EQ(a->LastClientMsg.Ident, c.code == 3020 ? 0 : c.code);
    // The message leads to X 11; the saved value is the column from before the action.
    EXPECT_EQ(a->ActSavedX, 10);
  }
}

TEST_F(ActorModelTest, PlayerCastKeepsItsMagicAndBlockedWalksAreDropped) {
  auto a = Monster();
  a->Race = 0;
  PlayerActor = a.get();
  EnergyStoneSlotOn = true;
  EnergyStoneMagicId = 5;
  TChrMsg cast;
  cast.Ident = 3017;
  cast.Spell = SpellOf(112, 203);  // a slot variant while the slot holds another magic
  a->StartAction(cast);
  EXPECT_EQ(a->CurrentAction, 17);
  // Dir of the remembered message holds the magic id as it was sent, 112. The actor's own record
  // has the replaced values: magic 7 instead of 112 and effect 113 instead of 203.
  EXPECT_EQ(a->LastClientMsg.Dir, 112);
  EXPECT_EQ(a->Spell.MagicId, 7);
  EXPECT_EQ(a->Spell.EffectNumber, 113);

  a->CancelAction();
  scene.canWalk = false;
  TChrMsg walk;
  walk.Ident = 3011;
  walk.X = 11;
  walk.Y = 11;
  walk.Dir = 3;
  a->StartAction(walk);
  // A refused walk starts no action, does not move the actor and is not remembered, so the last
  // client message is still the cast.
  EXPECT_EQ(a->CurrentAction, 0);
  EXPECT_EQ(a->X, 10);
  EXPECT_EQ(a->LastClientMsg.Ident, 3017);
}

TEST_F(ActorModelTest, TeleportMessagesAddEffectsAndShowTheActorStanding) {
  // Has to exist before the first message is processed, or the sound would not be recorded.
  SoundLog sounds;
  auto a = Monster();
  Queue(*a, 800);
  a->ProcessMsgs();
  EXPECT_EQ(sounds.Take(), (std::vector<std::string>{"s109"}));
  Queue(*a, 807, 3, 4, 5);
  a->ProcessMsgs();
  // The list covers both messages. The scroll effect lies at (10, 10), where the actor stood
  // before 807 moved it to (3, 4).
  EXPECT_EQ(scene.effects, (std::vector<std::string>{"scroll 250 10 at 10,10", "char 1600 10 30"}));
  EXPECT_EQ(a->CurrentAction, 10);
  EXPECT_EQ(a->X, 3);
  EXPECT_EQ(a->Dir, 5);
  EXPECT_EQ(sounds.Take(), (std::vector<std::string>{"s110"}));
}

TEST_F(ActorModelTest, HumanFeatureGivesHairAndImageBases) {
  // With hair 249, 253 and 255 the actor keeps Sex 1 although its dress is 4. With hair 2 the
  // dress decides: dress 5 turns 0 into 1, and dress 4 turns 1 into 0.
  const struct {
    int hairByte, job, dress, sex;
    int hairOffset, hair, newSex;
  } cases[] = {
      {249, 0, 4, 1, 600 + 19200, 249, 1}, {253, 0, 4, 1, 14400, 253, 1},     {251, 3, 4, 0, 24864, 251, 0},
      {255, 3, 4, 1, 888 + 5328, 255, 1},  {2, 0, 5, 0, 1200, 3, 1},         {2, 3, 4, 1, 1776, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hairByte * 10 + c.job);
    TActor a;
    a.Race = 0;
    a.Sex = static_cast<uint8_t>(c.sex);
    // Look holds the dress in its low word and weapon 7 above it. Kind holds the hair in bits 16
    // to 23 and the job in the top byte.
    a.Feature = Feature(c.dress | (7 << 16), (c.hairByte << 16) | (c.job << 24));
    // The low byte of 0x3209 is 9, and the high byte 0x32 is 50.
    a.FeatureEx = 0x3209;  // mount 9, dress effect 50
    a.FeatureEx2 = 12;
    a.ApplyFeature();
    EXPECT_EQ(a.HairOffset, c.hairOffset);
    EXPECT_EQ(a.Hair, c.hair);
    EXPECT_EQ(a.Sex, c.newSex);
    // The number of images for one dress or weapon depends on the job. Dress 4 starts at 2400 with
    // a step of 600 and at 3552 with 888.
    const int f = c.job == 3 ? 888 : 600;
    EXPECT_EQ(a.BodyOffset, c.dress * f);
    EXPECT_EQ(a.WeaponOffset, 7 * f);
    EXPECT_EQ(a.Mount, 9);
    EXPECT_EQ(a.DressEffect, 50);
    EXPECT_EQ(a.EffectOffset, 352);
    EXPECT_EQ(a.WeaponEffect, 12);
  }
}

TEST_F(ActorModelTest, MonsterSimpleDisplayKeepsListedRacesAndTheTrainingDummy) {
  const struct {
    int race;
    const char* name;
    bool simple;
    int appearance;
  } cases[] = {{19, "", false, 45}, {19, "", true, 27}, {12, "", true, 45}, {19, "练功师", true, 45}};
  for (const auto& c : cases) {
    TActor a;
    a.Race = static_cast<uint8_t>(c.race);
    a.Name = c.name;
    a.Feature = Feature(45, c.race);
    // ApplyFeature reads the option while it works, so it must be set first. Race 19 then shows
    // appearance 27 instead of 45, but race 12 and the named actor keep 45.
    MonsterSimpleDisplay = c.simple;
    a.ApplyFeature();
    EXPECT_EQ(a.Appearance, c.appearance);
    EXPECT_EQ(a.BodyOffset, c.appearance == 45 ? 1800 : 2520);
  }
}

TEST_F(ActorModelTest, SpeechShowsLinkKeysAndWrapsAtFiveLines) {
  // The font object is shared by the whole program, so its settings are put back to the defaults
  // before any width is measured.
  TImageFont::Instance().CanvasFont = TFontSpec{};
  TActor a;
  // Braces with an equals sign show only the key, in square brackets, so {Sword=12} becomes
  // [Sword] and the 12 is not displayed.
  a.SetSpeech("buy {Sword=12} now {x} {y=1}");
  a.LayOutSpeech();
  ASSERT_EQ(a.SpeechLineCount, 1);
  EXPECT_EQ(a.SpeechLines[0], "buy [Sword] now [x] [y]");

  a.SetSpeech("a{k=v}{plain}");
  a.LayOutSpeech();
  EXPECT_EQ(a.SpeechLines[0], "a[k]{plain}");
  // The text passed in is stored in the actor's own lines, so it has to survive what SetSpeech and
  // LayOutSpeech do to them.
  a.SetSpeech(a.SpeechLines[0]);  // a line of the bubble given again
  a.LayOutSpeech();
  ASSERT_EQ(a.SpeechLineCount, 1);
  EXPECT_EQ(a.SpeechLines[0], "a[k]{plain}");

  // One long word: cut where a line passes 150 pixels, never inside a
  // double-byte character, at most five lines.
  std::string word;
  for (int i = 0; i < 200; ++i) word += "字";
  a.SetSpeech(word);
  a.LayOutSpeech();
  ASSERT_EQ(a.SpeechLineCount, 5);
  for (int i = 0; i < 5; ++i) {
    // The character that crosses the limit stays on its line, so a full line is wider than 150.
    // The 200 characters need more than five lines, and the rest is not shown.
    EXPECT_GT(a.SpeechWidths[i], 150);
    EXPECT_EQ(a.SpeechLines[i].size() % 2, 0u);
    EXPECT_EQ(a.SpeechWidths[i], TImageFont::Instance().TextWidth(a.SpeechLines[i]));
  }
}

// Lines are cut where the line measured whole first passes 150 pixels, also
// in text with bytes that do not decode on their own.
TEST_F(ActorModelTest, SpeechLinesAreCutByTheWidthOfTheWholeLine) {
  TImageFont::Instance().CanvasFont = TFontSpec{};
  TImageFont& font = TImageFont::Instance();
  std::string mixed;
  for (int i = 0; i < 12; ++i) mixed += "勇士Ab ";
  const std::string texts[] = {
      mixed,
      std::string(60, 'W') + "今晚" + std::string(40, 'i'),
      "\x80\xB0\xA1" + mixed + "\xFF",         // stray bytes before a double-byte character
      mixed + "\x81\x20" + mixed.substr(0, 20),  // a lead byte without its second byte
      mixed.substr(0, 9) + "\xB0",              // a lead byte at the end
  };
  for (const std::string& text : texts) {
    TActor a;
    a.SetSpeech(text);
    a.LayOutSpeech();
    std::string joined;
    size_t start = 0;
    for (int i = 0; i < a.SpeechLineCount; ++i) {
      SCOPED_TRACE(text + " line " + std::to_string(i));
      const std::string& line = a.SpeechLines[i];
      // The lines must be consecutive pieces of the text, with nothing skipped or changed between
      // them.
      ASSERT_EQ(text.compare(start, line.size(), line), 0);
      EXPECT_EQ(a.SpeechWidths[i], font.TextWidth(line));
      // Only the last character took the line past 150.
      const bool last = i + 1 == a.SpeechLineCount;
      // The last line may simply have run out of text, so it need not reach the limit.
      if (!last) {
        EXPECT_GT(a.SpeechWidths[i], 150);
      }
      size_t cut = 0;
      while (cut < line.size()) {
        // A byte of 128 or more takes the following byte with it, as in the pair 0x81 0x20; at the
        // very end of the text it stands alone. The end is that of the text, not of the line.
        const size_t next = cut + (static_cast<uint8_t>(line[cut]) >= 128 && start + cut + 1 < text.size() ? 2 : 1);
        if (next >= line.size()) break;
        // Every beginning of the line short of its last character must still fit, which shows that
        // the cut was not made late.
        EXPECT_LE(font.TextWidth(line.substr(0, next)), 150);
        cut = next;
      }
      start += line.size();
    }
    // With fewer than five lines nothing may be lost. At five lines the text can be cut off, so
    // its end is not checked.
    if (a.SpeechLineCount < 5) {
      EXPECT_EQ(start, text.size());
    }
  }
}

}  // namespace
