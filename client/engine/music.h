#pragma once

#include <cstdint>
#include <string>

// The music number of the current map.
extern int32_t MapMusicNumber;

// Plays the current map's music, ".\Music\<MapMusicNumber>.mp3".
void PlayMapMusic();
// Stops every sound, then plays `fileName` looped when sound is on: MP3 and
// other music on the music stream, a RIFF WAVE file as a looped sound.
void PlayBGM(const std::string& fileName);
// Forgets the current music and releases the music stream (at close).
void ReleaseMusicStream();
