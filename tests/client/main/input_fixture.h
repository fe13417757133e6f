/*
 * Lets a test drive the main window's input handlers and check two outcomes: the service calls the
 * window made, kept as text in one shared log, and the requests that reached the scripted gate.
 * World or InGame has to run first, because they create the map, scene and player that the other
 * helpers dereference; JoinGame follows when a test needs requests to arrive. The scene, map,
 * player and options are globals, so the fixture's destructor resets them between tests. Time
 * comes from a manual clock, which Pump moves on as it runs the message loop.
 */
#pragma once

// The main window with a real play scene on a small map, the player in it
// and (on demand) its game socket joined to the gate server's game gate.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/download_requests.h"
#include "client/main/action_pipeline.h"
#include "client/main/client_idents.h"
#include "client/main/item_use.h"
#include "client/main/packet_intake.h"
#include "client/main/server_dispatch.h"
#include "client/main/walk_to.h"
#include "client/state/assistant_options.h"
#include "client/state/screen_globals.h"
#include "client/state/server_config.h"
#include "client/world/actor.h"
#include "client/world/actor_host.h"
#include "client/world/map.h"
#include "client/world/path_finder.h"
#include "client/world/play_scene.h"
#include "client/world/world_host.h"
#include "tests/client/main/main_fixture.h"
#include "tests/support/gate_server.h"
#include "tests/support/map_writer.h"

namespace input_test {

using namespace main_test;
using test_support::Gate;
using test_support::GateServer;

// Accepts both kinds of request and fetches nothing, so the map loads with only the files the test
// wrote.
struct NoDownloads final : IDownloadRequests {
  bool RequestLibraryDownload(const std::string&, int) override { return true; }
  bool RequestImageDownload(const std::string&, int, int) override { return true; }
};

// The world service over the real player actor.
class SceneWorld : public FakeWorld {
 public:
  using FakeWorld::FakeWorld;
  // Reads the global player at each call, so the cell follows a moving player; with no player it
  // returns false and leaves X and Y untouched.
  bool PlayerCell(int& X, int& Y) override {
    if (!PlayerActor) return false;
    X = PlayerActor->X;
    Y = PlayerActor->Y;
    return true;
  }
};

// The dialog forms, overlay extras and automatic play as a log of calls.
class FakeInput : public IInputServices {
 public:
  // Keeps a reference, so the log must outlive this object. Tests match the entries as text, for
  // example "ToggleStateWindow 3,0", so changing a format here breaks those expectations.
  explicit FakeInput(std::vector<std::string>& log) : log_(log) {}
  void AddSystemMessage(const std::string& Msg) override { Add("SystemMessage " + Msg); }
  void ShowHintText(int X, int Y, const std::string& Text, uint32_t) override {
    Add("Hint " + std::to_string(X) + "," + std::to_string(Y) + " " + Text);
  }
  void ClearHintText() override { Add("ClearHint"); }
  void ScrollChatBoard(int Lines) override { Add("ScrollChat " + std::to_string(Lines)); }
  bool LoginWindowVisible() override { return login; }
  void LoginEnter() override { Add("LoginEnter"); }
  bool LogoVisible() override { return logo; }
  // Clears the flag as well as logging, so LogoVisible answers false from then on.
  void ClickLogo() override {
    logo = false;
    Add("ClickLogo");
  }
  void ToggleMiniMap() override { Add("ToggleMiniMap"); }
  bool MiniMapDragging() override { return false; }
  bool ShopVisible() override { return shop; }
  void HideShop() override { Add("HideShop"); }
  void ShopButtonClick() override { Add("ShopButtonClick"); }
  void ArrangeBag() override { Add("ArrangeBag"); }
  void ToggleBagWindow() override { Add("ToggleBagWindow"); }
  void ToggleStateWindow(int Page, int SubPage) override {
    Add("ToggleStateWindow " + std::to_string(Page) + "," + std::to_string(SubPage));
  }
  bool TreasureBoxVisible() override { return box; }
  void ShowTreasureBox() override { Add("ShowTreasureBox"); }
  bool PlayerStallOpen() override { return stall; }
  bool AssistantVisible() override { return assistant; }
  void SetAssistantVisible(bool v) override {
    assistant = v;
    Add(v ? "Assistant on" : "Assistant off");
  }
  int AssistantPageIndex() override { return 0; }
  void SetSupplementBoxVisible(bool v) override { Add(v ? "Supplement on" : "Supplement off"); }
  void UncheckAutoMagic() override { Add("UncheckAutoMagic"); }
  void SaveAssistantSettings() override { Add("SaveAssistantSettings"); }
  void ClearWidgetFocus() override { Add("ClearWidgetFocus"); }
  bool ChatEditVisible() override { return chatEdit; }
  // The edit then counts as visible until a test sets chatEdit back to false; no method here
  // closes it, and typed characters are ignored meanwhile.
  void OpenChatEdit(const std::string& Text) override {
    chatEdit = true;
    Add("ChatEdit " + Text);
  }
  bool ChatEditSkipsEnter() override { return skipEnter; }
  void ClearChatEditSkipEnter() override { skipEnter = false; }
  bool GuildChatMode() override { return guildChat; }
  void ResetHoverState() override {}
  void AutoPlaySetActive(bool a) override { Add(a ? "AutoPlay on" : "AutoPlay off"); }
  void AutoPlayTick() override {}
  bool AutoPlayHasTasks() override { return tasks; }
  void AutoPlayClearTasks() override { Add("AutoPlay clear"); }
  void AutoPlayForgetTarget() override { Add("AutoPlay forget"); }

  // What the window is told when it asks. Tests set these directly; logo, assistant, chatEdit and
  // skipEnter are also changed by the calls above, while the others keep the value the test gave
  // them.
  bool logo = false, login = false, shop = false, box = false, stall = false, assistant = false, chatEdit = false,
       skipEnter = false, guildChat = false, tasks = false;

 private:
  void Add(const std::string& s) { log_.push_back(s); }
  std::vector<std::string>& log_;
};

// Packs the race into the low bits and the job from bit 24 up: race 80 with job 0 gives 80, race 0
// with job 2 gives 0x02000000.
inline TFeature HumanFeature(int race = 0, int job = 0) {
  TFeature f{};
  f.Kind = race | job << 24;
  return f;
}

class InputTest : public GateWindowTest {
 protected:
  static constexpr int32_t kPlayerId = test_support::demo::kPlayerId;

  InputTest() : GateWindowTest(Script(), 100000) {}
  // The window goes first, while the scene, map and services it works with still exist. The raw
  // actor pointers are nulled after the scene is gone, so the next test cannot reach an actor of
  // this one. A global that a new test changes needs its reset here too.
  ~InputTest() override {
    main.reset();
    PlayScene.reset();
    RemovedActors.clear();
    GroundItems.clear();
    PlayerActor = HeroActor = FocusActor = MagicTarget = AutoAttackTarget = nullptr;
    LockedMagicTarget = nullptr;
    GameMap.reset();
    PathFinder.reset();
    MoveTargetX = MoveTargetY = -1;
    MoveRun = 0;
    ActionDelayStart = ActionDelay = 0;
    SpellWalkPause = SpellLaunchTick = 0;
    for (uint8_t& f : SpecialHitArmed) f = 0;
    HitIntervalBase = 1400;
    MagicIntervalBase = 500;
    SpeedPercent = 0;
    PendingNpcCommand.clear();
    PendingNpcName.clear();
    PickupItemIndex = -1;
    NpcDialogOriginX = NpcDialogOriginY = -1;
    MagicList.clear();
    LastStepTick = LastAttackTick = LastAttackTryTick = LastSpellAttackTick = LastStruckTick = LastSpellTick = 0;
    MagicDelayExtra = 0;
    ResetItemUse();
    PendingNpcClick = TPendingNpcClick{};
    ResetAssistantOptions();
    WalkThroughHumans = WalkThroughMonsters = WalkThroughNpcs = false;
  }

  // Run-login is answered by nothing; the tests put the player in the world.
  static test_support::GateScript Script() {
    // Both entries have empty answer lists and go ahead of the default script. The walk entry is
    // narrowed to one target: 20 << 16 | 24 is 1310744, the same value as Cell(24, 20).
    test_support::GateScript s = test_support::DefaultGateScript();
    s.Prepend(test_support::When(Gate::Game, test_support::kRunLogin, {}));
    // A walk to (24, 20) is never answered.
    s.Prepend(test_support::When(Gate::Game, CS_WALK, {})).recog = 20 << 16 | 24;
    return s;
  }

  // The window on a 60 x 60 map "w" (Blocked cells blocked), the player
  // (a warrior with 100 HP) at (X, Y).
  TfrmMain& World(int X = 20, int Y = 20, const std::vector<std::pair<int, int>>& Blocked = {}) {
    test_support::MapWriter writer(60, 60, 2);
    for (auto [bx, by] : Blocked) writer.At(bx, by).BackgroundImage = 0x8000;
    // The file has to be written before LoadMap opens "w" below.
    Write("Map/w.map", writer.Bytes());
    TfrmMain& m = Make({&overlay, &sceneWorld, &scenes, &dialogs, &input});
    GameScreenWidth = 1024;
    GameScreenHeight = 768;
    PathFinder = std::make_unique<TTarselMap>();
    GameMap = std::make_unique<TMap>(downloads);
    PlayScene = std::make_unique<TPlayScene>();
    // Uses the screen size set above, so those two globals must be assigned first.
    PlayScene->ComputeViewSize(GameScreenWidth, GameScreenHeight);
    GameMap->LoadMap("w", X, Y);
    // This creates the player before it returns: the next line already dereferences PlayerActor.
    PlayScene->SendMsg(50, kPlayerId, X, Y, 4, 0, 0, HumanFeature(), "");
    PlayerActor->Stats.HP = PlayerActor->Stats.MaxHP = 100;
    PlayerActor->Stats.MP = PlayerActor->Stats.MaxMP = 100;
    Start();  // the appearance message
    // Ends whatever action the appearance began, so a test starts with an idle player.
    Finish();
    return m;
  }

  // World() at (20, 20) with the play scene current and the first
  // activation past: the player in the game, ready for input.
  TfrmMain& InGame() {
    TfrmMain& m = World(20, 20);
    // While this flag is set the window ignores keys.
    m.FirstActivationPending = false;
    overlay.play = true;
    return m;
  }

  // The socket joined to the game gate (after World).
  void JoinGame(TfrmMain& m) {
    // The identity is filled in before connecting, so it is in place when the run-login goes out.
    // The assertions return only from this helper, not from the calling test.
    m.LoginId = test_support::kDemoAccount;
    m.CharName = test_support::demo::kCharacterName;
    m.Certification = test_support::demo::kCertification;
    m.ConnectTo("127.0.0.1", gate.port(Gate::Game), 3);
    ASSERT_TRUE(Pump([&] { return m.SocketConnected; }));
    ASSERT_TRUE(gate.WaitFor(Gate::Game, test_support::kRunLogin));
  }

  // Runs the message loop (the manual clock moving 1 ms a pass) until done.
  bool Pump(const std::function<bool()>& done, int ms = 60000, uint32_t step = 1) {
    // False means the limit passed first, so callers assert on the result. A larger step reaches a
    // timed event in fewer passes: 500 ms takes 500 passes at step 1 and 50 at step 10.
    return PumpUntil(app, clock, done, {.limitMs = ms, .stepMs = step});
  }

  // The player starts what is queued on it (the play scene's actor step).
  static void Start() { PlayerActor->ProcessMsgs(); }
  // The player's current action finished at once.
  static void Finish() {
    PlayerActor->CurrentAction = 0;
    PlayerActor->ActionEnded = true;
  }

  // Copies what has arrived so far, in the gate's order, and does not wait; pump until the request
  // is there before indexing the result.
  std::vector<GateServer::Received> GameMessages(uint16_t ident) {
    std::vector<GateServer::Received> out;
    for (auto& r : gate.Messages())
      if (r.gate == Gate::Game && r.header.Ident == ident) out.push_back(r);
    return out;
  }

  // The screen point of a cell's centre.
  static std::pair<int, int> CellPoint(int X, int Y) {
    int sx = 0, sy = 0;
    PlayScene->CellToScreen(X, Y, sx, sy);
    return {sx, sy};
  }
  // A screen point on the actor's body (the view placed first).
  static std::pair<int, int> ActorPoint(TActor* Actor) {
    // Hit testing depends on the view and the row lists, so both are refreshed before the search.
    PlayScene->UpdateScene();
    PlayScene->FillRowLists();
    const auto [cx, cy] = CellPoint(Actor->X, Actor->Y);
    // Tries up to 36 rows of 13 points, top down, and takes the first one where the scene's own
    // focus test picks this actor. A point covered by another actor is thus passed over.
    for (int dy = -100; dy <= 40; dy += 4)
      for (int dx = -24; dx <= 24; dx += 4) {
        int count = 0;
        if (PlayScene->GetAttackFocusCharacter(cx + dx, cy + dy, false, count, 0) == Actor) return {cx + dx, cy + dy};
      }
    // Marks the test failed but lets it run on with the cell's centre.
    ADD_FAILURE() << "no point on actor " << Actor->RecogId;
    return {cx, cy};
  }

  // Only looks at the waiting messages; Start is what processes them.
  static std::vector<int> Queued() {
    std::vector<int> idents;
    for (const auto& msg : PlayerActor->Queue) idents.push_back(msg->Ident);
    return idents;
  }

  // Goes through the scene's message as a server appearance would, then looks the actor up by id.
  // The tests use race 0 for a player and 80 for a monster.
  TActor* Spawn(int32_t Id, int X, int Y, int Race, const std::string& Name = "") {
    PlayScene->SendMsg(10, Id, X, Y, 0, 0, 0, HumanFeature(Race), Name);
    return PlayScene->FindActor(Id);
  }

  // These services are destroyed after the destructor's body has released the window and the map
  // that use them. The world and the input share the base fixture's log, so their calls appear in
  // the order made.
  NoDownloads downloads;
  SceneWorld sceneWorld{log};
  FakeInput input{log};
};

// Y fills the high 16 bits and X the low 16, so X must lie in 0 to 65535; a negative X would
// overwrite Y.
inline int32_t Cell(int X, int Y) { return Y << 16 | X; }

}  // namespace input_test
