/*
 * Gives tests a complete form with the quest, treasure box, notes and drinking windows, so that
 * they can click and paint without the real main window. SetUp writes the picture libraries and
 * opens them, then builds the form, adds the windows and places them. Input enters at DBackground
 * in screen coordinates and reaches the windows from there. What the windows ask for in return
 * collects in services, and tests reach the windows themselves through the global NpcGameWindows.
 */
#pragma once

// The quest log and guide, treasure box, notes and drinking windows on a
// dialog form over sparse image libraries on the recording canvas, with a
// recording double of their requests, message boxes and hints.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "client/state/client_globals.h"
#include "client/widgets/d_control.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/npc_social/drink_window.h"
#include "client/windows/npc_social/hidden_dragon_window.h"
#include "client/windows/npc_social/npc_game_services.h"
#include "client/windows/npc_social/npc_game_windows.h"
#include "client/windows/npc_social/quest_window.h"
#include "client/windows/npc_social/treasure_box_window.h"
#include "platform/app/application.h"
#include "tests/client/windows/npc_social/npc_game_services_double.h"
#include "tests/client/windows/bar_fixture.h"
#include "tests/client/windows/dialog_fixture.h"

class NpcGameTest : public BarTest {
 protected:
  void SetUp() override {
    BarTest::SetUp();
    // Each entry is a picture number with its width and height, and the count before the list lies
    // above the highest number used (940 for picture 930).
    WriteSparseLibrary("Prguse_16", 940, {{270, {332, 390}}, {271, {56, 25}}, {272, {56, 25}}, {281, {60, 20}},
                                          {282, {60, 20}}, {870, {460, 200}}, {871, {40, 40}}, {872, {40, 40}},
                                          {873, {80, 22}}, {875, {320, 300}}, {876, {30, 30}}, {100, {20, 12}},
                                          {101, {20, 12}}, {102, {20, 12}}, {930, {300, 250}}});
    WriteSparseLibrary("Prguse2_16", 600, {{148, {14, 14}}, {149, {14, 14}}, {210, {220, 280}}, {212, {14, 14}},
                                           {215, {60, 22}}, {279, {16, 16}}, {291, {16, 16}}, {292, {16, 16}},
                                           {294, {16, 16}}, {329, {40, 50}}, {337, {80, 70}}, {340, {420, 300}},
                                           {341, {450, 360}}, {342, {80, 70}}, {343, {80, 70}}, {345, {120, 80}},
                                           {348, {40, 40}}, {350, {40, 40}}, {352, {40, 40}}, {354, {50, 24}},
                                           {356, {50, 24}}, {358, {50, 24}}, {363, {40, 50}}, {364, {30, 30}},
                                           {365, {60, 60}}, {369, {200, 10}}, {574, {16, 16}}, {581, {16, 16}}});
    WriteSparseLibrary("Prguse3_16", 620, {{510, {200, 220}}, {511, {50, 30}}, {514, {40, 40}}, {520, {300, 250}},
                                           {521, {300, 250}}});
    WriteSparseLibrary("ui", 1300, {{0, {16, 16}}, {1260, {376, 400}}, {1262, {70, 30}}, {1263, {70, 30}},
                                    {1264, {70, 30}}, {1265, {50, 2}}});
    WriteSparseLibrary("UIB", 40, {{20, {528, 371}}, {21, {17, 16}}, {22, {17, 16}}, {23, {60, 18}}, {24, {60, 18}},
                                   {25, {60, 18}}, {26, {60, 18}}, {27, {440, 280}}, {28, {440, 280}},
                                   {29, {440, 280}}, {30, {440, 280}}, {31, {440, 280}}, {32, {108, 21}},
                                   {33, {108, 21}}, {34, {544, 287}}, {38, {544, 287}}});
    OpenAll();
    form = std::make_unique<TFrmDlg>(&dialogHost);
    form->FormCreate();
    // The windows join before PlaceGameWindows so that the placing covers them too. They are
    // handed services by reference, so it has to outlive the form.
    AddNpcGameWindows(*form, services);
    form->PlaceGameWindows();
    clock_.Set(100000);
  }
  void TearDown() override {
    // The form goes first, while what BarTest::SetUp prepared is still in place.
    form.reset();
    BarTest::TearDown();
  }
  // A left click on a window's text at (X, Y) of the screen: down, up and the manager's click.
  void ClickAt(int X, int Y) {
    form->DBackground.MouseDown(plat::app::mbLeft, plat::app::ssLeft, X, Y);
    form->DBackground.MouseUp(plat::app::mbLeft, 0, X, Y);
    form->DBackground.Click(X, Y);
  }
  // A left click at the centre of a button (its click comes with the mouse-up).
  void Click(TDControl& c) {
    // GLeft and GTop are relative to the parent, hence the conversion to screen coordinates.
    // Halves round down: a 56 x 25 button is hit 28 right of and 12 below its corner.
    const int x = c.ParentToScreenX(c.GLeft) + c.GWidth / 2;
    const int y = c.ParentToScreenY(c.GTop) + c.GHeight / 2;
    form->DBackground.MouseDown(plat::app::mbLeft, plat::app::ssLeft, x, y);
    form->DBackground.MouseUp(plat::app::mbLeft, 0, x, y);
  }
  // One frame of every shown window.
  void Paint() { form->DBackground.DirectPaint(Screen()); }

  // These dereference the global entries without a check, so they are for use once SetUp has added
  // the windows.
  TQuestWindow& quest() { return *NpcGameWindows.Quest; }
  TTreasureBoxWindow& box() { return *NpcGameWindows.Box; }
  THiddenDragonWindow& notes() { return *NpcGameWindows.Notes; }
  TDrinkWindow& drink() { return *NpcGameWindows.Drink; }

  // Members are destroyed in reverse order, so form, declared last, goes before the services and
  // host it was given.
  plat::app::Application app;
  RecordingDialogHost dialogHost;
  RecordingNpcGameServices services;
  std::unique_ptr<TFrmDlg> form;
};
