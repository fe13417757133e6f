#pragma once

#include <string>

// Where the image libraries, the map and the sound queue ask for a file that
// is missing. The library table implements it over the resource download
// client; the engine only sees this interface.
class IDownloadRequests {
 public:
  virtual ~IDownloadRequests() = default;
  // Queues `name` (cut to 40 characters) with `kind`; false when downloads are
  // off or the name is empty.
  virtual bool RequestLibraryDownload(const std::string& name, int kind) = 0;
  // Queues `name` + "|" + `index` with `kind`; false as above.
  virtual bool RequestImageDownload(const std::string& name, int kind, int index) = 0;
};

// Request kinds: what the resource server is asked to send.
constexpr int kDownloadLibrary = 1;  // a whole library, by base name
constexpr int kDownloadImage = 2;    // one image of a library
constexpr int kDownloadMap = 3;      // a map file, by path
constexpr int kDownloadSound = 4;    // a sound or music file, by path
constexpr int kDownloadFile = 5;     // served, no caller
