/*
 * Runs the wave reader and the zip unpacker on raw input, and builds valid seed files for both.
 * Wave inputs share one audio device, opened by the set-up call or by the first input. Zip inputs
 * are opened in memory and unpacked into a folder inside the game folder.
 */
#include <zip.h>

#include <fstream>
#include <iterator>

#include "fuzz/harness.h"
#include "platform/audio/device.h"
#include "platform/audio/sound_buffer.h"
#include "platform/audio/wave.h"
#include "platform/fs/fs.h"
#include "platform/zip/archive.h"
#include "tests/support/sound_files.h"

namespace fuzz {

namespace {

// The audio device, opened once; closed when it cannot be.
plat::audio::Device& WaveDevice() {
  static plat::audio::Device device;
  // Initialising this static makes the one attempt to open the device, so a failure is not retried
  // for each input; callers test Initialized().
  static const bool tried = [] {
    try {
      device.Initialize();
    } catch (const std::exception&) {
    }
    return true;
  }();
  (void)tried;
  return device;
}

}  // namespace

void SetUpWaveFile() { (void)WaveDevice(); }

void RunWaveFile(Input data) {
  plat::audio::Device& device = WaveDevice();
  try {
    const plat::audio::Wave wave = plat::audio::ReadWave(AsText(data));
    // Parsing comes first, so the reader runs even where no audio device could be opened.
    if (device.Initialized()) plat::audio::SoundBuffer(device).LoadWave(wave);
  } catch (const std::exception&) {
    // A file that cannot be played is skipped.
  }
}

std::vector<std::string> SeedsWaveFile() {
  return {orv_test::MakeWave(64), orv_test::MakeWave(32, 2, 44100, 16, true), orv_test::MakeWave(40, 1, 8000, 8)};
}

void RunZipArchive(Input data) {
  const std::filesystem::path folder = GameFolder();
  auto archive = plat::zip::Archive::OpenMemory(data);
  if (!archive) return;
  for (std::size_t i = 0; i < archive->Count(); ++i) (void)archive->NameUtf8(i);
  plat::zip::UnpackOptions options;
  // 1 << 20 is 1,048,576 bytes; the seed's three texts hold 5 + 2,000 + 6 = 2,011.
  options.maxTotalBytes = 1 << 20;
  (void)archive->Unpack(folder / "out", options);
}

std::vector<std::string> SeedsZipArchive() {
  const std::filesystem::path path = GameFolder() / "seed.zip";
  int code = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!za) return {};
  // libzip does not copy these buffers and reads them in zip_close, so they must live until then.
  static const std::string texts[] = {"alpha", std::string(2000, 'b'), "数据"};
  zip_dir_add(za, "Data", ZIP_FL_ENC_RAW);
  zip_file_add(za, "Data/a.txt", zip_source_buffer(za, texts[0].data(), texts[0].size(), 0), ZIP_FL_ENC_RAW);
  zip_file_add(za, "Map\\b.map", zip_source_buffer(za, texts[1].data(), texts[1].size(), 0), ZIP_FL_ENC_RAW);
  zip_file_add(za, "说明.txt", zip_source_buffer(za, texts[2].data(), texts[2].size(), 0), ZIP_FL_ENC_RAW);
  zip_close(za);
  std::ifstream in(path, std::ios::binary);
  return {std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
}

}  // namespace fuzz
