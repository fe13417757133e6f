#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/world/actor.h"
#include "client/world/hum_actor.h"
#include "shared/delphi/random.h"
#include "tests/client/world/actor_fixture.h"

namespace {

using Names = std::vector<std::string>;

class ActorSoundsTest : public ActorTest {
 protected:
  SoundLog sounds;
};

TEST_F(ActorSoundsTest, PlayerFootstepsFollowTheGroundAndPlayAtFramesOneAndFour) {
  THumActor hum;
  hum.Race = 0;
  hum.X = hum.Y = 20;
  PlayerActor = &hum;
  scene.windowX = scene.windowY = 11;
  // The even cell of the 2 x 2 block under the player: column 2 x (9 div 2).
  const struct {
    TActorGroundCell cell;
    int action;
    int step;
  } cases[] = {
      {{252, 0, 0, 0}, 11, 13},      // background 252
      {{252, 0, 0, 0}, 13, 15},      // running adds 2
      {{850, 0, 0, 0}, 11, 5},       // 826..1350 in an even run of 25
      {{875, 0, 0, 0}, 11, 1},       // an odd run keeps the table's value
      {{3851, 0, 0, 0}, 11, 17},     // every 25th code from 3826
      {{252, 5, 0, 0}, 11, 1},       // a middle image 1..116
      {{252, 0, 3500, 0}, 11, 25},   // a front image 3317..3590
      {{0x8000 | 252, 0, 0, 0}, 11, 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell.BackgroundImage);
    scene.cells.clear();
    scene.cells[{8, 8}] = c.cell;
    hum.QueueMsg(c.action + 3000, 20, 20, 4, 0, 0, "", 0, TFeature{});
    hum.CurrentAction = 0;
    hum.ProcessMsgs();
    EXPECT_EQ(hum.StepSound, c.step);
  }
  // Played before the frame advances from offsets 1 and 4.
  sounds.Take();
  scene.cells[{8, 8}] = {252, 0, 0, 0};
  hum.CancelAction();
  hum.QueueMsg(3011, 19, 20, 6, 0, 0, "", 0, TFeature{});  // within the same 2 x 2 block
  hum.ProcessMsgs();
  bool moved = false;
  Names heard;
  for (int i = 0; i < 6; ++i) {
    hum.MoveStep(moved);
    for (const std::string& n : sounds.Take()) heard.push_back(std::to_string(i) + ":" + n);
  }
  EXPECT_EQ(heard, (Names{"2:s13", "5:s14"}));

  // Another human never sets a footstep sound.
  THumActor other;
  other.Race = 0;
  other.QueueMsg(11, 5, 5, 0, 0, 0, "", 0, TFeature{});
  other.ProcessMsgs();
  EXPECT_EQ(other.StepSound, -1);
}

TEST_F(ActorSoundsTest, StruckMonsterHearsBothImpactsAndItsVoice) {
  THumActor attacker;
  attacker.Race = 0;
  attacker.Weapon = 14;  // class 7, weapon / 4 = 3
  scene.actors[5] = &attacker;
  TActor monster;
  monster.Race = 11;
  monster.Appearance = 12;
  monster.QueueMsg(32, 0, 0, 0, 0, 0, "", 5, TFeature{});
  monster.ProcessMsgs();
  EXPECT_EQ(monster.AttackerId, 5);
  EXPECT_EQ(monster.StruckSound, 73);
  EXPECT_EQ(monster.StruckSound2, 64);
  EXPECT_EQ(monster.StruckVoice, 324);
  EXPECT_EQ(sounds.Take(), (Names{"s64", "s73", "s324"}));

  // A struck value above 0 keeps the earlier impact sound.
  attacker.Weapon = 6;  // class 3
  monster.CancelAction();
  monster.QueueMsg(32, 1, 0, 0, 0, 0, "", 5, TFeature{});
  monster.ProcessMsgs();
  EXPECT_EQ(monster.StruckSound, 73);

  // A human in a heavy dress struck by a human.
  THumActor hum;
  hum.Race = 0;
  hum.Feature.Look = 7;  // dress 7: 7 div 2 = 3
  hum.QueueMsg(32, 0, 0, 0, 0, 0, "", 5, TFeature{7, 0, 0});
  hum.ProcessMsgs();
  EXPECT_EQ(hum.StruckSound, 81);
}

TEST_F(ActorSoundsTest, MonsterSoundsAndFrameSoundsPlayOnce) {
  const struct {
    int appearance, race, appear, die;
  } kinds[] = {{12, 11, 320, 325}, {272, 11, 1910, 1915}, {301, 11, 570, 575}, {12, 108, 320, 1925}};
  for (const auto& k : kinds) {
    TActor m;
    m.Race = static_cast<uint8_t>(k.race);
    m.Appearance = static_cast<uint16_t>(k.appearance);
    m.SelectSounds();
    EXPECT_EQ(m.AppearSound, k.appear);
    EXPECT_EQ(m.DieSound, k.die);
  }

  TActor m;
  m.Race = 11;
  m.Appearance = 110;
  m.X = m.Y = 10;
  {
    ScopedRandomSource r([](int32_t) { return 0; });
    m.QueueMsg(11, 11, 10, 2, 0, 0, "", 0, TFeature{});
    m.ProcessMsgs();
    m.PlayFrameSound(1);
    m.PlayFrameSound(1);  // not twice in one action
    EXPECT_EQ(sounds.Take(), (Names{"s1301"}));
  }
  {
    ScopedRandomSource r([](int32_t) { return 3; });
    m.CancelAction();
    m.QueueMsg(11, 12, 10, 2, 0, 0, "", 0, TFeature{});
    m.ProcessMsgs();
    m.PlayFrameSound(1);
    EXPECT_TRUE(sounds.Take().empty());
  }
  m.CancelAction();
  m.QueueMsg(14, 12, 10, 2, 0, 0, "", 0, TFeature{});
  m.ProcessMsgs();
  EXPECT_EQ(sounds.Take(), (Names{"s1302"}));  // the attack sound at the start
  for (int i = 0; i < 6; ++i) {
    clock.Advance(101);
    m.Run();
  }
  EXPECT_EQ(sounds.Take(), (Names{"s1303"}));  // the swing at frame offset 3
}

TEST_F(ActorSoundsTest, HumanSwingAndCastSounds) {
  THumActor hum;
  hum.Race = 0;
  hum.Sex = 1;
  hum.Feature = TFeature{(9 << 16) | 1, 0, 0};  // weapon 9: class 4
  hum.QueueMsg(18, 0, 0, 0, 0, 0, "", 0, hum.Feature);
  hum.ProcessMsgs();
  EXPECT_EQ(hum.SwingSound, 53);
  Names heard;
  for (int i = 0; i < 8; ++i) {
    clock.Advance(81);
    hum.Run();
    for (const std::string& n : sounds.Take()) heard.push_back(std::to_string(hum.CurrentFrame - hum.StartFrame) + ":" + n);
  }
  EXPECT_EQ(heard, (Names{"3:s53", "3:s131"}));

  // Casts: the magic's three sounds, with the exceptions leaving a field as it was.
  const struct {
    int magic, effect;
    int cast, flight, hit;
    Names heard;
  } casts[] = {
      {11, 5, 10110, 10111, 10112, {"s10110"}},
      {45, 5, 10350, -1, 10037, {"s10350"}},
      {60, 51, 10600, 10601, 10602, {"s10600", "s57", "s122", "wav\\M58-0.wav"}},
      {130, 91, 10060, 10061, 10062, {"s10060", "wav\\hero-shield.wav"}},
  };
  for (const auto& c : casts) {
    SCOPED_TRACE(c.magic);
    THumActor caster;
    caster.Race = 0;
    auto spell = std::make_unique<TSpellRecord>();
    spell->MagicId = c.magic;
    spell->EffectNumber = c.effect;
    caster.QueueMsg(17, 1, 1, 0, 0, 0, "", 0, TFeature{}, std::move(spell));
    caster.ProcessMsgs();
    EXPECT_EQ(caster.CastSound, c.cast);
    EXPECT_EQ(caster.FlightSound, c.flight);
    EXPECT_EQ(caster.HitSound, c.hit);
    EXPECT_EQ(sounds.Take(), c.heard);
  }
}

}  // namespace
