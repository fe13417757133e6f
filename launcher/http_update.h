#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/http/http_client.h"

namespace gatehouse {

// The MD5 digest of a file's whole contents as 32 lower-case hexadecimal
// digits; a file that cannot be read or is empty gives the digest of empty input.
std::string FileMd5Hex(const std::string& path);
// The MD5 digest of bytes in the same text form.
std::string Md5Hex(std::string_view bytes);
// True when two MD5 texts are equal without regard to case.
bool SameMd5(std::string_view a, std::string_view b);

// The update downloader: one HTTP client whose transfers show their progress.
class TFHttpUpdate {
 public:
  enum class Outcome { Replaced, Failed, Mismatch, Cancelled };

  TFHttpUpdate();

  plat::http::Client FHttp;
  std::string FFileName;
  std::string FTempPath;
  int64_t FWorkCount = 0;
  int FileIndex = 0;
  int FileCount = 0;

  // Set by the owner: the network test, the flag that stops transfers, and
  // what to do at begin, progress (messages pumped there) and end.
  std::function<bool()> IsInternetConnected;
  const bool* Closing = nullptr;
  std::function<void(int64_t total)> OnBegin;
  std::function<void(int64_t received)> OnProgress;
  std::function<void()> OnEnd;

  // Fetches Url whole into Target + ".part"; only when the transfer
  // succeeded with its whole length and (when `md5` is not empty) the
  // digest matches, the temporary file replaces Target. With `backupPath`,
  // the old Target is first moved there (the running launcher); with
  // `executable`, the new file is made executable. Anything else removes the
  // temporary file and leaves Target as it was.
  Outcome DownloadReplace(const std::string& url, const std::string& target, std::string_view md5,
                          const std::string& backupPath = {}, bool executable = false);

  // Moves Source to Dest, replacing it; a rename in place when both lie in one folder.
  static bool MoveFile(const std::string& source, const std::string& dest);
};

}  // namespace gatehouse
