#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/download_requests.h"
#include "client/engine/play_sound_thread.h"
#include "client/engine/sound_list.h"
#include "client/state/client_globals.h"
#include "client/world/actor.h"
#include "client/world/actor_host.h"
#include "platform/clock/clock.h"
#include "platform/fs/fs.h"
#include "tests/support/temp_folder.h"

// The play scene as the actors see it: records what they ask of it.
class FakeActorScene : public IActorScene {
 public:
  struct Magic {
    int MagicId, EffectNumber, X, Y, TargetX, TargetY, TargetId, EffectType;
    bool Loop;
  };
  // Both answers hold for every cell, since the coordinates are ignored.
  bool canWalk = true;
  bool canRun = true;
  bool flies = false;
  // One entry for each report, so an actor that dies twice is listed twice. The pointers here and
  // in actors are not owned.
  std::vector<TActor*> died;
  std::map<int32_t, TActor*> actors;
  std::vector<Magic> magics;
  std::vector<int32_t> customMagics;  // MagicId of each NewMagicEx
  std::vector<std::string> effects;   // "scroll 250 10 at 3,4", "char 260 ...", "map ..."
  std::vector<std::string> raisedEvents;
  int windowX = 0, windowY = 0;
  std::map<std::pair<int, int>, TActorGroundCell> cells;
  TDXTexture* sprites[2] = {nullptr, nullptr};

  bool CanWalkStrict(int, int) override { return canWalk; }
  bool CanRunTo(int, int, int, int) override { return canRun; }
  void ActorDied(TActor* Actor) override { died.push_back(Actor); }
  TActor* FindActor(int32_t Id) override {
    auto it = actors.find(Id);
    return it == actors.end() ? nullptr : it->second;
  }
  void NewMagic(TActor*, int MagicId, int EffectNumber, int X, int Y, int TargetX, int TargetY, int32_t TargetId,
                uint8_t EffectType, bool Loop, int, bool& Flies) override {
    // The casting actor and the unnamed number are not recorded. Flies is an output that the
    // caller reads back, and it takes the value of the field flies.
    magics.push_back({MagicId, EffectNumber, X, Y, TargetX, TargetY, TargetId, EffectType, Loop});
    Flies = flies;
  }
  void NewMagicEx(TActor*, const TSpellRecord& Spell) override { customMagics.push_back(Spell.MagicId); }
  void AddScrollHideEffect(int ImageBase, int Frames, int X, int Y) override {
    effects.push_back("scroll " + std::to_string(ImageBase) + " " + std::to_string(Frames) + " at " +
                      std::to_string(X) + "," + std::to_string(Y));
  }
  void AddCharEffect(int ImageBase, int Frames, int FrameTime, TActor*, THGImages* Library) override {
    // The ending " lib" appears only when a library was passed, so "char 1600 10 30" also states
    // that there was none. The actor is left out of the line.
    effects.push_back("char " + std::to_string(ImageBase) + " " + std::to_string(Frames) + " " +
                      std::to_string(FrameTime) + (Library ? " lib" : ""));
  }
  void AddMapEffect(int ImageBase, int Frames, int FrameTime, int X, int Y, THGImages*) override {
    effects.push_back("map " + std::to_string(ImageBase) + " " + std::to_string(Frames) + " " +
                      std::to_string(FrameTime) + " at " + std::to_string(X) + "," + std::to_string(Y));
  }
  void RaiseGroundEventLevel(int X, int Y, int Kind) override {
    raisedEvents.push_back(std::to_string(Kind) + " at " + std::to_string(X) + "," + std::to_string(Y));
  }
  void CellToScreen(int X, int Y, int& SX, int& SY) override {
    // A fixed scale of 48 by 32 pixels with no scrolling: cell (10, 10) lands at (480, 320).
    SX = X * 48;
    SY = Y * 32;
  }
  TDXTexture* LightSprite(int Which) override {
    // An index other than 0 or 1 would read past the array, so it fails the test and returns null
    // instead.
    if (Which == 0 || Which == 1) return sprites[Which];
    ADD_FAILURE() << "light sprite " << Which;
    return nullptr;
  }
  void MapWindowOrigin(int& WX, int& WY) override {
    WX = windowX;
    WY = windowY;
  }
  bool MapWindowCell(int Col, int Row, TActorGroundCell& Cell) override {
    auto it = cells.find({Col, Row});
    // Cell is left as it was when the position is not in the map.
    if (it == cells.end()) return false;
    Cell = it->second;
    return true;
  }
};

// The main window as the actors see it.
class FakeActorWindow : public IActorWindow {
 public:
  bool canSend = true;
  uint8_t speed = 0;
  std::vector<int> actorEffects;
  bool CanSendAction() override { return canSend; }
  void StartActorEffect(TActor*, int Kind, int) override { actorEffects.push_back(Kind); }
  uint8_t ServerSpeedPercent() override { return speed; }
};

// Records the sound files asked for: sound list entry n is the file "s<n>",
// and every sound (of the list or by name) is missing, so each request shows.
class SoundLog : public IDownloadRequests {
 public:
  SoundLog() {
    // Refilled from empty so that index and name agree: entry 109 is "s109". The indexes run from
    // 0 to 11099.
    SoundFileList.clear();
    for (int i = 0; i < 11100; ++i) SoundFileList.push_back("s" + std::to_string(i));
    SoundEnabled = true;
    RequestedSoundFiles.Clear();
    // The player gets a plain pointer to this object, so the destructor lets the player go before
    // anything else.
    PlaySoundThread = std::make_unique<TPlaySound>(this);
  }
  ~SoundLog() override {
    PlaySoundThread.reset();
    SoundFileList.clear();
    RequestedSoundFiles.Clear();
  }
  bool RequestLibraryDownload(const std::string& name, int) override {
    names.push_back(name);
    return true;
  }
  bool RequestImageDownload(const std::string&, int, int) override { return true; }

  // The sounds since the last call.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    // The swap leaves names empty for the next span. RequestedSoundFiles is emptied too, so that
    // requests noted there do not carry over into it.
    out.swap(names);
    RequestedSoundFiles.Clear();
    return out;
  }

  std::vector<std::string> names;
};

// Installs the fakes and a manual clock; resets the shared actor state.
class ActorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // File access goes to a fresh temporary folder, and TearDown takes this root away before the
    // folder member is destroyed.
    plat::fs::SetRoot(folder_.path());
    ActorScene = &scene;
    ActorWindow = &window;
    ResetGlobals();
  }
  void TearDown() override {
    // By now the actors of the test body are gone, so the globals that may still point at them are
    // cleared.
    ResetGlobals();
    ActorScene = nullptr;
    ActorWindow = nullptr;
    plat::fs::SetRoot({});
  }
  // Runs before and after each test, because these variables are shared by the whole test program.
  // A new global that a test changes belongs here as well.
  static void ResetGlobals() {
    PlayerActor = HeroActor = nullptr;
    FocusActor = MagicTarget = nullptr;
    EnergyStoneSlotOn = false;
    EnergyStoneMagicId = 0;
    HumanSimpleDisplay = MonsterSimpleDisplay = false;
    DamageNumbersOn = HideOtherHumans = ServerAuraOption = false;
    LastMagicLevel = 0;
    PoisonToggle = false;
    ActionDelayStart = ActionDelay = SpellLaunchTick = SpellWalkPause = 0;
  }

  static TFeature Feature(int Look, int Kind, uint8_t Extra = 0) { return TFeature{Look, Kind, Extra}; }

  TempFolder folder_;
  // The tick globals are reset to 0, so they lie 100000 behind this clock when a test starts.
  plat::clock::ManualClock clock{100000};
  FakeActorScene scene;
  FakeActorWindow window;
};
