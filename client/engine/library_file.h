#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "client/engine/image_entry.h"
#include "platform/fs/file_stream.h"

// Byte-level helpers shared by the image-library readers.
namespace library_file {

// Largest image count an index may declare.
inline constexpr int32_t kMaxImageCount = 888888;

// Deflate turns a stream into at most about this many times its length.
inline constexpr std::size_t kMaxInflateRatio = 1032;

// Pixel data of more bytes is not read whole: it is left in the file and
// read a piece at a time as it is converted (StreamPixels).
inline constexpr std::size_t kWholeBytes = std::size_t{1} << 20;

template <class T>
T Load(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);  // files are little-endian, as is the host
  return v;
}

// Reads exactly `count` bytes at `offset`; false when the file holds fewer.
bool ReadAt(plat::fs::FileStream& file, int64_t offset, void* buffer, std::size_t count);

// A window of bytes read ahead from one file, so that entries stored one
// after the other cost one read for many. Its owner forgets it whenever the
// file is closed, reopened or written.
class FileWindow {
 public:
  static constexpr std::size_t kSize = 32768;

  // Bytes [offset, offset + count) of `file` (count <= kSize), from the window
  // or from a new window read at `offset`; nullptr when the file ends before.
  const uint8_t* Peek(plat::fs::FileStream& file, int64_t offset, std::size_t count);
  void Forget() { file_ = nullptr; }

 private:
  const plat::fs::FileStream* file_ = nullptr;
  int64_t start_ = 0;
  std::size_t size_ = 0;
  std::vector<uint8_t> bytes_;
};

// Inflates the zlib streams of entries.
class Inflater {
 public:
  // Inflates a zlib stream into exactly out.size() bytes (bytes the stream
  // holds past them are not needed). False when the stream is corrupt, ends
  // early or fails its checksum.
  bool Inflate(std::span<const uint8_t> stream, std::span<uint8_t> out);
};

// What reading entries of one library after another keeps: the read-ahead
// window and the inflater.
struct ReadContext {
  FileWindow window;
  Inflater inflater;
};

// Reads one entry: its header, and its pixel data right after it.
class EntryReader {
 public:
  EntryReader(ReadContext& context, plat::fs::FileStream& file) : context_(context), file_(file) {}

  // Reads the `headerSize`-byte header at `offset`; false when the file ends
  // before it.
  bool Start(int64_t offset, std::size_t headerSize);
  const uint8_t* Header() const { return header_.data(); }

  // The entry's pixel data: `need` raw bytes when `packed` is 0, else
  // `packed` bytes of a zlib stream that inflates to at least `need` bytes
  // (bytes past them are not needed), in the first `need` bytes of
  // entry.Data (which grows to at most kWholeBytes); more than kWholeBytes
  // are left in the file (entry.InFile). False when the data runs past the
  // end of the file, cannot inflate to `need` bytes or, when read, the
  // stream does not give them.
  bool PixelData(uint32_t packed, std::size_t need, TImageEntry& entry);

 private:
  ReadContext& context_;
  plat::fs::FileStream& file_;
  int64_t data_ = 0;  // file offset of the pixel data
  std::array<uint8_t, 20> header_{};
};

// Reads the pixel data an entry left in `file` a piece at a time into
// `rows`, or with no rows only checks that the data is there and sound.
// Holds no more than a few pieces at once. False as PixelData.
bool StreamPixels(plat::fs::FileStream& file, const TImageEntry& entry, TEntryRows* rows);

}  // namespace library_file
