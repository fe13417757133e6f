#pragma once

#include <memory>

#include "client/widgets/d_button.h"
#include "client/widgets/d_grid.h"
#include "client/widgets/d_win_manager.h"
#include "client/widgets/d_window.h"
#include "client/widgets/layout_editor.h"
#include "platform/fs/fs.h"
#include "tests/support/leak_check.h"
#include "tests/support/temp_folder.h"
#include "widget_fixture.h"

// What the layout editor tests edit, in a game folder of their own: a window
// DWin of 300 x 200 at (100, 100) on an 800 x 600 background, holding the
// button DOk ("OK") and the grid DGrid.
class LayoutEditorTestBase : public WidgetTest {
 protected:
  // Makes the widgets and makes the temporary folder the game folder.
  void MakeWidgets() {
    plat::fs::SetRoot(dir.path());
    background.Background = true;
    background.GWidth = 800;
    background.GHeight = 600;
    Place(win, &background, 100, 100, 300, 200);
    Place(button, &win, 10, 10, 40, 20);
    Place(grid, &win, 60, 10, 100, 60);
    win.Name = "DWin";
    button.Name = "DOk";
    button.Caption = "OK";
    grid.Name = "DGrid";
    win.BackVisible = button.BackVisible = grid.BackVisible = true;
  }
  // The editor and its manager go before the widgets and the folder.
  void Close() {
    editor.reset();
    manager.reset();
    plat::fs::SetRoot({});
  }
  // A manager that reads whatever layout file is there now, over the background.
  void NewManager() {
    editor.reset();
    manager.reset();  // before the next reads the layout file: it clears the records
    manager = std::make_unique<TDWinManager>();
    manager->RegisterWindow(&background, true);
    editor = std::make_unique<TfrmDlgConfig>(*manager);
  }

  LeakCheckPause driverAllocations;  // the GL driver keeps some for the process
  TempFolder dir;
  TDWindow background, win;
  TDButton button;
  TDGrid grid;
  std::unique_ptr<TDWinManager> manager;
  std::unique_ptr<TfrmDlgConfig> editor;
};
