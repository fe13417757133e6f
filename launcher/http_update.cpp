/*
 * Downloads a file beside its target, checks it, and only then swaps it in, so a broken transfer
 * does not touch the target. DownloadReplace runs FHttp into FTempPath, while the callbacks set in
 * the constructor pass progress to the owner and watch the Closing flag. Its digest check reads
 * the finished file back from disk through FileMd5Hex. One object handles one transfer at a time,
 * because FFileName, FTempPath and FWorkCount are overwritten by each call.
 */
#include "launcher/http_update.h"

#include <openssl/evp.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "launcher/text_helpers.h"

namespace gatehouse {

namespace {

std::string HexText(const unsigned char* digest, unsigned int length) {
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    // The high half of the byte comes first: 0xAF becomes "af", and 0x05 keeps its leading zero as
    // "05".
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 15];
  }
  return text;
}

}  // namespace

std::string Md5Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
  return HexText(digest, length);
}

std::string FileMd5Hex(const std::string& path) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr);
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  std::vector<char> buffer(1 << 16);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // The last read usually comes up short and sets the fail state, yet its bytes still count. A
    // file of 70000 bytes is hashed as 65536 and then 4464.
    if (in.gcount() > 0) EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<std::size_t>(in.gcount()));
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(ctx.get(), digest, &length);
  return HexText(digest, length);
}

bool SameMd5(std::string_view a, std::string_view b) { return SameText(a, b); }

TFHttpUpdate::TFHttpUpdate() {
  // The callbacks hold this object's address, so it must stay where it was built while FHttp can
  // call them.
  FHttp.on_begin = [this](int64_t total) {
    if (OnBegin) OnBegin(total);
  };
  FHttp.on_progress = [this](int64_t received) {
    FWorkCount = received;
    if (OnProgress) OnProgress(received);
    // Tested after OnProgress, because the messages pumped there can be what sets the flag.
    if (Closing && *Closing) FHttp.Cancel();
  };
  FHttp.on_end = [this] {
    if (OnEnd) OnEnd();
  };
}

TFHttpUpdate::Outcome TFHttpUpdate::DownloadReplace(const std::string& url, const std::string& target,
                                                    std::string_view md5, const std::string& backupPath,
                                                    bool executable) {
  if (IsInternetConnected && !IsInternetConnected()) return Outcome::Failed;
  if (LowerAscii(url).rfind("http", 0) != 0) return Outcome::Failed;
  std::filesystem::path targetPath(target);
  FFileName = targetPath.filename().string();
  FTempPath = target + ".part";
  std::error_code ec;
  std::filesystem::remove(FTempPath, ec);
  FWorkCount = 0;
  plat::http::Result result = FHttp.GetToFile(url, FTempPath);
  auto drop = [&](Outcome outcome) {
    std::filesystem::remove(FTempPath, ec);
    return outcome;
  };
  // Comes before the result test, so that a transfer stopped by closing is reported as Cancelled
  // and not as Failed.
  if (Closing && *Closing) return drop(Outcome::Cancelled);
  if (!result.ok) {
    DebugOut("download failed: " + url + " (" + result.error + ")");
    return drop(Outcome::Failed);
  }
  if (!md5.empty() && !SameMd5(FileMd5Hex(FTempPath), md5)) return drop(Outcome::Mismatch);
  if (executable) {
    using std::filesystem::perms;
    std::filesystem::permissions(FTempPath, perms::owner_exec | perms::group_exec | perms::others_exec,
                                 std::filesystem::perm_options::add, ec);
  }
  if (!backupPath.empty() && std::filesystem::exists(targetPath, ec)) {
    std::filesystem::remove(backupPath, ec);
    std::filesystem::rename(targetPath, backupPath, ec);
    if (ec) return drop(Outcome::Failed);
  }
  // The temporary file lies in the target's own folder, so this rename stays on one file system
  // and needs no copy.
  std::filesystem::rename(FTempPath, targetPath, ec);
  if (ec) {
    if (!backupPath.empty()) std::filesystem::rename(backupPath, targetPath, ec);
    return drop(Outcome::Failed);
  }
  return Outcome::Replaced;
}

bool TFHttpUpdate::MoveFile(const std::string& source, const std::string& dest) {
  std::error_code ec;
  // A file moved onto itself is already in place; going on could end in the removal of the only
  // copy.
  if (std::filesystem::equivalent(source, dest, ec)) return true;
  std::filesystem::rename(source, dest, ec);
  if (!ec) return true;
  // Across file systems: copy, then remove the source.
  std::filesystem::copy_file(source, dest, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) return false;
  // Dest is complete by now, so a source that cannot be removed does not make the move fail.
  std::filesystem::remove(source, ec);
  return true;
}

}  // namespace gatehouse
