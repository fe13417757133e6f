/*
 * Finds, reads and writes the data that sits behind the launcher's program code, working backwards
 * from the end of the file. The settings record is read first because it holds the sizes of the
 * pictures, zip and background; the start of the background is then the end of the resource block,
 * which carries its own trailer. Resource contents are not loaded with the rest: their offsets are
 * kept, and ReadResource or CopyResource opens the program file again to fetch them.
 * PackAppendedData writes the same layout forwards, so a change to either side needs the matching
 * change in the other.
 */
#include "launcher/appended_data.h"

#include <cstring>
#include <fstream>
#include <system_error>

namespace gatehouse {

namespace {

constexpr char kResourceMagic[8] = {'G', 'H', 'R', 'S', 'R', 'C', '0', '1'};
constexpr std::uint64_t kDirectoryEntrySize = kResourceTypeLength + 8;
constexpr std::uint64_t kResourceTrailerSize = 4 + 8 + 8;  // count, block size, magic

bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// A short read counts as failure, so callers get the full `size` bytes or false.
bool ReadAt(std::ifstream& in, std::uint64_t offset, void* data, std::uint64_t size) {
  if (size == 0) return true;
  // A failed earlier read leaves the stream's error state set, and seekg would then do nothing.
  in.clear();
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(static_cast<char*>(data), static_cast<std::streamsize>(size));
  return static_cast<std::uint64_t>(in.gcount()) == size;
}

std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

void Put64(std::string& out, std::uint64_t v) { out.append(reinterpret_cast<const char*>(&v), 8); }

// The resource directory that ends at `end`, when there is one.
bool ReadResources(std::ifstream& in, std::uint64_t end, std::vector<TResourceEntry>& out, std::string* error) {
  // A file too short for a trailer, or without the magic, has no resources and is still a success;
  // false is kept for a block that is present but damaged.
  if (end < kResourceTrailerSize) return true;
  std::uint8_t trailer[kResourceTrailerSize];
  if (!ReadAt(in, end - kResourceTrailerSize, trailer, kResourceTrailerSize)) return Fail(error, "resource trailer unreadable");
  if (std::memcmp(trailer + 12, kResourceMagic, 8) != 0) return true;  // no resources
  std::uint32_t count;
  std::memcpy(&count, trailer, 4);
  std::uint64_t blockSize = Load64(trailer + 4);
  if (count > kMaxResources) return Fail(error, "too many resources");
  // The count is at most 16 here, so this cannot overflow. One resource gives 24 + 20 = 44 bytes.
  std::uint64_t directorySize = count * kDirectoryEntrySize + kResourceTrailerSize;
  // These bounds keep the subtractions from `end` below from wrapping around zero.
  if (blockSize > end || blockSize < directorySize) return Fail(error, "resource block past the start of the file");
  std::vector<std::uint8_t> directory(count * kDirectoryEntrySize);
  if (!ReadAt(in, end - directorySize, directory.data(), directory.size())) return Fail(error, "resource directory unreadable");
  std::uint64_t offset = end - blockSize;
  std::uint64_t dataEnd = end - directorySize;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* e = directory.data() + i * kDirectoryEntrySize;
    std::size_t nameLength = 0;
    while (nameLength < kResourceTypeLength && e[nameLength] != 0) ++nameLength;
    std::uint64_t size = Load64(e + kResourceTypeLength);
    // Comparing with the space left avoids the overflow that offset + size could have with a huge
    // size. Since offset stays at or below dataEnd, the subtraction cannot wrap.
    if (size > dataEnd - offset) return Fail(error, "resource past its block");
    out.push_back({std::string(reinterpret_cast<const char*>(e), nameLength), offset, size});
    offset += size;
  }
  // Offsets are not stored but summed from the sizes, so a gap would mean that the entries point
  // at the wrong bytes.
  if (offset != dataEnd) return Fail(error, "resource sizes do not fill their block");
  return true;
}

}  // namespace

// The first entry of a type wins. The pointer refers into Resources and is good only while that
// vector is unchanged.
const TResourceEntry* TAppendedData::FindResource(std::string_view type) const {
  for (const TResourceEntry& r : Resources) {
    if (r.Type == type) return &r;
  }
  return nullptr;
}

std::optional<TAppendedData> ReadAppendedData(const std::filesystem::path& program, std::string* error) {
  std::error_code ec;
  std::uint64_t fileSize = std::filesystem::file_size(program, ec);
  if (ec) {
    Fail(error, "program file unreadable");
    return std::nullopt;
  }
  std::ifstream in(program, std::ios::binary);
  TAppendedData data;
  if (!in || fileSize < sizeof(TLauncherSettings) ||
      !ReadAt(in, fileSize - sizeof(TLauncherSettings), &data.Settings, sizeof(TLauncherSettings))) {
    Fail(error, "no settings record at the end of the program file");
    return std::nullopt;
  }
  const TLauncherSettings& s = data.Settings;
  std::uint64_t pictureTotal = 0;
  // Signs are checked before the casts, since a negative size would become a huge unsigned one.
  // Zero is accepted and means the part is absent.
  for (int32_t size : s.PictureSizes) {
    if (size < 0) {
      Fail(error, "negative picture size");
      return std::nullopt;
    }
    pictureTotal += static_cast<std::uint64_t>(size);
  }
  if (s.BackgroundSize < 0 || s.ZipSize < 0) {
    Fail(error, "negative background or zip size");
    return std::nullopt;
  }
  // Summed in 64 bits, because several int32_t sizes together can exceed 32 bits.
  std::uint64_t tail = sizeof(TLauncherSettings) + pictureTotal + static_cast<std::uint64_t>(s.ZipSize) +
                       static_cast<std::uint64_t>(s.BackgroundSize);
  if (tail > fileSize) {
    Fail(error, "appended sizes reach past the start of the program file");
    return std::nullopt;
  }
  // With a background of 500, a zip of 300 and pictures of 200 bytes, the background starts 1000
  // bytes before the settings record, the zip 500 and the pictures 200.
  std::uint64_t backgroundStart = fileSize - tail;
  data.Background.resize(static_cast<std::size_t>(s.BackgroundSize));
  data.OverlayZip.resize(static_cast<std::size_t>(s.ZipSize));
  data.ButtonPictureBlock.resize(static_cast<std::size_t>(pictureTotal));
  if (!ReadAt(in, backgroundStart, data.Background.data(), data.Background.size()) ||
      !ReadAt(in, backgroundStart + data.Background.size(), data.OverlayZip.data(), data.OverlayZip.size()) ||
      !ReadAt(in, fileSize - sizeof(TLauncherSettings) - pictureTotal, data.ButtonPictureBlock.data(),
              data.ButtonPictureBlock.size())) {
    Fail(error, "appended data unreadable");
    return std::nullopt;
  }
  if (!ReadResources(in, backgroundStart, data.Resources, error)) return std::nullopt;
  return data;
}

// Offset and Size are used as given, so the entry must come from ReadAppendedData on this same
// file.
std::optional<std::vector<std::uint8_t>> ReadResource(const std::filesystem::path& program, const TResourceEntry& entry) {
  std::ifstream in(program, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(entry.Size));
  if (!in || !ReadAt(in, entry.Offset, bytes.data(), bytes.size())) return std::nullopt;
  return bytes;
}

bool CopyResource(const std::filesystem::path& program, const TResourceEntry& entry, const std::filesystem::path& dest) {
  std::ifstream in(program, std::ios::binary);
  if (!in) return false;
  // The temporary file lies beside `dest`, so the rename stays within one folder and `dest` does
  // not show a half-written file.
  std::filesystem::path temp = dest;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    in.seekg(static_cast<std::streamoff>(entry.Offset));
    std::vector<char> buffer(1 << 16);
    std::uint64_t left = entry.Size;
    // Copies in pieces of up to 64 KB, so a large archive is not held in memory: 150000 bytes go
    // as 65536, 65536 and 18928.
    while (left > 0) {
      auto chunk = static_cast<std::streamsize>(std::min<std::uint64_t>(left, buffer.size()));
      in.read(buffer.data(), chunk);
      // Leaving early keeps `left` above zero, which the check after the loop treats as failure.
      if (in.gcount() != chunk) break;
      out.write(buffer.data(), chunk);
      left -= static_cast<std::uint64_t>(chunk);
    }
    // Flushing first brings out write errors, such as a full disk, that buffering would hide from
    // the check below.
    out.flush();
    if (left != 0 || !out) {
      out.close();
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, dest, ec);
  if (ec) std::filesystem::remove(temp, ec);
  return !ec;
}

std::string PackAppendedData(TLauncherParts parts) {
  std::string out;
  if (!parts.Resources.empty()) {
    std::string directory;
    for (const auto& [type, bytes] : parts.Resources) {
      out += bytes;
      char name[kResourceTypeLength] = {};
      // Names are padded with zeros to 16 bytes and cut beyond that; a full 16-byte name has no
      // terminator, which ReadResources allows for.
      std::memcpy(name, type.data(), std::min(type.size(), kResourceTypeLength));
      directory.append(name, kResourceTypeLength);
      Put64(directory, bytes.size());
    }
    out += directory;
    auto count = static_cast<std::uint32_t>(parts.Resources.size());
    out.append(reinterpret_cast<const char*>(&count), 4);
    // The block size counts itself and the magic, hence the 16. One resource of 100 bytes gives
    // 100 + 24 + 4 + 16 = 144, from which the reader takes 44 for the directory and finds the 100
    // again.
    Put64(out, out.size() + 16);
    out.append(kResourceMagic, 8);
  }
  TLauncherSettings& s = parts.Settings;
  // The size fields are overwritten from the actual parts, so the record has to be appended last.
  s.BackgroundSize = static_cast<int32_t>(parts.Background.size());
  s.ZipSize = static_cast<int32_t>(parts.OverlayZip.size());
  out += parts.Background;
  out += parts.OverlayZip;
  for (int i = 0; i < kPictureCount; ++i) {
    s.PictureSizes[i] = static_cast<int32_t>(parts.Pictures[i].size());
    out += parts.Pictures[i];
  }
  out.append(reinterpret_cast<const char*>(&s), sizeof s);
  return out;
}

}  // namespace gatehouse
