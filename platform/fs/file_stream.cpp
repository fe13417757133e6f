/*
 * Reads and writes one file through its descriptor, at a position the object keeps itself. Open
 * turns the path into a disk path with Resolve and holds the descriptor until Close, which also
 * runs on destruction, on reopening and before a move assignment. Read, Write and Seek share the
 * position; on a closed stream they return 0 or -1.
 */
#include "platform/fs/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/fs/fs.h"
#include "platform/fs/listing_cache.h"

namespace plat::fs {

FileStream::~FileStream() { Close(); }

FileStream::FileStream(FileStream&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), position_(std::exchange(other.position_, 0)) {}

FileStream& FileStream::operator=(FileStream&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    position_ = std::exchange(other.position_, 0);
  }
  return *this;
}

bool FileStream::Open(std::string_view path, Mode mode) {
  Close();
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::Read: flags |= O_RDONLY; break;
    case Mode::ReadWrite: flags |= O_RDWR; break;
    case Mode::OpenOrCreate: flags |= O_RDWR | O_CREAT; break;
    case Mode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
  }
  const int fd = ::open(Resolve(path).c_str(), flags, 0666);
  if (flags & O_CREAT) listing::Forget();
  if (fd < 0) return false;
  struct stat st {};
  // open() accepts a folder for reading, so it is turned away here; fd_ is set only after this
  // check.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  position_ = 0;
  return true;
}

void FileStream::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  position_ = 0;
}

std::size_t FileStream::Read(void* buffer, std::size_t count) {
  if (fd_ < 0) return 0;
  std::size_t done = 0;
  while (done < count) {
    // pread leaves the descriptor's own offset alone, so position_ is the one that counts. A short
    // read loops on for the rest.
    const ssize_t n = ::pread(fd_, static_cast<char*>(buffer) + done, count - done, position_);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
    position_ += n;
  }
  return done;
}

std::size_t FileStream::Write(const void* buffer, std::size_t count) {
  if (fd_ < 0) return 0;
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n =
        ::pwrite(fd_, static_cast<const char*>(buffer) + done, count - done, position_);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
    position_ += n;
  }
  return done;
}

int64_t FileStream::Seek(int64_t offset, Origin origin) {
  int64_t base = 0;
  if (origin == Origin::Current) base = position_;
  if (origin == Origin::End) base = Size();
  // A failed Size gives base -1 and ends here, position unchanged. Past the end is allowed: End
  // with offset 5 in a 10-byte file gives 15.
  if (fd_ < 0 || base < 0 || base + offset < 0) return -1;
  position_ = base + offset;
  return position_;
}

int64_t FileStream::Size() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

}  // namespace plat::fs
