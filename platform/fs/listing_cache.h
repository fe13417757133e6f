#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The case-insensitive matching of plat::fs reads folder listings; a
// listing is kept for the next look-up in the same folder while the folder
// is unchanged: the same folder (device and inode) with the same
// modification and change times. A listing is kept only when those times
// are older than the moment it was read (by more than the file system's
// timestamp step), since a change made within the same step would leave
// them as they were. The layer's own creating, renaming and deleting drop
// every kept listing as well.
namespace plat::fs::listing {

// The spelling of an entry of `dir` equal to `name` but for ASCII case (of
// several, the least in byte order); nothing when there is none or `dir`
// cannot be read.
std::optional<std::string> FindNoCase(const std::filesystem::path& dir, const std::string& name);

// Drops every kept listing.
void Forget();

// How many listings have been read from disk so far.
uint64_t ReadCount();

}  // namespace plat::fs::listing
