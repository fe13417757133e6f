/*
 * Runs server messages through the real dispatcher and keeps what the handlers ask of the main
 * window as lines of text. A test calls Send, which wraps its arguments in a packet; the
 * dispatcher then reaches actors through the router and the window through the recording host.
 * Other builds on Send to bring a second actor into the scene. Much of the state touched is
 * global, so it is reset both before and after a test.
 */
#pragma once

// The dispatcher over the real play scene and map, with a main window that
// records what the world, player, item and map messages ask of it.

#include <string>
#include <vector>

#include "client/main/play_scene_router.h"
#include "client/main/world_messages_host.h"
#include "client/state/bag_operations.h"
#include "client/state/friend_lists.h"
#include "client/state/world_values.h"
#include "tests/client/main/dispatch_fake_host.h"
#include "tests/client/world/world_fixture.h"

struct RecordingWorldMsgHost final : IWorldMsgHost {
  std::vector<std::string> log;
  bool refusePublicChat = false;
  bool expFilter = false;
  TMessageHeader paid{};
  void AddChatLine(const std::string& t, uint32_t, uint32_t) override { log.push_back("chat " + t); }
  void AddSystemMessage(const std::string& t) override { log.push_back("sys " + t); }
  void AddLeftMessage(const std::string& t, int, int, int) override { log.push_back("left " + t); }
  bool RefusePublicChat() override { return refusePublicChat; }
  void PlaySound(const std::string& f) override { log.push_back("sound " + f); }
  void PlaySoundByIndex(int i) override { log.push_back("sound " + std::to_string(i)); }
  void SwitchScene(int s) override { log.push_back("scene " + std::to_string(s)); }
  void SendBagContents() override { log.push_back("bag"); }
  TMessageHeader PaidTime() override { return paid; }
  // The window is logged by its enum number, so texts such as "window 4 off" depend on the order
  // of TWorldWindow.
  void SetWindowVisible(TWorldWindow w, bool v) override {
    log.push_back("window " + std::to_string(static_cast<int>(w)) + (v ? " on" : " off"));
  }
  bool ExpFilterOn() override { return expFilter; }
  void ShowUrl(const std::string& u) override { log.push_back("url " + u); }
  void SetHeatDisplay(const std::string& c, bool v) override { log.push_back("heat " + c + (v ? " on" : " off")); }
};

struct WorldMsgDispatchHost final : FakeDispatchHost {
  TPlaySceneRouter router;
  RecordingWorldMsgHost world;
  IActorRouter& Actors() override { return router; }
  IWorldMsgHost& WorldMsgs() override { return world; }
};

inline std::string DescriptorBody(uint32_t status = 0, const TFeature& f = FeatureOf(80)) {
  TActorDescriptor d{};
  d.Status = status;
  d.Feature = f;
  return EncodeBuffer(&d, sizeof d);
}

// The bytes of the record are encoded as they lie in memory, so T has to be a plain struct without
// pointers or strings.
template <class T>
std::string RecordBody(const T& r) {
  return EncodeBuffer(&r, sizeof r);
}

// The player (id 1) entered at (50, 50) on map "w"; actors of race 80 made by turns.
class WorldMsgTest : public WorldTest {
 protected:
  static constexpr int32_t kPlayer = 1;
  void SetUp() override {
    WorldTest::SetUp();
    ResetDispatchGlobals();
    ResetClientState();
    ResetWorldValues();
    BlackList.clear();
    TActorRecord28 r{};
    r.Feature = FeatureOf(0);
    Send(SC_ENTER_GAME, kPlayer, 50, 50, 0, RecordBody(r));
    ASSERT_NE(PlayerActor, nullptr);
    PlayerActor->Name = "me";
    // Entering the game logs requests of its own, such as the scene switch; they are dropped so
    // that a test can compare the whole log.
    host.world.log.clear();
  }
  void TearDown() override {
    ResetClientState();
    ResetServerConfig();
    ResetWorldValues();
    BlackList.clear();
    MapChangePending = 0;
    WorldTest::TearDown();
  }
  void Send(uint16_t ident, int32_t recog = 0, uint16_t param = 0, uint16_t tag = 0, uint16_t series = 0,
            const std::string& body = {}) {
    dispatcher.DecodeMessagePacket(Packet(ident, recog, param, tag, series, body));
  }
  // A turn creates an unknown actor and leaves a message in its queue. The tail is encoded by
  // itself and follows the encoded descriptor.
  TActor* Other(int32_t id, int x = 52, int y = 50, const std::string& tail = {}) {
    Send(SC_ACTOR_TURN, id, static_cast<uint16_t>(x), static_cast<uint16_t>(y), 0,
         DescriptorBody() + (tail.empty() ? "" : EncodeString(tail)));
    return scene().FindActor(id);
  }
  std::vector<std::string>& log() { return host.world.log; }

  // Must stay above the dispatcher, which is constructed with a reference to it.
  WorldMsgDispatchHost host;
  TServerDispatcher dispatcher{host};
};
