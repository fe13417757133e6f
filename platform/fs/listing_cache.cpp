/*
 * Answers case-insensitive name look-ups from folder listings kept in memory. FindNoCase takes the
 * time, stats the folder, then under one mutex reuses the listing stored for that device and inode
 * or reads the folder again. A fresh listing is stored only when Settled accepts the folder's
 * times; otherwise it answers this one call and is dropped. Forget empties the store under the
 * same mutex.
 */
#include "platform/fs/listing_cache.h"

#include <sys/stat.h>

#include <atomic>
#include <ctime>
#include <mutex>
#include <unordered_map>

namespace plat::fs::listing {
namespace {

namespace stdfs = std::filesystem;

// More folders than a game folder looks into; past it the kept ones are dropped.
constexpr std::size_t kMaxFolders = 256;
// The step of file systems that keep whole seconds (FAT keeps two).
constexpr time_t kCoarseStepSeconds = 2;

std::string Folded(std::string name) {
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return name;
}

bool Same(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }
bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

struct FolderKey {
  dev_t dev;
  ino_t ino;
  bool operator==(const FolderKey&) const = default;
};

struct FolderKeyHash {
  std::size_t operator()(const FolderKey& k) const {
    return std::hash<uint64_t>{}(static_cast<uint64_t>(k.ino) * 1000003u ^ static_cast<uint64_t>(k.dev));
  }
};

struct Listing {
  timespec modified{}, changed{};
  std::unordered_map<std::string, std::string> byFolded;  // folded name -> least spelling

  // The change time is compared too, because a program can set a modification time back while the
  // change time still moves on.
  bool Current(const struct stat& st) const { return Same(modified, st.st_mtim) && Same(changed, st.st_ctim); }
};

// True when no change to the folder can have kept its times: they lie
// before `readAt` (the file system's clock when the read began) by a whole
// timestamp step.
bool Settled(const struct stat& st, const timespec& readAt) {
  // Zero nanoseconds in both times suggest whole-second stamps, so a wider margin applies: times
  // at second 100 settle only from second 103 on. A finer stamp that happens to be zero merely
  // costs another read.
  if (st.st_mtim.tv_nsec == 0 && st.st_ctim.tv_nsec == 0) {
    return st.st_mtim.tv_sec + kCoarseStepSeconds < readAt.tv_sec &&
           st.st_ctim.tv_sec + kCoarseStepSeconds < readAt.tv_sec;
  }
  return Before(st.st_mtim, readAt) && Before(st.st_ctim, readAt);
}

Listing Read(const stdfs::path& dir, const struct stat& st) {
  Listing listing;
  // The times come from the stat made before the read, so they are never newer than the names
  // stored with them.
  listing.modified = st.st_mtim;
  listing.changed = st.st_ctim;
  std::error_code ec;
  for (stdfs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    auto [at, fresh] = listing.byFolded.try_emplace(Folded(entry), entry);
    // "Map" and "map" share the key "map", and "Map" wins because 'M' sorts before 'm', whatever
    // order the system lists them in.
    if (!fresh && entry < at->second) at->second = std::move(entry);
  }
  return listing;
}

std::mutex mutex;
std::unordered_map<FolderKey, Listing, FolderKeyHash> kept;
std::atomic<uint64_t> reads{0};

}  // namespace

std::optional<std::string> FindNoCase(const stdfs::path& dir, const std::string& name) {
  // Taken before the stat and the read: Settled needs the moment before which the folder's last
  // change must lie.
  timespec readAt{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &readAt);
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  const FolderKey key{st.st_dev, st.st_ino};
  std::lock_guard lock(mutex);
  auto it = kept.find(key);
  if (it == kept.end() || !it->second.Current(st)) {
    if (it != kept.end()) kept.erase(it);
    Listing listing = Read(dir, st);
    ++reads;
    if (!Settled(st, readAt)) {
      const auto found = listing.byFolded.find(Folded(name));
      return found == listing.byFolded.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    if (kept.size() >= kMaxFolders) kept.clear();
    it = kept.emplace(key, std::move(listing)).first;
  }
  const auto found = it->second.byFolded.find(Folded(name));
  if (found == it->second.byFolded.end()) return std::nullopt;
  return found->second;
}

void Forget() {
  std::lock_guard lock(mutex);
  kept.clear();
}

uint64_t ReadCount() { return reads.load(); }

}  // namespace plat::fs::listing
