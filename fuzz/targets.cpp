/*
 * Holds the table that ties a target's name to its run, its seeds and, where needed, its set-up,
 * along with helpers the runs share. A run that needs files calls GameFolder first, which hands it
 * an empty folder and makes that the root; WriteGameFile then writes below the root, where the
 * client code looks. The order matters, because GameFolder deletes what earlier calls left.
 */
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "fuzz/harness.h"
#include "platform/app/application.h"
#include "platform/fs/fs.h"

namespace fuzz {

const std::vector<Target>& AllTargets() {
  // Built on first use and constant from then on, so the pointers FindTarget returns stay valid
  // until the program exits.
  static const std::vector<Target> targets = {
      {"picture_bmp", RunPictureBmp, SeedsBmp},
      {"picture_png", RunPicturePng, SeedsPng},
      {"picture_jpeg", RunPictureJpeg, SeedsJpeg},
      {"picture_jpeg2000", RunPictureJpeg2000, SeedsJpeg2000},
      {"library_wzl", RunLibraryWzl, SeedsWzl},
      {"library_pak", RunLibraryPak, SeedsPak},
      {"library_atz", RunLibraryAtz, SeedsAtz},
      {"layout_file", RunLayoutFile, SeedsLayoutFile},
      {"sdb_table", RunSdbTable, SeedsSdbTable},
      // Every table reads the input: one of 100,000 lines (kept under
      // fuzz/corpus) takes up to 15 s of CPU in the fuzz build beside a
      // heavy load.
      {"text_tables", RunTextTables, SeedsTextTables, nullptr, 100},
      {"sound_list", RunSoundList, SeedsSoundList},
      {"ini_file", RunIniFile, SeedsIniFile},
      {"tips_file", RunTipsFile, SeedsTipsFile, SetUpTipsFile},
      {"effect_item_list", RunEffectItemList, SeedsEffectItemList},
      {"assistant_settings", RunAssistantSettings, SeedsAssistantSettings},
      {"name_lists", RunNameLists, SeedsNameLists},
      {"bag_cache", RunBagCache, SeedsBagCache},
      {"message_codec", RunMessageCodec, SeedsMessageCodec},
      {"item_record", RunItemRecord, SeedsItemRecord},
      {"message_records", RunMessageRecords, SeedsMessageRecords},
      {"packet_intake", RunPacketIntake, SeedsPacketIntake},
      {"gate_packets", RunGatePackets, SeedsGatePackets, SetUpGatePackets},
      {"resource_frames", RunResourceFrames, SeedsResourceFrames},
      {"download_receive", RunDownloadReceive, SeedsDownloadReceive},
      {"map_file", RunMapFile, SeedsMapFile},
      {"wave_file", RunWaveFile, SeedsWaveFile, SetUpWaveFile},
      {"zip_archive", RunZipArchive, SeedsZipArchive},
      {"launcher_appended", RunLauncherAppended, SeedsLauncherAppended},
      {"handover_settings", RunHandOverSettings, SeedsHandOverSettings},
      {"map_music", RunMapMusic, SeedsMapMusic, SetUpMapMusic},
      {"server_list", RunServerList, SeedsServerList, SetUpLauncher},
      {"update_list", RunUpdateList, SeedsUpdateList, SetUpLauncher},
      {"redirect_table", RunRedirectTable, SeedsRedirectTable},
      {"login_packets", RunLoginPackets, SeedsLoginPackets, SetUpLauncher},
  };
  return targets;
}

// An unknown name gives null, which the caller has to check for.
const Target* FindTarget(std::string_view name) {
  for (const Target& t : AllTargets())
    if (name == t.name) return &t;
  return nullptr;
}

namespace {

// Owns one temporary directory, removed with its contents on destruction. If it cannot be made,
// `path` stays empty and nothing is deleted.
struct Folder {
  std::filesystem::path path;
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orv-fuzz-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs a buffer of its own that it
    // may change.
    if (const char* made = ::mkdtemp(pattern.data())) path = made;
  }
  ~Folder() {
    std::error_code ec;
    // The overload with an error code is used so that a failed removal does not throw out of the
    // destructor.
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

std::filesystem::path GameFolder() {
  static Folder folder;
  std::error_code ec;
  // Only the entries go, not the folder, so its path is the same for every input of the process.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path, ec))
    std::filesystem::remove_all(entry.path(), ec);
  // Set on each call, since the replay tests reset the root between targets.
  plat::fs::SetRoot(folder.path);
  return folder.path;
}

void NeedApplication() { static plat::app::Application app; }

void WriteGameFile(const std::filesystem::path& rel, std::string_view data) {
  const std::filesystem::path path = plat::fs::Root() / rel;
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  // Binary mode keeps line ends and zero bytes as given. The temporary stream closes at the end of
  // the statement, so the file is complete when a loader opens it.
  std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace fuzz
