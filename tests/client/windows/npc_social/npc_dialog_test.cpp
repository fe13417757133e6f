#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/npc_dialog.h"
#include "tests/client/windows/npc_social/npc_social_fixture.h"

namespace {

class NpcDialogTest : public NpcSocialTest {
 protected:
  // Opens the demo text and lays it out with one paint.
  void OpenAndPaint(const std::string& text) {
    dlg->ShowNpcDialog(0, "村长", text);
    dlg->DMerchantDlg->DirectPaint(Screen());
  }
  // A press and release at the centre of a link, through the form's widgets.
  void ClickLink(size_t i) {
    const TClickPoint& p = dlg->NpcClickPoints.at(i);
    ClickAt((p.Left + p.Right) / 2, (p.Top + p.Bottom) / 2);
  }
};

const char kDemoText[] = "欢迎你，勇士！\\<去另一张地图/@goto>\\<离开/@exit>";

TEST_F(NpcDialogTest, OpensAndRecordsTheTextsLinksOnTheFirstPaint) {
  OpenAndPaint(kDemoText);
  EXPECT_TRUE(dlg->DMerchantDlg->Visible);
  EXPECT_EQ(dlg->DMerchantDlg->GWidth, 420);
  EXPECT_TRUE(dlg->DMerchantDlgClose->Visible);
  EXPECT_EQ(dlg->DMerchantDlgClose->GLeft, 399);
  EXPECT_EQ(dlg->NpcName, "村长");
  EXPECT_EQ(Find("DItemBag")->GLeft, 440);
  EXPECT_FALSE(dlg->NpcAddLinks);
  ASSERT_EQ(dlg->NpcClickPoints.size(), 2u);
  EXPECT_EQ(dlg->NpcClickPoints[0].Command, "@goto");
  EXPECT_EQ(dlg->NpcClickPoints[0].Left, 20);
  EXPECT_EQ(dlg->NpcClickPoints[0].Top, 34);
  EXPECT_EQ(dlg->NpcClickPoints[0].Bottom, 48);
  EXPECT_EQ(dlg->NpcClickPoints[1].Command, "@exit");
  EXPECT_EQ(dlg->NpcClickPoints[1].Top, 50);
  // Later frames draw from the same links.
  dlg->DMerchantDlg->DirectPaint(Screen());
  EXPECT_EQ(dlg->NpcClickPoints.size(), 2u);
}

TEST_F(NpcDialogTest, ALinkClickSendsItsCommandOnceWithinTheGuard) {
  OpenAndPaint(kDemoText);
  ClickLink(0);
  EXPECT_EQ(npc.sent, (std::vector<std::string>{"select 77 @goto"}));
  clock_.Advance(1999);
  ClickLink(1);
  EXPECT_EQ(npc.sent.size(), 1u);
  // The server's answer lifts the guard at once.
  dlg->NpcClickGuardUntil = plat::clock::GetTickCount();
  ClickLink(1);
  clock_.Advance(2001);
  ClickLink(0);
  EXPECT_EQ(npc.sent, (std::vector<std::string>{"select 77 @goto", "select 77 @exit", "select 77 @goto"}));
}

TEST_F(NpcDialogTest, ABracedLinkShowsAKnownTaskItemElseAsksTheServer) {
  OpenAndPaint("<看看/{木剑}>");
  ASSERT_EQ(dlg->NpcClickPoints.size(), 1u);
  const TClickPoint link = dlg->NpcClickPoints[0];
  ClickLink(0);
  EXPECT_EQ(npc.sent, (std::vector<std::string>{"link 木剑 " + std::to_string(link.Right) + "," +
                                                std::to_string(link.Top) + " 1"}));
  dlg->NpcClickGuardUntil = 0;
  dlg->AddTaskNameItem({link.Right, link.Top, "木剑", MakeItem("木剑", 5, 9)});
  ClickLink(0);
  EXPECT_EQ(npc.sent.size(), 1u);
}

TEST_F(NpcDialogTest, PressHoverAndRelease) {
  OpenAndPaint(kDemoText);
  const TClickPoint a = dlg->NpcClickPoints[0];
  dlg->DMerchantDlgMouseMove(a.Left, a.Top);  // edges count
  EXPECT_EQ(dlg->NpcHoverCmd, "@goto");
  dlg->DMerchantDlgMouseDown(a.Right, a.Bottom);
  EXPECT_EQ(dlg->NpcDownCmd, "@goto");
  dlg->DMerchantDlgMouseUp();
  EXPECT_EQ(dlg->NpcDownCmd, "");
  overlay_.hints.push_back({});
  dlg->DMerchantDlgMouseMove(a.Left - 1, a.Top);
  EXPECT_EQ(dlg->NpcHoverCmd, "");
  EXPECT_TRUE(overlay_.hints.empty());
  // Presses during the guard are dropped.
  dlg->NpcClickGuardUntil = plat::clock::GetTickCount() + 1;
  dlg->DMerchantDlgMouseDown(a.Left, a.Top);
  EXPECT_EQ(dlg->NpcDownCmd, "");
}

TEST_F(NpcDialogTest, ClosingHidesTheSubWindowsAndGivesItemsBack) {
  OpenAndPaint(kDemoText);
  for (const char* name : {"DMenuDlg", "DSellDlg", "DWSellOff", "DWSellOffList", "DPlayDrink", "DWPleaseDrink"})
    Find(name)->SetVisible(true);
  SellDlgItem = MakeItem("木剑", 5, 1);
  DrinkItems[1] = MakeItem("酒", 0, 2);
  ClickOn(*dlg->DMerchantDlgClose);  // the close button, through the form's widgets
  EXPECT_FALSE(dlg->DMerchantDlg->Visible);
  EXPECT_TRUE(dlg->NpcClickPoints.empty());
  EXPECT_EQ(dlg->NpcDialogText, "");
  for (const char* name : {"DMenuDlg", "DSellDlg", "DWSellOff", "DWSellOffList", "DPlayDrink", "DWPleaseDrink"})
    EXPECT_FALSE(Find(name)->Visible) << name;
  EXPECT_EQ(Find("DItemBag")->GLeft, 0);
  EXPECT_TRUE(ItemIsEmpty(SellDlgItem));
  EXPECT_TRUE(ItemIsEmpty(DrinkItems[1]));
  EXPECT_EQ(CountBagItemByName("木剑"), 1);
  EXPECT_EQ(CountBagItemByName("酒"), 1);
  // Hiding the window by its name, as the main window closes the game
  // windows or a walk away closes it, closes the dialog whole.
  OpenAndPaint(kDemoText);
  Find("DMerchantDlg")->SetVisible(false);
  EXPECT_TRUE(dlg->NpcClickPoints.empty());
  EXPECT_EQ(dlg->NpcDialogText, "");
  EXPECT_EQ(Find("DItemBag")->GLeft, 0);
}

TEST_F(NpcDialogTest, BoxCaptionsListTheAcceptedKinds) {
  struct Case {
    const char* caption;
    int32_t kind;
    bool accepted;
  };
  for (const Case& c : {Case{"", 9, true}, Case{"5,6", 5, true}, Case{"5,6", 6, true}, Case{"5,6", 7, false},
                        Case{"x", 3, false}, Case{",", 3, true}, Case{"12", 1, false}})
    EXPECT_EQ(TNpcDialog::SpotAcceptsKind(c.caption, c.kind), c.accepted) << c.caption << " " << c.kind;
}

TEST_F(NpcDialogTest, BoxesTakeSwapAndGiveItems) {
  OpenAndPaint("{DlgSpot=2;Cx=30;Cy=60;Cs=5}");
  TDButton& box = *dlg->DDlgSpotEx[2];
  ASSERT_TRUE(box.Visible);
  EXPECT_EQ(box.GLeft, 30);
  // A held bag item of an accepted kind goes in and is reported.
  HoldingItem = true;
  HeldItemSource = 8;
  HeldItem = MakeItem("木剑", 5, 11);
  dlg->DDlgSpotEx0Click(&box);
  EXPECT_FALSE(HoldingItem);
  EXPECT_EQ(ItemName(NpcSpotItems[2]), "木剑");
  // Another kind, or an item from another window, is refused.
  HoldingItem = true;
  HeldItem = MakeItem("药", 0, 12);
  dlg->DDlgSpotEx0Click(&box);
  HeldItem = MakeItem("铁剑", 5, 13);
  HeldItemSource = -1;
  dlg->DDlgSpotEx0Click(&box);
  EXPECT_EQ(ItemName(NpcSpotItems[2]), "木剑");
  // Until the server has answered the put, the box neither takes nor gives.
  HeldItemSource = 3;
  dlg->DDlgSpotEx0Click(&box);
  EXPECT_EQ(ItemName(NpcSpotItems[2]), "木剑");
  EXPECT_EQ(ItemName(HeldItem), "铁剑");
  NpcSpotAwaiting[2] = false;  // the server's SC_SLOT_ITEM for box 2
  // A bag item dropped on the occupied box swaps: the former item stays on
  // the cursor as taken from this box.
  dlg->DDlgSpotEx0Click(&box);
  EXPECT_EQ(ItemName(NpcSpotItems[2]), "铁剑");
  EXPECT_TRUE(HoldingItem);
  EXPECT_EQ(ItemName(HeldItem), "木剑");
  EXPECT_EQ(HeldItemSource, -250);
  EXPECT_EQ(npc.sent, (std::vector<std::string>{"spot 木剑 2 77", "spot 铁剑 2 77"}));
  // With empty hands a click takes the box item up and sends nothing.
  HoldingItem = false;
  ZeroItem(HeldItem);
  NpcSpotAwaiting[2] = false;
  dlg->DDlgSpotEx0Click(&box);
  EXPECT_TRUE(HoldingItem);
  EXPECT_EQ(HeldItemSource, -250);
  EXPECT_TRUE(ItemIsEmpty(NpcSpotItems[2]));
  EXPECT_EQ(npc.sent.size(), 2u);
}

// The dialog's boxes are 0 to 6: the first and the last show, take a bag item
// under their own number and give it back with their own code; a box 7 is
// never shown.
TEST_F(NpcDialogTest, TheFirstAndLastBoxTakeAndGiveUnderTheirOwnNumbers) {
  const struct {
    int box;
    bool shown;
  } cases[] = {{0, true}, {6, true}, {7, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    npc.sent.clear();
    for (bool& waiting : NpcSpotAwaiting) waiting = false;
    OpenAndPaint("{DlgSpot=" + std::to_string(c.box) + ";Cx=30;Cy=60;Cs=5}");
    for (int b = 0; b < 7; ++b) EXPECT_EQ(dlg->DDlgSpotEx[static_cast<std::size_t>(b)]->Visible, b == c.box) << b;
    if (!c.shown) continue;
    TDButton& box = *dlg->DDlgSpotEx[static_cast<std::size_t>(c.box)];
    HoldingItem = true;
    HeldItemSource = 8;
    HeldItem = MakeItem("木剑", 5, 11);
    dlg->DDlgSpotEx0Click(&box);
    EXPECT_EQ(npc.sent, std::vector<std::string>{"spot 木剑 " + std::to_string(c.box) + " 77"});
    EXPECT_EQ(ItemName(NpcSpotItems[c.box]), "木剑");
    NpcSpotAwaiting[c.box] = false;
    dlg->DDlgSpotEx0Click(&box);
    ASSERT_TRUE(HoldingItem);
    EXPECT_EQ(HeldItemSource, -248 - c.box);
    EXPECT_TRUE(ItemIsEmpty(NpcSpotItems[c.box]));
    HoldingItem = false;
    ZeroItem(HeldItem);
  }
}

TEST_F(NpcDialogTest, ASkinPlacesTheNextDialogAndIsUsedUp) {
  struct Case {
    int32_t placement, floating;
    int32_t left, top;
  };
  // 800 x 600 surface, a 300 x 120 picture, the bottom bar's height below.
  const int32_t bh = Find("DBottom")->GHeight;
  dlg->DMerchantDlg->GLeft = 7;
  dlg->DMerchantDlg->GTop = 9;
  for (const Case& c : {Case{0, 0, 0, 0}, Case{1, 0, 250, 140}, Case{2, 0, 500, 0}, Case{3, 0, 0, 480 - bh},
                        Case{4, 0, 500, 480 - bh}, Case{2, 2, 500, 480 - bh}}) {
    NpcSkinLibName = "ui";
    NpcSkinIndex = 5;
    NpcSkinPlacement = c.placement;
    NpcSkinFloating = c.floating;
    dlg->ShowNpcDialog(0, "", "");
    EXPECT_EQ(dlg->DMerchantDlg->GLeft, c.left) << c.placement << "/" << c.floating;
    EXPECT_EQ(dlg->DMerchantDlg->GTop, c.top) << c.placement << "/" << c.floating;
    EXPECT_EQ(dlg->DMerchantDlg->GWidth, 300);
    EXPECT_EQ(dlg->DMerchantDlgClose->GLeft, 283);
    EXPECT_EQ(dlg->DMerchantDlg->Floating, c.floating > 0);
    EXPECT_EQ(NpcSkinIndex, -1);
    EXPECT_EQ(NpcSkinLibName, "");
  }
  // A missing picture keeps the last one at the top left; the skin is used up.
  NpcSkinLibName = "ui";
  NpcSkinIndex = 6;
  NpcSkinNoClose = 1;
  dlg->ShowNpcDialog(0, "", "");
  EXPECT_EQ(dlg->DMerchantDlg->GLeft, 0);
  EXPECT_EQ(dlg->DMerchantDlg->GWidth, 300);
  EXPECT_TRUE(dlg->DMerchantDlgClose->Visible);
  EXPECT_EQ(NpcSkinNoClose, 0);
  // Without a skin the dialog's own picture comes back.
  dlg->ShowNpcDialog(0, "", "");
  EXPECT_EQ(dlg->DMerchantDlg->GWidth, 420);
  EXPECT_EQ(dlg->DMerchantDlgClose->GLeft, 399);
}

}  // namespace
