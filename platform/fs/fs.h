#pragma once

// Files and folders of the game folder.
//
// Paths are written the Windows way, as game text (GBK bytes): "Data\Prguse.wzl",
// ".\Map\0.map", "config\Zy..." . `\` and `/` both separate parts (a GBK trail
// byte that happens to be 0x5C is not a separator). A relative path is taken
// under the game-folder root; an absolute one ("/home/...") as it stands.
// Each part is matched without regard to ASCII case against what exists, so
// "config" finds "Config"; a part that does not exist keeps the spelling given,
// except that a game folder (Config, Data, Map, Notes, Wav, Music, Images)
// created directly in the root takes its canonical spelling, so "map" and
// "Map" always name one folder.
//
// Names on disk are UTF-8: each GBK part is converted on the way in, and names
// read from a listing are converted back to GBK (a disk name GBK cannot hold
// comes back with '?' in place of what it lacks).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::fs {

// The game-folder root. Empty (the default) means the current working folder.
void SetRoot(const std::filesystem::path& root);
std::filesystem::path Root();

// The on-disk path of a Windows-style path (see above).
std::filesystem::path Resolve(std::string_view path);

// `folder` / `rel` (an on-disk relative path, UTF-8 parts, no "..") with each
// part of `rel` matched without regard to ASCII case as above; when `folder`
// is the game-folder root, new game folders take their canonical spelling.
std::filesystem::path ResolveBelow(const std::filesystem::path& folder, const std::filesystem::path& rel);

// True when `name` may be used as one path part although it came from outside
// (a server, a peer, a data file or the player): not empty, not only dots, and
// free of "..", '/', '\', ':' and control characters. GBK-aware.
bool IsSafeName(std::string_view name);

// `folder` + "\" + `name` when `name` passes IsSafeName and the result stays
// inside `folder` on disk (no link leads out of it); nothing otherwise.
std::optional<std::string> JoinSafe(std::string_view folder, std::string_view name);

// The same for a relative path from outside ("Map\0.map"): every part must be
// safe ("." parts and doubled separators are dropped); the result must stay
// inside `folder`.
std::optional<std::string> JoinSafePath(std::string_view folder, std::string_view relPath);

bool FileExists(std::string_view path);       // a file (not a folder)
bool DirectoryExists(std::string_view path);
int64_t FileSize(std::string_view path);      // -1 when there is no such file
// Last modification as seconds since 1970-01-01 UTC.
std::optional<int64_t> FileModified(std::string_view path);

// Creates the folder and every missing folder above it; true when it exists.
bool ForceDirectories(std::string_view path);

bool DeleteFile(std::string_view path);
// Renames a file or folder; fails when `to` exists.
bool RenameFile(std::string_view from, std::string_view to);
// Moves a file, replacing `to`; works across file systems.
bool MoveFile(std::string_view from, std::string_view to);
// Copies a file, replacing `to`.
bool CopyFile(std::string_view from, std::string_view to);
// Makes a file writable by its owner (the read-only attribute cleared).
bool ClearReadOnly(std::string_view path);
// Makes a file executable by everyone who may read it.
bool SetExecutable(std::string_view path);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadFile(std::string_view path);
// Replaces the file's contents atomically: the data goes to a temporary file
// in the same folder, which is then renamed over the target. When any step
// fails the old file is left as it was.
bool WriteFile(std::string_view path, std::string_view data);
// The same for a path on disk as the system gives it (no GBK, no case rules).
std::optional<std::string> ReadFileAt(const std::filesystem::path& path);
bool WriteFileAt(const std::filesystem::path& path, std::string_view data);
// Appends to the file, creating it when missing.
bool AppendFile(std::string_view path, std::string_view data);

struct DirEntry {
  std::string name;  // GBK
  bool isDirectory = false;
};

// Entries of `folder` whose names match `mask` ('*' any run, '?' one
// character, ASCII case ignored), "." and ".." left out, in the order the
// system lists them.
std::vector<DirEntry> List(std::string_view folder, std::string_view mask = "*");

// A per-user folder as the desktop's base-directory settings name it: the
// environment variable `xdgVariable` when it holds an absolute path, else
// `homeFallback` (".config", ".local/state") below the home folder.
std::filesystem::path UserBaseFolder(const char* xdgVariable, const char* homeFallback);

// True when `name` matches the wildcard `mask`.
bool MatchesMask(std::string_view name, std::string_view mask);

}  // namespace plat::fs
