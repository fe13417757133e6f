#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/widgets/d_button.h"
#include "client/widgets/d_check_box.h"
#include "client/widgets/d_edit.h"
#include "client/widgets/d_grid.h"
#include "client/widgets/d_map_mini.h"
#include "client/widgets/d_memo.h"
#include "client/widgets/d_win_manager.h"
#include "client/widgets/d_window.h"
#include "widget_fixture.h"

using namespace plat::app;

namespace {

// A check box that logs its state after each click, and a grid that logs
// the cell it selects, for the tables of press-and-release cases below.
std::unique_ptr<TDCheckBox> LoggingCheckBox(std::vector<std::string>& log) {
  auto c = std::make_unique<TDCheckBox>();
  c->OnClick = [&log, box = c.get()](TDControl*, int, int) { log.push_back(box->Checked ? "checked" : "unchecked"); };
  return c;
}

std::unique_ptr<TDGrid> LoggingGrid(std::vector<std::string>& log) {
  auto g = std::make_unique<TDGrid>();
  g->OnGridSelect = [&log](TDControl*, int c, int r, TShiftState) {
    log.push_back("cell " + std::to_string(c) + "," + std::to_string(r));
  };
  return g;
}

class Widgets : public WidgetTest {
 protected:
  Widgets() {
    background.Background = true;
    background.GWidth = 800;
    background.GHeight = 600;
    Place(win, &background, 100, 100, 200, 150);
    manager.RegisterWindow(&background, true);
  }
  TDWinManager manager{"none.uic"};
  TDWindow background;
  TDWindow win;
};

TEST_F(Widgets, ButtonClickNeedsLeftPressAndReleaseInside) {
  TDButton button;
  Place(button, &win, 10, 10, 40, 20);
  std::vector<std::string> log;
  button.OnClickSound = [&](TDControl*, TClickSound s) { log.push_back("sound " + std::to_string(s)); };
  button.OnClick = [&](TDControl*, int x, int y) { log.push_back("click " + std::to_string(x) + "," + std::to_string(y)); };
  button.ClickCount = csGlass;

  EXPECT_TRUE(manager.MouseDown(mbLeft, ssLeft, 115, 115));
  EXPECT_TRUE(button.Pressed);
  EXPECT_EQ(MouseCaptureControl, &button);
  EXPECT_TRUE(manager.MouseMove(ssLeft, 400, 400));  // the holder takes the move, still pressed
  EXPECT_TRUE(button.Pressed);
  manager.MouseUp(mbLeft, 0, 400, 400);  // released outside: no click
  EXPECT_FALSE(button.Pressed);
  EXPECT_EQ(MouseCaptureControl, nullptr);
  EXPECT_TRUE(log.empty());

  manager.MouseDown(mbLeft, ssLeft, 115, 115);
  manager.MouseUp(mbLeft, 0, 120, 118);
  EXPECT_EQ(log, (std::vector<std::string>{"sound 2", "click 20,18"}));

  // A right press neither captures nor presses.
  manager.MouseDown(mbRight, ssRight, 115, 115);
  EXPECT_FALSE(button.Pressed);
  EXPECT_EQ(MouseCaptureControl, nullptr);

  // A disabled button is pressed but gives no click.
  log.clear();
  button.Enabled = false;
  manager.MouseDown(mbLeft, ssLeft, 115, 115);
  EXPECT_TRUE(button.Pressed);
  manager.MouseUp(mbLeft, 0, 115, 115);
  EXPECT_TRUE(log.empty());
}

TEST_F(Widgets, DisabledHolderHandsTheCaptureToItsWindow) {
  TDButton button;
  Place(button, &win, 10, 10, 40, 20);
  win.Floating = true;
  manager.MouseDown(mbLeft, ssLeft, 115, 115);
  ASSERT_EQ(MouseCaptureControl, &button);
  win.DragAnchorX = 115;
  win.DragAnchorY = 115;
  button.Enabled = false;
  manager.MouseMove(ssLeft, 125, 135);
  EXPECT_EQ(MouseCaptureControl, &win);
  EXPECT_EQ(win.GLeft, 110);
  EXPECT_EQ(win.GTop, 120);
}

// A press brings a window to the front, unless it keeps its place.
TEST_F(Widgets, APressBringsAWindowToTheFrontUnlessItKeepsItsPlace) {
  TDWindow bar;
  Place(bar, &background, 0, 500, 800, 100);
  for (const bool keeps : {true, false}) {
    bar.KeepsPlace = keeps;
    manager.MouseDown(mbLeft, ssLeft, 150, 150);
    manager.MouseUp(mbLeft, 0, 150, 150);
    ASSERT_EQ(background.DControls.back(), &win);
    EXPECT_TRUE(manager.MouseDown(mbLeft, ssLeft, 5, 505));
    manager.MouseUp(mbLeft, 0, 5, 505);
    EXPECT_EQ(background.DControls.back(), keeps ? &win : &bar) << keeps;
  }
}

// A window of the screen comes in front of the shown ones when it is shown
// (not the bar, which keeps its place), and a window that a press opens
// stays in front of the window pressed.
TEST_F(Widgets, AWindowShownComesToTheFrontAndStaysInFrontOfThePressThatOpenedIt) {
  TDWindow bar, dialog;
  Place(bar, &background, 0, 500, 800, 100);
  Place(dialog, &background, 0, 0, 300, 200);
  bar.KeepsPlace = true;
  dialog.SetVisible(false);
  for (TDWindow* w : {&dialog, &win}) {
    w->SetVisible(true);
    EXPECT_EQ(background.DControls.back(), w);
  }
  bar.SetVisible(true);
  EXPECT_EQ(background.DControls.back(), &win);

  dialog.SetVisible(false);
  TDButton opener;
  Place(opener, &win, 10, 10, 20, 20);
  opener.OnMouseDown = [&](TDControl*, TMouseButton, TShiftState, int, int) { dialog.SetVisible(true); };
  ASSERT_TRUE(manager.MouseDown(mbRight, 0, 115, 115));
  manager.MouseUp(mbRight, 0, 115, 115);
  EXPECT_EQ(background.DControls.back(), &dialog);
}

TEST_F(Widgets, FloatingWindowDragKeepsSixtyPixelsOnTheSurface) {
  win.Floating = true;
  TDWindow other;
  Place(other, &background, 0, 0, 10, 10);
  EXPECT_TRUE(manager.MouseDown(mbLeft, ssLeft, 150, 150));
  EXPECT_EQ(background.DControls.back(), &win);  // came to the front
  struct Step {
    int x, y, left, top;
  };
  for (Step s : {Step{160, 170, 110, 120}, Step{-1000, 170, 60 - 200, 120}, Step{5000, 5000, 800 - 60, 600 - 60}}) {
    manager.MouseMove(ssLeft, s.x, s.y);
    EXPECT_EQ(win.GLeft, s.left) << s.x;
    EXPECT_EQ(win.GTop, s.top) << s.y;
  }
  manager.MouseUp(mbLeft, 0, 5000, 5000);
  // Without the left button held nothing moves.
  int left = win.GLeft;
  manager.MouseDown(mbLeft, ssLeft, left + 100 + 5, win.GTop + 5);
  manager.MouseMove(0, 0, 0);
  EXPECT_EQ(win.GLeft, left);
}

TEST_F(Widgets, GridSelectsOnlyWhenPressAndReleaseHitTheSameCell) {
  TDGrid grid;
  Place(grid, &win, 0, 0, 100, 60);
  grid.ColCount = 3;
  grid.RowCount = 2;
  grid.ColWidth = 20;
  grid.RowHeight = 20;
  grid.ColSpace = 10;
  grid.RowSpace = 5;
  std::vector<std::string> selected;
  grid.OnGridSelect = [&](TDControl*, int c, int r, TShiftState) { selected.push_back(std::to_string(c) + "," + std::to_string(r)); };

  struct Case {
    int x, y;
    bool found;
    int col, row;
  };
  // Inside cells, in the spacing, and beyond ColCount/RowCount inside the grid's rectangle.
  for (Case k : {Case{0, 0, true, 0, 0}, Case{35, 27, true, 1, 1}, Case{25, 5, false, 0, 0}, Case{95, 5, false, 0, 0},
                 Case{5, 55, false, 0, 0}}) {
    int col = -1, row = -1;
    EXPECT_EQ(grid.CellAt(k.x, k.y, col, row), k.found) << k.x << "," << k.y;
    if (k.found) {
      EXPECT_EQ(std::make_pair(col, row), std::make_pair(k.col, k.row));
    }
  }

  EXPECT_FALSE(grid.MouseDown(mbLeft, ssLeft, 25, 5));  // spacing: not taken
  EXPECT_EQ(MouseCaptureControl, nullptr);
  manager.MouseDown(mbLeft, ssLeft, 100 + 35, 100 + 27);
  EXPECT_EQ(MouseCaptureControl, &grid);
  manager.MouseUp(mbLeft, 0, 100 + 5, 100 + 5);  // another cell
  EXPECT_TRUE(selected.empty());
  // A neighbour in the same column, then in the same row.
  for (auto [x, y] : {std::pair{35, 5}, std::pair{5, 27}}) {
    manager.MouseDown(mbLeft, ssLeft, 100 + 35, 100 + 27);
    manager.MouseUp(mbLeft, 0, 100 + x, 100 + y);
    EXPECT_TRUE(selected.empty()) << x << "," << y;
  }
  manager.MouseDown(mbLeft, ssLeft, 100 + 35, 100 + 27);
  manager.MouseUp(mbLeft, 0, 100 + 40, 100 + 30);
  EXPECT_EQ(selected, (std::vector<std::string>{"1,1"}));
  EXPECT_EQ(grid.SelCol, 1);
  EXPECT_EQ(grid.SelX, 40);
  EXPECT_EQ(MouseCaptureControl, nullptr);
}

// The platform tells a left release as a click, then the release: an edit
// clicks once for a press and release on it, not for a release off it while
// it holds the press.
TEST_F(Widgets, EditClicksOnlyWhenReleasedOnIt) {
  TDEdit edit;
  Place(edit, &win, 10, 10, 60, 16);
  int clicks = 0;
  edit.OnClick = [&](TDControl*, int, int) { ++clicks; };
  struct Case {
    int x, y;
    int clicks;
  };
  for (Case k : {Case{300, 300, 0}, Case{115, 140, 0}, Case{175, 115, 0}, Case{120, 118, 1}}) {
    clicks = 0;
    manager.MouseDown(mbLeft, ssLeft, 115, 115);
    ASSERT_EQ(MouseCaptureControl, &edit);
    manager.Click(k.x, k.y);
    manager.MouseUp(mbLeft, 0, k.x, k.y);
    EXPECT_EQ(clicks, k.clicks) << k.x << "," << k.y;
    EXPECT_EQ(MouseCaptureControl, nullptr);
  }
}

TEST_F(Widgets, GridPaintsEveryCellInParentSpace) {
  TDGrid grid;
  Place(grid, &win, 5, 6, 100, 60);
  grid.ColCount = 2;
  grid.RowCount = 1;
  grid.ColSpace = 4;
  grid.DownCol = 1;
  grid.DownRow = 0;
  std::vector<std::string> cells;
  grid.OnGridPaint = [&](TDControl*, int c, int r, TRect rect, TDGridDrawState state, TDXTexture*) {
    cells.push_back(std::to_string(c) + "," + std::to_string(r) + " " + std::to_string(rect.Left) + "," +
                    std::to_string(rect.Top) + "-" + std::to_string(rect.Right) + "," + std::to_string(rect.Bottom) +
                    " " + std::to_string(state));
  };
  grid.DirectPaint(nullptr);
  EXPECT_EQ(cells, (std::vector<std::string>{"0,0 5,6-42,39 0", "1,0 45,6-82,39 1"}));
}

TEST_F(Widgets, CheckBoxTogglesBeforeOnClick) {
  TDCheckBox box;
  Place(box, &win, 10, 10, 13, 13);
  std::vector<bool> seen;
  box.OnClick = [&](TDControl*, int, int) { seen.push_back(box.Checked); };
  manager.MouseDown(mbLeft, ssLeft, 115, 115);
  EXPECT_EQ(MouseCaptureControl, &box);
  manager.MouseUp(mbLeft, 0, 115, 115);
  manager.MouseDown(mbLeft, ssLeft, 115, 115);
  manager.MouseUp(mbLeft, 0, 115, 115);
  manager.MouseDown(mbLeft, ssLeft, 115, 115);
  manager.MouseUp(mbLeft, 0, 300, 300);  // released outside: unchanged
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  EXPECT_FALSE(box.Checked);
}

TEST_F(Widgets, CheckBoxFacesAndLabel) {
  THGImages* lib = host.AddLibrary("Prguse");
  host.AddPicture(lib, 4, {12, 12});
  host.AddPicture(lib, 5, {12, 12});
  host.AddPicture(lib, 9, {12, 12});
  TDCheckBox box;
  box.SetDParent(&win);
  box.Hint = "abc";
  box.SetImage(lib, 4);
  EXPECT_EQ(box.GWidth, 12 + 18);
  EXPECT_EQ(box.GHeight, 12);
  struct Case {
    bool checked;
    int faceChecked;
    std::string face;
  };
  for (const Case& k : {Case{false, 0, "pic 4 100,100"}, Case{true, 0, "pic 5 100,100"}, Case{true, 9, "pic 9 100,100"}}) {
    box.Checked = k.checked;
    box.FaceIndexChecked = k.faceChecked;
    host.drawn.clear();
    box.DirectPaint(nullptr);
    EXPECT_EQ(host.drawn, (std::vector<std::string>{k.face, "label 114 abc"}));
  }
}

TEST_F(Widgets, MouseOverStaysOnButtonWhenMovingOntoGrid) {
  TDButton button;
  TDGrid grid;
  Place(button, &win, 0, 0, 20, 20);
  Place(grid, &win, 20, 0, 40, 40);
  manager.MouseMove(0, 105, 105);
  EXPECT_EQ(MouseOverControl, &button);
  manager.MouseMove(0, 125, 105);
  EXPECT_EQ(MouseOverControl, &button);
}

// A press on empty ground, then a control comes under the held button (its
// window shown, shown as the modal box, or the control shown alone): the
// release does nothing. A press and release on the control still act.
TEST_F(Widgets, AReleaseActsOnlyOnTheControlItsPressBegan) {
  std::vector<std::string> log;
  auto clicked = [&](const char* what) { return [&log, what](TDControl*, int, int) { log.push_back(what); }; };
  // (A plain control in a window hears no left release: the window holds the press.)
  enum Shown { InAWindow, InAModalBox, Alone };
  struct Case {
    const char* name;
    std::function<std::unique_ptr<TDControl>()> make;
    Shown shown;
  };
  auto button = [&] {
    auto b = std::make_unique<TDButton>();
    b->OnClick = clicked("button");
    return b;
  };
  const Case cases[] = {
      {"button", button, InAWindow},
      {"button of a modal box", button, InAModalBox},
      {"window", [&] { auto w = std::make_unique<TDWindow>(); w->OnClick = clicked("window"); return w; }, InAWindow},
      {"check box",
       [&] { return LoggingCheckBox(log); },
       InAWindow},
      {"grid",
       [&] { return LoggingGrid(log); },
       InAWindow},
      {"edit", [&] { auto e = std::make_unique<TDEdit>(); e->OnClick = clicked("edit"); return e; }, InAWindow},
      {"control's release",
       [&] {
         auto c = std::make_unique<TDControl>();
         c->OnMouseUp = [&](TDControl*, TMouseButton, TShiftState, int, int) { log.push_back("up"); };
         return c;
       },
       Alone},
      {"control's click",
       [&] {
         auto c = std::make_unique<TDControl>();
         c->OnClick = clicked("click");
         return c;
       },
       Alone},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    log.clear();
    TDWindow pop;
    Place(pop, &background, 400, 300, 100, 100);
    pop.SetVisible(false);
    std::unique_ptr<TDControl> control = k.make();
    if (k.shown == Alone) {
      Place(*control, &background, 410, 310, 30, 20);
      control->SetVisible(false);
    } else {
      Place(*control, &pop, 10, 10, 30, 20);
    }
    // The platform tells a left release as a click, then the release.
    auto release = [&] {
      manager.Click(415, 315);
      manager.MouseUp(mbLeft, 0, 415, 315);
    };

    manager.MouseDown(mbLeft, ssLeft, 415, 315);
    if (k.shown == Alone) control->SetVisible(true);
    else if (k.shown == InAModalBox) pop.ShowAsModal();
    else pop.SetVisible(true);
    release();
    EXPECT_TRUE(log.empty()) << log.front();

    manager.MouseDown(mbLeft, ssLeft, 415, 315);
    release();
    EXPECT_FALSE(log.empty());
    ModalWindow = nullptr;
  }
}

// A control hidden while it is pressed (itself, or its window, as F9 hides
// the bag under a held press) does nothing on the release, whatever its
// class; shown again, a press and release on it act.
TEST_F(Widgets, AControlHiddenWhileItIsPressedDoesNothingOnTheRelease) {
  std::vector<std::string> log;
  auto clicked = [&](const char* what) { return [&log, what](TDControl*, int, int) { log.push_back(what); }; };
  auto released = [&](const char* what) {
    return [&log, what](TDControl*, TMouseButton, TShiftState, int, int) { log.push_back(what); };
  };
  struct Case {
    const char* name;
    std::function<std::unique_ptr<TDControl>()> make;
    bool inWindow;  // else alone on the background (a window holds the presses of its plain controls)
  };
  const Case cases[] = {
      {"button", [&] { auto b = std::make_unique<TDButton>(); b->OnClick = clicked("button"); return b; }, true},
      {"mini map", [&] { auto m = std::make_unique<TDMapMini>(); m->OnClick = clicked("mini map"); return m; }, true},
      {"window",
       [&] {
         auto w = std::make_unique<TDWindow>();
         w->OnClick = clicked("window");
         w->OnMouseUp = released("window up");
         return w;
       },
       true},
      {"check box",
       [&] { return LoggingCheckBox(log); },
       true},
      {"grid",
       [&] { return LoggingGrid(log); },
       true},
      {"edit", [&] { auto e = std::make_unique<TDEdit>(); e->OnClick = clicked("edit"); return e; }, true},
      {"memo",
       [&] {
         auto m = std::make_unique<TDMemo>();
         m->OnClick = clicked("memo");
         m->OnMouseUp = released("memo up");
         return m;
       },
       false},
      {"control",
       [&] {
         auto c = std::make_unique<TDControl>();
         c->OnClick = clicked("control");
         c->OnMouseUp = released("control up");
         return c;
       },
       false},
  };
  // The platform tells a left release as a click, then the release.
  auto release = [&] {
    manager.Click(415, 315);
    manager.MouseUp(mbLeft, 0, 415, 315);
  };
  for (const Case& k : cases) {
    for (bool windowHidden : {false, true}) {
      if (windowHidden && !k.inWindow) continue;
      SCOPED_TRACE(std::string(k.name) + (windowHidden ? " in a window hidden" : " hidden"));
      TDWindow pop;
      Place(pop, &background, 400, 300, 100, 100);
      std::unique_ptr<TDControl> control = k.make();
      if (k.inWindow) Place(*control, &pop, 10, 10, 30, 20);
      else Place(*control, &background, 410, 310, 30, 20);
      TDControl& hidden = windowHidden ? static_cast<TDControl&>(pop) : *control;
      log.clear();
      manager.MouseDown(mbLeft, ssLeft, 415, 315);
      hidden.SetVisible(false);
      release();
      EXPECT_TRUE(log.empty()) << log.front();
      hidden.SetVisible(true);
      manager.MouseDown(mbLeft, ssLeft, 415, 315);
      release();
      EXPECT_FALSE(log.empty());
    }
  }
}

// A control pressed earlier whose release went elsewhere (a box's own loop
// took it) does not act when it comes back under a press begun on empty
// ground.
TEST_F(Widgets, AnEarlierPressIsForgottenByAPressOnEmptyGround) {
  std::vector<std::string> log;
  TDControl control;
  Place(control, &background, 410, 310, 30, 20);
  control.OnClick = [&](TDControl*, int, int) { log.push_back("click"); };
  control.OnMouseUp = [&](TDControl*, TMouseButton, TShiftState, int, int) { log.push_back("up"); };
  manager.MouseDown(mbLeft, ssLeft, 415, 315);
  control.SetVisible(false);
  manager.MouseDown(mbLeft, ssLeft, 415, 315);
  control.SetVisible(true);
  manager.Click(415, 315);
  manager.MouseUp(mbLeft, 0, 415, 315);
  EXPECT_TRUE(log.empty()) << log.front();
}

// A window with an OK button opened by a handler (a grid cell, a button, an
// edit, a check box, a key) runs its loop inside that handler, or opens
// while a press is held (an answer of the server): the first click on OK
// in the loop is taken.
TEST_F(Widgets, AWindowOpenedByAHandlerTakesItsFirstClick) {
  TDWindow pop;
  Place(pop, &background, 400, 300, 100, 100);
  pop.SetVisible(false);
  TDButton ok;
  Place(ok, &pop, 10, 10, 30, 20);
  int oks = 0;
  ok.OnClick = [&](TDControl*, int, int) {
    ++oks;
    pop.SetVisible(false);
  };
  // The platform tells a left release as a click, then the release.
  auto click = [&](int x, int y) {
    manager.MouseDown(mbLeft, ssLeft, x, y);
    manager.Click(x, y);
    manager.MouseUp(mbLeft, 0, x, y);
  };
  // The window's loop: the player clicks OK once.
  int loops = 0;
  auto runWindow = [&] {
    ++loops;
    pop.ShowAsModal();
    click(415, 315);
    ModalWindow = nullptr;
  };

  enum Opens { InHandler, WhileHeld };
  struct Case {
    const char* name;
    std::function<std::unique_ptr<TDControl>()> make;
    Opens opens;
  };
  const Case cases[] = {
      {"grid cell",
       [&] {
         auto g = std::make_unique<TDGrid>();
         g->OnGridSelect = [&](TDControl*, int, int, TShiftState) { runWindow(); };
         return g;
       },
       InHandler},
      {"button", [&] { auto b = std::make_unique<TDButton>(); b->OnClick = [&](TDControl*, int, int) { runWindow(); }; return b; },
       InHandler},
      {"edit", [&] { auto e = std::make_unique<TDEdit>(); e->OnClick = [&](TDControl*, int, int) { runWindow(); }; return e; },
       InHandler},
      {"check box",
       [&] {
         auto c = std::make_unique<TDCheckBox>();
         c->OnClick = [&](TDControl*, int, int) { runWindow(); };
         return c;
       },
       InHandler},
      {"grid cell held", [&] { return std::make_unique<TDGrid>(); }, WhileHeld},
      {"button held", [&] { return std::make_unique<TDButton>(); }, WhileHeld},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    oks = loops = 0;
    std::unique_ptr<TDControl> opener = k.make();
    Place(*opener, &win, 10, 10, 36, 32);
    if (k.opens == InHandler) {
      click(115, 115);
    } else {
      manager.MouseDown(mbLeft, ssLeft, 115, 115);
      pop.ShowAsModal();
      ++loops;
      manager.MouseUp(mbLeft, 0, 115, 115);  // the window takes the release
      click(415, 315);
      ModalWindow = nullptr;
    }
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(MouseCaptureControl, nullptr);
  }

  // A key opens it.
  oks = loops = 0;
  TDEdit field;
  Place(field, &win, 10, 50, 60, 16);
  field.EnableFocus = true;
  field.OnKeyDown = [&](TDControl*, uint16_t& key, TShiftState) {
    if (key == 13) runWindow();
  };
  click(115, 155);
  uint16_t enter = 13;
  manager.KeyDown(enter, 0);
  EXPECT_EQ(oks, 1);
}

// A button's handler runs a prompt's loop; the prompt closes (an Enter) and
// in the same loop the player presses the next button. The release, after
// the handler has returned, clicks that button, and a press held meanwhile
// keeps the mouse.
TEST_F(Widgets, APressMadeAsAPromptClosesActsOnItsControl) {
  TDWindow prompt;
  Place(prompt, &background, 400, 300, 100, 100);
  prompt.SetVisible(false);
  TDButton name, price;
  Place(name, &win, 10, 10, 40, 20);
  Place(price, &win, 10, 40, 40, 20);
  std::vector<std::string> log;
  name.OnClick = [&](TDControl*, int, int) {
    log.push_back("name");
    prompt.ShowAsModal();
    prompt.SetVisible(false);                         // Enter closes it
    manager.MouseDown(mbLeft, ssLeft, 115, 145);      // the next press, as the loop unwinds
    ModalWindow = nullptr;
  };
  price.OnClick = [&](TDControl*, int, int) { log.push_back("price"); };

  manager.MouseDown(mbLeft, ssLeft, 115, 115);
  manager.Click(115, 115);
  manager.MouseUp(mbLeft, 0, 115, 115);
  EXPECT_EQ(MouseCaptureControl, &price);
  EXPECT_TRUE(price.Pressed);
  manager.Click(115, 145);
  manager.MouseUp(mbLeft, 0, 115, 145);
  EXPECT_EQ(log, (std::vector<std::string>{"name", "price"}));
  EXPECT_EQ(MouseCaptureControl, nullptr);
}

// A grid cell's handler runs a prompt's loop; the prompt closes (an Enter)
// and the player presses a button in the same loop and holds it. The grid
// lets go of the mouse only as its release unwinds, after the handler: the
// button keeps the mouse all the same, takes the moves, and its release
// away from it clicks nothing and lets it up.
TEST_F(Widgets, APressHeldAsAReleaseUnwindsKeepsTheMouse) {
  TDWindow prompt;
  Place(prompt, &background, 400, 300, 100, 100);
  prompt.SetVisible(false);
  TDGrid grid;
  Place(grid, &win, 10, 10, 36, 32);
  TDButton price;
  Place(price, &win, 10, 60, 40, 20);
  int clicks = 0;
  price.OnClick = [&](TDControl*, int, int) { ++clicks; };
  grid.OnGridSelect = [&](TDControl*, int, int, TShiftState) {
    prompt.ShowAsModal();
    prompt.SetVisible(false);                     // Enter closes it
    manager.MouseDown(mbLeft, ssLeft, 115, 165);  // the next press, held on
    ModalWindow = nullptr;
  };

  manager.MouseDown(mbLeft, ssLeft, 115, 115);
  manager.Click(115, 115);
  manager.MouseUp(mbLeft, 0, 115, 115);
  EXPECT_EQ(MouseCaptureControl, &price);
  EXPECT_TRUE(manager.MouseMove(ssLeft, 300, 400));
  manager.Click(300, 400);
  manager.MouseUp(mbLeft, 0, 300, 400);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(price.Pressed);
  EXPECT_EQ(MouseCaptureControl, nullptr);
}

// A control's click handler runs a prompt's loop (the platform tells a left
// release as a click before the release); the prompt closes and the player
// presses a button in the same loop. The release that follows the handler
// ends the click's press, over already: the button stays pressed, and its
// own release clicks it.
TEST_F(Widgets, TheReleaseAfterAClickWhoseHandlerRanALoopIsOver) {
  TDWindow prompt;
  Place(prompt, &background, 400, 300, 100, 100);
  prompt.SetVisible(false);
  TDControl opener;
  Place(opener, &background, 600, 310, 30, 20);
  TDButton price;
  Place(price, &win, 10, 60, 40, 20);
  std::vector<std::string> log;
  price.OnClick = [&](TDControl*, int, int) { log.push_back("price"); };
  opener.OnClick = [&](TDControl*, int, int) {
    log.push_back("opener");
    prompt.ShowAsModal();
    prompt.SetVisible(false);                     // Enter closes it
    manager.MouseDown(mbLeft, ssLeft, 115, 165);  // the next press, held on
    ModalWindow = nullptr;
  };

  manager.MouseDown(mbLeft, ssLeft, 615, 315);
  manager.Click(615, 315);
  manager.MouseUp(mbLeft, 0, 615, 315);
  EXPECT_TRUE(price.Pressed);
  EXPECT_EQ(MouseCaptureControl, &price);
  manager.Click(115, 165);
  manager.MouseUp(mbLeft, 0, 115, 165);
  EXPECT_EQ(log, (std::vector<std::string>{"opener", "price"}));
}

}  // namespace
