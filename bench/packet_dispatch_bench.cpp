// Packet intake and dispatch of a stream of typical in-game messages (actor
// walks, turns, hits and chat) into a world of 500 actors, against the
// codec's bare decode of the same messages: header and body decoded, nothing
// else. The world finds actors through an id index, as the play scene does.
// The handlers here stand in for the actor family's rows: they decode their
// body forms and route to the world the way those rows do.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/rate_reporter.h"
#include "client/main/dispatch_host.h"
#include "client/main/message_records.h"
#include "client/main/play_scene_router.h"
#include "client/main/server_dispatch.h"
#include "client/state/client_globals.h"
#include "client/world/play_scene.h"

namespace {

constexpr int kActors = 500;
constexpr int kMessages = 2000;

// One actor's last routed message and how many it got (one cache line).
struct alignas(64) BenchActor {
  int32_t Id = 0;
  int32_t LastIdent = 0;
  int32_t X = 0, Y = 0, Dir = 0;
  uint32_t State = 0;
  TFeature Feature{};
  uint32_t Count = 0;
  uint32_t SpeechLength = 0;
};

// Actors by server id: open addressing over a power-of-two table, as an
// index of a few hundred live actors wants (no list scan, no node chasing).
class ActorIndex {
 public:
  void Add(int32_t id, BenchActor* actor) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    Place(id, actor);
  }
  BenchActor* Find(int32_t id) const {
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash(id) & mask;; i = (i + 1) & mask) {
      if (slots_[i].Actor == nullptr) return nullptr;
      if (slots_[i].Id == id) return slots_[i].Actor;
    }
  }

 private:
  struct Slot {
    int32_t Id = 0;
    BenchActor* Actor = nullptr;
  };
  static size_t Hash(int32_t id) { return (static_cast<uint32_t>(id) * 2654435769u) >> 7; }
  void Place(int32_t id, BenchActor* actor) {
    const size_t mask = slots_.size() - 1;
    size_t i = Hash(id) & mask;
    while (slots_[i].Actor != nullptr && slots_[i].Id != id) i = (i + 1) & mask;
    if (slots_[i].Actor == nullptr) ++count_;
    slots_[i] = {id, actor};
  }
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    count_ = 0;
    for (const Slot& s : old) {
      if (s.Actor != nullptr) Place(s.Id, s.Actor);
    }
  }
  std::vector<Slot> slots_;
  size_t count_ = 0;
};

class BenchWorld : public IActorRouter {
 public:
  BenchWorld() {
    actors_.resize(kActors);
    for (int i = 0; i < kActors; ++i) {
      actors_[i].Id = 100000 + i * 7;
      index_.Add(actors_[i].Id, &actors_[i]);
    }
  }
  int32_t IdOf(int i) const { return actors_[i].Id; }
  uint32_t Total() const {
    uint32_t n = 0;
    for (const BenchActor& a : actors_) n += a.Count;
    return n;
  }

  bool HasActor(int32_t Id) override { return index_.Find(Id) != nullptr; }
  void SendMsg(int32_t Ident, int32_t Id, int32_t X, int32_t Y, int32_t Dir, int32_t, int32_t State,
               const TFeature& Feature, std::string_view) override {
    if (BenchActor* a = Find(Id)) {
      a->LastIdent = Ident;
      a->X = X;
      a->Y = Y;
      a->Dir = Dir;
      a->State = static_cast<uint32_t>(State);
      a->Feature = Feature;
      ++a->Count;
    }
  }
  void QueueMsg(int32_t Id, int32_t Ident, int32_t X, int32_t Y, int32_t Dir, int32_t, int32_t, std::string_view,
                int32_t, const TFeature&) override {
    SendMsg(Ident, Id, X, Y, Dir, 0, 0, TFeature{}, {});
  }
  void SetSpeech(int32_t Id, const std::string& Text) override {
    if (BenchActor* a = Find(Id)) {
      a->SpeechLength = static_cast<uint32_t>(Text.size());
      ++a->Count;
    }
  }

 private:
  BenchActor* Find(int32_t id) { return index_.Find(id); }
  std::vector<BenchActor> actors_;
  ActorIndex index_;
};

// The main window as far as these messages need it: only the world.
class BenchHost : public IDispatchHost {
 public:
  BenchWorld world;
  IActorRouter* router = &world;
  IActorRouter& Actors() override { return *router; }
  void ClearActionLock() override {}
  void MoveFailed() override {}
  void SetPlayerDigPending() override {}
  int SellDlgMode() override { return 2; }
  void SendQuerySellPrice(int32_t, int32_t, const std::string&) override {}
  void SendQueryRepairCost(int32_t, int32_t, const std::string&) override {}
  void ClearOtherActors() override {}
  void EnableWaitMsgTimer() override {}
  int RunMessageBox(const std::string&, int) override { return 1; }
  void ClientGetLoginAccepted(const TMessageHeader&, std::string_view) override {}
  void ClientChgPasswdFail(int32_t) override {}
  void ClientGetCharacterPage(const TMessageHeader&, std::string_view) override {}
  void SendQueryChr(int, int) override {}
  int CharListPage() override { return 0; }
  void ClientNewChrFail(int32_t) override {}
  void ClientGetGameGate(std::string_view) override {}
  void ReturnToServerSelection() override {}
  void ClientQueryChrFail(uint16_t) override {}
  void ClientGetPaidTime(const TMessageHeader&) override {}
  void ClientGetSelectionGate(std::string_view) override {}
  void ClientGetAccountRecord(std::string_view) override {}
  void ClientGetReceiveDelChrs(std::string_view, int32_t) override {}
  void ClientGetRandomCode(std::string_view) override {}
  void ClearCheckCodePicture() override {}
  void ShowLoginEdits() override {}
  void OpenUpdateAccount(bool) override {}
  std::string NewAccountTypedId() override { return {}; }
  int GameScreenWidth() override { return 1024; }
  void SendGroupPermission(int) override {}
};

// Stand-ins for the actor family's rows: walk (D), turn (D and name tail),
// hit (no body, queued) and speech (text).
void RouteWithDescriptor(IDispatchHost& host, const TServerMessage& m) {
  TActorDescriptor d;
  DecodeDescriptor(m.Body, d);
  host.Actors().SendMsg(m.Header.Ident, m.Header.Recog, m.Header.Param, m.Header.Tag, m.Header.Series, 0,
                        static_cast<int32_t>(d.Status), d.Feature, {});
}
void RouteTurn(IDispatchHost& host, const TServerMessage& m) {
  TActorDescriptor d;
  const TNameTail tail = DecodeDescriptorWithName(m.Body, d);
  host.Actors().SendMsg(m.Header.Ident, m.Header.Recog, m.Header.Param, m.Header.Tag, m.Header.Series, 0,
                        static_cast<int32_t>(d.Status), d.Feature, tail.Name);
}
void RouteHit(IDispatchHost& host, const TServerMessage& m) {
  host.Actors().QueueMsg(m.Header.Recog, m.Header.Ident, m.Header.Param, m.Header.Tag, m.Header.Series, 0, 0, {}, 0,
                         TFeature{});
}
void RouteSpeech(IDispatchHost& host, const TServerMessage& m) {
  host.Actors().SetSpeech(m.Header.Recog, DecodeString(m.Body));
}
constexpr THandlerBinding kActorStandIns[] = {
    {SC_ACTOR_WALK, TDispatchPhase::Game, RouteWithDescriptor},
    {SC_ACTOR_TURN, TDispatchPhase::Game, RouteTurn},
    {SC_ACTOR_HIT, TDispatchPhase::Game, RouteHit},
    {SC_ACTOR_SPEECH, TDispatchPhase::Game, RouteSpeech},
};

// The message stream: 40% walks, 20% turns (a third with a name tail),
// 25% hits, 15% speech, to actors spread over the world.
struct Stream {
  std::string text;                  // as the socket receives it
  std::vector<std::string> packets;  // the same, cut
};

Stream MakeStream(const BenchWorld& world) {
  Stream s;
  uint32_t x = 0x2468ACE1;
  auto next = [&x] {
    x = x * 1664525 + 1013904223;
    return x >> 8;
  };
  for (int i = 0; i < kMessages; ++i) {
    const int32_t id = world.IdOf(static_cast<int>(next() % kActors));
    const uint32_t kind = next() % 100;
    TActorDescriptor d{};
    d.Status = next();
    d.Feature.Look = static_cast<int32_t>(next());
    d.Feature.Kind = static_cast<int32_t>(next());
    const std::string desc = EncodeBuffer(&d, sizeof(d));
    const uint16_t cx = static_cast<uint16_t>(next() % 300), cy = static_cast<uint16_t>(next() % 300);
    const uint16_t dir = static_cast<uint16_t>(next() % 8);
    std::string packet;
    if (kind < 40) {
      packet = EncodeMessageHeader(MakeMessageHeader(SC_ACTOR_WALK, id, cx, cy, dir)) + desc;
    } else if (kind < 60) {
      std::string body = desc;
      if (kind < 47) body += EncodeString("守卫/249");
      packet = EncodeMessageHeader(MakeMessageHeader(SC_ACTOR_TURN, id, cx, cy, dir)) + body;
    } else if (kind < 85) {
      packet = EncodeMessageHeader(MakeMessageHeader(SC_ACTOR_HIT, id, cx, cy, dir));
    } else {
      packet = EncodeMessageHeader(MakeMessageHeader(SC_ACTOR_SPEECH, id, 0, 0, 0)) +
               EncodeString("勇士甲: 今晚一起去打怪吗?");
    }
    s.text += "#" + packet + "!";
    s.packets.push_back(std::move(packet));
  }
  return s;
}

// The codec alone: every header, and every body in its form.
void BareDecode(benchmark::State& state) {
  BenchWorld world;
  const Stream s = MakeStream(world);
  for (auto _ : state) {
    for (const std::string& p : s.packets) {
      const std::string_view v(p);
      const TMessageHeader h = DecodeMessageHeader(v.substr(0, 16));
      const std::string_view body = v.substr(16);
      if (h.Ident == SC_ACTOR_SPEECH) {
        benchmark::DoNotOptimize(DecodeString(body));
      } else if (h.Ident == SC_ACTOR_TURN && body.size() > kDescriptorChars) {
        TActorDescriptor d;
        DecodeBuffer(body.substr(0, kDescriptorChars), &d, sizeof(d));
        benchmark::DoNotOptimize(d);
        benchmark::DoNotOptimize(DecodeString(body.substr(kDescriptorChars)));
      } else if (h.Ident != SC_ACTOR_HIT) {
        TActorDescriptor d;
        DecodeBuffer(body.substr(0, kDescriptorChars), &d, sizeof(d));
        benchmark::DoNotOptimize(d);
      }
      benchmark::DoNotOptimize(h);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMessages);
}

// The product's bindings with the actor stand-ins.
std::vector<std::span<const THandlerBinding>> BenchBindings() {
  auto lists = ProductHandlerBindings();
  lists.push_back(kActorStandIns);
  return lists;
}

// In the game phase: the player exists while a benchmark runs.
struct InGame {
  InGame() { PlayerActor = reinterpret_cast<TActor*>(player); }
  ~InGame() { PlayerActor = nullptr; }
  alignas(16) unsigned char player[16] = {};
};

// Received text through the intake timer and the dispatcher into the world.
void IntakeAndDispatch(benchmark::State& state) {
  InGame game;
  BenchHost host;
  const Stream s = MakeStream(host.world);
  TServerIntake server(host, BenchBindings());
  for (auto _ : state) {
    server.Intake.Receive(s.text);
    server.Timer1Timer();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMessages);
  if (host.world.Total() != static_cast<uint32_t>(state.iterations()) * kMessages) {
    state.SkipWithError("a message did not reach its actor");
  }
}

// The two halves apart: cutting alone, and dispatch of packets already cut.
void IntakeOnly(benchmark::State& state) {
  BenchWorld world;
  const Stream s = MakeStream(world);
  TPacketIntake intake;
  size_t n = 0;
  for (auto _ : state) {
    intake.Receive(s.text);
    intake.Tick([&](std::string_view p) { n += p.size(); });
  }
  benchmark::DoNotOptimize(n);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMessages);
}
void DispatchOnly(benchmark::State& state) {
  InGame game;
  BenchHost host;
  const Stream s = MakeStream(host.world);
  TServerDispatcher d(host, BenchBindings());
  for (auto _ : state) {
    for (const std::string& p : s.packets) d.DecodeMessagePacket(p);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMessages);
}
// The same into the play scene's own actors (500 humans found through its id
// index): adds what queuing a message on an actor costs in the world.
void IntakeAndDispatchPlayScene(benchmark::State& state) {
  InGame game;
  BenchHost host;
  TPlayScene scene;
  for (int i = 0; i < kActors; ++i) scene.NewActor(host.world.IdOf(i), 10, 10, 0, TFeature{}, 0);
  TPlaySceneRouter router(scene);
  host.router = &router;
  const Stream s = MakeStream(host.world);
  TServerIntake server(host, BenchBindings());
  TChrMsg drained;
  for (auto _ : state) {
    server.Intake.Receive(s.text);
    server.Timer1Timer();
    state.PauseTiming();
    for (const auto& actor : scene.Actors) {
      while (actor->PopMsg(drained)) {
      }
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMessages);
}

BENCHMARK(IntakeOnly);
BENCHMARK(DispatchOnly);
BENCHMARK(BareDecode);
BENCHMARK(IntakeAndDispatch);
BENCHMARK(IntakeAndDispatchPlayScene);

// Prints the cost per message of intake and dispatch over the bare decode.
// With repetitions the medians are compared, else the single runs.
void PrintRatio(const std::map<std::string, double>& rates) {
  const bool medians = rates.count("BareDecode_median") != 0;
  const auto bare = rates.find(medians ? "BareDecode_median" : "BareDecode");
  const auto full = rates.find(medians ? "IntakeAndDispatch_median" : "IntakeAndDispatch");
  if (bare == rates.end() || full == rates.end() || full->second <= 0) return;
  std::printf("\nCost per message, intake and dispatch over bare decode: %.2fx (target at most 1.30x)\n",
              bare->second / full->second);
  const auto world = rates.find(medians ? "IntakeAndDispatchPlayScene_median" : "IntakeAndDispatchPlayScene");
  if (world != rates.end() && world->second > 0) {
    std::printf("The same into the play scene's actor queues: %.2fx\n", bare->second / world->second);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bench_support::RateReporter reporter("items_per_second");
  return bench_support::RunBenchmarks(argc, argv, reporter, [&] { PrintRatio(reporter.Rates()); });
}
