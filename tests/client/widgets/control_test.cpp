#include <string>
#include <vector>

#include "client/widgets/d_button.h"
#include "client/widgets/d_edit.h"
#include "client/widgets/d_win_manager.h"
#include "client/widgets/d_window.h"
#include "widget_fixture.h"

using namespace plat::app;

namespace {

using Control = WidgetTest;

TEST_F(Control, HitTestEdgesPictureAndRealArea) {
  TDControl c;
  c.GLeft = 10;
  c.GTop = 20;
  c.GWidth = 5;
  c.GHeight = 4;
  struct Case {
    int x, y;
    bool hit;
  };
  for (Case k : {Case{10, 20, true}, Case{14, 23, true}, Case{15, 20, false}, Case{10, 24, false}, Case{9, 21, false}}) {
    EXPECT_EQ(c.HitTest(k.x, k.y), k.hit) << k.x << "," << k.y;
  }
  // With a picture, its transparent column (local x 2) is not hit.
  THGImages* lib = host.AddLibrary("Prguse");
  host.AddPicture(lib, 3, {5, 4, 2});
  c.ImageLibrary = lib;
  c.ImageIndex = 3;
  EXPECT_TRUE(c.HitTest(11, 21));
  EXPECT_FALSE(c.HitTest(12, 21));
  // A bound OnInRealArea decides instead, with local coordinates.
  std::vector<int> asked;
  c.OnInRealArea = [&](TDControl*, int x, int y, bool& real) {
    asked = {x, y};
    real = x == 2;
  };
  EXPECT_TRUE(c.HitTest(12, 21));
  EXPECT_EQ(asked, (std::vector<int>{2, 1}));
  EXPECT_FALSE(c.HitTest(11, 21));
}

TEST_F(Control, APictureThatComesLaterGivesItsSize) {
  THGImages* lib = host.AddLibrary("Prguse2");
  TDButton close, sized;
  close.GLeft = sized.GLeft = 10;
  close.SetImage(lib, 279);  // the library is still coming
  sized.SetImage(lib, 280);
  sized.GWidth = sized.GHeight = 30;  // a size given after the picture stands
  EXPECT_EQ(close.GWidth, 0);
  EXPECT_FALSE(close.HitTest(15, 5));
  host.AddPicture(lib, 279, {16, 16});
  host.AddPicture(lib, 280, {16, 16});
  EXPECT_TRUE(close.HitTest(15, 5));
  EXPECT_EQ(close.GWidth, 16);
  EXPECT_EQ(close.GHeight, 16);
  EXPECT_TRUE(sized.HitTest(20, 10));
  EXPECT_EQ(sized.GWidth, 30);
}

TEST_F(Control, CoordinatesFollowTheParentChain) {
  TDControl root, win, button;
  Place(win, &root, 100, 50, 200, 200);
  Place(button, &win, 10, 20, 30, 10);
  root.GLeft = 5;
  EXPECT_EQ(button.ParentToScreenX(button.GLeft), 115);
  EXPECT_EQ(button.ParentToScreenY(button.GTop), 70);
  EXPECT_EQ(button.ScreenToParentX(115), 10);
  EXPECT_EQ(button.ScreenToParentY(70), 20);
}

TEST_F(Control, LaterChildIsPaintedOnTopAndAskedFirst) {
  TDControl root, a, b;
  Place(a, &root, 0, 0, 50, 50);
  Place(b, &root, 10, 10, 50, 50);
  std::vector<std::string> log;
  a.OnDirectPaint = [&](TDControl*, TDXTexture*) { log.push_back("paint a"); };
  b.OnDirectPaint = [&](TDControl*, TDXTexture*) { log.push_back("paint b"); };
  a.OnMouseDown = [&](TDControl*, TMouseButton, TShiftState, int, int) { log.push_back("down a"); };
  b.OnMouseDown = [&](TDControl*, TMouseButton, TShiftState, int, int) { log.push_back("down b"); };
  root.DirectPaint(nullptr);
  EXPECT_TRUE(root.MouseDown(mbLeft, 0, 20, 20));
  EXPECT_TRUE(root.MouseDown(mbLeft, 0, 5, 5));
  EXPECT_EQ(log, (std::vector<std::string>{"paint a", "paint b", "down b", "down a"}));
}

TEST_F(Control, ClickIsTakenWithoutHandler) {
  TDControl root, c;
  Place(c, &root, 0, 0, 10, 10);
  EXPECT_TRUE(root.Click(5, 5));
  EXPECT_FALSE(root.Click(50, 5));
}

TEST_F(Control, ManagerRoutesModalThenCaptureThenTopLevel) {
  TDWinManager manager("none.uic");
  TDWindow background, win, modal;
  background.Background = true;
  background.GWidth = 800;
  background.GHeight = 600;
  Place(win, &background, 100, 100, 100, 100);
  Place(modal, &background, 400, 400, 50, 50);
  manager.RegisterWindow(&background, true);
  std::vector<std::string> log;
  auto logDown = [&](const char* who) {
    return [&log, who](TDControl*, TMouseButton, TShiftState, int x, int y) {
      log.push_back(std::string(who) + " " + std::to_string(x) + "," + std::to_string(y));
    };
  };
  win.OnMouseDown = logDown("win");
  modal.OnMouseDown = logDown("modal");

  // Top level: the point reaches the window in its parent's space.
  EXPECT_TRUE(manager.MouseDown(mbRight, 0, 150, 160));
  // Modal: takes every press, also outside itself, and returns true.
  modal.ShowAsModal();
  EXPECT_TRUE(manager.MouseDown(mbRight, 0, 150, 160));
  EXPECT_TRUE(manager.MouseDown(mbRight, 0, 410, 420));
  // Hidden modal is cleared and the event goes on.
  modal.SetVisible(false);
  win.CaptureMouse();
  EXPECT_TRUE(manager.MouseDown(mbRight, 0, 700, 10));  // capture holder gets it wherever
  EXPECT_EQ(ModalWindow, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"win 150,160", "modal 410,420", "win 700,10"}));
}

TEST_F(Control, KeysGoToModalOrFocusedThenMainEdit) {
  TDWinManager manager("none.uic");
  TDWindow background, win, modal;
  background.Background = true;
  TDEdit chat, field;
  Place(win, &background, 0, 0, 100, 100);
  Place(modal, &background, 0, 0, 10, 10);
  Place(field, &win, 0, 0, 50, 12);
  Place(chat, &background, 0, 500, 300, 12);
  manager.RegisterWindow(&background, true);
  chat.SetAsMainEdit();
  std::vector<int> chatKeys;
  chat.OnKeyPress = [&](TDControl*, char& k) { chatKeys.push_back(static_cast<unsigned char>(k)); };

  field.SetFocus();
  char key = 'a';
  EXPECT_TRUE(manager.KeyPress(key));
  EXPECT_EQ(field.GetText(), "a");
  EXPECT_EQ(chat.GetText(), "");            // offered to the chat edit already consumed
  EXPECT_EQ(chatKeys, (std::vector<int>{0}));

  field.ClearFocus();
  key = 'b';
  EXPECT_FALSE(manager.KeyPress(key));  // the chat edit's answer is not the result
  EXPECT_EQ(chat.GetText(), "b");

  // A modal window takes every key, also those it has no use for: none
  // reaches the game behind it.
  modal.ShowAsModal();
  key = 'c';
  EXPECT_TRUE(manager.KeyPress(key));
  uint16_t f9 = 120;
  EXPECT_TRUE(manager.KeyDown(f9, 0));
  EXPECT_EQ(chat.GetText(), "b");
  modal.SetVisible(false);
  key = 'd';
  manager.KeyPress(key);  // the key that finds the modal window hidden is swallowed
  EXPECT_EQ(chat.GetText(), "b");
  uint16_t code = VK_LEFT;
  manager.KeyDown(code, 0);
  EXPECT_EQ(chat.Caret, 1);  // KeyDown reaches the chat edit

  field.SetFocus();
  win.SetVisible(false);
  field.Visible = false;
  key = 'e';
  manager.KeyPress(key);  // hidden focused widget: focus cleared
  EXPECT_EQ(FocusedControl, nullptr);
}

TEST_F(Control, AFocusedWidgetOfAHiddenWindowTakesNoKeys) {
  TDWinManager manager("none.uic");
  TDWindow background, win;
  background.Background = true;
  TDButton button;
  Place(win, &background, 0, 0, 100, 100);
  Place(button, &win, 0, 0, 50, 12);
  manager.RegisterWindow(&background, true);
  button.TakeFocus();
  uint16_t code = 'X';
  EXPECT_TRUE(manager.KeyDown(code, 0));  // the shown button takes it
  win.SetVisible(false);
  EXPECT_FALSE(manager.KeyDown(code, 0));  // hidden with its window: the key goes on
  EXPECT_EQ(FocusedControl, nullptr);
}

TEST_F(Control, MouseDownGivesFocusOnlyWhenEnabled) {
  TDControl root;
  TDButton button;
  TDControl plain;
  Place(button, &root, 0, 0, 10, 10);
  Place(plain, &root, 20, 0, 10, 10);
  const auto typed = [](TDControl*, char&) {};
  button.OnKeyPress = typed;
  plain.OnKeyPress = typed;
  std::vector<std::string> log;
  button.OnEnter = [&](TDControl*) { log.push_back("enter"); };
  button.OnLeave = [&](TDControl*) { log.push_back("leave"); };
  root.MouseDown(mbRight, 0, 5, 5);
  EXPECT_EQ(FocusedControl, &button);
  root.MouseDown(mbRight, 0, 25, 5);
  EXPECT_EQ(FocusedControl, &button);
  TDButton other;
  Place(other, &root, 40, 0, 10, 10);
  other.OnKeyPress = typed;
  root.MouseDown(mbRight, 0, 45, 5);
  EXPECT_EQ(FocusedControl, &other);
  EXPECT_EQ(log, (std::vector<std::string>{"enter", "leave"}));
}

// A press on a widget that types no keys (a button, a window) never keeps
// the keys: an edit of the same window keeps the focus, else the shown chat
// edit takes it, else nobody.
TEST_F(Control, APressOnAWidgetThatTypesNoKeysLeavesThemToAnEditOrTheGame) {
  TDWinManager manager("none.uic");
  TDWindow background, win, other;
  background.Background = true;
  TDEdit field, chat;
  TDButton button, otherButton;
  Place(win, &background, 0, 0, 100, 100);
  Place(field, &win, 0, 0, 50, 12);
  Place(button, &win, 0, 50, 50, 12);
  Place(other, &background, 200, 0, 100, 100);
  Place(otherButton, &other, 0, 0, 50, 12);
  Place(chat, &background, 0, 500, 300, 12);
  field.EnableFocus = true;
  manager.RegisterWindow(&background, true);
  auto press = [&](int x, int y) {
    manager.MouseDown(mbLeft, ssLeft, x, y);
    manager.MouseUp(mbLeft, 0, x, y);
  };
  press(5, 5);
  ASSERT_EQ(FocusedControl, &field);
  press(5, 55);  // its window's button
  EXPECT_EQ(FocusedControl, &field);
  press(5, 80);  // its window
  EXPECT_EQ(FocusedControl, &field);
  press(205, 5);  // another window's button
  EXPECT_EQ(FocusedControl, nullptr);
  press(5, 5);
  press(250, 50);  // another window
  EXPECT_EQ(FocusedControl, nullptr);
  chat.SetAsMainEdit();
  press(205, 5);
  EXPECT_EQ(FocusedControl, &chat);
  chat.Visible = false;

  // A host edit (one of the main window's own, outside the widgets' focus)
  // keeps the keys through presses on other windows and on the background;
  // a press on another edit takes them.
  field.HostEdit = true;
  press(5, 5);
  for (auto [x, y] : {std::pair{205, 5}, {250, 50}, {700, 300}}) {
    press(x, y);
    EXPECT_EQ(FocusedControl, &field) << x << "," << y;
  }
  chat.Visible = true;
  chat.EnableFocus = true;
  press(5, 505);
  EXPECT_EQ(FocusedControl, &chat);
}

TEST_F(Control, DestroyedWidgetLeavesNoReferences) {
  TDWinManager manager("none.uic");
  auto parent = std::make_unique<TDWindow>();
  TDControl child;
  child.SetDParent(parent.get());
  manager.RegisterWindow(parent.get(), true);
  for (TDControl** ref : {&MouseCaptureControl, &FocusedControl, &MainEdit, &MouseOverControl, &WheelTargetControl,
                          &LayoutSelectedControl}) {
    *ref = parent.get();
  }
  ModalWindow = parent.get();
  parent.reset();
  for (TDControl* ref : {MouseCaptureControl, FocusedControl, MainEdit, MouseOverControl, WheelTargetControl,
                         LayoutSelectedControl, static_cast<TDControl*>(ModalWindow)}) {
    EXPECT_EQ(ref, nullptr);
  }
  EXPECT_EQ(child.DParent, nullptr);
  EXPECT_TRUE(manager.Windows().empty());
  // A destroyed child leaves its parent's list.
  TDControl root;
  { TDControl gone; gone.SetDParent(&root); }
  EXPECT_TRUE(root.DControls.empty());
}

TEST_F(Control, LayoutRecordAppliedOnEveryVisibilityChange) {
  THGImages* prguse = host.AddLibrary("Prguse");
  THGImages* other = host.AddLibrary("Other");
  TUicRecord r{};
  SetUicText(r.KeyLength, r.Key, "OK(DOk)");
  r.GLeft = 7;
  r.GWidth = 30;
  r.Visible = 0;
  r.ImageIndex = 9;
  SetUicText(r.LibraryNameLength, r.LibraryName, "other");
  UicRecordList.Add("OK(DOk)", r);
  TDControl c;
  c.Name = "DOk";
  c.Caption = "OK";
  c.ImageLibrary = prguse;
  int initialized = 0;
  c.OnInitialize = [&](TDControl*) { ++initialized; };
  c.SetVisible(true);
  EXPECT_FALSE(c.Visible);  // recorded Visible 0 keeps it hidden
  EXPECT_EQ(c.GLeft, 7);
  EXPECT_EQ(c.ImageLibrary, other);
  EXPECT_EQ(c.ImageLibraryName, "Other");
  EXPECT_EQ(c.ImageIndex, 9);
  c.GLeft = 100;
  c.SetVisible(false);
  EXPECT_EQ(c.GLeft, 7);
  EXPECT_EQ(initialized, 1);

  // Visible 1 does not show a hidden widget; an unknown library leaves none.
  UicRecordList.Clear();
  r.Visible = 1;
  SetUicText(r.LibraryNameLength, r.LibraryName, "Nowhere");
  UicRecordList.Add("OK(DOk)", r);
  c.Visible = false;
  c.ApplyLayoutOverlay();
  EXPECT_FALSE(c.Visible);
  EXPECT_EQ(c.ImageLibrary, nullptr);
}

TEST_F(Control, DevelopmentModeSelectsAndDragsEditableChild) {
  TDWinManager manager("none.uic");
  TDWindow background, win;
  background.Background = true;
  TDButton editable, plain;
  Place(win, &background, 100, 100, 200, 200);
  Place(editable, &win, 10, 10, 20, 20);
  Place(plain, &win, 50, 10, 20, 20);
  editable.BackVisible = true;
  manager.RegisterWindow(&background, true);
  LayoutEditMode = true;
  bool fired = false;
  editable.OnMouseDown = [&](TDControl*, TMouseButton, TShiftState, int, int) { fired = true; };

  EXPECT_FALSE(manager.MouseDown(mbLeft, ssLeft, 115, 115));
  EXPECT_EQ(LayoutSelectedControl, &editable);
  EXPECT_FALSE(fired);
  manager.MouseMove(ssLeft, 125, 118);
  manager.MouseUp(mbLeft, 0, 125, 118);
  EXPECT_EQ(editable.GLeft, 20);
  EXPECT_EQ(editable.GTop, 13);
  EXPECT_FALSE(LayoutDragging);

  manager.MouseDown(mbLeft, ssLeft, 155, 115);
  EXPECT_EQ(LayoutSelectedControl, nullptr);  // not editable: nothing selected
}

}  // namespace
