#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/loopback_client_slot.h"

namespace test_support {

// A resource server on 127.0.0.1 that answers request frames from a folder
// of files laid out like a game folder:
//   kind 1 "Name"        -> the first 48 bytes of Data/Name.wzx
//   kind 2 "Name|Index"  -> entry Index of Data/Name.wzl (up to the next
//                           entry of the index, or the end of the file)
//   kind 3..5 "path"     -> the file at path ('\' separated, ".\" allowed);
//                           kind 3 in "7QZip" form when PackMaps is set
// and with a kind-6 notice (status = the request's kind) for anything it does
// not have. One client at a time; when it goes, the next may connect. Frames
// are built here independently of the client's code.
class ResourceServer {
 public:
  struct Request {
    uint32_t kind;
    std::string text;
  };

  // `port` 0: the system picks one.
  explicit ResourceServer(std::filesystem::path folder, uint16_t port = 0);
  ~ResourceServer();
  ResourceServer(const ResourceServer&) = delete;
  ResourceServer& operator=(const ResourceServer&) = delete;

  uint16_t port() const { return client_.port(); }

  // Kind-3 answers are sent packed.
  void SetPackMaps(bool pack) { pack_maps_ = pack; }
  // While false, requests are only recorded and nothing is answered.
  void SetAnswering(bool answering) { answering_ = answering; }

  // Every request text received so far, over all connections, in order.
  std::vector<Request> Requests();
  bool WaitRequests(std::size_t count, int timeout_ms = 5000);
  // Connections accepted so far.
  int Connections();
  bool WaitConnections(int count, int timeout_ms = 5000);

  // Writes bytes as they are to the current client.
  bool SendRaw(std::string_view bytes);
  // Closes the current client's connection.
  void DropClient();

  // An answer frame: 24-byte header, 56-byte record, data.
  static std::string AnswerFrame(uint32_t kind, std::string_view name, int32_t index, uint8_t status,
                                 std::string_view data);
  // `data` in "7QZip" packed form.
  static std::string Pack7QZip(std::string_view data);
  // The answer this server gives to one request.
  std::string Answer(uint32_t kind, const std::string& text) const;

 private:
  void Run();
  // Takes the complete request frames out of `in`, records and answers them.
  void Serve(int fd, std::string& in);

  std::filesystem::path folder_;
  LoopbackClientSlot client_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> pack_maps_{false};
  std::atomic<bool> answering_{true};
  std::mutex mutex_;
  std::condition_variable changed_;
  int connections_ = 0;
  std::vector<Request> requests_;
  std::thread thread_;
};

}  // namespace test_support
