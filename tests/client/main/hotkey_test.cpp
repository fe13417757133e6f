#include <memory>
#include <tuple>

#include "client/main/mouse_input.h"
#include "client/state/assistant_options.h"
#include "client/state/friend_lists.h"
#include "client/state/world_values.h"
#include "tests/client/main/input_fixture.h"

using namespace input_test;
using namespace plat::app;

namespace {

class HotKeyTest : public InputTest {
 protected:
  // The key pressed; returns what the handler left of it.
  static uint16_t Press(TfrmMain& m, uint16_t Key, ShiftState Shift) {
    m.FormKeyDown(Key, Shift);
    return Key;
  }
  std::vector<std::string> Bodies(uint16_t ident) {
    std::vector<std::string> out;
    for (auto& r : GameMessages(ident)) out.push_back(r.text);
    return out;
  }
};

TEST_F(HotKeyTest, EachGameKeySendsItsRequestOrTogglesItsWindow) {
  TfrmMain& m = InGame();
  JoinGame(m);
  TActor* other = Spawn(800, 22, 20, 0, "张三");
  FocusActor = other;
  std::tie(MouseX, MouseY) = ActorPoint(other);
  MouseCellX = 30, MouseCellY = 31;
  PlayScene->SendMsg(10, 801, 19, 20, 0, 0, 0, HumanFeature(), "hero");
  HeroActor = PlayScene->FindActor(801);
  struct Row {
    uint16_t key;
    ShiftState shift;
    uint16_t ident;     // the request sent (0: none)
    std::string entry;  // the window call logged (empty: none)
  };
  const Row rows[] = {
      {VK_TAB, 0, 0, "ToggleMiniMap"},
      {'A', ssCtrl, CS_CHAT, ""},
      {'A', ssAlt, CS_GROUP_CREATE, ""},
      {'B', ssCtrl, 0, "ShopButtonClick"},
      {'D', 0, CS_HERO_ATTACK_MODE, ""},
      {'E', ssCtrl, CS_HERO_STATE, ""},
      {'E', ssAlt, CS_GROUP_REMOVE, ""},
      {'F', 0, CS_PET_DEATH, ""},
      {'G', 0, CS_CHAT, ""},
      {'H', ssCtrl, CS_CHAT, ""},
      {'Q', ssCtrl, CS_HERO_GUARD, ""},
      {'R', ssAlt, 0, "ArrangeBag"},
      {'S', ssCtrl, CS_HERO_GOTETH, ""},
      {'W', ssCtrl, CS_HERO_TARGET, ""},
      {'W', ssAlt, CS_GROUP_CREATE, ""},
      {'Z', ssCtrl, 0, "AutoPlay off"},
      {VK_F12 - 3, 0, 0, "ToggleBagWindow"},
      {VK_F12 - 2, ssShift, 0, "ToggleStateWindow 0,0"},
      {VK_F12 - 1, 0, 0, "ToggleStateWindow 3,0"},
      {VK_F12, 0, 0, "Assistant on"},
      {VK_OEM_3, 0, CS_PICKUP, ""},
      {'Q', 0, 0, ""},  // no modifier: nothing
  };
  std::vector<uint16_t> expected;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    log.clear();
    Press(m, r.key, r.shift);
    if (r.ident) expected.push_back(r.ident);
    if (!r.entry.empty()) {
      EXPECT_TRUE(Logged(r.entry));
    } else if (r.key != VK_F12 - 2) {
      EXPECT_TRUE(log.empty()) << log.front();
    }
  }
  ASSERT_TRUE(Pump([&] {
    size_t n = 0;
    for (auto& r : gate.Messages()) n += r.gate == Gate::Game && !r.run_login;
    return n >= expected.size();
  }));
  std::vector<uint16_t> sent;
  for (auto& r : gate.Messages())
    if (r.gate == Gate::Game && !r.run_login) sent.push_back(r.header.Ident);
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(Bodies(CS_CHAT), (std::vector<std::string>{"@Rest", "@骑马", "@AttackMode"}));
  EXPECT_EQ(Bodies(CS_GROUP_CREATE), (std::vector<std::string>{"张三", "张三"}));
  EXPECT_EQ(GameMessages(CS_HERO_GUARD).at(0).header.Param, 30);
  EXPECT_EQ(GameMessages(CS_HERO_GUARD).at(0).header.Tag, 31);
  EXPECT_EQ(GameMessages(CS_HERO_TARGET).at(0).header.Recog, 800);
  EXPECT_EQ(GameMessages(CS_PICKUP).at(0).header.Param, 20);
}

TEST_F(HotKeyTest, TheHeroFusionKeyWaitsForTheCoolDown) {
  TfrmMain& m = InGame();
  JoinGame(m);
  PlayScene->SendMsg(10, 801, 19, 20, 0, 0, 0, HumanFeature(), "hero");
  HeroActor = PlayScene->FindActor(801);
  ::HeroAttackMode = 3;  // seconds left
  Press(m, 'D', ssCtrl);
  ::HeroAttackMode = 0;
  Press(m, 'D', ssCtrl);
  Press(m, 'F', 0);  // a later request: all before it have arrived with it
  ASSERT_TRUE(Pump([&] { return !GameMessages(CS_PET_DEATH).empty(); }));
  std::vector<uint16_t> sent;
  for (auto& r : gate.Messages())
    if (r.gate == Gate::Game && !r.run_login) sent.push_back(r.header.Ident);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), CS_HERO_ATTACK_MODE), 1);
}

// The magic keys run from F1 to F8, alone and with Ctrl: each end is kept
// as the pending key and casts the skill bound to its character; F9 is the
// first key past them and toggles the bag instead.
TEST_F(HotKeyTest, F1AndF8AreTheMagicKeysEndsAndF9IsNone) {
  TfrmMain& m = InGame();
  for (char bound : {'1', '8', 'E', 'L'}) {
    auto skill = std::make_unique<TSkillEntry>();
    skill->MagicId = 31;
    skill->HotKey = bound;
    MagicList.push_back(std::move(skill));
  }
  const struct {
    uint16_t key;
    ShiftState shift;
    uint16_t pending;
  } cases[] = {{VK_F1, 0, 112}, {VK_F1 + 7, 0, 119}, {VK_F1, ssCtrl, 12}, {VK_F1 + 7, ssCtrl, 19}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + (c.shift ? " with Ctrl" : ""));
    clock.Advance(10000);
    m.PendingMagicKey = 0;
    EXPECT_EQ(Press(m, c.key, c.shift), 0);
    EXPECT_EQ(m.PendingMagicKey, c.pending);
    const uint32_t sent = m.ActionCount;
    m.ProcessMagicKey();
    EXPECT_EQ(m.PendingMagicKey, 0);
    EXPECT_EQ(m.ActionCount, sent + 1);
  }
  for (ShiftState shift : {ShiftState{0}, ShiftState{ssCtrl}}) {
    clock.Advance(10000);
    log.clear();
    m.PendingMagicKey = 0;
    Press(m, VK_F1 + 8, shift);
    EXPECT_EQ(m.PendingMagicKey, 0) << shift;
    EXPECT_TRUE(Logged("ToggleBagWindow")) << shift;
  }
  // A pending code past either range casts nothing and stays.
  for (uint16_t code : {uint16_t{20}, uint16_t{120}}) {
    m.PendingMagicKey = code;
    const uint32_t sent = m.ActionCount;
    m.ProcessMagicKey();
    EXPECT_EQ(m.ActionCount, sent) << code;
    EXPECT_EQ(m.PendingMagicKey, code);
  }
}

TEST_F(HotKeyTest, MagicKeysBlackListAndLeavingInBattle) {
  TfrmMain& m = InGame();
  // F3 100 ms after a cast is dropped; 600 ms after it is kept as pending.
  LastSpellTick = plat::clock::GetTickCount();
  clock.Advance(100);
  EXPECT_EQ(Press(m, VK_F12 - 9, 0), 0);
  EXPECT_EQ(m.PendingMagicKey, 0);
  clock.Advance(500);
  Press(m, VK_F12 - 9, 0);
  EXPECT_EQ(m.PendingMagicKey, 114);
  Press(m, VK_F12 - 10, ssCtrl);
  EXPECT_EQ(m.PendingMagicKey, 13);
  // Mounted, the key waits; on foot it casts the skill bound to 'F'.
  auto skill = std::make_unique<TSkillEntry>();
  skill->MagicId = 31;
  skill->HotKey = 'F';
  MagicList.push_back(std::move(skill));
  PlayerActor->Mount = 60;
  m.ProcessMagicKey();
  EXPECT_EQ(m.PendingMagicKey, 13);
  PlayerActor->Mount = 0;
  const uint32_t sent = m.ActionCount;
  m.ProcessMagicKey();
  EXPECT_EQ(m.PendingMagicKey, 0);
  EXPECT_EQ(m.ActionCount, sent + 1);  // a self magic goes out at once
  // Automatic practice ends with a magic key.
  DCheckVyrAutoMagic = true;
  Press(m, VK_F12 - 11, 0);
  EXPECT_FALSE(DCheckVyrAutoMagic);
  EXPECT_TRUE(Logged("UncheckAutoMagic"));

  // Alt+S on a monster does nothing; on a player it adds, then removes.
  FocusActor = Spawn(810, 25, 25, 80, "鸡");
  Press(m, 'S', ssAlt);
  EXPECT_TRUE(BlackList.empty());
  FocusActor = Spawn(811, 26, 25, 0, "李四");
  Press(m, 'S', ssAlt);
  EXPECT_EQ(BlackList, std::vector<std::string>{"李四"});
  Press(m, 'S', ssAlt);
  ASSERT_GT(overlay.chat.size(), 2u);
  EXPECT_TRUE(BlackList.empty());
  EXPECT_EQ(overlay.chat.at(1), "您已经将李四放入黑名单");
  EXPECT_EQ(overlay.chat.at(2), "您已经将李四从黑名单中清除");

  // Alt+Q 5 s after being hit is refused; a dead player leaves at once.
  LastStruckTick = plat::clock::GetTickCount() - 5000;
  ASSERT_FALSE(overlay.chat.empty());
  EXPECT_FALSE(m.LeaveGameAllowed());
  EXPECT_EQ(overlay.chat.back(), "你不能在战斗状态结束游戏.");
  PlayerActor->Dead = true;
  EXPECT_TRUE(m.LeaveGameAllowed());
  PlayerActor->Dead = false;
  clock.Advance(5001);
  EXPECT_TRUE(m.LeaveGameAllowed());
}

// The belt keys run from '1' to '6': each end uses its belt slot; '0' and
// '7', the keys past them, use nothing (not even the grid's first slot).
TEST_F(HotKeyTest, TheBeltKeysEndsUseTheirSlotAndTheKeysPastThemNothing) {
  TfrmMain& m = InGame();
  const struct {
    char key;
    int used;  // the bag slot emptied; -1: none
  } cases[] = {{'0', -1}, {'1', 0}, {'6', 5}, {'7', -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    for (int i = 0; i <= 6; ++i) {
      BagItems[i] = TGameItem{};
      BagItems[i].Def.Name.Assign("金创药");
      BagItems[i].Def.Kind = 0;
      BagItems[i].MakeIndex = 60 + i;
    }
    ZeroItem(EatingItem);
    ZeroItem(EatingPotion);
    clock.Advance(10000);
    char key = c.key;
    m.FormKeyPress(key);
    for (int i = 0; i <= 6; ++i) EXPECT_EQ(ItemIsEmpty(BagItems[i]), i == c.used) << i;
  }
}

TEST_F(HotKeyTest, TypedCharactersOpenTheChatOrUseTheBelt) {
  TfrmMain& m = InGame();
  auto type = [&](char c) {
    m.FormKeyPress(c);
    return c;
  };
  m.WhisperTarget = "ab";
  EXPECT_EQ(type('/'), 0);
  EXPECT_TRUE(Logged("ChatEdit /"));
  input.chatEdit = false;
  m.WhisperTarget = "abc";
  type('/');
  EXPECT_TRUE(Logged("ChatEdit /abc "));
  input.chatEdit = false;
  input.guildChat = true;
  type('\r');
  EXPECT_TRUE(Logged("ChatEdit !~"));
  // Keys typed while the chat edit is open do nothing here.
  log.clear();
  type('@');
  EXPECT_TRUE(log.empty());
  input.chatEdit = false;
  // '2' uses belt slot 1.
  BagItems[1].Def.Name.Assign("金创药");
  BagItems[1].Def.Kind = 0;
  BagItems[1].MakeIndex = 42;
  type('2');
  EXPECT_TRUE(ItemIsEmpty(BagItems[1]));

  // Before the first activation no key does anything.
  m.FirstActivationPending = true;
  log.clear();
  Press(m, VK_TAB, 0);
  EXPECT_TRUE(log.empty());
}

}  // namespace
