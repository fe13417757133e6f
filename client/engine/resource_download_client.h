#pragma once

// The resource download client: fetches missing library headers, images,
// maps and sounds from the resource server while the game runs.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "client/engine/download_queue.h"
#include "client/engine/resource_frame.h"
#include "platform/net/client_socket.h"

class THGImagesThread;
class TFHttpClient;

// What the client needs of the current map (GameMap) after a map file or an
// image arrived. The world implements it.
class IDownloadMap {
 public:
  virtual ~IDownloadMap() = default;
  // Reopens ".\Map\" + the current map name + ".map".
  virtual void OpenMapFile() = 0;
  // Makes the next window update reload the cell window from the whole map.
  virtual void InvalidateWindow() = 0;
  // TMap.DrawnTileX := X; -1 makes the play scene redraw its tile layer.
  virtual void SetDrawnTileX(int32_t X) = 0;
};

// Where the speed label is drawn: the overlay's surface with the main
// window's font.
class IDownloadSpeedSurface {
 public:
  virtual ~IDownloadSpeedSurface() = default;
  // A filled box; Color is $00BBGGRR, Alpha 0..255.
  virtual void FillRectAlpha(int X, int Y, int Width, int Height, uint32_t Color, uint8_t Alpha) = 0;
  virtual int TextWidth(const std::string& Text) = 0;
  // Text with a one-pixel dark outline.
  virtual void TextOutOutlined(int X, int Y, const std::string& Text, uint32_t Color) = 0;
};

// Where the resource server is: `.\Client.ini` [HttpServer] ServerAddr and
// ServerPort, scrambled hex texts decoded with the shared key; a missing,
// undecodable or out-of-range value gives the default.
struct TDownloadServerSettings {
  std::string ServerAddr;
  int32_t ServerPort = 0;
};
TDownloadServerSettings ReadDownloadServerSettings();

// One connection to the resource server: reads the answer frames and writes
// what arrives into the game folders.
class TFLoadClient {
 public:
  // Reads the settings and starts connecting.
  explicit TFLoadClient(TFHttpClient& Owner);
  ~TFLoadClient();
  TFLoadClient(const TFLoadClient&) = delete;
  TFLoadClient& operator=(const TFLoadClient&) = delete;

  bool Connected() const { return Socket.Connected(); }

  // Handles one piece of received bytes.
  void ReceivePiece(std::span<const uint8_t> Piece);

  plat::net::ClientSocket Socket;
  std::string ServerAddr;
  int32_t ServerPort = 0;
  uint32_t LastActivity = 0;
  bool Closed = false;

 private:
  void HandleAnswer(const TResourceAnswer& Answer);
  void WriteLibraryHeader(const TResourceAnswer& Answer);
  void WriteLibraryImage(const TResourceAnswer& Answer);
  // Where a map or sound answer goes: nothing when it is empty, not asked
  // for, or named outside its own folder.
  std::optional<std::string> FileAnswerPath(const TResourceAnswer& Answer);
  void WriteMap(const TResourceAnswer& Answer);
  void WriteSound(const TResourceAnswer& Answer);

  TFHttpClient& owner_;
  TResourceFrameReader reader_;
};

// What the client works with; owned elsewhere.
struct TDownloadClientLinks {
  THGImagesThread* Images = nullptr;  // the library registry (answers by library name)
  IDownloadMap* Map = nullptr;        // the current map
  const bool* Enabled = nullptr;      // DownloadEnabled; nullptr: off
  int ScreenWidth = 1024;             // GameScreenWidth at creation
};

// The download client (one instance, DownloadClient): sorts the queued
// requests, drops what the server said it does not have, frames them and
// sends them over a TFLoadClient made on demand.
class TFHttpClient final : public IDownloadQueue {
 public:
  explicit TFHttpClient(const TDownloadClientLinks& Links);
  ~TFHttpClient() override;
  TFHttpClient(const TFHttpClient&) = delete;
  TFHttpClient& operator=(const TFHttpClient&) = delete;

  // Queues a request text with its kind; drained by the next ProcessRequests.
  void AddIncomingRequest(const std::string& Text, int Kind) override { Incoming.emplace_back(Text, Kind); }

  // Once per frame after drawing: sorts the incoming requests, connects,
  // frames and sends, and drops a stale or closed connection.
  void ProcessRequests();
  // True when the server said it has no `Name` of request kind `Kind`.
  bool CheckClient(const std::string& Name, int Kind) const;
  // Appends one request frame of `Kind` with List's texts to the pending bytes.
  void AppendRequestFrame(const std::vector<std::string>& List, int Kind);
  // The speed label, drawn by the overlay every frame.
  void DrawSpeed(IDownloadSpeedSurface& Surface);

  int32_t LabelX = 0;
  int32_t LabelY = 16;
  uint32_t SpeedResetTick = 0;
  uint32_t LastDataTick = 0;
  std::vector<std::string> Requests[5];  // kinds 1 to 5
  std::vector<std::pair<std::string, int>> Incoming;
  std::unordered_set<std::string> Answered;  // notice keys, lower case
  std::unique_ptr<TFLoadClient> Connection;
  int64_t ReceivedBytes = 0;
  uint32_t SpeedTextTick = 0;
  std::string SpeedText;
  std::string Pending;  // framed bytes not sent yet; survive a change of connection

 private:
  friend class TFLoadClient;

  // Request keys sent and not answered yet; only their answers are applied.
  bool TakeOutstanding(int Kind, const std::string& Text);
  // The connection went before answering: its outstanding requests are
  // queued again, each at most kMaxResends times in all; framed bytes not
  // sent yet are dropped with it (they are among those requests).
  void ConnectionLost();

 public:
  // How often one request is sent again after its connection went.
  static constexpr int kMaxResends = 3;

 private:
  struct TOutstanding {
    int Kind = 0;
    std::string Text;
  };

  TDownloadClientLinks links_;
  std::unordered_map<std::string, TOutstanding> outstanding_;  // by key
  std::unordered_map<std::string, int> resends_;              // by key: times sent again
};
