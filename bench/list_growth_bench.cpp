// How the time of work over a long list grows with the list. Each case runs
// the product's work on a list of its small size, four times it and eight
// times it, and reports entries of the list per second: work that grows with
// the list keeps about the same rate at every size. Printed after the runs,
// for each case: the CPU time at four and eight times the small size over
// that at the small size (medians where the runs are repeated), which linear
// work gives as about 4 and 8, and the cost of an added entry over each step,
// which linear work keeps whatever fixed part it has (opening the effect
// list makes and opens the whole library table first). The launcher cases
// open the launcher's window: run with SDL_VIDEODRIVER=offscreen or under a
// display.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/rate_reporter.h"
#include "client/engine/sound_list.h"
#include "client/state/data_loaders.h"
#include "client/state/library_table.h"
#include "client/windows/features/assistant_settings.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini_file.h"
#include "platform/text/text.h"
#include "tests/support/launcher_rig.h"
#include "tests/support/long_lists.h"
#include "tests/support/memory_texture.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kMiddle = 4;  // the sizes run, as multiples of the small one
constexpr int kLarge = 8;

std::size_t Size(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }

void CountEntries(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// Ends the run with `what` when the work did not give its result.
bool Failed(benchmark::State& state, bool ok, const char* what) {
  if (!ok) state.SkipWithError(what);
  return !ok;
}

// A fresh game folder, the root of the relative paths while it lives.
struct GameFolder {
  TempFolder folder;
  GameFolder() { plat::fs::SetRoot(folder.path()); }
  ~GameFolder() { plat::fs::SetRoot({}); }
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;

  // Writes a file of the folder, making the folders it is in.
  static bool Put(const std::string& path, const std::string& data) {
    const std::size_t slash = path.find_last_of('\\');
    return (slash == std::string::npos || plat::fs::ForceDirectories(path.substr(0, slash))) &&
           plat::fs::WriteFile(path, data);
  }
};

// Writes a file of the game folder anew, outside the time of the run.
bool WrittenAnew(benchmark::State& state, const std::string& path, const std::string& data) {
  state.PauseTiming();
  const bool written = GameFolder::Put(path, data);
  state.ResumeTiming();
  return !Failed(state, written, "file not written");
}

// ---------------------------------------------------------------------------
// Ini files

// A file of many sections, each enumerated and read.
void IniSectionsRead(benchmark::State& state) {
  const std::size_t n = Size(state);
  GameFolder game;
  if (Failed(state, game.Put("many.ini", test_support::ManySectionsIni(n)), "file not written")) return;
  for (auto _ : state) {
    plat::ini::IniFile ini("many.ini");
    const std::vector<std::string> names = ini.ReadSections();
    int64_t sum = 0;
    for (const std::string& name : names) sum += ini.ReadInteger(name, "KEY", -1);
    benchmark::DoNotOptimize(sum);
    if (Failed(state, names.size() == n && ini.ValueExists(names.back(), "other"), "sections not read")) break;
  }
  CountEntries(state);
}

// A file of many sections of one name erased in one pass (the file is
// written anew before each run, outside the time).
void IniSectionsErased(benchmark::State& state) {
  const std::string text = test_support::RepeatedSectionIni(Size(state));
  GameFolder game;
  for (auto _ : state) {
    if (!WrittenAnew(state, "dup.ini", text)) break;
    plat::ini::IniFile ini("dup.ini");
    if (Failed(state, ini.EraseSection("dup") && !ini.SectionExists("Dup"), "sections not erased")) break;
  }
  CountEntries(state);
}

// ---------------------------------------------------------------------------
// The launcher

// One launcher with a client folder for every launcher case: opening its
// window is far dearer than the work measured.
std::unique_ptr<test_support::LauncherRig> launcher;

gatehouse::TFrmMain* Launcher() {
  if (!launcher) {
    launcher = std::make_unique<test_support::LauncherRig>();
    test_support::LauncherRig::MakeClientFolder(launcher->clientDir);
    if (!launcher->Start()) return nullptr;
    launcher->main->SecrchTimer.SetEnabled(false);  // no list fetching in between
  }
  return launcher->main.get();
}

// Many packets in one read, cut where they lie.
void LauncherPacketsCut(benchmark::State& state) {
  gatehouse::TFrmMain* form = Launcher();
  if (Failed(state, form != nullptr, "no launcher")) return;
  const std::string read = test_support::ManyPacketsRead(Size(state));
  for (auto _ : state) {
    state.PauseTiming();
    form->RecvBuffer = read;
    form->PacketBuffer.clear();
    state.ResumeTiming();
    form->ClientTimerTimer();
    if (Failed(state, form->PacketBuffer == "#half", "packets not cut")) break;
  }
  CountEntries(state);
}

// A server list of many groups of one server each made a tree.
void LauncherServerTree(benchmark::State& state) {
  gatehouse::TFrmMain* form = Launcher();
  if (Failed(state, form != nullptr, "no launcher")) return;
  const std::vector<std::string> lines = test_support::ManyGroupsServerList(Size(state));
  for (auto _ : state) {
    form->ParseServerList(lines);
    if (Failed(state, form->RzTreeView1.Nodes.size() == 2 * lines.size(), "tree not built")) break;
  }
  CountEntries(state);
}

// A long update list checked against the digests of Update.lis, which holds
// seven times as many of earlier updates before them.
void LauncherUpdatesChecked(benchmark::State& state) {
  gatehouse::TFrmMain* form = Launcher();
  if (Failed(state, form != nullptr, "no launcher")) return;
  const std::filesystem::path& client = launcher->clientDir;
  std::ofstream(client / "Data" / "a.txt") << "A";
  const test_support::LongUpdateList list = test_support::MakeLongUpdateList(Size(state), "http://127.0.0.1:9/a");
  std::ofstream(client / "Update.lis", std::ios::binary) << list.Lis;
  for (auto _ : state) {
    form->ParseUpdateList(list.Lines);
    if (Failed(state, form->PatchList.empty(), "entries left to fetch")) break;
  }
  CountEntries(state);
}

// ---------------------------------------------------------------------------
// The client

// Long item filter lists: the item name list and a character's flags.
void ClientFilterListsApplied(benchmark::State& state) {
  const std::size_t n = Size(state);
  GameFolder game;
  const test_support::ItemFilterLists lists = test_support::MakeItemFilterLists(n);
  const std::optional<std::string> folder = AssistantFolder("甲");
  if (Failed(state,
             folder && game.Put("Notes\\FilterItemNameList.txt", lists.NameList) &&
                 game.Put(*folder + "\\ItemFilter.dat", lists.FilterFile),
             "files not written"))
    return;
  for (auto _ : state) {
    ForgetItemFilter();
    LoadFilterItemNames(kAllCategories, [] { LoadItemFilter("甲"); });
    if (Failed(state, FilterItems.size() == n && FilterItems.back().RareHint, "filter not applied")) break;
  }
  ForgetItemFilter();
  ItemFilterLines.clear();
  FilterItems.clear();
  CountEntries(state);
}

// A StdEffect table with as many columns as rows.
void ClientWideTableLoaded(benchmark::State& state) {
  GameFolder game;
  if (Failed(state, game.Put("Notes\\StdEffect.sdb", test_support::WideEffectTable(Size(state))), "file not written"))
    return;
  for (auto _ : state) {
    LoadStdEffects();
    if (Failed(state, StdEffects.size() == 1, "table not loaded")) break;
  }
  StdEffects.clear();
  CountEntries(state);
}

// An effect list opened with the library table and freed.
void EffectListOpened(benchmark::State& state, const std::string& list) {
  GameFolder game;
  if (Failed(state, game.Put("Notes\\EffectResList.txt", list), "file not written")) return;
  test_support::MemoryTextureFactory textures;
  DownloadEnabled = true;
  for (auto _ : state) {
    CreateImageLibraries(&textures);
    OpenImageLibraries(nullptr);
    const bool opened = EffectResLibs.size() == Size(state) && EffectResLibs.back() != nullptr;
    FreeImageLibraries();
    if (Failed(state, opened, "effect list not opened")) break;
  }
  DownloadEnabled = false;
  CountEntries(state);
}

// Long names, alike but for their ends.
void ClientEffectListOpened(benchmark::State& state) {
  EffectListOpened(state, test_support::AlikeEffectList(Size(state)));
}

// Short names, each a library of its own.
void ClientManyEffectLibrariesOpened(benchmark::State& state) {
  EffectListOpened(state, test_support::ManyEffectNames(Size(state)));
}

// A character's settings holding many keys of its own, read, the missing
// keys added (the file is written anew before each run, outside the time).
void ClientAssistantSettingsLoaded(benchmark::State& state) {
  const std::string text = test_support::ManyKeysAssistantIni(Size(state));
  GameFolder game;
  for (auto _ : state) {
    if (!WrittenAnew(state, "Config\\Assistant.ini", text)) break;
    TAssistantHotKeys keys;
    LoadAssistantSettings("", keys);
    state.PauseTiming();
    const bool added = plat::ini::IniFile("Config\\Assistant.ini").ValueExists("Hotkey", "SetPetLockKey");
    state.ResumeTiming();
    if (Failed(state, added, "missing keys not added")) break;
  }
  LoadedAssistantSettings = TLoadedAssistantSettings();
  CountEntries(state);
}

// The data tables, each a long table of comma lines.
void ClientTextTablesLoaded(benchmark::State& state) {
  GameFolder game;
  const std::string text = test_support::CommaLinesTable(Size(state));
  for (const char* path : {"Data\\SkillDesc.dat", "Notes\\AttrDescList.txt", "Data\\MapDesc.dat",
                           "Notes\\PulsesDescList.Dat", "Notes\\HeroPulsesDescList.Dat",
                           "Notes\\FilterItemDescList.Dat", "Data\\CommandItems.dat", "Notes\\MosaicLevel.sdb",
                           "Notes\\StdEffect.sdb"}) {
    if (Failed(state, game.Put(path, text), "file not written")) return;
  }
  for (auto _ : state) {
    LoadDataTables();
    if (Failed(state, MosaicLevels.size() == Size(state), "tables not loaded")) break;
  }
  DataUnitShutdown();
  CountEntries(state);
}

// A long sound list.
void ClientSoundListLoaded(benchmark::State& state) {
  GameFolder game;
  if (Failed(state, game.Put("Wav\\sound.lst", test_support::LongSoundList(Size(state))), "file not written")) return;
  for (auto _ : state) {
    LoadSoundList(".\\wav\\sound.lst");
    if (Failed(state, SoundFileList.size() == Size(state) + 1, "list not loaded")) break;
  }
  SoundFileList.clear();
  CountEntries(state);
}

// ---------------------------------------------------------------------------
// The platform

// Text with every other character outside the code page, as a font's table
// of every code point converts it.
void TextOutsideTheCodePageConverted(benchmark::State& state) {
  std::u32string text;
  for (std::size_t i = 0; i < Size(state); ++i) text += i % 2 ? U'\u63d0' : U'\uAC00';
  for (auto _ : state) {
    const std::string gbk = plat::text::Utf32ToGbk(text);
    if (Failed(state, gbk.size() == Size(state) / 2 * 3, "text not converted")) break;
  }
  CountEntries(state);
}

// ---------------------------------------------------------------------------

struct Case {
  const char* name;
  void (*run)(benchmark::State&);
  int small;
};

constexpr Case kCases[] = {
    {"IniSectionsRead", IniSectionsRead, 1000},
    {"IniSectionsErased", IniSectionsErased, 300},
    {"LauncherPacketsCut", LauncherPacketsCut, 4000},
    {"LauncherServerTree", LauncherServerTree, 500},
    {"LauncherUpdatesChecked", LauncherUpdatesChecked, 500},
    {"ClientFilterListsApplied", ClientFilterListsApplied, 500},
    {"ClientWideTableLoaded", ClientWideTableLoaded, 1000},
    {"ClientEffectListOpened", ClientEffectListOpened, 500},
    {"ClientManyEffectLibrariesOpened", ClientManyEffectLibrariesOpened, 1000},
    {"ClientAssistantSettingsLoaded", ClientAssistantSettingsLoaded, 5000},
    {"ClientTextTablesLoaded", ClientTextTablesLoaded, 2000},
    {"ClientSoundListLoaded", ClientSoundListLoaded, 2500},
    {"TextOutsideTheCodePageConverted", TextOutsideTheCodePageConverted, 4000},
};

void RegisterCases() {
  for (const Case& c : kCases) {
    benchmark::RegisterBenchmark(c.name, c.run)
        ->Arg(c.small)
        ->Arg(kMiddle * c.small)
        ->Arg(kLarge * c.small)
        ->Unit(benchmark::kMillisecond);
  }
}

// Prints, for each case, the time at the two larger sizes over that at the
// small one, and what an added entry costs from the small size to the middle
// one and from there to the large one: linear work gives about the size
// ratios and the same cost twice, whatever fixed part the work has. The time
// of a run is its size over its rate.
void PrintGrowth(const std::map<std::string, double>& rates) {
  const auto seconds = [&](const Case& c, int times) {
    const std::string name = std::string(c.name) + "/" + std::to_string(times * c.small);
    auto it = rates.find(name + "_median");
    if (it == rates.end()) it = rates.find(name);
    return it == rates.end() || it->second <= 0 ? 0.0 : times * c.small / it->second;
  };
  std::printf("\nGrowth of the CPU time with the list (linear work: the size ratio, and one cost an added entry):\n");
  for (const Case& c : kCases) {
    const double small = seconds(c, 1), middle = seconds(c, kMiddle), large = seconds(c, kLarge);
    if (small <= 0 || middle <= 0 || large <= 0) continue;
    const double added = 1e6 * (middle - small) / ((kMiddle - 1) * c.small);
    const double addedLater = 1e6 * (large - middle) / ((kLarge - kMiddle) * c.small);
    std::printf("  %-31s %5d -> x%d: time x%.1f, x%d: time x%.1f; an added entry %.3f us, then %.3f us\n", c.name,
                c.small, kMiddle, middle / small, kLarge, large / small, added, addedLater);
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterCases();
  bench_support::RateReporter reporter("items_per_second");
  const int result = bench_support::RunBenchmarks(argc, argv, reporter, [&] { PrintGrowth(reporter.Rates()); },
                                                  {"--benchmark_repetitions=3",
                                                   "--benchmark_report_aggregates_only=true"});
  launcher.reset();
  return result;
}
