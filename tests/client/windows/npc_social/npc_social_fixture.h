/*
 * Lets tests drive the NPC dialog, goods menu and sell window through real mouse input and read
 * the resulting requests as lines of text. SetUp builds the form over small picture libraries,
 * adds the window families and points the global hosts at recorders owned by the fixture. A click
 * passes from DBackground to the widget under it, and a request that follows lands in npc.sent.
 * TearDown takes the globals back before the fixture's members are destroyed.
 */
#pragma once

// The dialog form with the NPC windows (dialog, goods menu, sell window) over
// sparse image libraries on the recording canvas, and a recording double of
// the NPC requests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/state/client_globals.h"
#include "client/state/item_hint.h"
#include "client/world/actor.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/npc_social/goods_menu.h"
#include "client/windows/npc_social/sell_dialog.h"
#include "client/windows/npc_social/trade_windows.h"
#include "tests/client/windows/npc_social/trade_requests_double.h"
#include "platform/app/application.h"
#include "tests/client/windows/bar_fixture.h"
#include "tests/client/windows/npc_social/npc_game_services_double.h"

// The argument order and spacing of these lines are what tests compare against, so a change here
// breaks their expected strings. A click on a link gives, for example, "select 77 @goto".
class RecordingNpcRequests : public INpcDialogHost {
 public:
  std::vector<std::string> sent;
  static std::string N(long long v) { return std::to_string(v); }
  void SendMerchantDlgSelect(int32_t MerchantId, const std::string& Command) override {
    sent.push_back("select " + N(MerchantId) + " " + Command);
  }
  void SendClickTextLink(const std::string& Command, int32_t X, int32_t Y, uint8_t Flag) override {
    sent.push_back("link " + Command + " " + N(X) + "," + N(Y) + " " + N(Flag));
  }
  void SendPutSpotItem(const TGameItem& Item, int32_t Box, int32_t MerchantId) override {
    sent.push_back("spot " + ItemName(Item) + " " + N(Box) + " " + N(MerchantId));
  }
  void SendReturnSpotItem(const TGameItem& Item, int32_t N_) override {
    sent.push_back("return " + ItemName(Item) + " " + N(N_));
  }
  void SendBuyItem(int32_t MerchantId, int32_t Value, const std::string& Name) override {
    sent.push_back("buy " + N(MerchantId) + " " + N(Value) + " " + Name);
  }
  void SendTakeBackStoredItem(int32_t MerchantId, int32_t MakeIndex, const std::string& Name) override {
    sent.push_back("takeback " + N(MerchantId) + " " + N(MakeIndex) + " " + Name);
  }
  void SendQueryGoodsDetail(int32_t MerchantId, int32_t FirstIndex, const std::string& Name) override {
    sent.push_back("detail " + N(MerchantId) + " " + N(FirstIndex) + " " + Name);
  }
  void SendMakeItem(int32_t MerchantId, const std::string& Name) override {
    sent.push_back("make " + N(MerchantId) + " " + Name);
  }
  void SendSellWindowItem(int32_t Mode, int32_t MerchantId, int32_t MakeIndex, const std::string& Name) override {
    sent.push_back("hand " + N(Mode) + " " + N(MerchantId) + " " + N(MakeIndex) + " " + Name);
  }
};

// Sets just enough to tell items apart by name, kind and id. The other fields stay zero, DuraMax
// among them.
inline TGameItem MakeItem(const std::string& name, uint8_t kind, int32_t id) {
  TGameItem item{};
  item.Def.Name.Assign(name);
  item.Def.Kind = kind;
  item.MakeIndex = id;
  item.Dura = 1;
  return item;
}

class NpcSocialTest : public BarTest {
 protected:
  void SetUp() override {
    BarTest::SetUp();
    // Tests rely on these sizes: the dialog is 420 wide with its own picture, and 300 wide with
    // picture 5 of "ui" as its skin.
    WriteSparseLibrary("Prguse_16", 400,
                       {{45, {60, 25}}, {384, {420, 200}}, {385, {308, 199}}, {387, {30, 20}}, {388, {30, 20}},
                        {392, {140, 180}}, {393, {36, 35}}});
    WriteSparseLibrary("Prguse2_16", 280, {{279, {16, 16}}});
    WriteSparseLibrary("ui", 10, {{5, {300, 120}}});
    OpenAll();
    form = std::make_unique<TFrmDlg>(nullptr);
    form->FormCreate();
    // The form owns the dialog and the families added below. dlg, goods and sell only point into
    // it and are not to be used after form.reset().
    dlg = form->NpcDialog.get();
    goods = &form->AddFamily(std::make_unique<TGoodsMenu>(*form, *dlg));
    sell = &form->AddFamily(std::make_unique<TSellDialog>(*form, *dlg));
    AddTradeWindows(*form, tradeRequests);
    form->AddFamily(std::make_unique<TDrinkWindow>(*form, npcGames));  // the NPC windows the dialog closes
    // Comes after the last family is added, so that their windows are placed as well.
    form->PlaceGameWindows();
    BarOverlayHost = &overlay_;
    NpcDialogHost = &npc;
    // The skin is global and is used up by the next dialog shown, so one left by an earlier test
    // would change the first dialog here.
    ResetNpcSkin();
    // The number that turns up in the recorded lines, as in "spot 木剑 2 77".
    CurMerchantId = 77;
    // Item hints are built for a player.
    PlayerActor = &player;
    // The first source reports success without filling in the character, which is enough for hints
    // to be built. The second is left empty.
    SetItemHintSources({[](const TActor*, HintCharacter&) { return true; }, nullptr});
  }
  void TearDown() override {
    SetItemHintSources({});
    PlayerActor = nullptr;
    NpcDialogHost = nullptr;
    BarOverlayHost = nullptr;
    // Needed here and not left to the destructor: tradeRequests and npcGames are declared after
    // form, so they would be destroyed before the windows that were given them.
    form.reset();
    BarTest::TearDown();
  }
  TDControl* Find(const char* name) { return form->FindControl(name); }
  // A press and release at a point of the form, through its widgets.
  void ClickAt(int x, int y) {
    // There is no separate Click call: the release alone completes a click on a button or a dialog
    // link.
    form->DBackground.MouseDown(plat::app::mbLeft, plat::app::ssLeft, x, y);
    form->DBackground.MouseUp(plat::app::mbLeft, 0, x, y);
  }
  // A press and release at the centre of a widget.
  void ClickOn(TDControl& c) {
    // A widget 16 wide whose left edge is at 399 on the screen is pressed at 407.
    ClickAt(c.ParentToScreenX(c.GLeft) + c.GWidth / 2, c.ParentToScreenY(c.GTop) + c.GHeight / 2);
  }

  plat::app::Application app;
  TActor player;
  std::unique_ptr<TFrmDlg> form;
  TNpcDialog* dlg = nullptr;
  TGoodsMenu* goods = nullptr;
  TSellDialog* sell = nullptr;
  RecordingNpcRequests npc;
  RecordingTradeRequests tradeRequests;
  RecordingNpcGameServices npcGames;
};
