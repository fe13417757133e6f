#pragma once

#include <string>

// The resource download client's list of incoming requests, as the library
// table fills it: each text goes in with its request kind attached, and the
// client drains the list once a frame.
class IDownloadQueue {
 public:
  virtual ~IDownloadQueue() = default;
  virtual void AddIncomingRequest(const std::string& text, int kind) = 0;
};
