/*
 * Feeds server messages about the player and the hero to the client and checks the global state,
 * the actors and the logged lines that result. Header fields and body are tested as separate
 * carriers: some values travel in the header words, others in an encoded record or text, and a bad
 * body need not spoil the header. The tests set their globals directly, so a case that depends on
 * a starting value sets it first. The countdowns also need the fake clock and a draw call, since
 * drawing does the counting.
 */
#include <gtest/gtest.h>

#include "client/main/map_messages.h"
#include "client/state/server_config.h"
#include "tests/client/main/worldmsg_fixture.h"

namespace {

using StateMsgTest = WorldMsgTest;

// Second money is split over two words, Tag low and Series high: 0x0002 * 65536 + 0x0001 =
// 0x20001. The single "50" line shows that the silent 900 was stored, because 950 is a gain only
// against 900, not against the first 1000. Weight keeps the low 16 bits of Recog, so 0x10005 reads
// as 5.
TEST_F(StateMsgTest, AbilitiesLevelsGoldAndWeights) {
  TCharStats stats{};
  stats.Level = 12;
  stats.MaxHP = 300;
  Send(SC_PLAYER_STATS, 1000, 2, 0x0001, 0x0002, RecordBody(stats));
  EXPECT_EQ(uint16_t{PlayerActor->Stats.Level}, 12);
  EXPECT_EQ(int32_t{PlayerActor->Stats.MaxHP}, 300);
  EXPECT_EQ(PlayerActor->Gold, 1000);
  EXPECT_EQ(PlayerActor->Job, 2);
  EXPECT_EQ(PlayerActor->SecondMoney, 0x20001);
  Send(SC_NEW_LEVEL, 0, 13);
  EXPECT_EQ(uint16_t{PlayerActor->Stats.Level}, 13);
  Send(SC_GOLD_UPDATE, 900);  // smaller: silent
  Send(SC_GOLD_UPDATE, 950);
  EXPECT_EQ(PlayerActor->Gold, 950);
  Send(SC_WEIGHT_VALUES, 0x10005, 6, 7);
  EXPECT_EQ(uint16_t{PlayerActor->Stats.Weight}, 5);
  EXPECT_EQ(uint16_t{PlayerActor->Stats.HandWeight}, 7);
  EXPECT_EQ(log(), (std::vector<std::string>{"sys 升级!", "sound 106", "sound 106", "sys 50 " + GoldName + "增加."}));
}

// A record cut short is dropped; the header's gold, job and second money stand.
TEST_F(StateMsgTest, ACutStatsRecordKeepsTheHeadersValues) {
  TCharStats stats{};
  stats.Level = 12;
  Send(SC_PLAYER_STATS, 1000, 2, 0x0001, 0x0002, RecordBody(stats));
  const std::string whole = RecordBody(stats);
  Send(SC_PLAYER_STATS, 5000, 3, 0x0004, 0, whole.substr(0, whole.size() / 2));
  EXPECT_EQ(PlayerActor->Gold, 5000);
  EXPECT_EQ(PlayerActor->Job, 3);
  EXPECT_EQ(PlayerActor->SecondMoney, 4);
  EXPECT_EQ(uint16_t{PlayerActor->Stats.Level}, 12);
  Send(SC_HERO_SUMMONED, 5, 1);
  ASSERT_NE(HeroActor, nullptr);
  // The hero's header carries sex in Recog, job in Tag and the series number in Series; all three
  // apply although ten characters are too few for the record.
  Send(SC_HERO_STATS, 1, 0, 2, 7, whole.substr(0, 10));
  EXPECT_EQ(HeroActor->Sex, 1);
  EXPECT_EQ(HeroActor->Job, 2);
  EXPECT_EQ(HeroSeries, 7);
}

// Recog is the new experience total and is stored even when the filter hides the line. The gain is
// split over Param and Tag: 70000 travels as 4464 and 1. With the filter on, 2000 is still hidden
// and 2001 is shown.
TEST_F(StateMsgTest, ExperienceGainsShownByTheServerOptionAndFilter) {
  struct Case {
    bool filter;
    uint8_t chatForm;
    uint32_t gain;
    const char* shown;  // "" for nothing
  } cases[] = {
      {true, 0, 2000, ""},
      {true, 0, 2001, "left 经验值 +2001"},
      {false, 0, 1, "left 经验值 +1"},
      {false, 1, 70000, "chat 70000 经验值增加."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gain);
    log().clear();
    host.world.expFilter = c.filter;
    ServerConfig.SelectOption = c.chatForm;
    Send(SC_EXP_GAIN, 4242, static_cast<uint16_t>(c.gain & 0xFFFF), static_cast<uint16_t>(c.gain >> 16));
    EXPECT_EQ(uint32_t{PlayerActor->Stats.Exp}, 4242u);
    EXPECT_EQ(log(), *c.shown ? std::vector<std::string>{c.shown} : std::vector<std::string>{});
  }
}

TEST_F(StateMsgTest, HeroRowsWaitForTheHeroAndItsDepartureClearsIt) {
  TCharStats stats{};
  stats.Level = 40;
  Send(SC_HERO_STATS, 1, 0, 2, 0, RecordBody(stats));  // before the hero: nothing
  Send(SC_HERO_NEW_LEVEL, 0, 41);
  EXPECT_TRUE(log().empty());
  Send(SC_HERO_SUMMONED, 5, 1);
  ASSERT_NE(HeroActor, nullptr);
  EXPECT_EQ(HeroTribeName, "秘  族");
  Send(SC_HERO_STATS, 1, 0, 2, 7, RecordBody(stats));
  EXPECT_EQ(uint16_t{HeroActor->Stats.Level}, 40);
  EXPECT_EQ(HeroActor->Job, 2);
  EXPECT_EQ(HeroSeries, 7);
  Send(SC_HERO_EXP_GAIN, 77, 5000);
  EXPECT_EQ(uint32_t{HeroActor->Stats.Exp}, 77u);
  // Fills hero state by hand so that the departure has something to clear.
  HeroEquipItems[0].Def.Name.Assign("x");
  HeroMagicList.push_back(std::make_unique<TSkillEntry>());
  HeroRebirthLevel = 3;
  Send(SC_HERO_GONE, 99);  // not the hero
  EXPECT_NE(HeroActor, nullptr);
  Send(SC_HERO_GONE, 5);
  EXPECT_EQ(HeroActor, nullptr);
  EXPECT_EQ(scene().FindActor(5), nullptr);
  EXPECT_TRUE(ItemIsEmpty(HeroEquipItems[0]));
  EXPECT_TRUE(HeroMagicList.empty());
  EXPECT_EQ(HeroRebirthLevel, 0);
}

// Either half may be empty and then leaves its number alone, but one malformed half rejects the
// row: "100/2x" keeps even the valid 100 out, along with the level from Series and the page flag.
TEST_F(StateMsgTest, RebirthRowsApplyWholeOrNotAtAll) {
  struct Case {
    const char* text;
    int32_t current, next;  // after the row, from 1 and 2
    uint16_t level;         // after the row, from 0
  } cases[] = {
      {"100/200", 100, 200, 9},
      {"100/", 100, 2, 9},
      {"", 1, 2, 9},
      {"4294967297/5", 1, 5, 9},  // a 64-bit number kept as 32 bits
      {"100/2x", 1, 2, 0},
      {"abc/200", 1, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RebirthExp = 1;
    RebirthNextExp = 2;
    RebirthLevel = 0;
    RebirthPageFlag = false;
    Send(SC_REBIRTH_STATE, 0, 0, 3, 9, EncodeString(c.text));
    EXPECT_EQ(RebirthExp, c.current);
    EXPECT_EQ(RebirthNextExp, c.next);
    EXPECT_EQ(RebirthLevel, c.level);
    EXPECT_EQ(RebirthPageFlag, c.level != 0);
  }
}

TEST_F(StateMsgTest, ExtraStatsPulseAndTitles) {
  TExtraStatsRecord r{};
  // As single bytes 255 and -1 are both 0xFF, so this pair shows that each field keeps its own
  // signedness.
  r.B2 = 255;
  r.B3 = -1;
  Send(SC_EXTRA_STATS, 11, 12, 13, 14, RecordBody(r));
  EXPECT_EQ(ExtraStats[2], 255);
  EXPECT_EQ(ExtraStats[3], -1);
  EXPECT_EQ(ExtraStats[8], 11);
  TPulseRecord p{};
  p.Points[8][8][8] = 1;
  p.Value4 = 44;
  Send(SC_HERO_PULSE_TABLE, 0, 0, 0, 0, RecordBody(p));
  EXPECT_EQ(HeroPulsePoints[8][8][8], 1);
  EXPECT_EQ(HeroPulseValues[3], 44);
  // Byte 0 is the name's length, the text follows from byte 1, and the first currency value starts
  // at byte 56.
  uint8_t titles[60] = {};
  titles[0] = 200;  // a length past its field is cut to 10
  std::memcpy(titles + 1, "0123456789ABC", 13);
  titles[56] = 7;
  Send(SC_PLAYER_TITLES, 0, 0, 0, 0, EncodeBuffer(titles, 60));
  EXPECT_EQ(YuanbaoName, "0123456789");
  EXPECT_EQ(PlayerActor->CurrencyValues[0], 7);
}

TEST_F(StateMsgTest, ReviveCountdownsFallOncePerSecondFromTheirMessage) {
  Send(SC_TIMER_A, 5);
  clock.Advance(5000);
  DrawHeroReviveCountdown(nullptr, 0, 0);  // no hero: nothing counts
  EXPECT_EQ(HeroReviveSeconds, 5);

  TActor hero;
  struct Case {
    uint16_t ident;
    void (*draw)(TDXTexture*, int, int);
    int32_t* seconds;
    TActor* heroActor;
  } cases[] = {{SC_TIMER_B, DrawReviveCountdown, &ReviveSeconds, nullptr},
               {SC_TIMER_A, DrawHeroReviveCountdown, &HeroReviveSeconds, &hero}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ident);
    HeroActor = c.heroActor;
    // The message restarts the second as well as the count: time that passed before it must not
    // shorten the 3.
    Send(c.ident, 3);
    c.draw(nullptr, 0, 0);
    EXPECT_EQ(*c.seconds, 3);
    clock.Advance(999);
    c.draw(nullptr, 0, 0);
    EXPECT_EQ(*c.seconds, 3);
    clock.Advance(1);
    c.draw(nullptr, 0, 0);
    EXPECT_EQ(*c.seconds, 2);
    for (int i = 0; i < 3; ++i) {
      clock.Advance(1000);
      c.draw(nullptr, 0, 0);
    }
    EXPECT_EQ(*c.seconds, 0);  // stops at 0
  }
  // The local actor dies with this test, so the global must not keep pointing at it.
  HeroActor = nullptr;
}

}  // namespace
