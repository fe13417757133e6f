#include "client/engine/resource_download_client.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "client/engine/debug_out.h"
#include "client/engine/download_requests.h"
#include "client/engine/image_library.h"
#include "platform/clock/clock.h"
#include "platform/fs/file_stream.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini_file.h"
#include "shared/text_scramble.h"

namespace {

constexpr std::size_t kMaxRequestText = 40;
constexpr int kReadPiece = 16384;
constexpr uint32_t kStaleMs = 10000;
constexpr std::size_t kIndexHeaderSize = 48;

// Default resource server, stored scrambled with the built-in key.
constexpr char kDefaultServerAddr[] = "262520392739273926";  // 127.0.0.1
constexpr char kDefaultServerPort[] = "20262727";              // 7100


bool IsLeadByte(uint8_t c) { return c >= 0x81 && c <= 0xFE; }

// ASCII letters lowered, GBK double-byte characters kept as they are.
std::string LowerKey(std::string_view s) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<uint8_t>(out[i]);
    if (IsLeadByte(c) && i + 1 < out.size())
      ++i;
    else if (c >= 'A' && c <= 'Z')
      out[i] = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool SameText(std::string_view a, std::string_view b) { return LowerKey(a) == LowerKey(b); }

std::string OutstandingKey(int kind, std::string_view text) { return std::to_string(kind) + ":" + LowerKey(text); }

// Path parts of a Windows-style path; '\' and '/' separate (not as GBK trail bytes).
std::vector<std::string> SplitPath(std::string_view path) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto c = static_cast<uint8_t>(path[i]);
    if (IsLeadByte(c) && i + 1 < path.size()) {
      parts.back() += path.substr(i, 2);
      ++i;
    } else if (c == '\\' || c == '/') {
      parts.emplace_back();
    } else {
      parts.back() += static_cast<char>(c);
    }
  }
  return parts;
}

bool EndsWithText(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && SameText(s.substr(s.size() - tail.size()), tail);
}

// The game path a file answer of `kind` may be written to: maps directly in
// Map with the extension .map, sounds and music below Wav or Music. A
// leading ".\" is allowed; absolute paths, drive letters, ".." and unsafe
// parts are refused.
std::optional<std::string> AnswerFilePath(uint32_t kind, std::string_view name) {
  std::vector<std::string> parts = SplitPath(name);
  std::size_t first = 0;
  while (first < parts.size() && parts[first] == ".") ++first;
  if (parts.size() - first < 2) return std::nullopt;
  const std::string& folder = parts[first];
  std::string rest;
  for (std::size_t i = first + 1; i < parts.size(); ++i) rest += (i > first + 1 ? "\\" : "") + parts[i];
  if (kind == kDownloadMap) {
    if (!SameText(folder, "Map") || parts.size() - first != 2 || !EndsWithText(rest, ".map")) return std::nullopt;
    return plat::fs::JoinSafe("Map", rest);
  }
  if (kind == kDownloadSound) {
    if (SameText(folder, "Wav")) return plat::fs::JoinSafePath("Wav", rest);
    if (SameText(folder, "Music")) return plat::fs::JoinSafePath("Music", rest);
  }
  return std::nullopt;
}

// Four dot-separated numbers, as opposed to a host name.
bool IsDottedAddress(std::string_view s) {
  int dots = 0;
  for (char c : s) {
    if (c == '.')
      ++dots;
    else if (c < '0' || c > '9')
      return false;
  }
  return dots == 3;
}

// Writes `data` at `offset` of the file, creating it when missing.
bool WriteAt(const std::string& path, int64_t offset, std::span<const uint8_t> data) {
  plat::fs::FileStream file;
  if (!file.Open(path, plat::fs::FileStream::Mode::OpenOrCreate)) return false;
  if (file.Seek(offset, plat::fs::FileStream::Origin::Begin) != offset) return false;
  return file.Write(data.data(), data.size()) == data.size();
}

std::optional<std::string> DecodeSetting(const std::string& hex, const std::string& key) {
  try {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string plain;
    DecodeKeyedHexText(hex, key, plain);
    return plain;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

TDownloadServerSettings ReadDownloadServerSettings() {
  const std::string key = ScrambleKeyText();
  const std::string builtInKey = DefaultScrambleKeyText();
  plat::ini::IniFile ini(".\\Client.ini");
  TDownloadServerSettings settings;
  auto read = [&](const char* name, const char* def) {
    std::optional<std::string> value;
    if (ini.ValueExists("HttpServer", name)) value = DecodeSetting(ini.ReadString("HttpServer", name, ""), key);
    return value ? *value : DecodeSetting(def, builtInKey).value_or("");
  };
  settings.ServerAddr = read("ServerAddr", kDefaultServerAddr);
  std::string port = read("ServerPort", kDefaultServerPort);
  char* end = nullptr;
  long number = std::strtol(port.c_str(), &end, 10);
  if (port.empty() || *end != '\0' || number < 1 || number > 65535)
    number = std::strtol(DecodeSetting(kDefaultServerPort, builtInKey).value_or("").c_str(), nullptr, 10);
  settings.ServerPort = static_cast<int32_t>(number);
  return settings;
}

// ---------------------------------------------------------------------------
// TFLoadClient

TFLoadClient::TFLoadClient(TFHttpClient& Owner) : owner_(Owner) {
  const TDownloadServerSettings settings = ReadDownloadServerSettings();
  ServerAddr = settings.ServerAddr;
  ServerPort = settings.ServerPort;
  Socket.on_read = [this] {
    uint8_t piece[kReadPiece];
    for (;;) {
      const int n = Socket.ReceiveBuf(piece, kReadPiece);
      if (n <= 0) break;
      owner_.ReceivedBytes += n;
      ReceivePiece(std::span<const uint8_t>(piece, static_cast<std::size_t>(n)));
    }
    LastActivity = plat::clock::GetTickCount();
  };
  Socket.on_error = [this](plat::net::ErrorEvent, int& code) {
    code = 0;
    Closed = true;
  };
  Socket.on_disconnect = [this] { Closed = true; };
  if (IsDottedAddress(ServerAddr))
    Socket.SetAddress(ServerAddr);
  else
    Socket.SetHost(ServerAddr);
  Socket.SetPort(ServerPort);
  LastActivity = plat::clock::GetTickCount();
  try {
    Socket.Open();
  } catch (const plat::net::SocketError&) {
    Closed = true;
  }
}

TFLoadClient::~TFLoadClient() { Socket.Close(); }

void TFLoadClient::ReceivePiece(std::span<const uint8_t> Piece) {
  try {
    reader_.Feed(Piece, [this](uint32_t kind, std::span<const uint8_t> record) {
      LastActivity = plat::clock::GetTickCount();
      try {
        std::optional<TResourceAnswer> answer = DecodeAnswerRecord(kind, record);
        if (!answer) {
          DebugOut("TFLoadClient: answer record does not fit its frame");
          return;
        }
        HandleAnswer(*answer);
      } catch (const std::exception&) {
        DebugOut("[Exception] TFLoadClient.RecvBufferSocket 2");
      }
    });
  } catch (const std::exception&) {
    DebugOut("[Exception] TFLoadClient.RecvBufferSocket 1");
  }
}

void TFLoadClient::HandleAnswer(const TResourceAnswer& Answer) {
  switch (Answer.Kind) {
    case kDownloadLibrary:
      WriteLibraryHeader(Answer);
      break;
    case kDownloadImage:
      WriteLibraryImage(Answer);
      break;
    case kDownloadMap:
      WriteMap(Answer);
      break;
    case kDownloadSound:
      WriteSound(Answer);
      break;
    case kResourceNotFound: {
      if (Answer.Name.empty()) return;
      const bool image = Answer.Status == kDownloadImage;
      const std::string text = image ? Answer.Name + "|" + std::to_string(Answer.Index) : Answer.Name;
      if (!owner_.TakeOutstanding(Answer.Status, text)) {
        DebugOut("TFLoadClient: unasked notice dropped");
        return;
      }
      owner_.Answered.insert(LowerKey(text + std::to_string(Answer.Status)));
      break;
    }
    default:  // kind 5 would write any named file: not served
      DebugOut("TFLoadClient: answer kind not served");
      break;
  }
}

void TFLoadClient::WriteLibraryHeader(const TResourceAnswer& Answer) {
  if (Answer.Data.empty() || Answer.Name.empty() || Answer.Status != 1) return;
  THGImages* lib = owner_.links_.Images ? owner_.links_.Images->FindLibrary(Answer.Name) : nullptr;
  if (!lib) return;
  if (!owner_.TakeOutstanding(kDownloadLibrary, Answer.Name)) {
    DebugOut("TFLoadClient: unasked library dropped");
    return;
  }
  if (Answer.Data.size() < kIndexHeaderSize) {
    DebugOut("TFLoadClient: library header cut short");
    return;
  }
  auto wzx = plat::fs::JoinSafe("Data", Answer.Name + ".wzx");
  auto wzl = plat::fs::JoinSafe("Data", Answer.Name + ".wzl");
  if (!wzx || !wzl) {
    DebugOut("TFLoadClient: library name refused");
    return;
  }
  const std::span<const uint8_t> header = Answer.Data.first(kIndexHeaderSize);
  std::vector<uint8_t> wzlHeader(header.begin(), header.end());
  wzlHeader.resize(kIndexHeaderSize + 16, 0);
  if (!WriteAt(*wzx, 0, header) || !WriteAt(*wzl, 0, wzlHeader)) {
    DebugOut("TFLoadClient: library header not written");
    return;
  }
  // Reopen so that an open library takes the new count as well.
  lib->CloseFiles();
  lib->OpenFiles();
  // The tile layer was drawn without this library: drawing it again asks
  // for its images.
  if (IDownloadMap* map = owner_.links_.Map) map->SetDrawnTileX(-1);
}

void TFLoadClient::WriteLibraryImage(const TResourceAnswer& Answer) {
  if (Answer.Data.empty()) {
    DebugOut("{异常} 大小不正确");
    return;
  }
  if (Answer.Name.empty()) {
    DebugOut("{异常} 名字不正确");
    return;
  }
  const std::string text = Answer.Name + "|" + std::to_string(Answer.Index);
  if (!owner_.TakeOutstanding(kDownloadImage, text)) {
    DebugOut("TFLoadClient: unasked image dropped");
    return;
  }
  if (Answer.Index < 0) {  // would land on the index header
    DebugOut("TFLoadClient: negative image index refused");
    return;
  }
  IDownloadMap* map = owner_.links_.Map;
  auto redraw = [map] {
    if (map) map->SetDrawnTileX(-1);
  };
  if (Answer.Status != 1) {
    DebugOut("{异常} 有其他返回值");
    redraw();
    return;
  }
  THGImages* lib = owner_.links_.Images ? owner_.links_.Images->FindLibrary(Answer.Name) : nullptr;
  if (!lib) {
    DebugOut("{异常} 未找到名字");
    redraw();
    return;
  }
  const auto index = static_cast<std::size_t>(Answer.Index);
  // The offsets table holds what the .wzx file held; an image within the
  // .wzx's count that it lacks gets its place now.
  const int32_t wzxCount = library_file::Load<int32_t>(lib->WzxHeader.data() + 44);
  if (index < static_cast<std::size_t>(std::max(wzxCount, 0))) {
    plat::fs::FileStream* wzl = lib->WzlStream();
    if (!wzl) {
      DebugOut("TFLoadClient: library has no open .wzl");
      return;
    }
    const int64_t position = wzl->Seek(0, plat::fs::FileStream::Origin::End);
    if (position < 0 || position + static_cast<int64_t>(Answer.Data.size()) > int64_t{UINT32_MAX}) {
      DebugOut("TFLoadClient: .wzl too large");
      return;
    }
    if (wzl->Write(Answer.Data.data(), Answer.Data.size()) != Answer.Data.size()) {
      DebugOut("TFLoadClient: image not written");
      return;
    }
    const auto offset = static_cast<uint32_t>(position);
    lib->SetWzxOffset(Answer.Index, offset);
    auto wzx = plat::fs::JoinSafe("Data", Answer.Name + ".wzx");
    if (!wzx || !plat::fs::FileExists(*wzx)) return;
    plat::fs::FileStream file;
    const int64_t at = static_cast<int64_t>(kIndexHeaderSize + 4 * index);
    if (!file.Open(*wzx, plat::fs::FileStream::Mode::ReadWrite) ||
        file.Seek(at, plat::fs::FileStream::Origin::Begin) != at || file.Write(&offset, 4) != 4) {
      DebugOut("TFLoadClient: index not written");
      return;
    }
  }
  if (TImageSlot* slot = lib->FindSlot(Answer.Index)) slot->Failed = false;
  redraw();
}

std::optional<std::string> TFLoadClient::FileAnswerPath(const TResourceAnswer& Answer) {
  if (Answer.Data.empty() || Answer.Name.empty()) return std::nullopt;
  if (!owner_.TakeOutstanding(static_cast<int>(Answer.Kind), Answer.Name)) {
    DebugOut("TFLoadClient: unasked file dropped: " + Answer.Name);
    return std::nullopt;
  }
  std::optional<std::string> path = AnswerFilePath(Answer.Kind, Answer.Name);
  if (!path) DebugOut("TFLoadClient: file path refused: " + Answer.Name);
  return path;
}

void TFLoadClient::WriteMap(const TResourceAnswer& Answer) {
  std::optional<std::string> path = FileAnswerPath(Answer);
  if (!path) return;
  std::string error;
  std::optional<std::vector<uint8_t>> data = Unpack7QZip(Answer.Data, &error);
  if (!data) {
    DebugOut("TFLoadClient: packed map refused: " + error);
    return;
  }
  if (!plat::fs::WriteFile(*path, std::string_view(reinterpret_cast<const char*>(data->data()), data->size()))) {
    DebugOut("TFLoadClient: map not written");
    return;
  }
  if (IDownloadMap* map = owner_.links_.Map) {
    map->OpenMapFile();
    map->InvalidateWindow();
    map->SetDrawnTileX(-1);
  }
}

void TFLoadClient::WriteSound(const TResourceAnswer& Answer) {
  std::optional<std::string> path = FileAnswerPath(Answer);
  if (!path || plat::fs::FileExists(*path)) return;
  // Music (and a sound's subfolder) has no folder made at start: the first
  // file that arrives makes it.
  const std::vector<std::string> parts = SplitPath(*path);
  std::string folder;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) folder += (i ? "\\" : "") + parts[i];
  if (!folder.empty() && !plat::fs::DirectoryExists(folder) && !plat::fs::ForceDirectories(folder)) {
    DebugOut("TFLoadClient: sound folder not made");
    return;
  }
  if (!plat::fs::WriteFile(*path, std::string_view(reinterpret_cast<const char*>(Answer.Data.data()), Answer.Data.size())))
    DebugOut("TFLoadClient: sound not written");
}

// ---------------------------------------------------------------------------
// TFHttpClient

TFHttpClient::TFHttpClient(const TDownloadClientLinks& Links) : links_(Links) {
  LabelX = Links.ScreenWidth - 280;
  // Nothing received yet: the label stays hidden until data arrives.
  LastDataTick = plat::clock::GetTickCount() - 3000;
}

TFHttpClient::~TFHttpClient() = default;

bool TFHttpClient::CheckClient(const std::string& Name, int Kind) const {
  try {
    return Answered.count(LowerKey(Name + std::to_string(Kind))) != 0;
  } catch (const std::exception&) {
    DebugOut("TFHttpClient.CheckClient");
    return true;
  }
}

void TFHttpClient::AppendRequestFrame(const std::vector<std::string>& List, int Kind) {
  if (List.empty()) return;
  Pending += BuildRequestFrame(static_cast<uint32_t>(Kind), List);
  for (const std::string& text : List) outstanding_[OutstandingKey(Kind, text)] = TOutstanding{Kind, text};
}

bool TFHttpClient::TakeOutstanding(int Kind, const std::string& Text) {
  const std::string key = OutstandingKey(Kind, Text);
  resends_.erase(key);
  return outstanding_.erase(key) != 0;
}

void TFHttpClient::ConnectionLost() {
  Pending.clear();
  for (auto& [key, request] : outstanding_) {
    int& resent = resends_[key];
    if (resent >= kMaxResends) {
      resends_.erase(key);  // given up: its slot stays failed
      DebugOut("TFHttpClient: request given up: " + request.Text);
      continue;
    }
    ++resent;
    Requests[request.Kind - 1].push_back(std::move(request.Text));
  }
  outstanding_.clear();
}

void TFHttpClient::ProcessRequests() {
  if (!links_.Enabled || !*links_.Enabled) return;
  for (auto& [text, kind] : Incoming) {
    if (text.size() > kMaxRequestText) text.resize(kMaxRequestText);
    if (text.empty() || CheckClient(text, kind)) continue;
    // Kind 5 would have the server name any file to write: not asked for.
    if (kind < kDownloadLibrary || kind > kDownloadSound) continue;
    Requests[kind - 1].push_back(std::move(text));
  }
  Incoming.clear();
  for (int kind = kDownloadLibrary; kind <= kDownloadFile; ++kind) {
    std::vector<std::string>& list = Requests[kind - 1];
    if (list.empty()) continue;
    if (!Connection) Connection = std::make_unique<TFLoadClient>(*this);
    if (Connection->Connected()) {
      AppendRequestFrame(list, kind);
      list.clear();
    }
  }
  if (!Connection) return;
  if (Connection->Connected()) {
    const int sent = Connection->Socket.SendBuf(Pending.data(), Pending.size());
    if (sent >= 0) {
      Pending.erase(0, static_cast<std::size_t>(sent));  // an unsent rest waits for the next frame
      Connection->LastActivity = plat::clock::GetTickCount();
    }
  }
  if (plat::clock::TicksSince(plat::clock::GetTickCount(), Connection->LastActivity) > kStaleMs) Connection->Closed = true;
  if (Connection->Closed) {
    Connection.reset();
    ConnectionLost();
  }
}

void TFHttpClient::DrawSpeed(IDownloadSpeedSurface& Surface) {
  const uint32_t now = plat::clock::GetTickCount();
  // Shown only while downloading: bytes came this second, or answers are
  // awaited and the last data is less than 3 s old.
  if (ReceivedBytes == 0 && (outstanding_.empty() || plat::clock::TicksSince(now, LastDataTick) >= 3000)) return;
  if (plat::clock::TicksSince(now, SpeedTextTick) > 200) {
    SpeedTextTick = now;
    char text[64];
    if (ReceivedBytes < 1048577)
      std::snprintf(text, sizeof text, "(%.2fKB/秒)", static_cast<double>(ReceivedBytes) / 1024);
    else
      std::snprintf(text, sizeof text, "(%.2fMB/秒)", static_cast<double>(ReceivedBytes) / 1048576);
    SpeedText = text;
    if (plat::clock::TicksSince(now, SpeedResetTick) >= 1000) {
      SpeedResetTick = now;
      if (ReceivedBytes > 0) {
        LastDataTick = now;
        ReceivedBytes = 0;
      }
    }
  }
  Surface.FillRectAlpha(LabelX - 5, LabelY - 10, 80, 33, 0x232323, 150);
  const int w = Surface.TextWidth(SpeedText);
  Surface.TextOutOutlined(LabelX - w / 2 + 35, LabelY, SpeedText, 0xFFFFFF);
}
