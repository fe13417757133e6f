// Packet intake and dispatch of a stream of typical in-game messages (actor
// walks, turns, hits and chat) into a world of 500 actors, against the
// codec's bare decode of the same messages: header and body decoded, nothing
// else. The messages go the player's way: the product's dispatcher tables and
// handlers, the main world's actor router, the play scene's id index and the
// actors' queues. Only the chat board is left out (its lines are counted,
// not laid out); a speech bubble is cut into lines at its first draw.
//
// Unless told otherwise every benchmark is repeated 7 times in a shuffled
// order and the medians are compared; the program keeps to the core it
// started on.

#include <benchmark/benchmark.h>
#include <sched.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/rate_reporter.h"
#include "client/main/dispatch_host.h"
#include "client/main/main_services_world.h"
#include "client/main/message_records.h"
#include "client/main/server_dispatch.h"
#include "client/state/client_globals.h"
#include "client/world/actor_host.h"
#include "client/world/play_scene.h"
#include "client/world/world_host.h"

namespace {

constexpr int kActors = 500;
constexpr int kMessages = 2000;
constexpr int32_t kPlayerId = 1;

int32_t ActorId(int i) { return 100000 + i * 7; }

// The lines the speech handler gives the chat board.
class ChatCounter final : public IWorldMsgHost {
 public:
  void AddChatLine(const std::string&, uint32_t, uint32_t) override { ++Lines; }
  uint32_t Lines = 0;
};

// The main window as far as these messages need it: the actors through the
// main world's router (one call into the world, as the main window's host
// makes), and the chat board.
class BenchHost final : public IDispatchHost {
 public:
  explicit BenchHost(IMainWorld& world) : world_(world) {}
  ChatCounter chat;
  IActorRouter& Actors() override { return *world_.Actors(); }
  IWorldMsgHost& WorldMsgs() override { return chat; }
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

 private:
  IMainWorld& world_;
};

TFeature FeatureOf(int race, int look, int hair = 0) {
  TFeature f{};
  f.Look = look;
  f.Kind = race | hair << 16;
  return f;
}

// The main world with the play scene in the game: the player, and 500 actors
// (humans, chickens and slimes) made as the server's first sight of each
// makes them.
class GameWorld {
 public:
  GameWorld() {
    PlayScene = std::make_unique<TPlayScene>();
    const TFeature human = FeatureOf(0, 1 << 16 | 2, 1), chicken = FeatureOf(19, 10), slime = FeatureOf(19, 20);
    PlayScene->SendMsg(50, kPlayerId, 50, 50, 4, 0, 0, human, "");
    PlayerActor->Name = "勇士";
    for (int i = 0; i < kActors; ++i) {
      const TFeature f = i % 3 == 0 ? human : i % 3 == 1 ? chicken : slime;
      PlayScene->SendMsg(10, ActorId(i), 40 + i % 20, 40 + i / 20, i % 8, 0, 0, f, "");
    }
    Drain();
  }
  ~GameWorld() {
    PlayScene.reset();
    RemovedActors.clear();
    PlayerActor = HeroActor = FocusActor = MagicTarget = nullptr;
  }
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  // Empties every actor's queue (the frame's work); the messages it held.
  uint32_t Drain() {
    uint32_t n = 0;
    for (const auto& actor : PlayScene->Actors) {
      while (actor->PopMsg(drained_)) ++n;
    }
    return n;
  }

  TMainWorld world;

 private:
  TChrMsg drained_;
};

// The message stream: 40% walks, 20% turns (a third with a name tail),
// 25% hits, 15% speech, to actors spread over the world.
struct Stream {
  std::string text;                  // as the socket receives it
  std::vector<std::string> packets;  // the same, cut
};

Stream MakeStream() {
  Stream s;
  uint32_t x = 0x2468ACE1;
  auto next = [&x] {
    x = x * 1664525 + 1013904223;
    return x >> 8;
  };
  for (int i = 0; i < kMessages; ++i) {
    const int32_t id = ActorId(static_cast<int>(next() % kActors));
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
  const Stream s = MakeStream();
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

// Every message reached its actor (queued, or its speech shown and sent to
// the chat board).
void CheckDelivered(benchmark::State& state, uint64_t delivered) {
  if (delivered != static_cast<uint64_t>(state.iterations()) * kMessages) {
    state.SkipWithError("a message did not reach its actor");
  }
}

// Received text through the intake timer and the product's dispatcher into
// the play scene's actors. The actors' queues are emptied between runs, off
// the clock.
void IntakeAndDispatch(benchmark::State& state) {
  GameWorld game;
  BenchHost host(game.world);
  const Stream s = MakeStream();
  TServerIntake server(host);
  uint64_t delivered = 0;
  for (auto _ : state) {
    server.Intake.Receive(s.text);
    server.Timer1Timer();
    state.PauseTiming();
    delivered += game.Drain();
    state.ResumeTiming();
  }
  CheckDelivered(state, delivered + host.chat.Lines);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMessages);
}

// The two halves apart: cutting alone, and dispatch of packets already cut.
void IntakeOnly(benchmark::State& state) {
  const Stream s = MakeStream();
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
  GameWorld game;
  BenchHost host(game.world);
  const Stream s = MakeStream();
  TServerDispatcher d(host);
  uint64_t delivered = 0;
  for (auto _ : state) {
    for (const std::string& p : s.packets) d.DecodeMessagePacket(p);
    state.PauseTiming();
    delivered += game.Drain();
    state.ResumeTiming();
  }
  CheckDelivered(state, delivered + host.chat.Lines);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMessages);
}

BENCHMARK(IntakeOnly);
BENCHMARK(DispatchOnly);
BENCHMARK(BareDecode);
BENCHMARK(IntakeAndDispatch);

// Prints the cost per message of intake and dispatch over the bare decode.
// With repetitions the medians are compared, else the single runs.
void PrintRatio(const std::map<std::string, double>& rates) {
  const bool medians = rates.count("BareDecode_median") != 0;
  const auto bare = rates.find(medians ? "BareDecode_median" : "BareDecode");
  const auto full = rates.find(medians ? "IntakeAndDispatch_median" : "IntakeAndDispatch");
  if (bare == rates.end() || full == rates.end() || full->second <= 0) return;
  std::printf("\nCost per message, intake and dispatch over bare decode: %.2fx (target at most 1.30x)\n",
              bare->second / full->second);
}

// Keeps the program on the core it runs on, unless it is kept to one already.
void StayOnThisCore() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof(set), &set) != 0 || CPU_COUNT(&set) == 1) return;
  const int cpu = sched_getcpu();
  if (cpu < 0) return;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  sched_setaffinity(0, sizeof(set), &set);
}

}  // namespace

int main(int argc, char** argv) {
  StayOnThisCore();
  bench_support::RateReporter reporter("items_per_second");
  return bench_support::RunBenchmarks(argc, argv, reporter, [&] { PrintRatio(reporter.Rates()); },
                                      {"--benchmark_repetitions=7", "--benchmark_enable_random_interleaving=true",
                                       "--benchmark_report_aggregates_only=true"});
}
