/*
 * Turns an update list into PatchList, drops the entries already in place and downloads the rest.
 * Both forms of the list pass through ReadUpdateLines; CheckUpdates then compares entries with
 * Update.lis and with files on disk, and hands what is left to DownloadUpdates. Update.lis, one
 * digest per line in the client folder, is the record that lasts between runs. Entries of types
 * other than 0 get their place from PatchTarget at each of these stages, and one that would leave
 * the client folder gets none.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <unordered_set>

#include "launcher/frm_main.h"
#include "launcher/text_helpers.h"
#include "platform/clock/clock.h"
#include "platform/fs/fs.h"
#include "platform/text/text.h"

namespace gatehouse {

namespace {

namespace stdfs = std::filesystem;

// The parts of a relative path from the update list, each safe as one name;
// nothing when any part is not ("..", a drive, a control character, an
// absolute path).
std::optional<std::vector<std::string>> SafeParts(std::string_view path) {
  std::vector<std::string> parts;
  if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return std::nullopt;
  std::string part;
  // Ends the current part. Empty parts and "." vanish, so "a\.\b\\" gives "a", "b". The name is
  // checked as GBK and kept as UTF-8.
  auto flush = [&]() -> bool {
    if (part.empty() || part == ".") {
      part.clear();
      return true;
    }
    if (!plat::fs::IsSafeName(part)) return false;
    parts.push_back(plat::text::GbkToUtf8(part));
    part.clear();
    return true;
  };
  for (std::size_t i = 0; i < path.size(); ++i) {
    auto c = static_cast<unsigned char>(path[i]);
    if (c >= 0x81 && c <= 0xFE && i + 1 < path.size()) {  // a GBK pair: its trail byte is no separator
      part += path[i];
      part += path[++i];
      continue;
    }
    if (c == '\\' || c == '/') {
      if (!flush()) return std::nullopt;
    } else {
      part += static_cast<char>(c);
    }
  }
  // The last part has no separator after it to end it. An empty path comes out as an empty list,
  // not as a refusal; PatchTarget tells the two apart.
  if (!flush()) return std::nullopt;
  return parts;
}

void AppendUpdateLis(const std::string& path, const std::string& md5) {
  // Opened and closed for each digest, so the record is already written when a launcher update
  // goes on to end the program.
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << md5 << "\r\n";
}

}  // namespace

std::optional<std::string> TFrmMain::PatchTarget(const TPatchInfo& patch) const {
  // The launcher's own entry ignores Folder and FileName here.
  if (patch.PatchType == 0) return SelfPath;
  auto folder = SafeParts(patch.Folder);
  auto file = SafeParts(patch.FileName);
  // An empty folder means the client folder itself, but an empty file name would make a directory
  // the target.
  if (!folder || !file || file->empty()) return std::nullopt;
  stdfs::path target(ClientDir);
  for (const std::string& p : *folder) target /= p;
  for (const std::string& p : *file) target /= p;
  // No link inside the client folder may lead out of it.
  std::error_code ec;
  stdfs::path base = stdfs::weakly_canonical(ClientDir, ec);
  // weakly_canonical follows links in the part of the path that exists and keeps the rest, so a
  // file not yet downloaded can be checked too.
  stdfs::path resolved = stdfs::weakly_canonical(target, ec);
  if (ec) return std::nullopt;
  auto rel = resolved.lexically_relative(base);
  // With base /c, a target resolving to /c/a gives "a" and passes; one resolving to /d/a gives
  // "../d/a" and is refused.
  if (rel.empty() || *rel.begin() == "..") return std::nullopt;
  return target.string();
}

void TFrmMain::ParseUpdateList(const std::vector<std::string>& lines) {
  ReadUpdateList(lines);
  CheckUpdates();
}

void TFrmMain::ParseUpdateListText(std::string_view text) {
  ReadUpdateListText(text);
  CheckUpdates();
}

void TFrmMain::ReadUpdateList(const std::vector<std::string>& lines) {
  ReadUpdateLines([&](const LineVisitor& visit) {
    for (const std::string& line : lines)
      if (!visit(line)) return;
  });
}

void TFrmMain::ReadUpdateListText(std::string_view text) {
  ReadUpdateLines([&](const LineVisitor& visit) { ForEachLine(text, visit); });
}

void TFrmMain::ReadUpdateLines(const LineSource& lines) {
  // SkippedLines is not cleared along with it, so it keeps growing over repeated reads.
  PatchList.clear();
  lines([&](std::string_view line) {
    if (line.empty() || line[0] == ';') return true;
    std::vector<std::string> f = SplitFields(line, '|', 5);
    // Fields are type, folder, file name, digest and address. Indexing is in range because
    // SplitFields returns five fields whatever the line holds. An empty file name passes here, but
    // PatchTarget refuses it for types other than 0.
    if (f[0].empty() || f[1].empty() || f[3].empty()) return true;
    auto patch = std::make_unique<TPatchInfo>();
    patch->Folder = f[1];
    patch->FileName = f[2];
    patch->Md5 = f[3];
    patch->Url = f[4];
    // ParseDecimal must run first: it fills the PatchType that PatchTarget reads.
    if (!ParseDecimal(f[0], patch->PatchType) || (patch->PatchType != 0 && !PatchTarget(*patch))) {
      SkippedLines.emplace_back(line);
      DebugOut("update list line skipped: " + std::string(line));
      return true;
    }
    PatchList.push_back(std::move(patch));
    return true;
  });
}

void TFrmMain::CheckUpdates() {
  lbInfo.Caption = "分析升级文件...";
  const std::string lisPath = ClientDir + "Update.lis";
  std::error_code ec;
  if (!stdfs::exists(lisPath, ec)) std::ofstream(lisPath, std::ios::binary);
  // The lines of Update.lis, each compared whole.
  std::unordered_set<std::string> applied;
  {
    // The block closes the stream before AppendUpdateLis opens the same file for writing.
    std::ifstream in(lisPath, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ForEachLine(text, [&](std::string_view line) {
      applied.emplace(line);
      return true;
    });
  }
  auto listed = [&](const std::string& md5) { return applied.contains(md5); };
  // Walked from the end, so erasing entry i does not shift the entries still to be visited.
  for (int i = static_cast<int>(PatchList.size()) - 1; i >= 0; --i) {
    const TPatchInfo& p = *PatchList[i];
    // Destroys the entry `p` refers to, so `p` must not be used after it.
    auto remove = [&] { PatchList.erase(PatchList.begin() + i); };
    std::optional<std::string> file;
    if (p.PatchType != 0) {
      // For type 0 PatchTarget would name the launcher itself, so the branch below builds the path
      // from the entry's own folder and name.
      file = PatchTarget(p);
    } else if (auto parts = SafeParts(p.Folder + "\\" + p.FileName); parts && !parts->empty()) {
      stdfs::path f(ClientDir);
      for (const std::string& part : *parts) f /= part;
      file = f.string();
    }
    bool exists = file && stdfs::is_regular_file(*file, ec);
    // A digest on record is not enough: if the file was deleted, the entry stays and is fetched
    // again. Type 3 is not dropped by any test in this loop, so it is downloaded on every check.
    if (p.PatchType != 3 && exists && listed(p.Md5)) {
      remove();
      continue;
    }
    // The running launcher already has this content, so it is only recorded. Without this, an
    // updated launcher whose listed file is absent would fetch itself again.
    if (p.PatchType == 0 && SameMd5(FileMd5Hex(SelfPath), p.Md5)) {
      AppendUpdateLis(lisPath, p.Md5);
      applied.insert(p.Md5);
      remove();
      continue;
    }
    if (p.PatchType == 2 && exists && SameMd5(FileMd5Hex(*file), p.Md5)) {
      AppendUpdateLis(lisPath, p.Md5);
      // Lets an entry visited later with the same digest pass the test above without hashing its
      // file, provided the file exists.
      applied.insert(p.Md5);
      remove();
      continue;
    }
  }
  if (!PatchList.empty()) {
    HttpUpdater.FileCount = static_cast<int>(PatchList.size());
    lbInfo.Caption = "有新文件需要更新，待更新文件数量:" + std::to_string(PatchList.size());
    // Switched on again only at the end of DownloadUpdates, once no entry is left.
    RzTreeView1.Enabled = false;
    DownloadUpdates();
  } else {
    lbInfo.Caption = "请选择服务器登陆...";
    EnableButtons();
  }
}

void TFrmMain::DownloadUpdates() {
  const std::string lisPath = ClientDir + "Update.lis";
  HttpUpdater.OnBegin = [this](int64_t total) {
    Closing = false;
    ProgressBarCurDownload.Position = 0;
    ProgressBarCurDownload.Max = total;
  };
  HttpUpdater.OnProgress = [this](int64_t received) {
    // Runs other handlers in the middle of a download, so the form's state can change between two
    // progress calls.
    plat::app::App().ProcessMessages();
    ProgressBarCurDownload.Position = received;
    char text[512];
    std::snprintf(text, sizeof text, "第%d/%d个文件,%s(%.2fMB/%.2fMB)", HttpUpdater.FileIndex, HttpUpdater.FileCount,
                  HttpUpdater.FFileName.c_str(), static_cast<double>(received) / 1024 / 1024,
                  static_cast<double>(ProgressBarCurDownload.Max) / 1024 / 1024);
    lbInfo.Caption = text;
  };
  HttpUpdater.OnEnd = [this] { ProgressBarCurDownload.Position = ProgressBarCurDownload.Max; };
  for (int i = static_cast<int>(PatchList.size()) - 1; i >= 0; --i) {
    // Pumped before the flags are read, so a close request that is waiting takes effect before the
    // next file starts.
    plat::app::App().ProcessMessages();
    plat::clock::Sleep(1);
    if (Closing || terminated_) return;
    const TPatchInfo& p = *PatchList[i];
    lbInfo.Caption = "正在接收文件 " + p.FileName;
    // Counts down, as the loop does: three files show as 3/3, 2/3, 1/3.
    HttpUpdater.FileIndex = i + 1;
    std::optional<std::string> target = PatchTarget(p);
    if (!target) {  // refused at parsing already; kept for safety
      lbInfo.Caption = "下载文件出错,请联系管理员...";
      return;
    }
    std::error_code ec;
    if (p.PatchType != 0) stdfs::create_directories(stdfs::path(*target).parent_path(), ec);
    bool self = p.PatchType == 0;
    // Only the launcher and game files of types 1 and 2 are checked against their digest.
    const bool checked = p.PatchType >= 0 && p.PatchType <= 2;
    TFHttpUpdate::Outcome outcome =
        HttpUpdater.DownloadReplace(p.Url, *target, checked ? std::string_view(p.Md5) : std::string_view(),
                                    self ? BakPath : std::string(), self);
    // Ends the whole run with the remaining entries still in PatchList, while a mismatch below
    // skips only its own file.
    if (outcome == TFHttpUpdate::Outcome::Failed || outcome == TFHttpUpdate::Outcome::Cancelled) {
      lbInfo.Caption = "下载文件出错,请联系管理员...";
      return;
    }
    if (outcome == TFHttpUpdate::Outcome::Mismatch) {
      lbInfo.Caption = "下载的文件与服务器上的不符...";
      continue;
    }
    // Not recorded in Update.lis, in line with CheckUpdates, which does not look type 3 up there.
    if (p.PatchType == 3) {
      PatchList.erase(PatchList.begin() + i);
      continue;
    }
    // Reached only after failure, cancellation and mismatch are ruled out; recording earlier would
    // make a later check skip a file that never arrived.
    AppendUpdateLis(lisPath, p.Md5);
    if (self) {
      RestartPending = true;
      bool canClose = true;
      // The answer in `canClose` is not read: the launcher ends either way, and entries at lower
      // indexes are not fetched in this run.
      FormCloseQuery(canClose);
      Terminate();
      return;
    }
    PatchList.erase(PatchList.begin() + i);
  }
  // Entries left here had a mismatch. The server tree and the buttons then stay as they are, so
  // login opens only after a complete update.
  if (!PatchList.empty()) {
    lbInfo.Caption = "未更新完成文件数量:" + std::to_string(PatchList.size());
  } else {
    lbInfo.Caption = "请选择服务器登陆...";
    RzTreeView1.Enabled = true;
    EnableButtons();
  }
}

}  // namespace gatehouse
