/*
 * Serves files from a folder to one client at a time over a framed binary protocol. A background
 * thread runs Run, which collects received bytes and hands them to Serve; Serve cuts out whole
 * frames, records their requests and sends what Answer builds for each. The request list and
 * connection count are guarded by one mutex, and a condition variable wakes tests waiting on
 * either. The packing and answering switches are atomics, so tests may flip them while the thread
 * runs.
 */
#include "tests/support/resource_server.h"

#include "platform/fs/fs.h"
#include "tests/support/loopback_server.h"

#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

namespace test_support {
namespace {

constexpr uint32_t kMagic = 0xAA55AA55;
constexpr int kResourcePollMs = 20;

// Low byte first: 0xAA55AA55 goes out as 55 AA 55 AA.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The caller must make sure that at + 4 bytes exist.
uint32_t GetU32(const std::string& s, std::size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + static_cast<std::size_t>(i)]);
  return v;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// `rel` ('\' or '/' separated) under `folder`, each part matched without
// regard to case; nothing when a part is missing or tries to leave.
std::optional<std::filesystem::path> FindFile(const std::filesystem::path& folder, std::string rel) {
  std::replace(rel.begin(), rel.end(), '\\', '/');
  std::filesystem::path at = folder;
  std::size_t start = 0;
  // After the last part, start is one past the size, which ends the loop: "a/b" gives parts at 0
  // and 2, then start is 4.
  while (start <= rel.size()) {
    std::size_t end = rel.find('/', start);
    if (end == std::string::npos) end = rel.size();
    std::string part = rel.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") return std::nullopt;
    std::error_code ec;
    bool found = false;
    // With an error code the iterator comes back empty instead of throwing when `at` is not a
    // readable directory, so the part counts as missing.
    for (const auto& entry : std::filesystem::directory_iterator(at, ec)) {
      if (Lower(entry.path().filename().string()) == Lower(part)) {
        at = entry.path();
        found = true;
        break;
      }
    }
    if (!found) return std::nullopt;
  }
  // Also turns away a path that names a directory, such as an empty one, which leaves `at` on the
  // folder itself.
  if (!std::filesystem::is_regular_file(at)) return std::nullopt;
  return at;
}

std::optional<std::string> ReadAll(const std::filesystem::path& path) {
  return plat::fs::ReadFileAt(path);
}

// The qualified name is needed, as plain Readable would find only this one-argument function.
bool Readable(int fd) { return test_support::Readable(fd, kResourcePollMs); }

}  // namespace

ResourceServer::ResourceServer(std::filesystem::path folder, uint16_t port)
    : folder_(std::move(folder)), client_(port) {
  // Started in the body, when every member the thread uses has been constructed.
  thread_ = std::thread([this] { Run(); });
}

ResourceServer::~ResourceServer() {
  // Run checks the flag once per pass, so the join waits for the current pass to finish.
  stop_ = true;
  thread_.join();
}

// The header is magic, kind, length and 12 zero bytes. The record holds the name's length at 0,
// the name from 1, the index at 44, the data size at 48 and the status at 52. The length covers
// record and data, so 48 bytes of data give 104.
std::string ResourceServer::AnswerFrame(uint32_t kind, std::string_view name, int32_t index, uint8_t status,
                                        std::string_view data) {
  std::string record(56, '\0');
  // Longer names are cut to 43 bytes, which keeps them clear of the index at 44.
  const std::size_t n = std::min<std::size_t>(name.size(), 43);
  record[0] = static_cast<char>(n);
  std::memcpy(record.data() + 1, name.data(), n);
  std::string tail;
  PutU32(tail, static_cast<uint32_t>(index));
  PutU32(tail, static_cast<uint32_t>(data.size()));
  std::memcpy(record.data() + 44, tail.data(), 8);
  record[52] = static_cast<char>(status);
  std::string frame;
  PutU32(frame, kMagic);
  PutU32(frame, kind);
  PutU32(frame, static_cast<uint32_t>(record.size() + data.size()));
  frame.append(12, '\0');
  frame += record;
  frame += data;
  return frame;
}

std::string ResourceServer::Pack7QZip(std::string_view data) {
  uLongf packed_size = compressBound(static_cast<uLong>(data.size()));
  std::string packed(packed_size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(data.data()),
            static_cast<uLong>(data.size()), Z_BEST_COMPRESSION);
  // compress2 has replaced the upper bound with the real size.
  packed.resize(packed_size);
  // The literal is split because 7 is a hex digit and would otherwise join the \x05 escape. The
  // prefix comes to 16 bytes: 6 here, 2 zeros, the unpacked size and 4 zeros.
  std::string out("\x05" "7QZip", 6);
  out.append(2, '\0');
  PutU32(out, static_cast<uint32_t>(data.size()));
  out.append(4, '\0');
  return out + packed;
}

std::string ResourceServer::Answer(uint32_t kind, const std::string& text) const {
  auto missing = [&](const std::string& name, int32_t index) { return AnswerFrame(6, name, index, static_cast<uint8_t>(kind), ""); };
  if (kind == 1) {
    auto wzx = FindFile(folder_, "Data/" + text + ".wzx");
    std::optional<std::string> bytes = wzx ? ReadAll(*wzx) : std::nullopt;
    if (!bytes || bytes->size() < 48) return missing(text, 0);
    return AnswerFrame(1, text, 0, 1, bytes->substr(0, 48));
  }
  if (kind == 2) {
    const std::size_t bar = text.find('|');
    if (bar == std::string::npos) return missing(text, 0);
    const std::string name = text.substr(0, bar);
    const int32_t index = std::atoi(text.c_str() + bar + 1);
    auto wzx = FindFile(folder_, "Data/" + name + ".wzx");
    auto wzl = FindFile(folder_, "Data/" + name + ".wzl");
    std::optional<std::string> index_bytes = wzx ? ReadAll(*wzx) : std::nullopt;
    std::optional<std::string> lib = wzl ? ReadAll(*wzl) : std::nullopt;
    // Index 3 is read at byte 60. Clamping keeps a negative index from wrapping round here; the
    // next line then refuses it.
    const std::size_t at = 48 + 4 * static_cast<std::size_t>(std::max(index, 0));
    if (!index_bytes || !lib || index < 0 || index_bytes->size() < at + 4) return missing(name, index);
    const uint32_t offset = GetU32(*index_bytes, at);
    // An offset of 0 marks an entry without data.
    if (offset == 0 || offset >= lib->size()) return missing(name, index);
    std::size_t end = lib->size();
    // The entry ends at the nearest larger offset, wherever that stands in the index: with offsets
    // 64, 200 and 120, the entry at 64 ends at 120.
    for (std::size_t p = 48; p + 4 <= index_bytes->size(); p += 4) {
      const uint32_t other = GetU32(*index_bytes, p);
      if (other > offset && other < end) end = other;
    }
    return AnswerFrame(2, name, index, 1, std::string_view(*lib).substr(offset, end - offset));
  }
  auto file = FindFile(folder_, text);
  std::optional<std::string> bytes = file ? ReadAll(*file) : std::nullopt;
  if (!bytes) return missing(text, 0);
  if (kind == 3 && pack_maps_) return AnswerFrame(kind, text, 0, 1, Pack7QZip(*bytes));
  return AnswerFrame(kind, text, 0, 1, *bytes);
}

void ResourceServer::Serve(int fd, std::string& in) {
  for (;;) {
    std::size_t magic = std::string::npos;
    for (std::size_t i = 0; i + 4 <= in.size(); ++i)
      if (GetU32(in, i) == kMagic) {
        magic = i;
        break;
      }
    if (magic == std::string::npos) {
      // The last 3 bytes may be the start of a magic number whose rest has yet to arrive.
      if (in.size() > 3) in.erase(0, in.size() - 3);
      return;
    }
    in.erase(0, magic);
    if (in.size() < 24) return;
    const uint32_t kind = GetU32(in, 4);
    const int32_t n = static_cast<int32_t>(GetU32(in, 8));
    if (n < 0) {
      // Dropping one byte breaks this magic, so the search moves on to the next.
      in.erase(0, 1);
      continue;
    }
    // A partial frame stays in `in` until a later receive completes it.
    if (in.size() < 24 + static_cast<std::size_t>(n)) return;
    std::string body = in.substr(24, static_cast<std::size_t>(n));
    in.erase(0, 24 + static_cast<std::size_t>(n));
    if (!body.empty() && body.back() == '\0') body.pop_back();
    std::vector<Request> got;
    // One frame may carry several requests separated by CR LF. An empty body gives none, and a
    // trailing separator adds none.
    for (std::size_t start = 0; start < body.size();) {
      std::size_t end = body.find("\r\n", start);
      if (end == std::string::npos) end = body.size();
      got.push_back({kind, body.substr(start, end - start)});
      start = end + 2;
    }
    {
      // Recorded before answering, so a client that has its answer can already find the request in
      // the list. The lock is released before the sends.
      std::lock_guard lock(mutex_);
      requests_.insert(requests_.end(), got.begin(), got.end());
      changed_.notify_all();
    }
    if (answering_)
      for (const Request& r : got) SendAll(fd, Answer(r.kind, r.text));
  }
}

void ResourceServer::Run() {
  char buffer[65536];
  std::string in;
  while (!stop_) {
    const int fd = client_.Poll([&] {
      // Bytes left from the previous client must not run into the new client's first frame.
      in.clear();
      std::lock_guard lock(mutex_);
      ++connections_;
      changed_.notify_all();
    });
    if (fd < 0 || !Readable(fd)) continue;
    ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      in.append(buffer, static_cast<std::size_t>(n));
      Serve(fd, in);
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      // Zero means that the client closed its side; errors other than "nothing yet" or an
      // interrupted call also end the connection.
      client_.Close();
    }
  }
}

std::vector<ResourceServer::Request> ResourceServer::Requests() {
  std::lock_guard lock(mutex_);
  return requests_;
}

bool ResourceServer::WaitRequests(std::size_t count, int timeout_ms) {
  std::unique_lock lock(mutex_);
  // The count is tested before waiting, so one already reached returns at once; false means the
  // time ran out.
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return requests_.size() >= count; });
}

int ResourceServer::Connections() {
  std::lock_guard lock(mutex_);
  return connections_;
}

bool ResourceServer::WaitConnections(int count, int timeout_ms) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return connections_ >= count; });
}

// The serving thread only writes while answering; tests send raw bytes while
// nothing is being answered.
bool ResourceServer::SendRaw(std::string_view bytes) { return client_.Send(bytes); }

void ResourceServer::DropClient() { client_.Drop(); }

}  // namespace test_support
