/*
 * Drives the dialog form through the widget manager on a fake widget host and checks what comes
 * out of it: drop requests, gold amounts, drawn pictures, requested sound files and window
 * visibility. The recorders stand in for the network, main window and download services, so a test
 * makes an input and then compares the recorded lists. Much of the state is global, such as the
 * held item, the sound list and the control under the mouse. Tests therefore set it before acting
 * and detach a recorder from the globals before it is destroyed.
 */
#include <functional>
#include <string>
#include <vector>

#include "client/engine/download_requests.h"
#include "client/engine/play_sound_thread.h"
#include "client/engine/sound_list.h"
#include "client/state/client_globals.h"
#include "client/state/held_item.h"
#include "client/state/held_item_services.h"
#include "client/windows/frm_dlg_bar_windows.h"
#include "tests/client/windows/dialog_fixture.h"

namespace {

// Turns each request into one line, such as "1000 Sword 77", so that a single comparison covers
// the kind of drop, the name, the index and the number of requests. The leading number tells a
// player's drop from a hero's.
struct RecordingDrops : IHeldItemRequests {
  void SendDropItem(const std::string& Name, int32_t MakeIndex) override {
    sent.push_back("1000 " + Name + " " + std::to_string(MakeIndex));
  }
  void SendHeroDropItem(const std::string& Name, int32_t MakeIndex) override {
    sent.push_back("5052 " + Name + " " + std::to_string(MakeIndex));
  }
  std::vector<std::string> sent;
};

class BackgroundClick : public DialogTest {
 protected:
  BackgroundClick() {
    // The start logo covers the screen until it is clicked away.
    if (TDControl* logo = form->FindControl("DLOGO")) logo->SetVisible(false);
    // The global keeps a pointer to this fixture's member, which already exists when the
    // constructor body runs.
    SetHeldItemRequests(&drops);
    HoldingItem = HeroHoldingItem = false;
  }
  ~BackgroundClick() override {
    HoldingItem = HeroHoldingItem = false;
    // Detached here because the destructor body runs before the member `drops` is destroyed.
    SetHeldItemRequests(nullptr);
  }
  void Hold(const std::string& name, int32_t source) {
    // Starting from an empty item keeps fields of the previous case out of this one. The index 77
    // below is the one expected in the recorded line.
    HeldItem = TGameItem{};
    HeldItem.Def.Name.Assign(name);
    HeldItem.MakeIndex = 77;
    HeldItemSource = source;
    HoldingItem = true;
  }
  // A press on the empty surface; true when it was consumed.
  bool PressBackground() { return manager.MouseDown(plat::app::mbLeft, plat::app::ssLeft, 400, 300); }

  RecordingDrops drops;
};

TEST_F(BackgroundClick, BagItemDropsOthersStayButThePressIsConsumed) {
  struct Case {
    int32_t source;
    bool dropped;
  };
  // Sources 5 and 0 send a drop and empty the hand. Sources -3 and -21 send nothing and leave the
  // item held, yet the press still counts as consumed.
  for (const Case& c : {Case{5, true}, Case{0, true}, Case{-3, false}, Case{-21, false}}) {
    drops.sent.clear();
    Hold("Sword", c.source);
    EXPECT_TRUE(PressBackground()) << c.source;
    EXPECT_EQ(drops.sent, c.dropped ? std::vector<std::string>{"1000 Sword 77"} : std::vector<std::string>{})
        << c.source;
    EXPECT_EQ(HoldingItem, !c.dropped);
    EXPECT_TRUE(dialogHost.gold.empty());
  }
  // The last case, -21, leaves its item in hand, so the hand must be emptied before the check with
  // nothing held.
  HoldingItem = false;
  EXPECT_FALSE(PressBackground());  // nothing held: the player may walk
}

TEST_F(BackgroundClick, HeldGoldAsksTheAmountAndAlwaysSendsOne) {
  GoldName = "金币";
  for (const char* typed : {"250 more", "abc", ""}) {
    bool heldWhileAsking = true;
    std::string asked;
    // The press opens a box and returns only once it is closed, so the answer has to come from the
    // message pump. Pass 0 notes the state and types the text, and a later pass presses Enter. The
    // handler refers to locals of this iteration, and the next OnPass replaces it.
    OnPass([&](int pass) {
      manager.DirectPaint(nullptr);
      if (pass == 0) {
        heldWhileAsking = HoldingItem;
        asked = form->MessageBoxText;
        Type(typed);
      } else {
        Key(13);
      }
    });
    // OnPass does not restart the count, and without this the second text would never be typed
    // because pass 0 would not come again.
    passes = 0;
    Hold("金币", -97);
    EXPECT_TRUE(PressBackground());
    // The hand is already empty while the box is open, whatever amount is then entered.
    EXPECT_FALSE(heldWhileAsking);
    EXPECT_EQ(asked, "请输入 金币 数量?");
  }
  // The leading digits count, so "250 more" gives 250. A text without a leading number still sends
  // a request, with amount 0. Gold goes to the dialog host and not through the item drops.
  EXPECT_EQ(dialogHost.gold, (std::vector<int32_t>{250, 0, 0}));
  EXPECT_TRUE(drops.sent.empty());
}

// The hero's hand has its own globals. HoldingItem stays false from the constructor, so the press
// must be consumed on account of the hero's item alone.
TEST_F(BackgroundClick, HeroItemFromTheHeroBagDrops) {
  HeroHeldItem = TGameItem{};
  HeroHeldItem.Def.Name.Assign("Ring");
  HeroHeldItem.MakeIndex = 9;
  HeroHeldItemSource = 3;
  HeroHoldingItem = true;
  EXPECT_TRUE(PressBackground());
  EXPECT_EQ(drops.sent, std::vector<std::string>{"5052 Ring 9"});
}

TEST_F(DialogTest, HideHostEditsForgetsEarlierOnesAndNeverHidesTheInputLine) {
  TDEdit a, b;
  for (TDEdit* e : {&a, &b}) {
    e->SetDParent(&form->DBackground);
    form->RegisterHostEdit(e);
  }
  form->RegisterHostEdit(&form->MessageBoxEdit);
  form->MessageBoxEdit.SetVisible(true);
  b.SetVisible(false);
  // Only `a` is both visible and eligible here: `b` is hidden already, and the message box's edit
  // is passed over although it is registered.
  form->HideHostEdits();
  EXPECT_EQ(form->HostEditList, std::vector<TDControl*>{&a});
  EXPECT_TRUE(form->MessageBoxEdit.Visible);
  b.SetVisible(true);
  // The list is rebuilt and not extended. With `a` now hidden and `b` shown again, it holds `b`
  // alone, and that is all the restore brings back.
  form->HideHostEdits();
  EXPECT_EQ(form->HostEditList, std::vector<TDControl*>{&b});
  form->RestoreHostEdits();
  EXPECT_TRUE(b.Visible);
  EXPECT_FALSE(a.Visible);  // hidden by the first call, forgotten by the second
}

TEST_F(DialogTest, ButtonPaintersDrawTheirStateOffsets) {
  THGImages* lib = host.AddLibrary("ChrSel_16");
  for (int i = 400; i < 404; ++i) host.AddPicture(lib, i, {10, 10});
  TDButton button;
  Place(button, &form->DBackground, 20, 30, 10, 10);
  button.ImageLibrary = lib;
  button.ImageIndex = 400;
  struct Case {
    TFrmDlg::TButtonPainter painter;
    bool pressed, over;
    std::string drawn;
  };
  // With the base picture 400, LoginNew adds 1 under the mouse and 2 when pressed, and pressed
  // wins when both hold. Select1 ignores the mouse and adds 1 when pressed, as SelectChrPrev does
  // in its one case.
  const Case cases[] = {
      {TFrmDlg::TButtonPainter::LoginNew, false, false, "pic 400 20,30"},
      {TFrmDlg::TButtonPainter::LoginNew, false, true, "pic 401 20,30"},
      {TFrmDlg::TButtonPainter::LoginNew, true, true, "pic 402 20,30"},
      {TFrmDlg::TButtonPainter::Select1, false, true, "pic 400 20,30"},
      {TFrmDlg::TButtonPainter::Select1, true, false, "pic 401 20,30"},
      {TFrmDlg::TButtonPainter::SelectChrPrev, true, false, "pic 401 20,30"},
  };
  for (const Case& c : cases) {
    form->BindButton(button, c.painter);
    button.Pressed = c.pressed;
    // The hover state is read from this global, so no mouse move is needed. The last case sets it
    // to null, which keeps it from pointing at the local button after the test.
    MouseOverControl = c.over ? &button : nullptr;
    host.drawn.clear();
    button.DirectPaint(nullptr);
    EXPECT_EQ(host.drawn, std::vector<std::string>{c.drawn});
  }
  button.ImageIndex = 500;  // not loaded: nothing drawn
  host.drawn.clear();
  button.DirectPaint(nullptr);
  EXPECT_TRUE(host.drawn.empty());
}

}  // namespace

namespace {

// Sound n of the list is the file "s<n>"; none exists, so each one played
// shows as a download request.
struct SoundRequests : IDownloadRequests {
  bool RequestLibraryDownload(const std::string& name, int) override {
    names.push_back(name);
    return true;
  }
  bool RequestImageDownload(const std::string&, int, int) override { return true; }
  std::vector<std::string> names;
};

TEST_F(DialogTest, ClickSoundsFollowTheButtonsKind) {
  SoundRequests requests;
  SoundFileList.clear();
  // 110 entries cover the highest sound expected below, number 105.
  for (int i = 0; i < 110; ++i) SoundFileList.push_back("s" + std::to_string(i));
  SoundEnabled = true;
  PlaySoundThread = std::make_unique<TPlaySound>(&requests);
  TDButton button;
  Place(button, &form->DBackground, 10, 10, 30, 20);
  form->BindButton(button, TFrmDlg::TButtonPainter::LoginNew);
  struct Case {
    TClickSound kind;
    std::vector<std::string> played;
  };
  const Case cases[] = {{csStone, {"s104"}}, {csGlass, {"s105"}}, {csNorm, {"s103"}}, {csNone, {}}};
  for (const Case& c : cases) {
    requests.names.clear();
    // Both records are emptied so that each kind of click starts afresh.
    RequestedSoundFiles.Clear();
    button.ClickCount = c.kind;
    ClickOn(button);
    EXPECT_EQ(requests.names, c.played) << c.kind;
  }
  // The player was given a pointer to the local `requests`, so it goes before that object does.
  PlaySoundThread.reset();
  SoundFileList.clear();
  RequestedSoundFiles.Clear();
}

}  // namespace

namespace {

// The bag shown for the player by another window is left shown by a toggle
// within 500 ms of its showing (499 and 500 ms), and hidden by one past it
// (501 ms); a bag the toggle itself showed is hidden at once.
TEST_F(DialogTest, AToggleRightAfterTheBagWasShownForThePlayerLeavesItShown) {
  IBarWindows& bar = *form->BarWindows;
  TDControl* bag = form->FindControl("DItemBag");
  ASSERT_NE(bag, nullptr);
  const struct {
    uint32_t after;
    bool shown;
  } cases[] = {{0, true}, {499, true}, {500, true}, {501, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after);
    // Hiding first makes the next call a real showing, so each case counts its time from there
    // although the clock is never set back.
    bag->SetVisible(false);
    bag->SetVisible(true);  // as a craft window shows it
    clock.Advance(c.after);
    bar.ToggleBagWindow();
    EXPECT_EQ(bag->Visible, c.shown);
  }
  // No time passes between the two toggles below. The second one still hides the bag, unlike the
  // case of 0 ms above, because here the toggle did the showing.
  bag->SetVisible(false);
  bar.ToggleBagWindow();
  ASSERT_TRUE(bag->Visible);
  bar.ToggleBagWindow();
  EXPECT_FALSE(bag->Visible);
}

TEST_F(DialogTest, BarTogglesTheFormsWindowsAndReadsItsNeighbours) {
  IBarWindows& bar = *form->BarWindows;
  // The shop's stand-in (its family lives in another library).
  TDWindow shop;
  shop.Name = "DShop";
  shop.Visible = false;
  shop.SetDParent(&form->DBackground);
  struct Case {
    std::function<void()> toggle;
    const char* window;
  };
  const Case cases[] = {
      {[&] { bar.ToggleBagWindow(); }, "DItemBag"}, {[&] { bar.ToggleHeroBagWindow(); }, "DHeroItemBag"},
      {[&] { bar.ToggleShopWindow(); }, "DShop"},
  };
  for (const Case& c : cases) {
    TDControl* w = form->FindControl(c.window);
    ASSERT_TRUE(w) << c.window;
    // The clock stands still between the two calls, so a window shown by its own toggle must also
    // close at once.
    c.toggle();
    EXPECT_TRUE(w->Visible) << c.window;
    c.toggle();
    EXPECT_FALSE(w->Visible) << c.window;
  }
  GamePointName = "积分";
  // The hint of the buy button is made from GamePointName when the shop is toggled, so the name
  // has to be set first.
  bar.ToggleShopWindow();
  EXPECT_EQ(form->DMsgBuy.Hint, "使用积分购买");

  int32_t left = 0, top = 0, width = 0;
  EXPECT_FALSE(bar.NeighbourRect(TBarNeighbour::DMerchantDlg, left, top, width));  // hidden
  TDControl* merchant = form->FindControl("DMerchantDlg");
  merchant->GLeft = 12;
  merchant->GTop = 34;
  merchant->GWidth = 300;
  merchant->SetVisible(true);
  // A shown neighbour reports its left, top and width, here 12, 34 and 300. A hidden one gives
  // false, as checked above.
  EXPECT_TRUE(bar.NeighbourRect(TBarNeighbour::DMerchantDlg, left, top, width));
  EXPECT_EQ(std::vector<int32_t>({left, top, width}), std::vector<int32_t>({12, 34, 300}));
  // The group, guild, friend and ranking windows are toggled in their own suite.
}

}  // namespace
