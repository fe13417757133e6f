#include "platform/zip/archive.h"

#include "platform/text/text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>

namespace plat::zip {

namespace fs = std::filesystem;

namespace {

std::nullopt_t Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return std::nullopt;
}

std::string ZipErrorText(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string text = zip_error_strerror(&e);
  zip_error_fini(&e);
  return text;
}

// `path` lies at or below `root`; both are canonical.
bool IsInside(const fs::path& root, const fs::path& path) {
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
    const fs::file_status st = fs::symlink_status(at, ec);
    if (fs::is_symlink(st)) {
      const fs::path real = fs::canonical(at, ec);
      if (ec || !IsInside(root, real) || !fs::is_directory(real)) {
        *message = "path goes through a link out of the folder";
        return false;
      }
    } else if (!fs::exists(st)) {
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

bool StoredReadOnly(zip_t* za, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0) return false;
  if (opsys == ZIP_OPSYS_UNIX) {
    const zip_uint32_t mode = attributes >> 16;
    return mode != 0 && (mode & S_IWUSR) == 0;
  }
  return (attributes & 0x01) != 0;  // the DOS read-only attribute
}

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

// Writes entry `index` to a new file in `dir` and renames it to `target`.
bool WriteEntry(zip_t* za, zip_uint64_t index, const fs::path& dir, const fs::path& target, bool readOnly,
                std::string* message) {
  zip_file_t* zf = zip_fopen_index(za, index, 0);
  if (!zf) {
    *message = zip_strerror(za);
    return false;
  }
  std::string temp = (dir / ".unzip-XXXXXX").string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    *message = std::string("cannot create file: ") + std::strerror(errno);
    zip_fclose(zf);
    return false;
  }
  bool ok = true;
  char buffer[65536];
  for (;;) {
    const zip_int64_t n = zip_fread(zf, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      *message = zip_file_strerror(zf);
      ok = false;
      break;
    }
    if (!WriteAll(fd, buffer, static_cast<std::size_t>(n))) {
      *message = std::string("cannot write file: ") + std::strerror(errno);
      ok = false;
      break;
    }
  }
  zip_fclose(zf);
  if (ok && ::fchmod(fd, readOnly ? 0444 : 0644) != 0) {
    *message = std::string("cannot set permissions: ") + std::strerror(errno);
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    *message = std::string("cannot write file: ") + std::strerror(errno);
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    *message = std::string("cannot replace file: ") + std::strerror(errno);
    ok = false;
  }
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace

std::optional<fs::path> SafeEntryPath(std::string_view name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return std::nullopt;  // absolute
  fs::path rel;
  std::string part;
  auto flush = [&]() -> bool {
    if (part == "..") return false;
    // Names are GBK like every game path; on disk they are UTF-8, as plat::fs keeps them.
    if (!part.empty() && part != ".") rel /= fs::path(text::GbkToUtf8(part));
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
    if (text::IsGbkLeadByte(c) && i + 1 < name.size()) part += name[++i];
  }
  if (!flush() || rel.empty()) return std::nullopt;
  return rel;
}

struct Archive::Impl {
  std::vector<std::uint8_t> bytes;  // the archive when opened from memory
  zip_t* za = nullptr;
  std::vector<std::string> names;

  ~Impl() {
    if (za) zip_discard(za);
  }
};

Archive::Archive(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Archive::Archive(Archive&&) noexcept = default;
Archive& Archive::operator=(Archive&&) noexcept = default;
Archive::~Archive() = default;

namespace {

// Reads the entry names of an opened archive; false when one is missing.
bool ReadNames(zip_t* za, std::vector<std::string>& names, std::string* error) {
  const zip_int64_t count = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (!name) {
      Fail(error, std::string("zip: ") + zip_strerror(za));
      return false;
    }
    names.emplace_back(name);
  }
  return true;
}

}  // namespace

std::optional<Archive> Archive::OpenFile(const fs::path& path, std::string* error) {
  auto impl = std::make_unique<Impl>();
  int code = 0;
  impl->za = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (!impl->za) return Fail(error, "zip: " + path.string() + ": " + ZipErrorText(code));
  if (!ReadNames(impl->za, impl->names, error)) return std::nullopt;
  return Archive(std::move(impl));
}

std::optional<Archive> Archive::OpenMemory(std::span<const std::uint8_t> bytes, std::string* error) {
  auto impl = std::make_unique<Impl>();
  impl->bytes.assign(bytes.begin(), bytes.end());
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* src = zip_source_buffer_create(impl->bytes.data(), impl->bytes.size(), 0, &ze);
  if (src) {
    impl->za = zip_open_from_source(src, ZIP_RDONLY, &ze);
    if (!impl->za) zip_source_free(src);
  }
  if (!impl->za) {
    std::string text = zip_error_strerror(&ze);
    zip_error_fini(&ze);
    return Fail(error, "zip: " + text);
  }
  zip_error_fini(&ze);
  if (!ReadNames(impl->za, impl->names, error)) return std::nullopt;
  return Archive(std::move(impl));
}

std::size_t Archive::Count() const { return impl_->names.size(); }

const std::string& Archive::Name(std::size_t index) const { return impl_->names.at(index); }

bool Archive::IsFolder(std::size_t index) const {
  const std::string& name = Name(index);
  return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

std::optional<UnpackReport> Archive::Unpack(const fs::path& folder, const UnpackOptions& options,
                                            std::string* error) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  const fs::path root = fs::canonical(folder, ec);
  if (ec || !fs::is_directory(root)) return Fail(error, "cannot make folder " + folder.string());

  UnpackReport report;
  for (std::size_t i = 0; i < Count(); ++i) {
    if (options.select && !options.select(i)) continue;
    const std::string& name = Name(i);
    const auto rel = SafeEntryPath(name);
    if (!rel) {
      report.refused.push_back({name, "path leaves the folder"});
      continue;
    }
    const bool folderEntry = IsFolder(i);
    std::string message;
    if (!MakeFoldersInside(root, folderEntry ? *rel : rel->parent_path(), &message)) {
      report.failed.push_back({name, message});
      continue;
    }
    if (folderEntry) {
      report.unpacked.push_back(name);
      continue;
    }
    const fs::path target = root / *rel;
    const fs::file_status st = fs::symlink_status(target, ec);
    if (fs::is_directory(st)) {
      report.failed.push_back({name, "a folder stands where the file belongs"});
      continue;
    }
    if (fs::exists(st) && !options.replaceExisting) {
      report.skipped.push_back(name);
      continue;
    }
    const bool readOnly = options.keepReadOnly && StoredReadOnly(impl_->za, i);
    if (WriteEntry(impl_->za, i, target.parent_path(), target, readOnly, &message)) {
      report.unpacked.push_back(name);
    } else {
      report.failed.push_back({name, message});
    }
  }
  return report;
}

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
