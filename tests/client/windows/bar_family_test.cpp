/*
 * Checks the bar windows as the main form wires them together. The fixture installs recording
 * hosts and lets the form place its windows; the tests reach controls through form->BarFamily or
 * FindControl, click them or call their handlers, and read the outcome from client globals,
 * recorded requests or recorded hints. The hosts are global pointers, so they have to be set
 * before a handler uses them and cleared before the recorders are destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/state/client_globals.h"
#include "client/widgets/d_window.h"
#include "client/windows/bar_family.h"
#include "client/windows/bar_state.h"
#include "client/windows/select_chr_windows.h"
#include "tests/client/windows/bar_fixture.h"
#include "tests/client/windows/dialog_fixture.h"

namespace {

class BarFamilyTest : public DialogTest {
 protected:
  BarFamilyTest() {
    ResetClientState();
    BarRequestsHost = &requests;
    BarOverlayHost = &overlay;
    form->PlaceGameWindows();
  }
  // The recorders are members of this class and are destroyed before the DialogTest base, so the
  // global pointers are cleared first and cannot dangle during the base's teardown.
  ~BarFamilyTest() override {
    BarRequestsHost = nullptr;
    BarOverlayHost = nullptr;
    ResetClientState();
  }
  RecordingBarRequests requests;
  RecordingBarOverlay overlay;
};

// Compares controls found by name with the family's own members, so a second control of the same
// name would show. The bar's top is 600 - 251 = 349.
TEST_F(BarFamilyTest, TheFormMakesAndPlacesTheBarFamily) {
  ASSERT_NE(form->BarFamily, nullptr);
  TBarFamily& f = *form->BarFamily;
  TDControl* bottom = form->FindControl("DBottom");
  ASSERT_EQ(bottom, f.Bar.DBottom.get());
  EXPECT_EQ(bottom->GTop, 600 - 251);
  EXPECT_EQ(form->FindControl("DBelt1")->GLeft, 400 - 116);
  EXPECT_EQ(form->FindControl("DBotMiniMap")->DParent, f.Chat.DBottomStrs.get());
  EXPECT_EQ(form->FindControl("DSighIcon"), f.Bar.DSighIcon);
  EXPECT_EQ(form->FindControl("DHeroIcon"), f.Hero.DHeroIcon.get());
  EXPECT_EQ(f.Chat.BeltButtons[5], f.Belt.DBelt[5].get());
}

TEST_F(BarFamilyTest, ABeltClickThroughTheWidgetManagerTakesTheItem) {
  form->BarFamily->Bar.SetBottomBarVisible(true);
  BagItems[2].Def.Name.Assign("Potion");
  BagItems[2].MakeIndex = 9;
  ClickOn(*form->BarFamily->Belt.DBelt[2]);
  EXPECT_TRUE(HoldingItem);
  EXPECT_EQ(HeldItemSource, 2);
  // The chat panel's quick-command button opens its list through the family.
  form->BarFamily->Bar.RelationSystem->OnClick(form->BarFamily->Bar.RelationSystem, 0, 0);
  EXPECT_TRUE(form->BarFamily->Chat.DPainting->Visible);
}

// The family's requests reach whatever host is installed at the call; with
// none (or only themselves) nothing is sent and a box answers Cancel.
TEST_F(BarFamilyTest, TheFamilysRequestsGoToTheHostInstalledAtTheCall) {
  IBarRequests& relay = form->BarFamily->Requests;
  std::string input = "typed";
  relay.SendSay("hi");
  EXPECT_EQ(relay.RunMessageBox("box", 16, input), 1);
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"say hi"}));
  EXPECT_EQ(requests.boxes, (std::vector<std::string>{"box"}));
  // The cast gives the list one element type. Its second entry makes the relay its own host, which
  // must end like having no host instead of calling itself without end.
  for (IBarRequests* host : {static_cast<IBarRequests*>(nullptr), &relay}) {
    BarRequestsHost = host;
    // Refilled in each round, so the empty string afterwards proves that this very call cleared
    // it.
    input = "typed";
    relay.SendSay("lost");
    relay.EatItem(3);
    EXPECT_EQ(relay.RunMessageBox("box", 16, input), 2);
    EXPECT_EQ(input, "");
  }
  EXPECT_EQ(requests.sent.size(), 1u);
}

TEST_F(BarFamilyTest, IconButtonsFindTheirWindowByPlaceCode) {
  TServerIconButtons& b = form->BarFamily->IconButtons;
  // The windows of other families stand in as plain windows of their name.
  const char* const windows[] = {"DStateWin", "DStateHero", "DUserState1", "DItemBag",
                                 "DHeroItemBag", "DBottom",   "DWMiniMap"};
  std::vector<std::unique_ptr<TDWindow>> standIns;
  for (const char* name : windows) {
    // A window the form already has is kept; a second one of that name would make the lookup
    // ambiguous.
    if (form->FindControl(name)) continue;
    standIns.push_back(std::make_unique<TDWindow>());
    standIns.back()->Name = name;
    standIns.back()->SetDParent(&form->DBackground);
  }
  for (int32_t code = 1; code <= 7; ++code) {
    TDControl* window = form->FindControl(windows[code - 1]);
    ASSERT_NE(window, nullptr) << code;
    EXPECT_EQ(b.ParentByCode(code), window) << code;
  }
  EXPECT_EQ(b.ParentByCode(0), nullptr);
  EXPECT_EQ(b.ParentByCode(8), nullptr);
  EXPECT_EQ(b.ParentByCode(99), nullptr);
  // Detached before the vector frees them, so the background keeps no pointer to a destroyed
  // window.
  for (auto& w : standIns) w->SetDParent(nullptr);
}

// The character creation's class buttons describe their class under the
// mouse, 40 rows below the button (the texts break lines); a pressed one not.
TEST_F(BarFamilyTest, TheCreationsClassButtonsDescribeTheirClass) {
  TSelectChrWindows& s = *form->SelectChrWindows;
  const struct {
    TDButton* button;
    const char* head;
  } cases[] = {{&s.DccWarrior, "战  士\\以强有力"}, {&s.DccWizzard, "魔法师\\以长时间"},
               {&s.DccMonk, "道  士\\以强大"},    {&s.DccAssa, "刺  客\\以隐身"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head);
    ASSERT_TRUE(c.button->OnMouseMove);
    c.button->OnMouseMove(c.button, 0, 0, 0);
    // The recorder appends hints, so a count of one in every round means the handler clears the
    // old hint before it shows the new one.
    ASSERT_EQ(overlay.hints.size(), 1u);
    const ShownHint& h = overlay.hints[0];
    EXPECT_EQ(h.text.rfind(c.head, 0), 0u);
    EXPECT_EQ(h.x, c.button->ParentToScreenX(c.button->GLeft));
    EXPECT_EQ(h.y, c.button->ParentToScreenY(c.button->GTop + 40));
    EXPECT_EQ(h.color, 0xFFFFFFu);
    EXPECT_FALSE(h.up);
    EXPECT_EQ(h.kind, 0);
  }
  // The loop left a hint on record; the pressed button has to clear it as well as show none.
  s.DccMonk.Pressed = true;
  s.DccMonk.OnMouseMove(&s.DccMonk, 0, 0, 0);
  EXPECT_TRUE(overlay.hints.empty());
}

}  // namespace
