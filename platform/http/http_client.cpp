/*
 * Fetches a URL with a blocking GET by stepping one curl easy handle through a multi handle, so
 * that between steps the calling thread can run handlers, notice a cancel and measure silence. The
 * curl callbacks record what they learn in a Transfer on Get's stack; the loop reads it to report
 * progress and afterwards to settle the Result. Text, stream and file downloads differ in the sink
 * that reaches Get, and the replacing download adds a side file and a rename.
 */
#include "platform/http/http_client.h"

#include <curl/curl.h>

#include <exception>
#include <fstream>
#include <memory>
#include <ostream>
#include <string_view>

#include "platform/clock/clock.h"

namespace plat::http {
namespace {

// Longest wait for network activity before on_progress runs again.
constexpr int kPumpMs = 10;

// A function-local static runs its initialiser once, even when clients on several threads start
// together.
void InitCurlOnce() {
  static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
  (void)init;
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

// State the curl callbacks share with the transfer loop.
struct Transfer {
  CURL* easy = nullptr;
  const std::function<bool(const char*, std::size_t)>* sink = nullptr;
  bool accepting = false;  // the final answer is a success; its body goes to the sink
  bool headers_done = false;  // the final answer's header block ended
  bool begun = false;
  std::uint32_t last_activity = 0;  // tick of the last bytes that arrived
  std::int64_t total = 0;
  std::int64_t received = 0;
  bool sink_failed = false;
  // An exception from the sink waits here, since it must not unwind through curl's C code; Get
  // rethrows it once curl_multi_perform returns.
  std::exception_ptr failure;
};

// curl passes one whole header line per call, so a blank line marks the end of a block. Returning
// anything but the full length would abort the transfer.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  t.last_activity = clock::GetTickCount();
  std::string_view line(data, length);
  if (line != "\r\n" && line != "\n") return length;
  // End of one answer's headers; 1xx answers are interim.
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  // A 100 followed by a 200 comes as two blocks: the first leaves here, the second sets the flags.
  if (status < 200) return length;
  t.headers_done = true;
  t.accepting = status < 300;
  if (t.accepting && !t.begun) {
    curl_off_t total = -1;
    curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    t.begun = true;
    t.total = total > 0 ? total : 0;
  }
  return length;
}

// A return short of `length` makes curl stop with a write error; the fields set here let Get name
// the real cause.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  t.last_activity = clock::GetTickCount();
  if (!t.accepting) return 0;  // ends the transfer; the status says why
  try {
    if (!(*t.sink)(data, length)) {
      t.sink_failed = true;
      return 0;
    }
  } catch (...) {
    t.failure = std::current_exception();
    return 0;
  }
  t.received += static_cast<std::int64_t>(length);
  return length;
}

}  // namespace

Result Client::Get(const std::string& url, const Sink& sink) {
  Result result;
  if (busy_) {
    result.error = "another transfer of this client is running";
    return result;
  }
  busy_ = true;
  struct BusyReset {
    bool& busy;
    ~BusyReset() { busy = false; }
  } busy_reset{busy_};
  // Reset after the busy test, so a refused call from a handler cannot wipe out a cancel meant for
  // the running transfer.
  cancel_ = false;

  InitCurlOnce();
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
  if (!easy || !multi) {
    result.error = "cannot start a transfer";
    return result;
  }
  Transfer t;
  t.easy = easy.get();
  t.sink = &sink;
  curl_easy_setopt(t.easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(t.easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(t.easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(t.easy, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(t.easy, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(t.easy, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(t.easy, CURLOPT_WRITEDATA, &t);
  curl_multi_add_handle(multi.get(), t.easy);
  // Declared after both handles, so the easy handle leaves the multi handle before either is
  // freed.
  struct Detach {
    CURLM* multi;
    CURL* easy;
    ~Detach() { curl_multi_remove_handle(multi, easy); }
  } detach{multi.get(), t.easy};

  bool begin_reported = false;
  std::int64_t reported = -1;
  auto report = [&] {
    if (t.begun && !begin_reported) {
      begin_reported = true;
      if (on_begin) on_begin(t.total);
    }
    reported = t.received;
    if (on_progress) on_progress(t.received);
  };

  int running = 1;
  CURLMcode multi_code = CURLM_OK;
  const char* timed_out = nullptr;
  t.last_activity = clock::GetTickCount();
  while (true) {
    multi_code = curl_multi_perform(multi.get(), &running);
    if (t.failure) std::rethrow_exception(t.failure);
    if (multi_code != CURLM_OK || running == 0) break;
    report();
    if (cancel_) break;
    // The connect time stays 0 until the connection is made, which picks the limit. Connecting
    // does not touch last_activity, so until the first header line the stall limit counts from the
    // start of the loop.
    curl_off_t connected = 0;
    curl_easy_getinfo(t.easy, CURLINFO_CONNECT_TIME_T, &connected);
    const std::uint32_t idle = clock::TicksSince(clock::GetTickCount(), t.last_activity);
    if (connected == 0 && idle > connect_timeout_ms) {
      timed_out = "no connection within the time allowed";
      break;
    }
    if (connected != 0 && idle > stall_timeout_ms) {
      timed_out = "the server sent nothing within the time allowed";
      break;
    }
    // Wakes early on socket activity; without the wait the loop would spin.
    curl_multi_poll(multi.get(), nullptr, 0, kPumpMs, nullptr);
  }

  CURLcode code = CURLE_OK;
  if (running != 0) {
    result.cancelled = multi_code == CURLM_OK && !timed_out;
  } else {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &left))
      if (message->msg == CURLMSG_DONE) code = message->data.result;
  }
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &result.status);
  result.bytes = t.received;
  const bool success_status = result.status >= 200 && result.status < 300;
  // The status is known from the first line, so headers_done is what tells a 200 cut off inside
  // its headers from a complete answer.
  result.ok = running == 0 && code == CURLE_OK && success_status && !t.sink_failed && t.headers_done;
  // Specific causes come before curl's own text: a 404 with a body ends in a write error because
  // OnBody refuses it, yet is reported as HTTP status 404.
  if (result.cancelled)
    result.error = "cancelled";
  else if (timed_out)
    result.error = timed_out;
  else if (multi_code != CURLM_OK)
    result.error = curl_multi_strerror(multi_code);
  else if (t.sink_failed)
    result.error = "the body could not be stored";
  else if (result.status != 0 && !success_status)
    result.error = "HTTP status " + std::to_string(result.status);
  else if (code != CURLE_OK)
    result.error = curl_easy_strerror(code);
  else if (!t.headers_done)
    result.error = "the answer ended inside its headers";

  if (t.begun) {
    // The loop breaks before report() once the transfer finishes, so the last bytes, or the whole
    // of a small answer, are reported here.
    if (!begin_reported || reported != t.received) report();
    if (on_end) on_end();
  }
  return result;
}

Result Client::GetText(const std::string& url, std::string& text) {
  text.clear();
  Result result = Get(url, [&text](const char* data, std::size_t size) {
    text.append(data, size);
    return true;
  });
  if (!result.ok) text.clear();
  return result;
}

Result Client::GetToStream(const std::string& url, std::ostream& out) {
  return Get(url, [&out](const char* data, std::size_t size) {
    out.write(data, static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
  });
}

Result Client::GetToFile(const std::string& url, const std::filesystem::path& path) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    Result result;
    result.error = "cannot create " + path.string();
    return result;
  }
  Result result = GetToStream(url, file);
  // Closing flushes the buffer, so a full disk may show up here after a successful transfer.
  file.close();
  if (result.ok && !file) {
    result.ok = false;
    result.error = "cannot write " + path.string();
  }
  return result;
}

Result Client::GetReplacingFile(const std::string& url, const std::filesystem::path& path) {
  // `list.txt` is fetched as `list.txt.part` in the same directory, so the rename stays within one
  // file system.
  std::filesystem::path part = path;
  part += ".part";
  Result result = GetToFile(url, part);
  std::error_code ec;
  if (result.ok) {
    std::filesystem::rename(part, path, ec);
    if (ec) {
      result.ok = false;
      result.error = "cannot replace " + path.string() + ": " + ec.message();
    }
  }
  if (!result.ok) std::filesystem::remove(part, ec);
  return result;
}

}  // namespace plat::http
