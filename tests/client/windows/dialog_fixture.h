#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/state/screen_globals.h"
#include "client/widgets/d_win_manager.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/frm_dlg_host.h"
#include "platform/clock/clock.h"
#include "tests/client/widgets/widget_fixture.h"

// Records what the form asks of the main window.
struct RecordingDialogHost : IDialogHost {
  void SetFrameTimerEnabled(bool Enabled) override { timerOn = Enabled; }
  void RunFrameStep() override { ++frames; }
  void SendDropGold(int32_t Amount) override { gold.push_back(Amount); }
  bool timerOn = true;
  int frames = 0;
  std::vector<int32_t> gold;
};

// A form on the fake widget host, with the widget manager, a manual clock and
// the pre-game placement done at GameScreenWidth x GameScreenHeight.
class DialogTest : public WidgetTest {
 protected:
  DialogTest() {
    GameScreenWidth = 800;
    GameScreenHeight = 600;
    form = std::make_unique<TFrmDlg>(&dialogHost);
    form->FormCreate();
    form->PlaceLoginWindows();
  }
  ~DialogTest() override {
    if (pump) app.RemovePumpHandler(pump);
    form.reset();
    GameScreenWidth = 1024;
    GameScreenHeight = 768;
  }

  // Runs `step` on every pass of the message pump (pass number from 0)
  // while a box is open.
  void OnPass(std::function<void(int)> step) {
    if (pump) app.RemovePumpHandler(pump);
    pump = app.AddPumpHandler([this, step = std::move(step)] { step(passes++); });
  }

  // A left click at the centre of a widget, through the widget manager.
  void ClickOn(TDControl& c) {
    const int x = c.ParentToScreenX(c.GLeft) + c.GWidth / 2;
    const int y = c.ParentToScreenY(c.GTop) + c.GHeight / 2;
    manager.MouseDown(plat::app::mbLeft, plat::app::ssLeft, x, y);
    manager.MouseUp(plat::app::mbLeft, 0, x, y);
  }
  void Key(uint16_t k) { manager.KeyDown(k, 0); }
  void Type(const std::string& s) {
    for (char ch : s) manager.KeyPress(ch);
  }

  plat::clock::ManualClock clock{1000};
  TDWinManager manager{"none.uic"};
  RecordingDialogHost dialogHost;
  std::unique_ptr<TFrmDlg> form;
  plat::app::Application::Token pump = 0;
  int passes = 0;
};
