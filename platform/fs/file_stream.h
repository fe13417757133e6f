#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plat::fs {

// A file opened for reading and writing with a position.
class FileStream {
 public:
  enum class Mode {
    Read,          // existing file, read only
    ReadWrite,     // existing file, read and write
    OpenOrCreate,  // read and write, created empty when missing
    Create,        // read and write, created or emptied
  };
  enum class Origin { Begin, Current, End };

  FileStream() = default;
  ~FileStream();
  FileStream(FileStream&& other) noexcept;
  FileStream& operator=(FileStream&& other) noexcept;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // Opens `path`; closes what was open before. Other openers are never
  // locked out (every file is shared).
  bool Open(std::string_view path, Mode mode);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  // Bytes read or written at the position, which moves past them.
  std::size_t Read(void* buffer, std::size_t count);
  std::size_t Write(const void* buffer, std::size_t count);
  // The new position, or -1 when it would be negative.
  int64_t Seek(int64_t offset, Origin origin);
  int64_t Position() const { return position_; }
  int64_t Size() const;

 private:
  int fd_ = -1;
  int64_t position_ = 0;
};

}  // namespace plat::fs
