/*
 * Maps Windows-style GBK paths onto a case-sensitive disk and does file work on the result.
 * Resolve splits a path, starts at the root folder or at "/", and matches each part against the
 * disk without regard to ASCII case. Whole-file writes and copies go to a temporary file beside
 * the target, which is then renamed over it. JoinSafe and JoinSafePath build paths from names that
 * have to stay below a given folder. Code that adds, removes or renames entries calls
 * listing::Forget afterwards, because Descend looks names up through the listing cache.
 */
#include "platform/fs/fs.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <mutex>

#include "platform/fs/listing_cache.h"
#include "platform/text/text.h"

namespace plat::fs {
namespace stdfs = std::filesystem;

namespace {

std::mutex rootMutex;
stdfs::path rootPath;  // empty: the current working folder

constexpr std::array<std::string_view, 7> kGameFolders = {
    "Config", "Data", "Map", "Notes", "Wav", "Music", "Images"};

// True when byte `c` may follow a GBK lead byte.
constexpr bool IsGbkTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// Length of the character at `i`: 2 for a GBK pair, else 1.
std::size_t CharLength(std::string_view s, std::size_t i) {
  // A GBK trail byte can equal '\' (0x5C): in the pair 0x81 0x5C it is no separator, which is why
  // callers step by this length. A lead byte at the very end counts as one byte.
  const auto c = static_cast<unsigned char>(s[i]);
  if (text::IsGbkLeadByte(c) && i + 1 < s.size() &&
      IsGbkTrailByte(static_cast<unsigned char>(s[i + 1]))) {
    return 2;
  }
  return 1;
}

// Splits at '\' and '/' that are characters of their own.
std::vector<std::string_view> SplitParts(std::string_view path) {
  // Empty parts are kept: "a//b" gives "a", "" and "b", a leading separator gives an empty first
  // part, and an empty path gives one empty part.
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size();) {
    const std::size_t len = CharLength(path, i);
    if (len == 1 && (path[i] == '\\' || path[i] == '/')) {
      parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
    i += len;
  }
  parts.push_back(path.substr(start));
  return parts;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// UTF-8 names compared with ASCII letters folded (no UTF-8 byte of a
// multi-byte character is ASCII, so nothing else can fold).
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// lexically_normal keeps a trailing slash, so "/g/data/" would not compare equal to "/g/data"; the
// slash is dropped here, while "/" stays as it is.
stdfs::path Normalized(const stdfs::path& p) {
  stdfs::path n = p.lexically_normal();
  if (!n.has_filename() && n.has_parent_path() && n != n.root_path()) n = n.parent_path();
  return n;
}

// The lock covers only the copy of rootPath. With no root set, the working folder is asked for at
// each call, so the result follows a later chdir.
stdfs::path CurrentRoot() {
  {
    std::lock_guard lock(rootMutex);
    if (!rootPath.empty()) return rootPath;
  }
  std::error_code ec;
  stdfs::path cwd = stdfs::current_path(ec);
  return ec ? stdfs::path(".") : Normalized(cwd);
}

// symlink_status does not follow links, so a link to nothing still counts as an entry and its name
// as taken.
bool Exists(const stdfs::path& p) {
  std::error_code ec;
  return stdfs::exists(stdfs::symlink_status(p, ec));
}

// True when `inner` lies strictly below `outer` once links are followed.
bool StaysInside(const stdfs::path& outer, const stdfs::path& inner) {
  // A name missing right in `outer` (most of the names a game folder asks
  // for) lies where `outer` does; the look-up that missed it went through
  // `outer` without fault.
  struct stat st {};
  // lstat does not follow the last part, so a link to nothing is found here instead of passing for
  // a missing name.
  const bool found = ::lstat(inner.c_str(), &st) == 0;
  if (!found && errno == ENOENT && inner.has_parent_path() && inner.parent_path() == outer) return true;
  // A link to nothing: what would be made through it is not seen below.
  if (found && S_ISLNK(st.st_mode) && ::stat(inner.c_str(), &st) != 0) return false;
  std::error_code ec1, ec2;
  // weakly_canonical follows links in the part of a path that exists and keeps the rest by name.
  // Comparing part by part, not as text, keeps "/g/database" from counting as below "/g/data".
  const stdfs::path o = Normalized(stdfs::weakly_canonical(outer, ec1));
  if (ec1) return false;
  const stdfs::path i = Normalized(stdfs::weakly_canonical(inner, ec2));
  if (ec2) return false;
  auto oi = o.begin();
  auto ii = i.begin();
  for (; oi != o.end(); ++oi, ++ii) {
    if (ii == i.end() || *oi != *ii) return false;
  }
  // All of outer has matched; inner needs at least one part more, so a folder is not below itself.
  return ii != i.end();
}

std::string JoinWindows(std::string_view folder, std::string_view rest) {
  std::string joined(folder);
  if (!joined.empty() && joined.back() != '\\' && joined.back() != '/') joined += '\\';
  joined += rest;
  return joined;
}

// The check works on resolved disk paths, while the caller gets the joined GBK path, ready for
// functions that resolve it themselves.
std::optional<std::string> CheckedJoin(std::string_view folder, std::string_view rest) {
  std::string joined = JoinWindows(folder, rest);
  if (!StaysInside(Resolve(folder), Resolve(joined))) return std::nullopt;
  return joined;
}

std::atomic<unsigned> tempCounter{0};

// Creates a fresh temporary file beside `target`; its descriptor and path.
int CreateTempBeside(const stdfs::path& target, stdfs::path& tempPath) {
  // O_EXCL refuses a name already there, and only that clash leads to another try. With the
  // counter at 0, "a.dat" in process 7 gives ".a.dat.tmp7.0". Lying in the target's folder lets
  // the later rename stay on one file system.
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = target;
    tempPath.replace_filename("." + target.filename().string() + ".tmp" +
                              std::to_string(::getpid()) + "." +
                              std::to_string(tempCounter.fetch_add(1)));
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, std::string_view data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Gives the temporary file the mode of the file it replaces, when there is one.
void TakeModeOf(int fd, const stdfs::path& target) {
  struct stat st {};
  // The temporary file was made with 0666 less the umask, so without this a replaced executable
  // would lose its execute bits.
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
}

// Moves the finished temporary file over the target, or removes it.
bool Commit(const stdfs::path& temp, const stdfs::path& target, bool ok) {
  // rename replaces the target in one step, so whoever opens it gets the old content or the
  // complete new one. With ok false the target is not touched.
  const bool done = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!done) ::unlink(temp.c_str());
  listing::Forget();
  return done;
}

bool RenameNoReplace(const stdfs::path& src, const stdfs::path& dst) {
  if (::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0) return true;
  // These two errors mean that the flag or the call is not supported; others, such as EEXIST for a
  // taken name, are final.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the no-replace flag.
  return !Exists(dst) && ::rename(src.c_str(), dst.c_str()) == 0;
}

bool AddModeBits(std::string_view path, bool executable) {
  const stdfs::path p = Resolve(path);
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return false;
  mode_t mode = st.st_mode & 07777;
  if (executable) {
    // Read bits sit two places above the execute bits, so whoever may read may then execute: 0644
    // has read bits 0444, shifted 0111, which gives 0755.
    mode |= (mode & (S_IRUSR | S_IRGRP | S_IROTH)) >> 2;
  } else {
    mode |= S_IWUSR;
  }
  return ::chmod(p.c_str(), mode) == 0;
}

}  // namespace

void SetRoot(const stdfs::path& root) {
  std::lock_guard lock(rootMutex);
  // A relative root is fixed against the working folder of this moment, so a later chdir does not
  // move it. An empty one goes back to following the working folder.
  rootPath = root.empty() ? root : Normalized(stdfs::absolute(root));
}

stdfs::path Root() { return CurrentRoot(); }

namespace {

// Walks down from `base` by one UTF-8 part: the existing entry of that name
// but for case, else the name as given (a game folder right in the game root
// taking its canonical spelling). `onDisk` turns false once a part is new.
void Descend(stdfs::path& base, const stdfs::path& root, std::string name, bool& onDisk) {
  // The exact spelling is tried first, so it wins over entries that differ only in case. Once a
  // part is missing, the parts after it are appended without a look-up.
  if (onDisk && !Exists(base / name)) {
    if (std::optional<std::string> found = listing::FindNoCase(base, name)) {
      name = std::move(*found);
    } else {
      onDisk = false;
      // "wav" missing right in the root becomes "Wav", so a folder made from the result has the
      // table's spelling; deeper down the name stays as given.
      if (base == root) {
        for (std::string_view canonical : kGameFolders) {
          if (EqualNoCase(canonical, name)) name = canonical;
        }
      }
    }
  }
  base /= name;
}

}  // namespace

stdfs::path Resolve(std::string_view path) {
  const stdfs::path root = CurrentRoot();
  // Only '/' makes a path absolute. A leading '\' yields an empty part, which is skipped, so such
  // a path still starts at the root.
  const bool absolute = !path.empty() && path[0] == '/';
  stdfs::path base = absolute ? stdfs::path("/") : root;
  bool onDisk = true;
  for (std::string_view part : SplitParts(path)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Takes off the last part as text, without following links; at "/" it stays there.
      base = base.parent_path();
      continue;
    }
    Descend(base, root, text::GbkToUtf8(part), onDisk);
  }
  return base;
}

stdfs::path ResolveBelow(const stdfs::path& folder, const stdfs::path& rel) {
  const stdfs::path root = CurrentRoot();
  // The parts of rel are used as UTF-8 without conversion, and the "/" of an absolute rel is
  // skipped, so it too starts from folder.
  stdfs::path base = Normalized(folder);
  bool onDisk = true;
  for (const stdfs::path& part : rel) {
    const std::string name = part.string();
    if (name.empty() || name == "." || name == "/") continue;
    Descend(base, root, name, onDisk);
  }
  return base;
}

bool IsSafeName(std::string_view name) {
  // Two dots are refused anywhere, "a..b" included, which leaves only "." for the next test to
  // catch.
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  if (name.find_first_not_of('.') == std::string_view::npos) return false;
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t len = CharLength(name, i);
    if (len == 1) {
      // Only single-byte characters are tested, since the second byte of a GBK pair may equal '\'
      // without separating anything.
      const auto c = static_cast<unsigned char>(name[i]);
      if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
    }
    i += len;
  }
  return true;
}

std::optional<std::string> JoinSafe(std::string_view folder, std::string_view name) {
  if (!IsSafeName(name)) return std::nullopt;
  return CheckedJoin(folder, name);
}

std::optional<std::string> JoinSafePath(std::string_view folder, std::string_view relPath) {
  std::string rest;
  const std::vector<std::string_view> parts = SplitParts(relPath);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    // Doubled separators name the same place; a leading one names the root.
    if (part == "." || (part.empty() && i > 0)) continue;
    // An empty part reaches this only at index 0, from a leading separator or an empty path, and
    // is refused, as ".." is. "a//./b" passes and becomes "a\b".
    if (!IsSafeName(part)) return std::nullopt;
    if (!rest.empty()) rest += '\\';
    rest += part;
  }
  if (rest.empty()) return std::nullopt;
  return CheckedJoin(folder, rest);
}

bool FileExists(std::string_view path) {
  std::error_code ec;
  const auto st = stdfs::status(Resolve(path), ec);
  return stdfs::exists(st) && !stdfs::is_directory(st);
}

bool DirectoryExists(std::string_view path) {
  std::error_code ec;
  return stdfs::is_directory(Resolve(path), ec);
}

int64_t FileSize(std::string_view path) {
  struct stat st {};
  if (::stat(Resolve(path).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  return st.st_size;
}

std::optional<int64_t> FileModified(std::string_view path) {
  struct stat st {};
  if (::stat(Resolve(path).c_str(), &st) != 0) return std::nullopt;
  return static_cast<int64_t>(st.st_mtim.tv_sec);
}

bool ForceDirectories(std::string_view path) {
  const stdfs::path p = Resolve(path);
  std::error_code ec;
  // The return value is false for a folder already there, so success is judged by what stands at
  // the path afterwards.
  stdfs::create_directories(p, ec);
  listing::Forget();
  return stdfs::is_directory(p, ec);
}

bool DeleteFile(std::string_view path) {
  const bool deleted = ::unlink(Resolve(path).c_str()) == 0;
  listing::Forget();
  return deleted;
}

bool RenameFile(std::string_view from, std::string_view to) {
  const bool renamed = RenameNoReplace(Resolve(from), Resolve(to));
  listing::Forget();
  return renamed;
}

bool MoveFile(std::string_view from, std::string_view to) {
  const stdfs::path src = Resolve(from);
  bool moved = ::rename(src.c_str(), Resolve(to).c_str()) == 0;
  // Unlike RenameFile, this replaces an existing target. EXDEV means two different file systems,
  // which rename cannot cross; the source is removed only once the copy is in place.
  if (!moved && errno == EXDEV) moved = CopyFile(from, to) && ::unlink(src.c_str()) == 0;
  listing::Forget();
  return moved;
}

bool CopyFile(std::string_view from, std::string_view to) {
  const stdfs::path src = Resolve(from);
  const stdfs::path dst = Resolve(to);
  std::error_code ec;
  if (!stdfs::is_regular_file(src, ec)) return false;
  stdfs::path temp;
  const int fd = CreateTempBeside(dst, temp);
  if (fd < 0) return false;
  ::close(fd);
  // The temporary file already exists, made to claim its name, so the copy has to be allowed to
  // overwrite it.
  const bool ok = stdfs::copy_file(src, temp, stdfs::copy_options::overwrite_existing, ec);
  return Commit(temp, dst, ok && !ec);
}

bool ClearReadOnly(std::string_view path) { return AddModeBits(path, false); }

bool SetExecutable(std::string_view path) { return AddModeBits(path, true); }

std::optional<std::string> ReadFile(std::string_view path) { return ReadFileAt(Resolve(path)); }

bool WriteFile(std::string_view path, std::string_view data) { return WriteFileAt(Resolve(path), data); }

std::optional<std::string> ReadFileAt(const stdfs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string data;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;  // a folder, or a read error
    }
    // Zero is the end of the file, so an empty file gives an empty string and not nullopt.
    if (n == 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return data;
}

bool WriteFileAt(const stdfs::path& target, std::string_view data) {
  stdfs::path temp;
  const int fd = CreateTempBeside(target, temp);
  if (fd < 0) return false;
  TakeModeOf(fd, target);
  const bool written = WriteAll(fd, data);
  // close can report a late write error, so its result also decides whether the target is
  // replaced.
  const bool closed = ::close(fd) == 0;
  return Commit(temp, target, written && closed);
}

bool AppendFile(std::string_view path, std::string_view data) {
  const int fd = ::open(Resolve(path).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  listing::Forget();
  if (fd < 0) return false;
  const bool written = WriteAll(fd, data);
  // close comes first in the condition, so the descriptor is released even after a failed write.
  return ::close(fd) == 0 && written;
}

std::vector<DirEntry> List(std::string_view folder, std::string_view mask) {
  std::vector<DirEntry> entries;
  std::error_code ec;
  // A folder that cannot be opened gives an empty list; an error on the way ends it with the
  // entries found so far.
  for (stdfs::directory_iterator it(Resolve(folder), ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = text::Utf8ToGbk(it->path().filename().string());
    if (!MatchesMask(name, mask)) continue;
    std::error_code typeEc;
    entries.push_back({std::move(name), it->is_directory(typeEc)});
  }
  return entries;
}

bool MatchesMask(std::string_view name, std::string_view mask) {
  if (mask == "*.*") mask = "*";
  // Both cut into characters, so '?' takes a whole GBK pair.
  auto units = [](std::string_view s) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < s.size();) {
      const std::size_t len = CharLength(s, i);
      out.push_back(s.substr(i, len));
      i += len;
    }
    return out;
  };
  auto same = [](std::string_view a, std::string_view b) {
    // Case folds for single bytes only. The second byte of a GBK pair may lie in the range of
    // ASCII letters, and folding it would make different characters equal.
    return a.size() == 1 && b.size() == 1 ? LowerAscii(a[0]) == LowerAscii(b[0]) : a == b;
  };
  const auto n = units(name);
  const auto m = units(mask);
  // Greedy match with one backtrack point for the last '*'.
  std::size_t ni = 0, mi = 0, starMi = std::string_view::npos, starNi = 0;
  while (ni < n.size()) {
    if (mi < m.size() && m[mi] == "*") {
      starMi = mi++;
      starNi = ni;
    } else if (mi < m.size() && (m[mi] == "?" || same(m[mi], n[ni]))) {
      ++mi;
      ++ni;
    } else if (starMi != std::string_view::npos) {
      // The last '*' takes one character more and the mask is tried again behind it. For "*.txt"
      // on "a.b.txt" the first '.' matches, 'b' fails against 't', and the star grows until it
      // holds "a.b".
      mi = starMi + 1;
      ni = ++starNi;
    } else {
      return false;
    }
  }
  while (mi < m.size() && m[mi] == "*") ++mi;
  return mi == m.size();
}

std::filesystem::path UserBaseFolder(const char* xdgVariable, const char* homeFallback) {
  // A relative value is passed over, as the XDG rules ask. The home folder then comes from HOME,
  // else from the user database, else "/tmp" stands in.
  if (const char* xdg = std::getenv(xdgVariable); xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    const passwd* pw = ::getpwuid(::getuid());
    home = pw ? pw->pw_dir : "/tmp";
  }
  return std::filesystem::path(home) / homeFallback;
}

}  // namespace plat::fs
