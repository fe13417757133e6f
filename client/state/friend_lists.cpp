/*
 * Keeps two name lists in memory and stores each as a text file in a folder per server and
 * character. The public loads and saves pass a NameListFile, which binds a list to its file and
 * step names, to one shared Load or Save. A load notes its folder, and a save checks that note
 * before it writes an empty list. The black list lookup works on memory alone.
 */
#include "client/state/friend_lists.h"

#include "client/state/debug_out.h"
#include "client/state/text_lines.h"
#include "platform/fs/fs.h"

std::vector<std::string> FriendList;
std::vector<std::string> BlackList;

namespace {

// Holds the list by reference, so names changed directly in FriendList or BlackList are what Save
// writes.
struct NameListFile {
  std::vector<std::string>& list;
  const char* fileName;
  const char* loadStep;
  const char* saveStep;
  std::string loadedFolder;  // the folder the list was last loaded for
};

NameListFile friends{FriendList, "Friend.txt", "TfrmMain.LoadFriendList", "TfrmMain.SaveFriendList", {}};
NameListFile blacks{BlackList, "HeiMingDan.txt", "TfrmMain.LoadHeiMingDanList", "TfrmMain.SaveHeiMingDanList", {}};

// The list's file with its folders made; nothing when either fails.
std::optional<std::string> PrepareFile(const NameListFile& names, const std::string& server, const std::string& chr,
                                       std::string& folder) {
  const std::optional<std::string> made = FriendListFolder(server, chr);
  // Config is made first because the character's folder lies inside it; a failure stops the chain.
  if (!made || !plat::fs::ForceDirectories("Config") || !plat::fs::ForceDirectories(*made)) return std::nullopt;
  folder = *made;
  return folder + "\\" + names.fileName;
}

void Load(NameListFile& names, const std::string& server, const std::string& chr) {
  if (chr.empty()) return;
  std::string folder;
  const std::optional<std::string> path = PrepareFile(names, server, chr, folder);
  if (!path) {
    DebugOut(names.loadStep);
    return;
  }
  // Noted before the file check, so a character with no file yet also counts as loaded and may
  // later save an empty list.
  names.loadedFolder = folder;
  if (!plat::fs::FileExists(*path)) return;
  std::vector<std::string> lines;
  if (!ReadTextLines(*path, lines)) {
    DebugOut(names.loadStep);
    return;
  }
  names.list.clear();
  for (const std::string& line : lines) names.list.push_back(TrimText(line));
}

void Save(const NameListFile& names, const std::string& server, const std::string& chr) {
  if (chr.empty()) return;
  std::string folder;
  const std::optional<std::string> path = PrepareFile(names, server, chr, folder);
  if (!path) {
    DebugOut(names.saveStep);
    return;
  }
  if (names.list.empty() && !SameText(names.loadedFolder, folder)) return;
  if (!WriteTextLines(*path, names.list)) DebugOut(names.saveStep);
}

}  // namespace

std::optional<std::string> FriendListFolder(const std::string& ServerName, const std::string& CharName) {
  return plat::fs::JoinSafe("Config", "Zy" + ServerName + "_" + CharName);
}

void LoadFriendList(const std::string& ServerName, const std::string& CharName) { Load(friends, ServerName, CharName); }
void LoadHeiMingDanList(const std::string& ServerName, const std::string& CharName) { Load(blacks, ServerName, CharName); }
void SaveFriendList(const std::string& ServerName, const std::string& CharName) { Save(friends, ServerName, CharName); }
void SaveHeiMingDanList(const std::string& ServerName, const std::string& CharName) { Save(blacks, ServerName, CharName); }

bool IsBlackListed(const std::string& Name) {
  for (const std::string& entry : BlackList) {
    if (SameText(entry, Name)) return true;
  }
  return false;
}

void ClearFriendLists() {
  for (NameListFile* names : {&friends, &blacks}) {
    names->list.clear();
    // Must be cleared along with the list: an empty loadedFolder matches no character's folder,
    // which makes Save skip the emptied list.
    names->loadedFolder.clear();
  }
}
