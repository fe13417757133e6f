// Gatehouse: the login launcher.

#include <exception>
#include <memory>

#include "launcher/frm_gatehouse_ex.h"
#include "launcher/frm_main.h"
#include "launcher/launcher_env.h"
#include "launcher/text_helpers.h"
#include "platform/app/application.h"
#include "platform/clock/clock.h"
#include "platform/ui/dialogs.h"

using namespace gatehouse;

int main() {
  plat::app::Application app;
  app.OnException = [](const std::exception& e) { DebugOut(std::string("handler failed: ") + e.what()); };
  TLauncherEnv env = TLauncherEnv::FromSystem();
  std::unique_ptr<TFrmGatehouseEx> background;
  try {
    background = std::make_unique<TFrmGatehouseEx>(env.ProgramPath);
  } catch (const std::exception& e) {
    DebugOut(std::string("the launcher's appended data is damaged: ") + e.what());
    plat::ui::MessageBox("Gatehouse", "启动器文件已损坏，请重新下载。", plat::ui::Buttons::Ok);
    return 1;
  }
  TFrmMain main(*background, env);
  uint32_t lastFrame = 0;
  bool firstFrame = true;
  auto token = app.AddPumpHandler([&] {
    uint32_t now = plat::clock::GetTickCount();
    // A window on which nothing changed is looked at less often.
    const uint32_t interval = background->Settled() ? 100 : 16;
    if (firstFrame || now - lastFrame >= interval) {
      firstFrame = false;
      lastFrame = now;
      background->Render();
    }
    main.RunPosted();
  });
  // Minimised, or with nothing changed on the window, and no socket open,
  // nothing can reach the packet timer and the window is looked at every
  // 100 ms: the loop waits for window events and the timers only.
  auto quiet = [&] {
    return (background->Window().Minimized() || background->Settled()) && !main.ClientSocket.Active() &&
           main.RecvBuffer.empty();
  };
  main.ClientTimer.Idle = quiet;
  app.Quiet = quiet;
  if (!main.Terminated()) app.Run();
  app.Quiet = nullptr;
  app.RemovePumpHandler(token);
  return 0;
}
