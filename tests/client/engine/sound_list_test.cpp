/*
 * Tests the free functions that choose a sound and pass it to the global PlaySoundThread.
 * LoadSoundList fills SoundFileList, the index routines look a number up there and queue its file,
 * and the music routines act on the player's engine at once. The player's thread is not started
 * here, so queued names stay put until TakeQueue reads and clears them. The list, the enabled
 * flag, the map music number and the record of requested files are globals, so the fixture sets
 * them before a test begins.
 */
#include "client/engine/sound_list.h"

#include <array>

#include "client/engine/music.h"
#include "client/engine/play_sound_thread.h"
#include "tests/client/engine/sound_fixture.h"

namespace {

class SoundRoutinesTest : public SoundFolderTest {
 protected:
  void SetUp() override {
    SoundFolderTest::SetUp();
    // A name left over from an earlier test would keep this one's download request from being
    // sent.
    RequestedSoundFiles.Clear();
    SoundFileList.clear();
    SoundEnabled = true;
    MapMusicNumber = 0;
    PlaySoundThread = std::make_unique<TPlaySound>(&downloads);
  }
  void TearDown() override {
    // The global player was given a pointer to this fixture's downloads, so it must go before the
    // fixture does.
    PlaySoundThread.reset();
    SoundFileList.clear();
    RequestedSoundFiles.Clear();
    SoundEnabled = true;
    SoundFolderTest::TearDown();
  }
  // Sound n is "wav\s<n>.wav", an existing file.
  void DefineSounds(std::initializer_list<int> numbers) {
    for (int n : numbers) {
      // Numbers that are skipped stay as empty names, which count as undefined: {2} gives a list
      // of three with 0 and 1 empty.
      if (SoundFileList.size() <= static_cast<size_t>(n)) SoundFileList.resize(n + 1);
      SoundFileList[n] = "wav\\s" + std::to_string(n) + ".wav";
      Write("Wav/s" + std::to_string(n) + ".wav", orv_test::MakeWave(10));
    }
  }
  std::vector<std::string> TakeQueue() {
    std::vector<std::string> names = PlaySoundThread->QueuedNames();
    // ClearSounds also stops what the engine is playing, so this is more than a read of the queue.
    PlaySoundThread->ClearSounds();
    return names;
  }

  RecordingDownloads downloads;
};

std::string Sound(int n) { return "wav\\s" + std::to_string(n) + ".wav"; }

}  // namespace

TEST_F(SoundRoutinesTest, SoundListKeepsRisingNumbersAndSkipsCommentsAndBadLines) {
  Write("Wav/sound.lst",
        "; sounds\r\n"
        "1 wav\\a.wav\r\n"
        "5:wav\\b.wav\r\n"
        "3 wav\\c.wav\r\n"          // not above 5
        "5 wav\\again.wav\r\n"      // nor is 5
        "0 wav\\zero.wav\n"          // 0 is never taken
        "x wav\\bad.wav\n"           // no number
        "7a wav\\bad2.wav\n"         // no number either
        "\n"
        " \t8\t  wav\\d e.wav  \n"   // leading dividers, blanks trimmed
        "9 ..\\outside.wav\n"        // leaves the game folder
        "10\n"                       // a number without a file
        "99999999 wav\\huge.wav\n"   // far too large
        "12 wav\\f.wav\n"
        "13 wav\\\\s13.wav\n"        // a doubled separator stays inside
        "14 out\\in.wav\n"           // a folder linked out of the game folder
        "15 wav\\away.wav");          // a file linked out of it
  // Playing number 13 below needs its file to exist; loading the list does not, as a.wav and the
  // others are not there.
  Write("Wav/s13.wav", orv_test::MakeWave(10));
  TempFolder outside;
  ASSERT_TRUE(orv_test::WriteBytes((outside.path() / "in.wav").string(), orv_test::MakeWave(10)));
  std::filesystem::create_directory_symlink(outside.path(), root_ / "out");
  std::filesystem::create_symlink(outside.path() / "in.wav", root_ / "Wav" / "away.wav");
  LoadSoundList(".\\wav\\sound.lst");
  // Holds indices 0 to 12 with the gaps left empty; the push below adds 13. Numbers 14 and 15 lead
  // out of the folder, so the list ends at 14 entries.
  std::vector<std::string> expected(13);
  expected[1] = "wav\\a.wav";
  expected[5] = "wav\\b.wav";
  expected[8] = "wav\\d e.wav";
  expected[12] = "wav\\f.wav";
  expected.push_back("wav\\\\s13.wav");
  EXPECT_EQ(SoundFileList, expected);
  PlaySoundByIndex(13);
  EXPECT_EQ(TakeQueue(), std::vector<std::string>{"wav\\\\s13.wav"});

  LoadSoundList(".\\wav\\missing.lst");
  EXPECT_EQ(SoundFileList, expected);
}

TEST_F(SoundRoutinesTest, PlaySoundByIndexQueuesOnlyDefinedSoundsWhenEnabled) {
  DefineSounds({2});
  for (int index : {-1, 0, 1, 3, 100}) PlaySoundByIndex(index);
  EXPECT_TRUE(TakeQueue().empty());
  PlaySoundByIndex(2);
  EXPECT_EQ(TakeQueue(), std::vector<std::string>{Sound(2)});

  SoundEnabled = false;
  PlaySoundByIndex(2);
  MyPlaySound(Sound(2));
  EXPECT_TRUE(TakeQueue().empty());
  SoundEnabled = true;
  MyPlaySound(Sound(2));
  EXPECT_EQ(TakeQueue(), std::vector<std::string>{Sound(2)});

  PlaySoundThread.reset();  // no sound device: nothing at all
  PlaySoundByIndex(2);
  MyPlaySound("wav\\missing.wav");
  StopAllSounds();
  PlayMapMusic();
  EXPECT_TRUE(downloads.requests.empty());
}

TEST_F(SoundRoutinesTest, ItemClickSoundByKind) {
  DefineSounds({108, 111, 112, 113, 114, 115, 116, 117, 118});
  // Kind 24 turns on the name: with 手镯 in it the sound is 117, with 戒指 it is 114. Kind 31 turns on
  // the variant and kind 0 on the shape; kind 99 gets 118.
  struct Case {
    uint8_t kind;
    uint16_t shape, variant;
    const char* name;
    int sound;
  } cases[] = {
      {0, 3, 0, "", 118},          {0, 1, 0, "", 108},          {5, 0, 0, "", 111},
      {11, 0, 0, "", 112},         {15, 0, 0, "", 116},         {21, 0, 0, "", 115},
      {22, 0, 0, "", 113},         {24, 0, 0, "金手镯", 117},   {26, 0, 0, "皮手套", 117},
      {24, 0, 0, "戒指", 114},     {31, 0, 2, "", 108},         {31, 0, 4, "", 118},
      {99, 0, 0, "", 118},
  };
  for (const Case& c : cases) {
    std::array<std::byte, kItemDefSize> item{};
    std::string name = c.name;
    // The record is laid out by hand: a length byte, the name from byte 1 and the kind at byte 15,
    // which leaves 14 bytes for the name.
    item[0] = static_cast<std::byte>(name.size());
    for (size_t i = 0; i < name.size(); ++i) item[1 + i] = static_cast<std::byte>(name[i]);
    item[15] = static_cast<std::byte>(c.kind);
    item[16] = static_cast<std::byte>(c.shape);
    item[19] = static_cast<std::byte>(c.variant);
    ItemClickSound(std::span<const std::byte, kItemDefSize>(item));
    EXPECT_EQ(TakeQueue(), std::vector<std::string>{Sound(c.sound)}) << int(c.kind) << " " << c.shape;
  }
  // A name length past the name field is cut to the field before the search.
  std::array<std::byte, kItemDefSize> item{};
  item[0] = std::byte{255};
  item[15] = std::byte{24};
  const std::string bracelet = "手镯";
  // The word starts at byte 30, past the name field. A search that took the length of 255 as given
  // would find it and play 117 instead of 114.
  for (size_t i = 0; i < bracelet.size(); ++i) item[30 + i] = static_cast<std::byte>(bracelet[i]);
  ItemClickSound(std::span<const std::byte, kItemDefSize>(item));
  EXPECT_EQ(TakeQueue(), std::vector<std::string>{Sound(114)});
}

TEST_F(SoundRoutinesTest, UseAndHitSounds) {
  DefineSounds({57, 107, 108, 122, 124, 10512});
  // PHHitSound queues two sounds for 1 and for 2. Since the newest comes first, 57 was queued
  // before 122, and 124 before 10512.
  struct Case {
    void (*play)();
    std::vector<std::string> queued;  // newest first
  } cases[] = {
      {[] { ItemUseSound(0, 3); }, {Sound(107)}},
      {[] { ItemUseSound(0, 1); }, {Sound(108)}},
      {[] { ItemUseSound(2, 0); }, {Sound(107)}},
      {[] { ItemUseSound(3, 3); }, {}},
      {[] { PHHitSound(1); }, {Sound(122), Sound(57)}},
      {[] { PHHitSound(2); }, {Sound(10512), Sound(124)}},
      {[] { PHHitSound(0); }, {}},
  };
  for (const Case& c : cases) {
    c.play();
    EXPECT_EQ(TakeQueue(), c.queued);
  }
}

TEST_F(SoundRoutinesTest, MapMusicPlaysMp3AndIsStoppedBySceneChanges) {
  PlaySoundThread->InitSound();
  TSoundEngine& engine = *PlaySoundThread->Engine();
  MapMusicNumber = 1;
  PlayMapMusic();
  EXPECT_TRUE(engine.MusicPlaying());
  EXPECT_EQ(engine.MusicFileName(), ".\\Music\\1.mp3");

  DefineSounds({3});
  PlaySoundByIndex(3);
  SoundEnabled = false;
  PlayBGM("wav\\tone.wav");  // stops everything, starts nothing
  EXPECT_FALSE(engine.MusicPlaying());
  EXPECT_TRUE(engine.Buffers().empty());
  // The sound queued above is gone too, though PlayBGM was called with sound disabled.
  EXPECT_TRUE(PlaySoundThread->QueuedNames().empty());

  SoundEnabled = true;
  PlayBGM("wav\\tone.wav");
  EXPECT_EQ(engine.Buffers().size(), 1u);
  StopAllSounds();
  EXPECT_TRUE(engine.Buffers().empty());

  PlayMapMusic();
  ReleaseMusicStream();
  EXPECT_FALSE(engine.MusicPlaying());
  EXPECT_EQ(engine.MusicFileName(), "");
}

TEST_F(SoundRoutinesTest, MissingMapMusicIsRequestedOnce) {
  PlaySoundThread->InitSound();
  MapMusicNumber = 7;
  PlayMapMusic();
  // The file is still missing, but its name is already among the requested ones, so no second
  // request goes out.
  PlayMapMusic();
  EXPECT_EQ(downloads.requests, (std::vector<std::pair<std::string, int>>{{".\\Music\\7.mp3", kDownloadSound}}));
  EXPECT_FALSE(PlaySoundThread->Engine()->MusicPlaying());

  Write("Music/7.mp3", orv_test::MakeSilentMp3(40));
  PlayMapMusic();
  EXPECT_TRUE(PlaySoundThread->Engine()->MusicPlaying());
  EXPECT_EQ(downloads.requests.size(), 1u);
}
