#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace gatehouse {

// The display form of a long path: at most maxLength characters, the head,
// "..." and the last folder.
std::string ShortenPath(const std::string& path, std::size_t maxLength);
// True when both paths name one file or folder (device and inode, links resolved).
bool SamePathIdentity(const std::string& a, const std::string& b);
// True when `path` is a launcher program file other than `self` with the same
// file name: a regular file (not a link) that carries launcher data.
bool IsFormerLauncherCopy(const std::string& path, const std::filesystem::path& self);
// The entry of `folder` named `name` without regard to ASCII case, a folder
// or a regular file as asked, not through a link; empty when there is none.
std::filesystem::path FindNoCase(const std::filesystem::path& folder, std::string_view name, bool wantDirectory);

}  // namespace gatehouse
