#pragma once
// The real main window with its services, connected to the scripted gates of
// the demo world and standing on its map in the play scene.

#include <memory>
#include <string>
#include <vector>

#include "client/engine/play_sound_thread.h"
#include "client/main/main_services_dialogs.h"
#include "client/main/main_services_input.h"
#include "client/main/main_services_overlay.h"
#include "client/main/main_services_world.h"
#include "client/main/scene_overlay.h"
#include "client/scenes/login_scene.h"
#include "client/state/assistant_options.h"
#include "client/state/client_globals.h"
#include "client/state/world_values.h"
#include "client/widgets/d_control.h"
#include "client/windows/bar_state.h"
#include "client/windows/frm_dlg.h"
#include "client/world/actor.h"
#include "client/world/auto_play.h"
#include "client/world/play_scene.h"
#include "platform/fs/fs.h"
#include "tests/client/main/main_fixture.h"
#include "tests/support/demo_world.h"
#include "tests/support/gate_server.h"

namespace main_test {

class DemoGateWindowTest : public GateWindowTest {
 protected:
  DemoGateWindowTest() : GateWindowTest(test_support::DefaultGateScript(), 5000) {}
  ~DemoGateWindowTest() override {
    HeroActor = nullptr;
    autoPlayHost.reset();
    main.reset();
    FreeDialogForms();
    overlayHosts.reset();
    mainWorld.reset();
    FreeSceneObjects();
    FocusedControl = nullptr;
    ResetBarState();
    ResetAssistantOptions();
  }

  // Connected to the gate, the player (named CharName when given) at (X, Y)
  // of the demo map.
  TfrmMain& InGameAt(int X, int Y, const char* CharName = nullptr) {
    std::string error;
    EXPECT_TRUE(test_support::BuildDemoWorld(game.path(), nullptr, &error)) << error;
    WriteServerSettings(gate.port(test_support::Gate::Login));
    plat::fs::SetRoot(game.path());
    CreateSceneObjects();
    mainWorld = std::make_unique<TMainWorld>();
    overlayHosts = std::make_unique<TMainOverlayHosts>();
    TfrmMain& m = Make({&sceneOverlay, mainWorld.get(), nullptr, &realDialogs, &input});
    autoPlayHost = std::make_unique<TMainAutoPlayHost>(m);
    CreateDialogForms();
    PlaySoundThread.reset();  // its thread would move the manual clock
    m.FormActivate();
    GuaJiInstance = MakeGuaJi();
    realDialogs.HideLogo();
    LoginScene->HideLoginForms();
    m.FormShow();
    EXPECT_TRUE(Pump([&] { return m.SocketConnected; }));
    using namespace test_support::demo;
    if (CharName) m.CharName = CharName;
    PlayScene->SendMsg(51, 0, X, Y, 0, 0, 0, TFeature{}, kMapName);
    PlayScene->SendMsg(50, kPlayerId, X, Y, 4, 0, 0, TFeature{}, "");
    sceneOverlay.SwitchScene(stPlayGame);
    MapTitle = kMapName;
    return m;
  }

  // The messages of `ident` the gate received so far.
  std::vector<test_support::GateServer::Received> Got(uint16_t ident) {
    std::vector<test_support::GateServer::Received> out;
    for (auto& r : gate.Messages())
      if (r.header.Ident == ident) out.push_back(r);
    return out;
  }

  TSceneOverlay sceneOverlay;
  TMainDialogs realDialogs;
  TMainInput input;
  std::unique_ptr<TMainWorld> mainWorld;
  std::unique_ptr<TMainOverlayHosts> overlayHosts;
  std::unique_ptr<TMainAutoPlayHost> autoPlayHost;
};

}  // namespace main_test
