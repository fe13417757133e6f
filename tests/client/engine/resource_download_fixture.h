#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "client/engine/download_requests.h"
#include "client/engine/resource_download_client.h"
#include "platform/clock/clock.h"
#include "platform/fs/fs.h"
#include "platform/net/poll.h"
#include "shared/text_scramble.h"
#include "tests/support/temp_folder.h"
#include "tests/support/resource_server.h"

// The current map as the download client sees it.
struct FakeMap final : IDownloadMap {
  void OpenMapFile() override { ++opened; }
  void InvalidateWindow() override { ++invalidated; }
  void SetDrawnTileX(int32_t X) override { drawnTileX = X; }
  int opened = 0;
  int invalidated = 0;
  // Starts at 0 so that a test can see the client set -1.
  int32_t drawnTileX = 0;
};

// The library table's request routines, queueing straight into the client.
struct ForwardRequests final : IDownloadRequests {
  // Holds a reference to the pointer, not the client itself, so the client may be made or replaced
  // later. The pointer must be set before the first request and must outlive this object.
  explicit ForwardRequests(TFHttpClient*& client) : client(client) {}
  bool RequestLibraryDownload(const std::string& name, int kind) override {
    client->AddIncomingRequest(name, kind);
    return true;
  }
  bool RequestImageDownload(const std::string& name, int kind, int index) override {
    // Name and index travel as one text: image 12 of Items becomes "Items|12".
    client->AddIncomingRequest(name + "|" + std::to_string(index), kind);
    return true;
  }
  TFHttpClient*& client;
};

// Uses the key in force at the time of the call, so a test that changes the key must do so first.
inline std::string Scrambled(const std::string& plain) {
  std::string hex;
  EncodeKeyedHexText(plain, ScrambleKeyText(), hex);
  return hex;
}

// A missing file gives an empty string, just as an empty one does.
inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& data) {
  std::filesystem::create_directories(path.parent_path());
  // The temporary stream closes at the end of this statement, so the data can be read back at
  // once. An existing file is replaced.
  std::ofstream(path, std::ios::binary) << data;
}

// A game folder (the fs root) and a server folder, a resource server on a
// loopback port named in the game's Client.ini, and a download client with
// a fake map. Ticks come from a manual clock.
class ResourceDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::fs::SetRoot(game_.path());
    std::filesystem::create_directories(game_.path() / "Data");
    std::filesystem::create_directories(game_.path() / "Map");
    std::filesystem::create_directories(game_.path() / "Wav");
    // The server comes before the ini, which needs its port.
    server_ = std::make_unique<test_support::ResourceServer>(served_.path());
    WriteClientIni("127.0.0.1", std::to_string(server_->port()));
    client_ = std::make_unique<TFHttpClient>(Links());
  }
  void TearDown() override {
    // The client goes first, while the server, map and switch it works with still exist.
    client_.reset();
    server_.reset();
    plat::fs::SetRoot({});
  }

  // SetUp calls this after construction, so a derived fixture's override takes effect and may
  // point to its own members.
  virtual TDownloadClientLinks Links() { return {nullptr, &map_, &enabled_, 1024}; }

  void WriteClientIni(const std::string& addr, const std::string& port) {
    WriteBytes(game_.path() / "Client.ini",
               "[HttpServer]\r\nServerAddr=" + Scrambled(addr) + "\r\nServerPort=" + Scrambled(port) + "\r\n");
  }

  // Pumps the client and the sockets until `done`; false after about 5 s.
  bool PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 5000; ++i) {
      // The condition is checked after a full round, so at least one step runs even if it already
      // holds. The sleeps take real time but leave the manual clock alone, so pumping does not use
      // up the client's time limits.
      client_->ProcessRequests();
      plat::net::PollAll();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  bool PumpUntilRequests(std::size_t count) {
    // Counts requests since the server started, not since this call.
    return PumpUntil([&] { return server_->Requests().size() >= count; });
  }

  std::filesystem::path Game(const std::string& rel) const { return game_.path() / rel; }
  std::filesystem::path Served(const std::string& rel) const { return served_.path() / rel; }

  // Members are destroyed in reverse order, so the clock, folders and map outlast the server and
  // client even without TearDown.
  plat::clock::ManualClock clock_{100000};
  TempFolder game_;
  TempFolder served_;
  FakeMap map_;
  bool enabled_ = true;
  std::unique_ptr<test_support::ResourceServer> server_;
  std::unique_ptr<TFHttpClient> client_;
};
