/*
 * Builds the path of the current map's music and hands playback to PlaySoundThread, with
 * exceptions on the way to playing ending in DebugOut.
 */
#include "client/engine/music.h"

#include "client/engine/debug_out.h"
#include "client/engine/play_sound_thread.h"
#include "client/engine/sound_list.h"

int32_t MapMusicNumber = 0;

void PlayMapMusic() {
  try {
    PlayBGM(".\\Music\\" + std::to_string(MapMusicNumber) + ".mp3");
  } catch (...) {
    DebugOut("PlayMapMusic");
  }
}

void PlayBGM(const std::string& fileName) {
  try {
    // Comes before the check, so sounds stop even when sound is off.
    StopAllSounds();
    if (SoundEnabled && PlaySoundThread) PlaySoundThread->PlayNow(fileName);
  } catch (...) {
    DebugOut("PlayBGM");
  }
}

void ReleaseMusicStream() {
  if (PlaySoundThread) PlaySoundThread->ReleaseMusic();
}
