#pragma once

// The friend list and the black list, kept per server and character in
// "Config\Zy<server>_<character>\Friend.txt" and "...\HeiMingDan.txt", one
// name a line.

#include <optional>
#include <string>
#include <vector>

extern std::vector<std::string> FriendList;
extern std::vector<std::string> BlackList;

// "Config\Zy" + ServerName + "_" + CharName; nothing when the names do not
// make a folder name inside Config.
std::optional<std::string> FriendListFolder(const std::string& ServerName, const std::string& CharName);

// Each does nothing without a character name, creates the folders when
// missing, and on a failure passes its step name to DebugOut and leaves the
// list as it was. A load replaces the list with the file's trimmed lines when
// the file exists.
void LoadFriendList(const std::string& ServerName, const std::string& CharName);
void LoadHeiMingDanList(const std::string& ServerName, const std::string& CharName);
// A save writes the list, replacing the file. An empty list is written (as an
// empty file) only when the list was loaded for this character since the
// lists were last cleared, so emptying the lists on leaving never wipes a file.
void SaveFriendList(const std::string& ServerName, const std::string& CharName);
void SaveHeiMingDanList(const std::string& ServerName, const std::string& CharName);

// Name equals an entry of BlackList, ignoring the case of Latin letters.
bool IsBlackListed(const std::string& Name);

// Empties both lists when the player leaves the game world.
void ClearFriendLists();
