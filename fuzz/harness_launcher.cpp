#include <SDL_mixer.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "client/engine/music.h"
#include "client/engine/play_sound_thread.h"
#include "client/engine/sound_list.h"
#include "client/main/main_window.h"
#include "fuzz/harness.h"
#include "launcher/account_record.h"
#include "launcher/appended_data.h"
#include "launcher/frm_gatehouse_ex.h"
#include "launcher/frm_main.h"
#include "launcher/text_helpers.h"
#include "platform/app/application.h"
#include "platform/image/image.h"
#include "shared/message_codec.h"
#include "shared/text_scramble.h"
#include "tests/support/launcher_skin.h"
#include "tests/support/sound_files.h"

namespace fuzz {

namespace {

// The launcher's two forms, made once in a home folder of their own (their
// timers never run here).
class LauncherForms {
 public:
  LauncherForms() {
    NeedApplication();
    std::string pattern = (std::filesystem::temp_directory_path() / "orv-fuzz-launcher-XXXXXX").string();
    if (const char* made = ::mkdtemp(pattern.data())) home_ = made;
    ::setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
    std::filesystem::create_directories(home_ / "config");
    std::ofstream(home_ / "program.bin", std::ios::binary) << "\x7f" "ELF launcher program";
    gatehouse::TLauncherEnv env;
    env.ProgramPath = home_ / "Gatehouse";
    env.HomeDir = home_;
    env.DesktopDir = home_ / "Desktop";
    env.Warn = [](std::string_view, std::string_view) {};
    env.AskYesNo = [](std::string_view, std::string_view) { return false; };
    env.BrowseForFolder = [](std::string_view) { return std::optional<std::string>(); };
    env.ShowMessage = [](std::string_view) {};
    env.StartProgram = [](const std::filesystem::path&, const std::vector<std::string>&, const std::filesystem::path&) {
      return -1;
    };
    env.OpenUrl = [](std::string_view, std::function<void(bool)>) { return false; };
    env.IsInternetConnected = [] { return false; };
    if (!test_support::WriteLauncherFile(home_ / "program.bin", test_support::MakeLauncherParts(), env.ProgramPath)) {
      return;
    }
    background_ = std::make_unique<gatehouse::TFrmGatehouseEx>(env.ProgramPath);
    main_ = std::make_unique<gatehouse::TFrmMain>(*background_, env);
  }
  ~LauncherForms() {
    main_.reset();
    background_.reset();
    std::error_code ec;
    if (!home_.empty()) std::filesystem::remove_all(home_, ec);
  }
  gatehouse::TFrmMain* Main() { return main_.get(); }

 private:
  std::filesystem::path home_;
  std::unique_ptr<gatehouse::TFrmGatehouseEx> background_;
  std::unique_ptr<gatehouse::TFrmMain> main_;
};

gatehouse::TFrmMain* Launcher() {
  static LauncherForms forms;
  return forms.Main();
}

}  // namespace

void SetUpLauncher() { (void)Launcher(); }

// The launcher's three lists as its HTTP peer sends them.
void RunServerList(Input data) {
  // Read only: selecting a server would connect to the host it names.
  if (gatehouse::TFrmMain* main = Launcher()) {
    main->ReadServerListText(AsText(data));
    main->SkippedLines.clear();
  }
}

std::vector<std::string> SeedsServerList() {
  return {"; servers\r\nArea|One|127.0.0.1|7000|http://one/|127.0.0.1|8000\r\narea|Two|127.0.0.1|7001\r\n"
          "Other|Bad|127.0.0.1|port\r\n演示区|演示服务器|127.0.0.1|7002|||\r\n"};
}

void RunUpdateList(Input data) {
  // Read only: checking the list against a folder would fetch what it names.
  if (gatehouse::TFrmMain* main = Launcher()) {
    main->ReadUpdateListText(AsText(data));
    main->SkippedLines.clear();
  }
}

std::vector<std::string> SeedsUpdateList() {
  return {"; updates\r\n1|Data|Prguse.wzl|0123456789abcdef0123456789abcdef|http://127.0.0.1:1/Prguse.wzl\r\n"
          "4|Map|0.map|fedcba9876543210fedcba9876543210|http://127.0.0.1:1/0.map\r\nx|..|a|b|c\r\n"};
}

void RunRedirectTable(Input data) {
  (void)gatehouse::RedirectedListUrl(AsText(data), "http://127.0.0.1:1/serverlist.txt");
}

std::vector<std::string> SeedsRedirectTable() {
  return {"; table\r\nhttp://127.0.0.1:1/serverlist.txt|http://127.0.0.1:2/serverlist.txt\r\nother|x\r\n"};
}

// The login server's answers to the account dialogs, received in two reads.
void RunLoginPackets(Input data) {
  if (gatehouse::TFrmMain* main = Launcher()) {
    const std::string_view text = AsText(data);
    main->RecvBuffer = std::string(text.substr(0, text.size() / 2));
    main->ClientTimerTimer();
    main->RecvBuffer = std::string(text.substr(text.size() / 2));
    main->ClientTimerTimer();
    main->PacketBuffer.clear();
  }
}

std::vector<std::string> SeedsLoginPackets() {
  auto frame = [](uint16_t ident, int32_t recog) {
    return "#" + EncodeMessageHeader(MakeMessageHeader(ident, recog, 0, 0, 0)) + "!";
  };
  std::string answers = "noise#+GOOD!";
  for (int32_t recog : {-2, -1, 0, 7}) {
    answers += frame(gatehouse::SC_ACCOUNT_REFUSED, recog);
    answers += frame(gatehouse::SC_PASSWORD_CHANGE_REFUSED, recog);
  }
  answers += frame(gatehouse::SC_ACCOUNT_CREATED, 0) + frame(gatehouse::SC_PASSWORD_CHANGED, 0) + frame(999, 0);
  return {answers + "#half"};
}

// The launcher's program file with its appended settings, pictures and
// archives; the skin picture's header is read as the launcher reads it.
void RunLauncherAppended(Input data) {
  const std::filesystem::path program = GameFolder() / "Gatehouse";
  WriteGameFile("Gatehouse", AsText(data));
  std::optional<gatehouse::TAppendedData> parts = gatehouse::ReadAppendedData(program);
  if (parts) (void)plat::image::PictureSize(parts->Background);
}

std::vector<std::string> SeedsLauncherAppended() {
  const std::filesystem::path folder = GameFolder();
  WriteGameFile("program", std::string(64, '\x7F'));
  gatehouse::TLauncherParts parts = test_support::MakeLauncherParts("http://127.0.0.1:1/list.txt", "http://127.0.0.1:1/up.txt");
  parts.OverlayZip = "PK\x05\x06" + std::string(18, '\0');
  if (!test_support::WriteLauncherFile(folder / "program", parts, folder / "seed")) return {};
  return {ReadWholeFile(folder / "seed")};
}

// The hand-over settings file the launcher writes and the client reads at start.
void RunHandOverSettings(Input data) {
  GameFolder();
  WriteGameFile(HandOverFileName(), AsText(data));
  (void)ReadHandOverSettings();
}

std::vector<std::string> SeedsHandOverSettings() {
  return {"[Setup]\r\nServerAddr=3F2A\r\nServerPort=0A1B\r\nFullScreen=0\r\nFullScreenX=1024\r\nFullScreenY=768\r\n"
          "FullDlgConfig=0\r\n[update]\r\nMoreopen=0\r\n[HttpServer]\r\nServerAddr=3F2A\r\nServerPort=0A1B\r\n",
          "[Setup]\nServerPort=zz\n[Server]\nGameESystem=\n"};
}

namespace {

// Mixing passes of the audio device.
std::atomic<unsigned> g_mixes{0};

void CountMix(void*, Uint8*, int) { ++g_mixes; }

// The client's sound player, kept between inputs; it is the client's one
// player only while an input runs, so other targets play nothing.
std::unique_ptr<TPlaySound>& MusicPlayer() {
  static std::unique_ptr<TPlaySound> player = [] {
    NeedApplication();
    auto made = std::make_unique<TPlaySound>(nullptr);
    try {
      made->InitSound();
    } catch (const std::exception&) {
      return std::unique_ptr<TPlaySound>();
    }
    Mix_SetPostMix(CountMix, nullptr);
    return made;
  }();
  return player;
}

// Waits (a second at most) for the device to mix once more: a pass that
// starts after the music did, as starting takes the device's lock, so the
// music is decoded.
void LetItPlay() {
  const unsigned from = g_mixes.load();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (g_mixes.load() == from && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

void SetUpMapMusic() { (void)MusicPlayer(); }

// A map's music file, played as the client plays it on entering the map.
void RunMapMusic(Input data) {
  std::unique_ptr<TPlaySound>& player = MusicPlayer();
  if (!player) return;
  GameFolder();
  WriteGameFile("Music/0.mp3", AsText(data));
  PlaySoundThread = std::move(player);
  const bool soundWas = SoundEnabled;
  SoundEnabled = true;
  MapMusicNumber = 0;
  PlayMapMusic();
  bool playing = false;
  {
    std::lock_guard<std::mutex> hold(PlaySoundThread->Lock);
    playing = PlaySoundThread->Engine()->MusicPlaying() || !PlaySoundThread->Engine()->Buffers().empty();
  }
  if (playing) LetItPlay();
  PlaySoundThread->ClearSounds();
  SoundEnabled = soundWas;
  player = std::move(PlaySoundThread);
}

std::vector<std::string> SeedsMapMusic() {
  return {orv_test::MakeSilentMp3(8), orv_test::MakeWave(64), orv_test::MakeAiff(64, 2)};
}

}  // namespace fuzz
