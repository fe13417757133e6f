/*
 * Feeds encoded server packets into a real TServerDispatcher and checks what they do to actor
 * health, screen shaking and icon buttons. The dispatcher reaches its collaborators through a
 * host, so effects show up either in actor state or in the strings a recording host logs. The
 * health tests address actors by the packet's recog, while the button tests work on the global
 * IconButtons list, which their fixture empties before and after each test.
 */
#include <gtest/gtest.h>

#include "client/main/health_messages.h"
#include "client/main/play_scene_router.h"
#include "client/state/icon_buttons.h"
#include "client/widgets/d_window.h"
#include "client/windows/server_icon_buttons.h"
#include "tests/client/main/dispatch_fake_host.h"
#include "tests/client/windows/bar_fixture.h"
#include "tests/client/world/world_fixture.h"

namespace {

struct RecordingHealthHost final : IHealthMsgHost {
  // Holds the calls in order, so comparing the whole vector also proves that no further call was
  // made.
  std::vector<std::string> log;
  bool shakeSwitch = false;
  void StartShake(int32_t Cycles) override { log.push_back("shake " + std::to_string(Cycles)); }
  bool ScreenShakeSwitchOn() override { return shakeSwitch; }
  void StampStruckTick() override { log.push_back("struck"); }
};

struct HealthDispatchHost final : FakeDispatchHost {
  TPlaySceneRouter router;
  RecordingHealthHost health;
  IActorRouter& Actors() override { return router; }
  IHealthMsgHost& HealthMsgs() override { return health; }
};

// Encodes the raw bytes of the object, so T has to be a plain record: a std::string passed here
// would encode the string object, not its characters.
template <class T>
std::string Body(const T& r) {
  return EncodeBuffer(&r, sizeof r);
}

THealthRecord Health(int32_t hp, int32_t maxHp, int32_t mp, int32_t maxMp) {
  THealthRecord r{};
  r.HP = hp;
  r.MaxHP = maxHp;
  r.MP = mp;
  r.MaxMP = maxMp;
  return r;
}

class HealthMessagesTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    player_ = EnterPlayer(1, 50, 50);
    ASSERT_NE(player_, nullptr);
    other_ = Spawn(2, 52, 50);
    ASSERT_NE(other_, nullptr);
  }
  void Send(uint16_t ident, int32_t recog, uint16_t param, uint16_t tag, uint16_t series, const std::string& body) {
    dispatcher_.DecodeMessagePacket(Packet(ident, recog, param, tag, series, body));
  }
  static int32_t HP(const TActor* a) { return a->Stats.HP; }
  static int32_t MaxHP(const TActor* a) { return a->Stats.MaxHP; }

  TActor* player_ = nullptr;
  TActor* other_ = nullptr;
  // Declared before dispatcher_, which is constructed from it; members are initialised in
  // declaration order.
  HealthDispatchHost host_;
  TServerDispatcher dispatcher_{host_};
};

TEST_F(HealthMessagesTest, EveryHealthIdentSetsTheActorsValues) {
  for (uint16_t ident : {SC_ACTOR_HEALTH, SC_ACTOR_HEALTH_B, SC_ACTOR_HEALTH_C, SC_ACTOR_HEALTH_D, SC_ACTOR_HEALTH_E}) {
    // HP is derived from the ident, so 1234 would give 34; where remainders differ, an ignored
    // message leaves the previous value and fails.
    Send(ident, 2, 0, 0, 0, Body(Health(ident % 50, 300, 4, 5)));
    EXPECT_EQ(HP(other_), ident % 50) << ident;
    EXPECT_EQ(MaxHP(other_), 300) << ident;
  }
  Send(SC_ACTOR_HEALTH, 1, 0, 0, 0, Body(Health(90, 80, 1, 1)));
  EXPECT_EQ(HP(player_), 90);  // stored as it is, above its maximum
  Send(SC_ACTOR_HEALTH, 77, 0, 0, 0, Body(Health(1, 1, 1, 1)));  // no such actor: nothing
}

TEST_F(HealthMessagesTest, HealthBarOnKeepsThePlayersOwnValues) {
  // Differs from the 99 sent below, so an overwrite would show.
  player_->Stats.HP = 10;
  player_->HealthBarVisible = false;
  Send(SC_HEALTH_BAR_ON, 1, 0, 0, 0, Body(Health(99, 99, 0, 0)));
  EXPECT_EQ(HP(player_), 10);
  EXPECT_TRUE(player_->HealthBarVisible);
  other_->HealthBarVisible = false;
  Send(SC_HEALTH_BAR_ON, 2, 0, 0, 0, Body(Health(7, 9, 0, 0)));
  EXPECT_EQ(HP(other_), 7);
  EXPECT_TRUE(other_->HealthBarVisible);
}

TEST_F(HealthMessagesTest, StruckStampsThePlayerOnlyUnderItsColour) {
  TStruckRecord r{};
  r.Health = Health(33, 40, 0, 0);
  // Goes out before the colour is set and must not stamp: the log checked below has one entry for
  // two sends.
  Send(SC_TAKES_DAMAGE, 1, 0, 0, 0, Body(r));
  player_->NameColorIndex = 249;
  Send(SC_TAKES_DAMAGE, 1, 0, 0, 0, Body(r));
  EXPECT_EQ(host_.health.log, std::vector<std::string>{"struck"});
  EXPECT_EQ(HP(player_), 33);
  Send(SC_TAKES_DAMAGE, 2, 0, 0, 0, Body(r));
  EXPECT_EQ(HP(other_), 33);
}

TEST_F(HealthMessagesTest, ScreenShakeFollowsTheSwitchOnlyWithTagOne) {
  // Param carries the cycles. Tag 0 shakes 5 although the switch is off, tag 1 drops 6 while it is
  // off and shakes 7 once it is on.
  Send(SC_SCREEN_SHAKE, 0, 5, 0, 0, "");
  Send(SC_SCREEN_SHAKE, 0, 6, 1, 0, "");
  host_.health.shakeSwitch = true;
  Send(SC_SCREEN_SHAKE, 0, 7, 1, 0, "");
  // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(host_.health.log, (std::vector<std::string>{"shake 5", "shake 7"}));
}

class IconButtonMessagesTest : public BarTest {
 protected:
  void SetUp() override {
    BarTest::SetUp();
    FreeIconButtons();
    WriteLibrary("ui", 4, 40, 30, 0, 0);
    OpenAll();
    buttons_.Background = &background_;
    PlayerActor = &player_;  // game messages are taken once the player exists
  }
  void TearDown() override {
    // The global points at a member of this fixture and would dangle once the fixture is
    // destroyed.
    PlayerActor = nullptr;
    FreeIconButtons();
    BarTest::TearDown();
  }
  void Send(uint16_t ident, uint16_t x, uint16_t y, const std::string& body) {
    dispatcher_.DecodeMessagePacket(Packet(ident, 0, x, y, 0, body));
  }

  TActor player_;
  TDWindow background_;
  TServerIconButtons buttons_{requests_, overlay_};
  FakeDispatchHost host_;
  TServerDispatcher dispatcher_{host_};
};

TEST_F(IconButtonMessagesTest, ButtonsFromMessagesAndHostileBodies) {
  TIconButtonRecord r{};
  r.LibName.Assign("ui");
  r.CaptionText.Assign("Gift");
  r.Number = 3;
  r.PaintStyle = 7;
  Send(SC_ICON_BUTTONS, 10, 20, Body(r));
  ASSERT_EQ(IconButtons.size(), 1u);
  // The caption is the text, a dash and the number; a click sends the same string after an @.
  EXPECT_EQ(IconButtons[0]->Caption, "Gift-3");
  IconButtons[0]->OnClick(IconButtons[0].get(), 0, 0);
  EXPECT_EQ(requests_.sent, std::vector<std::string>{"menu 0 @Gift-3"});

  // A short body and an empty one make nothing.
  Send(SC_ICON_BUTTONS, 1, 1, Body(r).substr(0, 30));
  Send(SC_ICON_BUTTONS2, 1, 1, "");
  EXPECT_EQ(IconButtons.size(), 1u);
  // Length bytes past their fields read no further than the fields.
  std::string raw(reinterpret_cast<const char*>(&r), sizeof r);
  // The caption's length byte at 64 and its 63 characters end just before 128, where the hint's
  // length byte sits; 255 exceeds both fields.
  raw[64] = raw[128] = static_cast<char>(255);
  Send(SC_ICON_BUTTONS, 1, 1, EncodeBuffer(raw.data(), static_cast<int32_t>(raw.size())));
  ASSERT_EQ(IconButtons.size(), 2u);
  // 63 characters from the field plus the two of "-3"; the hint gets no suffix.
  EXPECT_EQ(IconButtons[1]->Caption.size(), 63u + 2u);
  EXPECT_EQ(IconButtons[1]->Hint.size(), 203u);
  background_.DirectPaint(Screen());
}

}  // namespace
