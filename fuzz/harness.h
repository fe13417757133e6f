#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Fuzz targets: one per kind of input the programs take from outside. Each
// runs one input through the reader that takes it; a reader must never
// crash, read or write out of bounds, or hang, whatever the bytes. The seeds
// are well-formed inputs made by the project's own writers.
namespace fuzz {

using Input = std::span<const std::uint8_t>;

struct Target {
  const char* name;
  void (*run)(Input data);
  std::vector<std::string> (*seeds)();
  // Builds what the target's inputs share (windows, forms, devices) and runs
  // it once, so that no input pays for it; the driver calls it before the
  // first input is timed. Nothing when the inputs share nothing.
  void (*setUp)() = nullptr;
  // The CPU seconds an input may take in the driver beyond its time limit,
  // for each megabyte of it: an allowance for readers whose long well-formed
  // inputs take long in the sanitizer build; 0 for none.
  int cpuSecondsPerMegabyte = 0;
};

// Every target, in a fixed order.
const std::vector<Target>& AllTargets();
const Target* FindTarget(std::string_view name);

// A game folder of this process (plat::fs's root while a target runs),
// emptied of what the last input left.
std::filesystem::path GameFolder();
// The process's one application (made on first use, kept to the end).
void NeedApplication();
// Writes `data` to `rel` below the game folder (folders made).
void WriteGameFile(const std::filesystem::path& rel, std::string_view data);
// The bytes of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

inline std::string_view AsText(Input data) { return {reinterpret_cast<const char*>(data.data()), data.size()}; }
inline std::string AsString(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The targets of each file, listed in targets.cpp.
void RunPictureBmp(Input data);
void RunPicturePng(Input data);
void RunPictureJpeg(Input data);
void RunPictureJpeg2000(Input data);
std::vector<std::string> SeedsBmp();
std::vector<std::string> SeedsPng();
std::vector<std::string> SeedsJpeg();
std::vector<std::string> SeedsJpeg2000();

void RunLibraryWzl(Input data);
void RunLibraryPak(Input data);
void RunLibraryAtz(Input data);
std::vector<std::string> SeedsWzl();
std::vector<std::string> SeedsPak();
std::vector<std::string> SeedsAtz();

void RunLayoutFile(Input data);
void RunSdbTable(Input data);
void RunTextTables(Input data);
void RunSoundList(Input data);
void RunIniFile(Input data);
std::vector<std::string> SeedsLayoutFile();
std::vector<std::string> SeedsSdbTable();
std::vector<std::string> SeedsTextTables();
std::vector<std::string> SeedsSoundList();
std::vector<std::string> SeedsIniFile();

void RunMessageCodec(Input data);
void RunItemRecord(Input data);
void RunMessageRecords(Input data);
void RunPacketIntake(Input data);
std::vector<std::string> SeedsMessageCodec();
std::vector<std::string> SeedsItemRecord();
std::vector<std::string> SeedsMessageRecords();
std::vector<std::string> SeedsPacketIntake();

// The gate target's first byte (modulo Count): the stage of the session the
// window is at. SelectionAgain is the selection gate entered again after
// leaving the game; GameReconnect is the game gate the game sent the player
// to. In these two, what the game gate sent before ends at the first
// kGateLeaveMark.
enum class GateStage : std::uint8_t { Login, Selection, SelectionAgain, Game, GameReconnect, Count };
inline constexpr char kGateLeaveMark = '\n';
void RunGatePackets(Input data);
std::vector<std::string> SeedsGatePackets();
void SetUpGatePackets();

void RunResourceFrames(Input data);
void RunDownloadReceive(Input data);
std::vector<std::string> SeedsResourceFrames();
std::vector<std::string> SeedsDownloadReceive();

void RunTipsFile(Input data);
void SetUpTipsFile();
void RunEffectItemList(Input data);
void RunAssistantSettings(Input data);
void RunNameLists(Input data);
void RunBagCache(Input data);
std::vector<std::string> SeedsTipsFile();
std::vector<std::string> SeedsEffectItemList();
std::vector<std::string> SeedsAssistantSettings();
std::vector<std::string> SeedsNameLists();
std::vector<std::string> SeedsBagCache();

void RunMapFile(Input data);
std::vector<std::string> SeedsMapFile();

void RunWaveFile(Input data);
void SetUpWaveFile();
void RunZipArchive(Input data);
std::vector<std::string> SeedsWaveFile();
std::vector<std::string> SeedsZipArchive();

void RunLauncherAppended(Input data);
void RunHandOverSettings(Input data);
void RunMapMusic(Input data);
void RunServerList(Input data);
void RunUpdateList(Input data);
void RunRedirectTable(Input data);
void RunLoginPackets(Input data);
void SetUpLauncher();
void SetUpMapMusic();
std::vector<std::string> SeedsServerList();
std::vector<std::string> SeedsUpdateList();
std::vector<std::string> SeedsRedirectTable();
std::vector<std::string> SeedsLoginPackets();
std::vector<std::string> SeedsLauncherAppended();
std::vector<std::string> SeedsHandOverSettings();
std::vector<std::string> SeedsMapMusic();

}  // namespace fuzz
