/*
 * Checks where the form's login and game windows land for a given screen size. The fixture hangs
 * hidden placeholder widgets under the form by name, a test runs the placement calls, and the
 * results are read back through FindControl. The size travels through the globals GameScreenWidth
 * and GameScreenHeight, so it has to be set before the calls. One test compares positions at four
 * sizes; the other repeats the calls in a different order and checks flags, registration and fixed
 * offsets.
 */
#include <memory>
#include <string>
#include <vector>

#include "client/windows/frm_dlg_game_windows.h"
#include "client/windows/placement.h"
#include "tests/client/windows/dialog_fixture.h"

namespace {

// Named widgets standing in for the families that own them.
class Placement : public DialogTest {
 protected:
  Placement() {
    Add("DLogIn", "DBackground");
    Add("DLoginNew", "DLogIn");
    Add("DSelServerDlg", "DBackground");
    Add("DSelectChr", "DBackground");
    Add("DscStart", "DSelectChr");
    Add("DSelectChrPrev", "DSelectChr");
    Add("DSelectChrNext", "DSelectChr");
    Add("DscNewChr", "DSelectChr");
    Add("DWCheckNum", "DBackground");
    Add("DLOGO", "DBackground");
    Add("DBottom", "DBackground");
    Add("DBottomStrs", "DBottom");
    Add("DBotLogout", "DBottomStrs");
    Add("DEditsay", "DBottom");
    for (int i = 1; i <= 6; ++i) Add("DBelt" + std::to_string(i), "DBottom");
  }
  // The parent is given the raw pointer first; moving the unique_ptr into the list afterwards
  // leaves the widget's address unchanged.
  void Add(const std::string& name, const std::string& parent) {
    auto w = std::make_unique<TDWindow>();
    w->Name = name;
    w->Visible = false;
    w->SetDParent(form->FindControl(parent));
    widgets.push_back(std::move(w));
  }
  std::vector<std::unique_ptr<TDWindow>> widgets;
};

// x and y are compared with GLeft and GTop, which count from the parent: DEditsay is expected at
// 232 although its parent DBottom starts at 349.
struct Expect {
  const char* name;
  int x, y, w, h;  // w, h -1: not checked
};

TEST_F(Placement, WindowsFollowTheSurfaceSize) {
  // The selection and check-code windows keep their 800 x 600 places around
  // the centred 800 x 600 origin; narrower than 800 it goes negative,
  // truncating toward zero.
  const Expect centred[] = {
      {"DscStart", 330, 480, 136, 37},     {"DSelectChrPrev", 328, 452, -1, -1}, {"DSelectChrNext", 444, 452, -1, -1},
      {"DscNewChr", 120, 540, -1, -1},     {"DWCheckNum", 300, 200, 220, 142},
  };
  struct Size {
    int W, H;
    std::vector<Expect> expect;
  };
  // From 800 to 1024 the width grows by 224. DBelt1 moves by half of that (284 to 396), DMyBag by
  // all of it (677 to 901), and DEditsay keeps its left edge and widens (386 to 610). The last two
  // sizes have empty lists, so only the centred windows are checked there.
  const std::vector<Size> sizes = {
      {800, 600,
       {{"DBackground", 0, 0, 800, 600},
        {"DLoginNew", 21, 450, 140, 39},
        {"DSelServerDlg", 236, 92, -1, -1},
        {"DLOGO", 0, 0, 800, 600},
        {"DSighIcon", 572, 375, 28, 27},
        {"DBottom", 0, 349, 800, 251},
        {"DBottomStrs", 193, 101, 396, 215},
        {"DBotLogout", 337, 2, -1, -1},
        {"DEditsay", 208, 232, 386, 14},
        {"DBelt1", 284, 60, 32, 29},
        {"DBelt6", 503, 60, 32, 29},
        {"DBotExit", 367, 2, -1, -1},
        {"RefusePublicChat", 175, 120, -1, -1},
        {"RefuseCRY", 175, 140, -1, -1},
        {"AutoCRY", 175, 200, -1, -1},
        {"RelationSystem", 175, 220, -1, -1},
        {"DMyBag", 677, 63, -1, -1},
        {"CallHero1", 704, 135, -1, -1},
        {"DAttackMode", 717, 165, 80, 20}}},
      {1024, 768,
       {{"DBackground", 0, 0, 1024, 768},
        {"DLoginNew", 133, 534, 140, 39},
        {"DSighIcon", 796, 543, 28, 27},  // the use prompt's place is checked with the character family
        {"DBottom", 0, 517, 1024, 251},
        {"DEditsay", 208, 232, 610, 14},
        {"DBelt1", 396, 60, 32, 29},
        {"DBelt2", 439, 60, 32, 29},
        {"DBelt3", 484, 60, 32, 29},
        {"DBelt4", 527, 60, 32, 29},
        {"DBelt5", 571, 60, 32, 29},
        {"DBelt6", 615, 60, 32, 29},
        {"DBotExit", 591, 2, -1, -1},
        {"DMyBag", 901, 63, -1, -1}}},
      {799, 600, {}},
      {500, 400, {}},
  };
  for (const Size& s : sizes) {
    GameScreenWidth = static_cast<uint16_t>(s.W);
    GameScreenHeight = static_cast<uint16_t>(s.H);
    form->PlaceLoginWindows();
    form->PlaceGameWindows();
    std::vector<Expect> expect = s.expect;
    // Taken by value, so the shared table stays at its 800 x 600 numbers for the next size. At 500
    // x 400 the shift is -150 and -100, which puts DscStart at 180, 380.
    for (Expect e : centred) {
      e.x += (s.W - 800) / 2;
      e.y += (s.H - 600) / 2;
      expect.push_back(e);
    }
    for (const Expect& e : expect) {
      TDControl* c = form->FindControl(e.name);
      ASSERT_TRUE(c) << e.name;
      EXPECT_EQ(c->GLeft, e.x) << e.name << " at " << s.W;
      EXPECT_EQ(c->GTop, e.y) << e.name << " at " << s.W;
      if (e.w >= 0) {
        EXPECT_EQ(c->GWidth, e.w) << e.name << " at " << s.W;
      }
      if (e.h >= 0) {
        EXPECT_EQ(c->GHeight, e.h) << e.name << " at " << s.W;
      }
    }
  }
}

TEST_F(Placement, RunningAgainChangesNoVisibilityAndRegistersTheBackgroundOnce) {
  // The shop's stand-in (its family lives in another library).
  TDWindow shop;
  shop.Name = "DShop";
  shop.Visible = false;
  shop.Floating = true;
  shop.SetDParent(&form->DBackground);
  TDControl* bag = form->FindControl("DItemBag");
  ASSERT_TRUE(bag);
  bag->SetVisible(true);
  form->PlaceGameWindows();
  form->PlaceLoginWindows();
  form->PlaceLoginWindows();
  EXPECT_TRUE(bag->Visible);
  EXPECT_FALSE(form->FindControl("DShop")->Visible);
  // Comparing the whole list proves a single entry even after three placement calls.
  EXPECT_EQ(manager.Windows(), std::vector<TDControl*>{&form->DBackground});
  EXPECT_TRUE(form->DBackground.Visible);
  EXPECT_TRUE(form->DBackground.Background);
  EXPECT_EQ(form->DMsgDlgOk.GTop, 126);
  EXPECT_EQ(form->DMsgDlgUp.GTop, 73);
  EXPECT_EQ(form->DMsgDlgNext.GTop, 85);
  EXPECT_EQ(form->DMsgDlgEdit.GTop, 74);
  EXPECT_TRUE(static_cast<TDWindow*>(bag)->Floating);
  // The shop started with Floating set, so false here shows that placement cleared it.
  EXPECT_FALSE(static_cast<TDWindow*>(form->FindControl("DShop"))->Floating);
}

}  // namespace
