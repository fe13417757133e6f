// The main window in the play scene over a game folder that lacks part of the
// demo world: the held-back libraries, map and sound are asked of the
// resource server, land in the game folder and appear on the screen.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <set>
#include <thread>

#include "client/engine/play_sound_thread.h"
#include "client/engine/resource_download_client.h"
#include "client/main/main_services_world.h"
#include "client/main/scene_overlay.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/world/map.h"
#include "client/world/play_scene.h"
#include "platform/fs/fs.h"
#include "platform/image/image.h"
#include "platform/net/poll.h"
#include "tests/client/main/main_fixture.h"
#include "tests/support/demo_world.h"
#include "tests/support/gate_script.h"
#include "tests/support/resource_server.h"

using namespace main_test;

namespace {

namespace fs = std::filesystem;
using Request = test_support::ResourceServer::Request;

// Every file under `folder` with its size ('/' separated relative paths).
std::map<std::string, uintmax_t> Listing(const fs::path& folder) {
  std::map<std::string, uintmax_t> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).generic_string()] = entry.file_size();
  return files;
}

std::string ReadAll(const fs::path& path) {
  return plat::fs::ReadFileAt(path).value_or(std::string());
}

// Pixels of the play view above the bottom bar (the ground the camera sees
// around the player) whose colour is within 16 of `rgb` in each channel.
int CountNear(const plat::image::Picture& screen, uint32_t rgb) {
  int n = 0;
  for (int y = 40; y < 500; ++y)
    for (int x = 0; x < screen.width; ++x) {
      const uint32_t c = screen.pixels[static_cast<size_t>(y) * screen.width + x];
      bool near = true;
      for (int s = 0; s < 24; s += 8)
        near = near && std::abs(static_cast<int>((c >> s) & 0xFF) - static_cast<int>((rgb >> s) & 0xFF)) <= 16;
      n += near;
    }
  return n;
}

// Colours of the held-back pictures: the village's grass tile, its brick
// wall, the field's trees and signpost (on the second map); and the player.
constexpr uint32_t kGrass = 0x6EBE5A;
constexpr uint32_t kBrick = 0x8A4A3A;
constexpr uint32_t kTreeCrown = 0x2A7A2A;
constexpr uint32_t kSignBoard = 0xC8A060;
constexpr uint32_t kSkin = 0xF2C8A0;  // the player

class DownloadSessionTest : public MainWindowTest {
 protected:
  DownloadSessionTest() {
    std::string error;
    EXPECT_TRUE(test_support::BuildDemoWorldHeldBack(served.path(), game.path(), test_support::DemoHeldBackFiles(),
                                                     nullptr, &error))
        << error;
    server = std::make_unique<test_support::ResourceServer>(served.path());
    EXPECT_TRUE(test_support::WriteDemoSettings(game.path(), "127.0.0.1", 7000, server->port()));
  }
  ~DownloadSessionTest() override {
    main.reset();
    mainWorld.reset();
    FreeSceneObjects();
  }

  // The window over the screen overlay and the world, drawing on the GL
  // device, in the play scene with the player in the demo village.
  TfrmMain& Started() {
    plat::fs::SetRoot(game.path());
    DownloadEnabled = true;  // as the program reads it from Client.ini
    CreateSceneObjects();
    mainWorld = std::make_unique<TMainWorld>();
    TfrmMain& m = Make({&sceneOverlay, mainWorld.get(), nullptr, nullptr});
    GameEngine->SetDriverFactory([] { return plat::gfx::CreateDriver(plat::gfx::Backend::OpenGl); });
    m.FormActivate();
    if (PlaySoundThread) PlaySoundThread->Terminate();  // its thread would move the manual clock
    using namespace test_support::demo;
    PlayScene->SendMsg(51, 0, kStartX, kStartY, 0, 0, 0, TFeature{}, kMapName);
    TFeature human{};
    PlayScene->SendMsg(50, kPlayerId, kStartX, kStartY, 4, 0, 0, human, "");
    sceneOverlay.SwitchScene(stPlayGame);
    return m;
  }

  // One drawn frame step, then the sockets; the screen as drawn.
  plat::image::Picture Frame() {
    clock.Advance(40);
    main->TimerRunTimer();
    plat::image::Picture screen;
    GameEngine->GetDevice()->ReadBackBuffer(screen.pixels, screen.width, screen.height);
    plat::net::PollAll();
    return screen;
  }

  // Frames until `done` holds for the screen; false after at least 300
  // frames and a minute (the downloads run on threads of their own, which a
  // loaded machine may starve for a while).
  bool FramesUntil(const std::function<bool(const plat::image::Picture&)>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (int i = 0; i < 300 || std::chrono::steady_clock::now() < giveUp; ++i) {
      if (done(Frame())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the server's turn
    }
    return false;
  }

  // The server answers the request with its "not here" notice.
  bool NotServed(const Request& r) const {
    const std::string answer = server->Answer(r.kind, r.text);
    return answer.size() > 4 && answer[4] == 6;
  }

  bool Requested(uint32_t kind, const std::string& text) {
    for (const Request& r : server->Requests())
      if (r.kind == kind && r.text == text) return true;
    return false;
  }

  plat::clock::ManualClock clock{5000};
  TempFolder served;
  std::unique_ptr<test_support::ResourceServer> server;
  TSceneOverlay sceneOverlay;
  std::unique_ptr<TMainWorld> mainWorld;
};

TEST_F(DownloadSessionTest, HeldBackFilesAreFetchedIntoTheGameFolderAndDrawn) {
  const auto servedBefore = Listing(served.path());
  Started();
  const auto gameBefore = Listing(game.path());

  // The first frame is drawn before anything can arrive: no ground and no walls.
  const plat::image::Picture before = Frame();
  EXPECT_LT(CountNear(before, kGrass), 100);
  EXPECT_LT(CountNear(before, kBrick), 100);
  ASSERT_TRUE(FramesUntil([](const plat::image::Picture& s) {
    return CountNear(s, kGrass) > 20000 && CountNear(s, kBrick) > 1000;
  })) << "the village's ground and walls never appeared";

  // The player's step plays the footstep sound the folder lacks.
  PlayerActor->ReplaceMsg(3011, test_support::demo::kStartX - 1, test_support::demo::kStartY, 6, 0, 0, "", 0,
                          TFeature{});
  ASSERT_TRUE(FramesUntil([&](const plat::image::Picture&) { return fs::exists(game.path() / "Wav/s1.wav"); }));

  // The second map arrives after the map change, is opened and drawn with
  // its trees and its signpost (a picture no earlier frame needed).
  TMessageHeader held{};
  held.Ident = 634;
  held.Param = test_support::demo::kSecondMapX;
  held.Tag = test_support::demo::kSecondMapY;
  mainWorld->EnterMapChange(held, test_support::demo::kSecondMapName);
  ASSERT_TRUE(FramesUntil([&](const plat::image::Picture& s) {
    return GameMap->IsOpen() && CountNear(s, kTreeCrown) > 1000 && CountNear(s, kSignBoard) > 600;
  })) << "the field never appeared";
  EXPECT_EQ(GameMap->MapName, test_support::demo::kSecondMapName);

  // Exactly the held-back files were asked for, each once; anything else
  // asked for is a picture the served world lacks too, or the check of
  // whether a library has grown.
  std::set<std::pair<uint32_t, std::string>> heldBack, seen;
  for (const Request& r : server->Requests()) {
    EXPECT_TRUE(seen.insert({r.kind, r.text}).second) << "asked twice: " << r.kind << " " << r.text;
    if (r.text.starts_with("Tiles") || r.text.starts_with("Objects") || r.kind >= 3)
      heldBack.insert({r.kind, r.text});
    else
      EXPECT_TRUE(r.kind == 1 || NotServed(r)) << r.kind << " " << r.text;
  }
  const std::set<std::pair<uint32_t, std::string>> expected = {
      {1, "Tiles"},     {2, "Tiles|0"},   {2, "Tiles|1"},   {2, "Tiles|2"},   {2, "Tiles|3"},
      {1, "Objects"},   {2, "Objects|0"}, {2, "Objects|1"}, {2, "Objects|2"}, {2, "Objects|4"},
      {2, "Objects|5"}, {2, "Objects|6"}, {4, "wav\\s1.wav"}, {3, ".\\Map\\demo2.map"}};
  EXPECT_EQ(heldBack, expected);

  // What arrived went into the game folder, there only, and nothing else
  // of it changed.
  EXPECT_EQ(Listing(served.path()), servedBefore);
  std::set<std::string> changed;
  for (const auto& [path, size] : Listing(game.path()))
    if (!gameBefore.count(path) || gameBefore.at(path) != size) changed.insert(path);
  EXPECT_EQ(changed, std::set<std::string>({"Data/Objects.wzl", "Data/Objects.wzx", "Data/Tiles.wzl",
                                            "Data/Tiles.wzx", "Map/demo2.map", "Wav/s1.wav"}));
  EXPECT_EQ(ReadAll(game.path() / "Map/demo2.map"), ReadAll(served.path() / "Map/demo2.map"));
  EXPECT_EQ(ReadAll(game.path() / "Wav/s1.wav"), ReadAll(served.path() / "Wav/s1.wav"));
}

// A server that does not answer leaves the client drawing what it has; when
// it drops the connection the requests go out again, and a "not here"
// notice leaves the client running without the file.
TEST_F(DownloadSessionTest, ASilentServerAndAMissingFileLeaveTheClientRunning) {
  fs::remove(served.path() / "Data/Objects.wzl");
  fs::remove(served.path() / "Data/Objects.wzx");
  server->SetAnswering(false);
  Started();
  ASSERT_TRUE(FramesUntil([&](const plat::image::Picture&) {
    return Requested(1, "Tiles") && Requested(1, "Objects");
  }));
  plat::image::Picture screen;
  for (int i = 0; i < 10; ++i) screen = Frame();
  EXPECT_LT(CountNear(screen, kGrass), 100);
  EXPECT_GT(CountNear(screen, kSkin), 100) << "the player is drawn";

  server->SetAnswering(true);
  server->DropClient();
  ASSERT_TRUE(FramesUntil([](const plat::image::Picture& s) { return CountNear(s, kGrass) > 20000; }))
      << "the ground never appeared once the server answered";
  ASSERT_TRUE(FramesUntil([&](const plat::image::Picture&) { return main->HttpClient()->CheckClient("Objects", 1); }));
  for (int i = 0; i < 10; ++i) screen = Frame();
  EXPECT_LT(CountNear(screen, kBrick), 100);
  EXPECT_GT(CountNear(screen, kSkin), 100);
  EXPECT_FALSE(fs::exists(game.path() / "Data/Objects.wzl"));
  int objects = 0;
  for (const Request& r : server->Requests()) {
    EXPECT_FALSE(r.kind == 2 && r.text.starts_with("Objects|")) << r.text;
    objects += r.kind == 1 && r.text == "Objects";
  }
  EXPECT_EQ(objects, 2);  // asked, then asked again on the new connection
}

}  // namespace
