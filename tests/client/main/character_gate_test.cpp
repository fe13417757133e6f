#include <algorithm>
#include <iterator>

#include "client/main/client_idents.h"
#include "client/main/main_services_dialogs.h"
#include "client/main/main_services_input.h"
#include "client/main/server_dispatch.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/state/name_tables.h"
#include "client/state/palette.h"
#include "client/state/world_values.h"
#include "client/windows/character/character_family.h"
#include "client/windows/character/character_requests.h"
#include "client/windows/character/character_state.h"
#include "client/windows/character/soul_badges.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/bar_state.h"
#include "client/windows/frm_dlg_bar_windows.h"
#include "client/world/actor.h"
#include "tests/client/main/dispatch_fake_host.h"
#include "tests/client/main/gate_switches.h"
#include "tests/client/main/main_fixture.h"
#include "tests/support/demo_rules.h"
#include "tests/support/gate_server.h"

using namespace main_test;
using test_support::Gate;
namespace demo = test_support::demo;

namespace {

// The character windows of the real main window against the scripted gate:
// every request byte for byte, every answer changing the window.
class CharacterGateTest : public GateWindowTest {
 protected:
  ~CharacterGateTest() override {
    FreeDialogForms();
    PlayerActor = nullptr;
    ResetClientState();
    ResetCharacterState();
    ResetBarState();  // automatic equipping stamps the bag's action tick
    ResetWorldValues();  // the pulse tables
  }
  void Start() {
    WriteServerSettings(gate.port(Gate::Game));
    TfrmMain& m = MakeWithServices();
    CreateDialogForms();
    ASSERT_NE(CharacterFamily(), nullptr);
    m.FormShow();
    ASSERT_TRUE(Pump([&] { return m.SocketConnected; }));
    PlayerActor = &player;
  }
  // The last message the game gate received, as ident, the four fields and the text.
  std::string Last() {
    const auto all = gate.Messages();
    if (all.empty()) return "nothing sent";
    const auto& sent = all.back();
    const TMessageHeader& h = sent.header;
    return std::to_string(h.Ident) + " " + std::to_string(h.Recog) + " " + std::to_string(h.Param) + " " +
           std::to_string(h.Tag) + " " + std::to_string(h.Series) + " " + sent.text;
  }
  TActor player;
  static TGameItem BagItem(int32_t Id) {
    for (const TGameItem& item : test_support::DemoCharacterBagItems())
      if (item.MakeIndex == Id) return item;
    return TGameItem{};
  }
};

// The flows below run against the plain gate and each switch that keeps answers whole.
class CharacterGateSwitch : public OnEachSwitch<CharacterGateTest> {};
INSTANTIATE_TEST_SUITE_P(Gates, CharacterGateSwitch, WholeAnswerSwitches(), SwitchName);

TEST_F(CharacterGateTest, RealMainWindowSetsTheFamilysServices) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TCharacterFamily& f = *CharacterFamily();
  EXPECT_NE(CharacterRequestsHost, nullptr);
  EXPECT_TRUE(FrmDlg->BarWindows->StateWindowToggle != nullptr);
  EXPECT_TRUE(FrmDlg->BarWindows->HeroStateWindowToggle != nullptr);
  EXPECT_NE(FrmDlg->Host(), nullptr);
  EXPECT_EQ(f.State.KeyDialog, &f.KeyDialog);
  EXPECT_EQ(f.HeroState.Strengthen, &f.Strengthen);
  EXPECT_TRUE(f.HeroState.ShowHeroSpleen != nullptr);
  for (const char* name : {"DStateWin", "DStateHero", "DKeySelDlg", "DStrengthen", "DSWRingR", "DSHBujuk", "DKsOk"})
    EXPECT_NE(FrmDlg->FindControl(name), nullptr) << name;
  FakeDispatchHost host;
  TServerDispatcher dispatcher(host);
  EXPECT_NE(dispatcher.HandlerOf(SC_STRENGTHEN_RESULT, TDispatchPhase::Game), nullptr);
}

TEST_F(CharacterGateTest, F10ShowsTheWornEquipmentAndF11KeepsTheView) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TCharacterFamily& f = *CharacterFamily();
  TMainInput input;
  StateFashionView = 1;
  input.ToggleStateWindow(3, 0);  // F11
  EXPECT_TRUE(f.State.Win->Visible);
  EXPECT_EQ(StatePage, 3);
  EXPECT_EQ(StateFashionView, 1);
  input.ToggleStateWindow(0, 0);  // F10
  EXPECT_FALSE(f.State.Win->Visible);
  EXPECT_EQ(StatePage, 0);
  EXPECT_EQ(StateFashionView, 0);
  // Each key is the window's own toggle: F11 closes it open on another page.
  input.ToggleStateWindow(0, 0);  // F10
  EXPECT_TRUE(f.State.Win->Visible);
  input.ToggleStateWindow(3, 0);  // F11
  EXPECT_FALSE(f.State.Win->Visible);
}

TEST_F(CharacterGateTest, WearingThroughTheSlotsAndTheFigure) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TCharacterFamily& f = *CharacterFamily();
  f.ToggleStateWindow(0, true);

  // A ring from the bag onto the right ring slot.
  HoldingItem = true, HeldItemSource = 12, HeldItem = BagItem(demo::kRingId);
  f.State.SlotClick(f.State.Slots[8]);
  ASSERT_TRUE(gate.WaitFor(Gate::Game, CS_EQUIP));
  EXPECT_EQ(Last(), "1003 5201 8 0 0 铁戒指");
  ASSERT_TRUE(Pump([] { return !ItemIsEmpty(EquipItems[8]); }));
  EXPECT_EQ(EquipItems[8].MakeIndex, demo::kRingId);
  EXPECT_TRUE(ItemIsEmpty(WaitingItem.Item));

  // The hat through the figure's head.
  HoldingItem = true, HeldItemSource = 13, HeldItem = BagItem(demo::kHatId);
  f.State.FigureClick(f.State.Win->GLeft + 150, f.State.Win->GTop + 155);
  ASSERT_TRUE(Pump([] { return !ItemIsEmpty(EquipItems[13]); }));
  EXPECT_EQ(Last(), "1003 5205 13 0 0 斗笠");

  // The refused armour comes back to the bag.
  HoldingItem = true, HeldItemSource = 14, HeldItem = BagItem(demo::kRefusedArmourId);
  f.State.SlotClick(f.State.Slots[0]);
  ASSERT_TRUE(Pump([] { return FindBagItem(BagItem(demo::kRefusedArmourId)) >= 0; }));
  EXPECT_EQ(Last(), "1003 5203 0 0 0 重铠");
  EXPECT_TRUE(ItemIsEmpty(EquipItems[0]));

  // Taking the ring off and putting it back sends nothing.
  const size_t count = gate.Messages().size();
  f.State.SlotClick(f.State.Slots[8]);
  EXPECT_EQ(HeldItemSource, -9);
  f.State.SlotClick(f.State.Slots[8]);
  EXPECT_EQ(EquipItems[8].MakeIndex, demo::kRingId);

  // The ring's double click, the amulet's and the weapon's special requests.
  EquipItems[8].Def.SkillBonus1Kind = 1;
  f.State.RingDblClick(f.State.Slots[8]);
  ASSERT_TRUE(gate.WaitMessages(count + 1));
  EXPECT_EQ(Last(), "20265 0 0 0 0 ");
  EquipItems[9] = BagItem(demo::kRingId);
  EquipItems[9].Def.Kind = 2, EquipItems[9].Def.Variant = 21;
  f.State.BujukMouseDown(plat::app::mbRight);
  ASSERT_TRUE(gate.WaitMessages(count + 2));
  EXPECT_EQ(Last(), "5064 0 1 0 0 ");
}

TEST_F(CharacterGateTest, StrengtheningWithTheDemoJade) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TCharacterFamily& f = *CharacterFamily();
  auto skill = std::make_unique<TSkillEntry>();
  *skill = TSkillEntry{};
  skill->MagicId = demo::kTrainableSkillId;
  skill->MagicName.Assign("二重剑");
  std::copy(std::begin(demo::kTrainableSkillMaxTrain), std::end(demo::kTrainableSkillMaxTrain), skill->MaxTrain);
  MagicList.push_back(std::move(skill));
  BagItems[20] = BagItem(demo::kJadeId);
  SkillFButtonsOn = true;
  f.ToggleStateWindow(3, false);
  f.State.ExpDirectPaint(f.State.ExpBars[0], nullptr);  // the rows drawn once
  f.State.RowClick(f.State.RowButtons[0]);
  ASSERT_TRUE(f.Strengthen.DStrengthen->Visible);
  EXPECT_EQ(StrengthenItem.MakeIndex, demo::kJadeId);
  clock.Advance(1000);
  f.Strengthen.DStrengOKClick();
  ASSERT_TRUE(gate.WaitFor(Gate::Game, CS_STRENGTHEN));
  EXPECT_EQ(Last(), "20191 111 0 0 0 5204/人物/0");
  // The jade's 150 points: level 1 with 50 of the 200 the next level needs.
  ASSERT_TRUE(Pump([] { return StrengthenLevel == 1; }));
  EXPECT_EQ(StrengthenExp, 50);
  EXPECT_EQ(StrengthenExpMax, 200);
  EXPECT_TRUE(ItemIsEmpty(StrengthenItem));
  EXPECT_FALSE(StrengthenPending);
}

TEST_P(CharacterGateSwitch, JewelryAndZodiacSlotsAndAutomaticEquipping) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TCharacterFamily& f = *CharacterFamily();
  // A bag ring dropped on the tiger: the server takes it into zodiac slot 3.
  HoldingItem = true, HeldItemSource = 12, HeldItem = BagItem(demo::kRingId);
  f.JewelryZodiac.SlotClick(TJewelryZodiacWindows::Player, true, 3);
  ASSERT_TRUE(gate.WaitFor(Gate::Game, CS_EQUIP));
  EXPECT_EQ(Last(), "1003 " + std::to_string(demo::kRingId) + " 103 0 0 铁戒指");
  ASSERT_TRUE(Pump([] { return !ItemIsEmpty(ZodiacItems[2]); }));
  EXPECT_EQ(ZodiacItems[2].MakeIndex, demo::kRingId);
  EXPECT_TRUE(ItemIsEmpty(WaitingItem.Item));

  // A double click's automatic equipping wears the helmet through its slot.
  BagItems[20] = BagItem(demo::kHelmetId);
  f.EquipFromBag(1, 20);
  ASSERT_TRUE(Pump([] { return !ItemIsEmpty(EquipItems[4]); }));
  EXPECT_EQ(Last(), "1003 " + std::to_string(demo::kHelmetId) + " 4 0 0 青铜头盔");
  EXPECT_TRUE(ItemIsEmpty(BagItems[20]));

  // The wear-and-use prompt wears the hat the same way.
  BagItems[21] = BagItem(demo::kHatId);
  TUsePrompt p{};
  p.Shown = 1;
  p.Duration = 5000;
  p.Item = BagItems[21];
  UsePrompts.push_back(p);
  f.UsePrompt.DTaskAddOkClick();
  ASSERT_TRUE(Pump([] { return !ItemIsEmpty(EquipItems[13]); }));
  EXPECT_EQ(Last(), "1003 " + std::to_string(demo::kHatId) + " 13 0 0 斗笠");
  EXPECT_TRUE(UsePrompts.empty());
}

TEST_P(CharacterGateSwitch, PulsePanelsOfPlayerAndHeroShowTheServersTables) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TCharacterFamily& f = *CharacterFamily();
  f.State.ClickProps[0]->OnClick(f.State.ClickProps[0], 0, 0);
  ASSERT_TRUE(gate.WaitFor(Gate::Game, 20111));
  EXPECT_EQ(Last(), "20111 0 0 0 0 ");
  EXPECT_TRUE(f.Pulse.Win->Visible);
  ASSERT_TRUE(Pump([] { return PulseValues[1] == 12; }));
  EXPECT_TRUE(f.Pulse.IsOpen(1, 1, 1));
  f.Pulse.WinMouseUp(200, 100);  // dragon 1
  ASSERT_EQ(PulseState.Page, 1);
  f.Pulse.PointClick(f.Pulse.Points[1]);
  ASSERT_TRUE(gate.WaitFor(Gate::Game, 20110));
  EXPECT_EQ(Last(), "20110 1 1 2 0 ");
  ASSERT_TRUE(Pump([&] { return f.Pulse.IsOpen(1, 1, 2); }));
  EXPECT_EQ(PulseValues[0], 4);

  TActor hero;
  HeroActor = &hero;
  f.HeroState.ClickProps[0]->OnClick(f.HeroState.ClickProps[0], 0, 0);
  ASSERT_TRUE(gate.WaitFor(Gate::Game, 20114));
  EXPECT_EQ(Last(), "20114 0 0 0 0 ");
  ASSERT_TRUE(Pump([&] { return f.HeroPulse.IsOpen(3, 1, 1); }));
  EXPECT_FALSE(f.Pulse.IsOpen(3, 1, 1));
  HeroActor = nullptr;
  PulseState = HeroPulseState = TPulseState{};
}

TEST_F(CharacterGateTest, ViewingACharacterOpensTheViewedPlayerWindow) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TCharacterFamily& f = *CharacterFamily();
  frmMain->SendViewPlayer(demo::kNpcId, 24, 18);
  ASSERT_TRUE(gate.WaitFor(Gate::Game, CS_VIEW_PLAYER));
  ASSERT_TRUE(Pump([&] { return f.Viewed.DUserState1->Visible; }));
  EXPECT_EQ(ViewedPlayer.Name.Str(), "路人甲");
  EXPECT_EQ(ViewedPlayer.NameColor, PaletteColor(255, 8));
  EXPECT_EQ(ItemName(ViewedPlayer.Jewelry[0]), "玉佩");
  EXPECT_EQ(ViewedPage, 0);
}

// The soul bonus and viewed-player records through the dispatcher: one cut
// short is dropped, a whole one shown.
TEST_F(CharacterGateTest, SoulBonusAndAShortViewedRecordFromTheDispatcher) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TCharacterFamily& f = *CharacterFamily();
  FakeDispatchHost host;
  TServerDispatcher dispatcher(host);
  // The game table serves while the player's actor exists.
  auto send = [&](uint16_t Ident, int32_t Recog, uint16_t Param, uint16_t Tag, uint16_t Series, const std::string& Body) {
    dispatcher.DecodeMessagePacket(Packet(Ident, Recog, Param, Tag, Series, Body));
  };
  send(SC_SOUL_BONUS, 0, 0, 3, 12, "人物");
  EXPECT_TRUE(f.Badges.DSelfSoul->Visible);
  EXPECT_TRUE(BladeSoulOn);
  // The kind is the Tag and its value the Series; a second kind in Param
  // with its value in Recog.
  std::string first, second;
  GetSkillBonusName(3, first);
  GetSkillBonusName(17, second);
  EXPECT_EQ(f.Badges.DSelfSoul->ImageIndex, 870);
  EXPECT_EQ(SoulBonusText, first + "12$00EFB110");
  send(SC_SOUL_BONUS, 40, 3, 17, 9, "英雄");
  EXPECT_EQ(f.Badges.DHeroSoul->ImageIndex, 2084);
  EXPECT_EQ(HeroSoulBonusText, second + "9$00EFB110\\~\\" + first + "40$00EFB110");
  send(SC_SOUL_BONUS, 0, 0, 3, 12, "");
  EXPECT_FALSE(f.Badges.DSelfSoul->Visible);
  // Only the first 60 bytes of the record: nothing is shown.
  std::string bytes(60, '\0');
  bytes[9] = static_cast<char>(250);
  bytes.replace(10, 4, "abcd");
  send(SC_VIEWED_PLAYER, 0x101, 0, 0, 0, EncodeBuffer(bytes.data(), static_cast<int32_t>(bytes.size())));
  EXPECT_FALSE(f.Viewed.DUserState1->Visible);
  // The whole record (zeros after the name, whose length is clamped).
  bytes.resize(sizeof(TUserStateRecord), '\0');
  send(SC_VIEWED_PLAYER, 0x101, 0, 0, 0, EncodeBuffer(bytes.data(), static_cast<int32_t>(bytes.size())));
  ASSERT_TRUE(f.Viewed.DUserState1->Visible);
  EXPECT_EQ(ViewedPlayerMode, 1);
  EXPECT_EQ(ViewedPlayer.Name.Size(), 22u);
  EXPECT_EQ(ViewedPlayer.Name.Str().substr(0, 4), "abcd");
  EXPECT_TRUE(ItemIsEmpty(ViewedPlayer.Equip[0]));
  EXPECT_FALSE(f.Viewed.Tabs[2]->Visible);
  BladeSoulOn = false;
  ViewedPlayerMode = 0;
}

}  // namespace
