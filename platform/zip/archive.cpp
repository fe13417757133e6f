/*
 * Opens zip archives through libzip, from a file or from bytes, and writes their entries below a
 * folder. Opening fills an Impl with the libzip handle and two tables, names and utf8, that share
 * libzip's entry numbers, so one index serves all three. When libzip calls an archive
 * inconsistent, false UTF-8 name flags are cleared in a memory copy and that is opened instead.
 * Unpack takes each selected entry through a name check, folder making, the size limit and a
 * temporary file renamed into place. One entry's trouble goes into the report; nullopt means the
 * archive did not open or the folder could not be made.
 */
#include "platform/zip/archive.h"

#include "platform/fs/fs.h"
#include "platform/text/text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace plat::zip {

namespace fs = std::filesystem;

namespace {

// Returns nullopt so that a caller can set the message and leave in one statement; `error` may be
// null.
std::nullopt_t Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return std::nullopt;
}

// The text belongs to the error object, so it is copied before zip_error_fini releases it.
std::string ZipErrorText(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string text = zip_error_strerror(&e);
  zip_error_fini(&e);
  return text;
}

// `path` lies at or below `root`; both are canonical.
bool IsInside(const fs::path& root, const fs::path& path) {
  // Compares whole path parts, not characters, so /a/bc does not count as inside /a/b.
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

// Makes every folder from `root` down to root / rel. An existing part must be
// a folder; a link is followed only when it stays inside `root`.
bool MakeFoldersInside(const fs::path& root, const fs::path& rel, std::string* message) {
  fs::path at = root;
  for (const fs::path& part : rel) {
    at /= part;
    std::error_code ec;
    // symlink_status looks at the link itself; plain status would follow it and hide that there is
    // one.
    const fs::file_status st = fs::symlink_status(at, ec);
    if (fs::is_symlink(st)) {
      const fs::path real = fs::canonical(at, ec);
      // A dangling link fails here too, because canonical needs an existing target.
      if (ec || !IsInside(root, real) || !fs::is_directory(real)) {
        *message = "path goes through a link out of the folder";
        return false;
      }
    } else if (!fs::exists(st)) {
      // create_directory also returns false when the folder has appeared since the check, hence
      // the second look.
      if (!fs::create_directory(at, ec) && !fs::is_directory(at)) {
        *message = "cannot make folder: " + ec.message();
        return false;
      }
    } else if (!fs::is_directory(st)) {
      *message = "a file stands where a folder belongs";
      return false;
    }
  }
  return true;
}

// Attributes that cannot be read count as writable.
bool StoredReadOnly(zip_t* za, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0) return false;
  // Unix archivers keep st_mode in the upper 16 bits: 0100444 lacks the owner's write bit and
  // gives true. A mode of 0 is taken as none recorded.
  if (opsys == ZIP_OPSYS_UNIX) {
    const zip_uint32_t mode = attributes >> 16;
    return mode != 0 && (mode & S_IWUSR) == 0;
  }
  return (attributes & 0x01) != 0;  // the DOS read-only attribute
}

// write may take fewer bytes than offered, so the rest is offered again until all are out; a call
// interrupted by a signal is repeated.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Writes entry `index` to a new file in `dir` and renames it to `target`;
// more than `declared` bytes fail it. `written` gets the bytes written.
bool WriteEntry(zip_t* za, zip_uint64_t index, const fs::path& dir, const fs::path& target, bool readOnly,
                std::uint64_t declared, std::uint64_t& written, std::string* message) {
  zip_file_t* zf = zip_fopen_index(za, index, 0);
  if (!zf) {
    *message = zip_strerror(za);
    return false;
  }
  // The temporary file sits in the target's own folder because rename cannot cross file systems.
  // mkstemp replaces the X's in `temp` itself, which is then the real name.
  std::string temp = (dir / ".unzip-XXXXXX").string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    *message = std::string("cannot create file: ") + std::strerror(errno);
    zip_fclose(zf);
    return false;
  }
  bool ok = true;
  written = 0;
  char buffer[65536];
  for (;;) {
    const zip_int64_t n = zip_fread(zf, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      *message = zip_file_strerror(zf);
      ok = false;
      break;
    }
    // `written` never exceeds `declared`, so the subtraction cannot wrap. With 100000 declared, a
    // first read of 65536 leaves 34464, and a longer second read fails before any of it is
    // written.
    if (static_cast<std::uint64_t>(n) > declared - written) {
      *message = "entry longer than its declared size";
      ok = false;
      break;
    }
    written += static_cast<std::uint64_t>(n);
    if (!WriteAll(fd, buffer, static_cast<std::size_t>(n))) {
      *message = std::string("cannot write file: ") + std::strerror(errno);
      ok = false;
      break;
    }
  }
  zip_fclose(zf);
  // mkstemp makes the file with mode 0600, so the mode is set for writable entries too; fchmod is
  // not subject to the umask.
  if (ok && ::fchmod(fd, readOnly ? 0444 : 0644) != 0) {
    *message = std::string("cannot set permissions: ") + std::strerror(errno);
    ok = false;
  }
  // The descriptor is closed on failure as well, but an earlier message is kept. A delayed write
  // error may show only at close, so this comes before the rename.
  if (::close(fd) != 0 && ok) {
    *message = std::string("cannot write file: ") + std::strerror(errno);
    ok = false;
  }
  // rename swaps the directory entry: the old file's own permission does not matter, and a link
  // standing at the target is replaced, not followed.
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    *message = std::string("cannot replace file: ") + std::strerror(errno);
    ok = false;
  }
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

// Zip numbers are little-endian. These readers check no bounds; the caller makes sure that the
// bytes from `at` on exist.
std::uint32_t Get16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return Get16(b, at) | Get16(b, at + 2) << 16;
}
std::uint64_t Get64(const std::vector<std::uint8_t>& b, std::size_t at) {
  return Get32(b, at) | static_cast<std::uint64_t>(Get32(b, at + 4)) << 32;
}
// `at` is the low byte of the 16-bit flags, so bit 0x800 is 0x08 in the byte after it.
void ClearUtf8Flag(std::vector<std::uint8_t>& b, std::size_t at) { b[at + 1] &= static_cast<std::uint8_t>(~0x08); }

constexpr std::uint32_t kUtf8Flag = 0x800;

// Clears the UTF-8 flag of every entry whose name is not UTF-8 (such archives
// exist; libzip refuses them whole), in the central directory and in the
// entry's local header. False when nothing was changed.
bool ClearFalseUtf8Flags(std::vector<std::uint8_t>& b) {
  const std::size_t size = b.size();
  // An end record takes 22 bytes and one central header 46. This minimum also keeps the
  // subtractions from `size` below from wrapping.
  if (size < 22 + 46) return false;
  std::size_t eocd = size;
  // The end record is followed only by a comment of at most 0xFFFF bytes, so the search runs
  // backward from the last possible place and stops beyond that reach. Stopping at 0 comes before
  // the decrement, which would wrap.
  for (std::size_t i = size - 22;; --i) {
    if (Get32(b, i) == 0x06054b50) {
      eocd = i;
      break;
    }
    if (i == 0 || size - i >= 22 + 0xFFFF) break;
  }
  if (eocd == size) return false;
  std::uint64_t count = Get16(b, eocd + 10);
  std::uint64_t at = Get32(b, eocd + 16);
  // A Zip64 locator, when there is one, lies in the 20 bytes before the end record and points to a
  // 56-byte record with 64-bit values for the count and the directory offset.
  if (eocd >= 20 && Get32(b, eocd - 20) == 0x07064b50) {
    const std::uint64_t z64 = Get64(b, eocd - 20 + 8);
    if (z64 <= size - 56 && Get32(b, z64) == 0x06064b50) {
      count = Get64(b, z64 + 32);
      at = Get64(b, z64 + 48);
    }
  }
  bool changed = false;
  // The count is not relied on alone: the walk also ends where a whole header no longer fits or
  // the signature is missing.
  for (std::uint64_t n = 0; n < count && at <= size - 46 && Get32(b, at) == 0x02014b50; ++n) {
    const std::size_t nameLength = Get16(b, at + 28);
    if (nameLength > size - 46 - at) break;
    const std::string_view name(reinterpret_cast<const char*>(b.data()) + at + 46, nameLength);
    if ((Get16(b, at + 8) & kUtf8Flag) && !IsUtf8(name)) {
      ClearUtf8Flag(b, at + 8);
      const std::uint64_t local = Get32(b, at + 42);
      // The local header repeats the flags at offset 6, where the central one has them at 8; both
      // must agree.
      if (size >= 30 && local <= size - 30 && Get32(b, local) == 0x04034b50) ClearUtf8Flag(b, local + 6);
      changed = true;
    }
    // The next header follows the 46 fixed bytes, the name, the extra field and the comment.
    at += 46 + nameLength + Get16(b, at + 30) + Get16(b, at + 32);
  }
  return changed;
}

}  // namespace

bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len;
    std::uint32_t cp;
    if (c < 0x80) {
      ++i;
      // C0 and C1 could only begin overlong forms, and leads above F4 would pass U+10FFFF, so both
      // fall through to the refusal.
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      len = 2, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4, cp = c & 0x07;
    } else {
      return false;
    }
    if (s.size() - i < len) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      // Each trail byte adds six bits: E4 BD A0 goes 0x4, 0x13D, 0x4F60.
      cp = cp << 6 | (t & 0x3F);
    }
    // Refuses overlong forms, such as E0 80 80 for 0, as well as surrogates and values past
    // U+10FFFF.
    if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    i += len;
  }
  return true;
}

std::optional<fs::path> SafeEntryPath(std::string_view name) { return SafeEntryPath(name, false); }

// Collects bytes into `part` and flushes it at each separator, so "a\.\b//c" becomes a/b/c.
std::optional<fs::path> SafeEntryPath(std::string_view name, bool utf8) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return std::nullopt;  // absolute
  fs::path rel;
  std::string part;
  auto flush = [&]() -> bool {
    // Refused even where the path would stay below the folder, as in "a/../b".
    if (part == "..") return false;
    // GBK names become UTF-8 on disk, as plat::fs keeps them.
    if (!part.empty() && part != ".") rel /= fs::path(utf8 ? part : text::GbkToUtf8(part));
    part.clear();
    return true;
  };
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c == ':' || c < 0x20 || c == 0x7F) return std::nullopt;
    if (c == '/' || c == '\\') {
      if (!flush()) return std::nullopt;
      continue;
    }
    part += name[i];
    // A GBK trail byte may be 0x5C; it belongs to its character.
    if (!utf8 && text::IsGbkLeadByte(c) && i + 1 < name.size()) part += name[++i];
  }
  // The last part has no separator after it and is flushed here; a name such as "./" leaves
  // nothing and is refused.
  if (!flush() || rel.empty()) return std::nullopt;
  return rel;
}

struct Archive::Impl {
  // libzip reads from this buffer without copying it, so it must stay unchanged while `za` is
  // open.
  std::vector<std::uint8_t> bytes;  // the archive when opened from memory
  zip_t* za = nullptr;
  std::vector<std::string> names;
  std::vector<bool> utf8;  // per entry: the name is UTF-8

  ~Impl() {
    // Runs before the members are destroyed, so the handle goes while `bytes` still exists.
    // zip_discard closes without writing anything back.
    if (za) zip_discard(za);
  }
};

Archive::Archive(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Archive::Archive(Archive&&) noexcept = default;
Archive& Archive::operator=(Archive&&) noexcept = default;
// Defined here, where Impl is complete, as unique_ptr needs for deleting it.
Archive::~Archive() = default;

namespace {

// Reads the entry names of an opened archive; false when one is missing.
bool ReadNames(zip_t* za, std::vector<std::string>& names, std::vector<bool>& utf8, std::string* error) {
  const zip_int64_t count = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    // Raw keeps the stored bytes; by default libzip would guess an encoding and convert.
    const char* name = zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (!name) {
      Fail(error, std::string("zip: ") + zip_strerror(za));
      return false;
    }
    names.emplace_back(name);
    // libzip hands out the raw bytes under the strict rule only for names
    // flagged UTF-8 (or given in a Unicode-path field) and for ASCII ones.
    const char* strict = zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_STRICT);
    utf8.push_back(strict && names.back() == strict && IsUtf8(names.back()));
  }
  return true;
}

// Opens `bytes` (which must outlive the archive); on a name flagged UTF-8
// that is not, once more with such flags cleared.
zip_t* OpenBytes(std::vector<std::uint8_t>& bytes, std::string* error) {
  // Makes two attempts at most; the second comes only if clearing flags changed something.
  for (int attempt = 0;; ++attempt) {
    zip_error_t ze;
    zip_error_init(&ze);
    zip_t* za = nullptr;
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
    if (src) {
      za = zip_open_from_source(src, ZIP_RDONLY, &ze);
      // An opened archive owns its source; only after a failed open must it be freed here.
      if (!za) zip_source_free(src);
    }
    // The order of the tests matters: ClearFalseUtf8Flags edits `bytes`, so it runs last, after a
    // first failure with ZIP_ER_INCONS.
    const bool retry = !za && attempt == 0 && zip_error_code_zip(&ze) == ZIP_ER_INCONS && ClearFalseUtf8Flags(bytes);
    if (!za && !retry) Fail(error, std::string("zip: ") + zip_error_strerror(&ze));
    zip_error_fini(&ze);
    if (!retry) return za;
  }
}

}  // namespace

std::optional<Archive> Archive::OpenFile(const fs::path& path, std::string* error) {
  auto impl = std::make_unique<Impl>();
  int code = 0;
  impl->za = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (!impl->za && code == ZIP_ER_INCONS) {
    // Perhaps only a false UTF-8 flag: try again from memory.
    std::ifstream in(path, std::ios::binary);
    impl->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::vector<std::uint8_t> probe = impl->bytes;
    if (ClearFalseUtf8Flags(probe)) {
      impl->bytes = std::move(probe);
      // No error is passed on: if this fails too, the message below tells the code of the first
      // open.
      impl->za = OpenBytes(impl->bytes, nullptr);
    }
  }
  if (!impl->za) return Fail(error, "zip: " + path.string() + ": " + ZipErrorText(code));
  if (!ReadNames(impl->za, impl->names, impl->utf8, error)) return std::nullopt;
  return Archive(std::move(impl));
}

std::optional<Archive> Archive::OpenMemory(std::span<const std::uint8_t> bytes, std::string* error) {
  auto impl = std::make_unique<Impl>();
  impl->bytes.assign(bytes.begin(), bytes.end());
  impl->za = OpenBytes(impl->bytes, error);
  if (!impl->za) return std::nullopt;
  if (!ReadNames(impl->za, impl->names, impl->utf8, error)) return std::nullopt;
  return Archive(std::move(impl));
}

std::size_t Archive::Count() const { return impl_->names.size(); }

// `at` throws std::out_of_range for an index not below Count().
const std::string& Archive::Name(std::size_t index) const { return impl_->names.at(index); }

bool Archive::NameIsUtf8(std::size_t index) const { return impl_->utf8.at(index); }

std::string Archive::NameUtf8(std::size_t index) const {
  return NameIsUtf8(index) ? Name(index) : text::GbkToUtf8(Name(index));
}

bool Archive::IsFolder(std::size_t index) const {
  const std::string& name = Name(index);
  return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

std::uint64_t Archive::Size(std::size_t index) const {
  zip_stat_t zs;
  zip_stat_init(&zs);
  // Unpack takes this as the entry's limit, so an entry with no known size can only unpack as
  // empty.
  return zip_stat_index(impl_->za, index, 0, &zs) == 0 && (zs.valid & ZIP_STAT_SIZE) ? zs.size : 0;
}

std::optional<UnpackReport> Archive::Unpack(const fs::path& folder, const UnpackOptions& options,
                                            std::string* error) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  // IsInside compares against resolved link targets, so the root must be canonical as well.
  const fs::path root = fs::canonical(folder, ec);
  if (ec || !fs::is_directory(root)) return Fail(error, "cannot make folder " + folder.string());

  UnpackReport report;
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < Count(); ++i) {
    if (options.select && !options.select(i)) continue;
    const std::string& name = Name(i);
    const auto safe = SafeEntryPath(name, NameIsUtf8(i));
    if (!safe) {
      report.refused.push_back({name, "path leaves the folder"});
      continue;
    }
    // An existing folder may differ in case from the entry's name, so the relative path is taken
    // again from the resolved one.
    const auto rel = plat::fs::ResolveBelow(root, *safe).lexically_relative(root);
    const bool folderEntry = IsFolder(i);
    std::string message;
    if (!MakeFoldersInside(root, folderEntry ? rel : rel.parent_path(), &message)) {
      report.failed.push_back({name, message});
      continue;
    }
    if (folderEntry) {
      report.unpacked.push_back(name);
      continue;
    }
    const fs::path target = root / rel;
    // The link itself is examined, so even a dangling link counts as existing, and a link to a
    // folder is not taken for a folder.
    const fs::file_status st = fs::symlink_status(target, ec);
    if (fs::is_directory(st)) {
      report.failed.push_back({name, "a folder stands where the file belongs"});
      continue;
    }
    if (fs::exists(st) && !options.replaceExisting) {
      report.skipped.push_back(name);
      continue;
    }
    const std::uint64_t declared = Size(i);
    // `total` stays within the maximum, so the subtraction cannot wrap, while total + declared
    // could. With 1000 allowed and 900 used, 100 passes and 101 fails.
    if (declared > options.maxTotalBytes - total) {
      report.failed.push_back({name, "archive unpacks to more than allowed"});
      continue;
    }
    const bool readOnly = options.keepReadOnly && StoredReadOnly(impl_->za, i);
    std::uint64_t written = 0;
    if (WriteEntry(impl_->za, i, target.parent_path(), target, readOnly, declared, written, &message)) {
      // Only finished entries use up the allowance; a failed one has had its temporary file
      // removed.
      total += written;
      report.unpacked.push_back(name);
    } else {
      report.failed.push_back({name, message});
    }
  }
  return report;
}

// The archive is closed on return; the report holds its own copies of the names.
std::optional<UnpackReport> UnpackFile(const fs::path& archive, const fs::path& folder, const UnpackOptions& options,
                                       std::string* error) {
  auto a = Archive::OpenFile(archive, error);
  if (!a) return std::nullopt;
  return a->Unpack(folder, options, error);
}

std::optional<UnpackReport> UnpackMemory(std::span<const std::uint8_t> archive, const fs::path& folder,
                                         const UnpackOptions& options, std::string* error) {
  auto a = Archive::OpenMemory(archive, error);
  if (!a) return std::nullopt;
  return a->Unpack(folder, options, error);
}

}  // namespace plat::zip
