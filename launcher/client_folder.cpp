/*
 * Decides which folder the launcher should run from, and moves the launcher there when it runs
 * elsewhere. SecrchTimerTimer drives this: it tries ClientDir, then RouteDir, then asks the user,
 * and may fall back to a bounded search below the home folder. It ends by starting the server list
 * timer, by handing over to a copy in the target folder, or by terminating. The handover records
 * the old program's path under "Delete", which DeleteOldCopy later checks and removes. Search
 * results pass through the shared members ClientDir, ClientFolderFound and searchStop_.
 */
#include "launcher/client_folder.h"

#include <filesystem>
#include <system_error>

#include "launcher/appended_data.h"
#include "launcher/frm_main.h"
#include "launcher/text_helpers.h"
#include "platform/app/application.h"
#include "platform/text/text.h"

namespace gatehouse {

namespace {

namespace stdfs = std::filesystem;

}  // namespace

stdfs::path FindNoCase(const stdfs::path& folder, std::string_view name, bool wantDirectory) {
  std::error_code ec;
  for (stdfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!SameText(it->path().filename().string(), name)) continue;
    // The entry's own status is taken, so a link to a folder or file does not match.
    stdfs::file_status st = it->symlink_status(ec);
    if (ec) continue;
    if (wantDirectory ? stdfs::is_directory(st) : stdfs::is_regular_file(st)) return it->path();
  }
  return {};
}

namespace {

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

// A path that cannot be examined counts as different, so a target that does not exist yet still
// gets its copy.
bool SamePathIdentity(const std::string& a, const std::string& b) {
  std::error_code ec;
  bool same = stdfs::equivalent(a, b, ec);
  return !ec && same;
}

std::string ShortenPath(const std::string& path, std::size_t maxLength) {
  if (path.size() <= maxLength) return path;
  std::size_t last = path.rfind('/');
  std::size_t from = 0;
  if (last != std::string::npos && last > 0) {
    std::size_t second = path.rfind('/', last - 1);
    from = second == std::string::npos ? 0 : second;
  }
  std::string tail = path.substr(from);
  // The 7 leaves room for "..." and at least 4 bytes of head. With a limit of 20,
  // "/home/user/games/client/" keeps the tail "/client/" (8), so the head is 20 - 8 - 3 = 9 and
  // the result "/home/use.../client/".
  std::size_t tailMax = maxLength > 7 ? maxLength - 7 : 0;
  if (tail.size() > tailMax) tail = tail.substr(tail.size() - tailMax);
  std::size_t head = maxLength - tail.size() - 3;
  return path.substr(0, head) + "..." + tail;
}

// Guards the removal in DeleteOldCopy: the path comes from a stored value, so the file must prove
// to be a launcher, and not the running one, before it is deleted.
bool IsFormerLauncherCopy(const std::string& path, const std::filesystem::path& self) {
  std::error_code ec;
  if (!stdfs::is_regular_file(stdfs::symlink_status(path, ec))) return false;
  if (stdfs::path(path).filename() != self.filename()) return false;
  if (SamePathIdentity(path, self.string())) return false;
  return ReadAppendedData(path).has_value();
}

// A client folder needs Data, Map and Wav as real subfolders and four known files in Data. Names
// match without regard to case, since the file system may distinguish it.
bool TFrmMain::IsClientFolder(const std::string& folder) const {
  std::error_code ec;
  if (folder.empty() || !stdfs::is_directory(folder, ec)) return false;
  stdfs::path data = FindNoCase(folder, "Data", true);
  if (data.empty() || FindNoCase(folder, "Map", true).empty() || FindNoCase(folder, "Wav", true).empty()) return false;
  for (const char* name : {"ChrSel_16.wzl", "Prguse_16.wzl", "Prguse2_16.wzl", "Prguse3_16.wzl"}) {
    if (FindNoCase(data, name, false).empty()) return false;
  }
  return true;
}

void TFrmMain::FillDriveList() {
  DriveList.clear();
  std::error_code ec;
  // The list stays empty without a home folder, which SecrchTimerTimer detects by its size.
  if (env_.HomeDir.empty() || !stdfs::is_directory(env_.HomeDir, ec)) return;
  std::string home = WithSlash(env_.HomeDir.string());
  // The one search root, and again as the folder offered on a first run.
  DriveList.push_back(home);
  DriveList.push_back(home);
}

void TFrmMain::SearchDrives() {
  ClientFolderFound = false;
  searchedFolders_ = 0;
  searchStop_ = false;
  std::vector<std::string> searched;
  for (auto it = DriveList.rbegin(); it != DriveList.rend() && !ClientFolderFound && !searchStop_; ++it) {
    // The home folder is listed twice; this keeps it from being searched a second time.
    bool seen = false;
    for (const std::string& s : searched) seen = seen || s == *it;
    if (seen) continue;
    searched.push_back(*it);
    SearchFolder(*it, 0);
  }
  if (ClientFolderFound) lbInfo.Caption = "游戏客户端目录已找到……";
}

// Tests the subfolders of `folder`, not `folder` itself, going depth first and down to
// kSearchMaxDepth levels below the root.
void TFrmMain::SearchFolder(const std::string& folder, int depth) {
  if (depth >= kSearchMaxDepth) return;
  std::error_code ec;
  for (stdfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (ClientFolderFound || searchStop_) return;
    // Keeps the window alive during the search. Handlers run here may end the program, so
    // terminated_ is tested right afterwards.
    plat::app::App().ProcessMessages();
    if (terminated_ || ++searchedFolders_ > kSearchMaxFolders) {
      // Unwinds the whole recursion: the callers' loops test this flag too. The limit counts plain
      // files as well as folders.
      searchStop_ = true;
      return;
    }
    // A separate error code, because the loop ends on `ec` and one unreadable entry should not
    // stop the search.
    std::error_code stEc;
    stdfs::file_status st = it->symlink_status(stEc);
    if (stEc || !stdfs::is_directory(st)) continue;  // links are never followed
    std::string sub = WithSlash(it->path().string());
    lbInfo.Caption = "正在搜索：" + plat::text::Utf8ToGbk(ShortenPath(sub, 60));
    if (IsClientFolder(sub)) {
      ClientDir = sub;
      ClientFolderFound = true;
      return;
    }
    SearchFolder(sub, depth + 1);
  }
}

void TFrmMain::RememberOldCopy(const std::string& path) {
  std::error_code ec;
  if (stdfs::is_regular_file(path, ec)) WriteRegString("Delete", path);
}

void TFrmMain::DeleteOldCopy() {
  std::string path = ReadRegString("Delete");
  std::error_code ec;
  if (path.empty() || !stdfs::exists(stdfs::symlink_status(path, ec))) return;
  if (IsFormerLauncherCopy(path, env_.ProgramPath)) {
    stdfs::remove(path, ec);
  } else {
    DebugOut("the recorded old copy is not a former launcher: kept");
  }
  // Cleared whether the file was removed or kept, so a recorded path is dealt with once.
  WriteRegString("Delete", "");
}

void TFrmMain::SecrchTimerTimer() {
  // One run per start: the dialogs and the search below process messages, and a second tick must
  // not enter here meanwhile.
  SecrchTimer.SetEnabled(false);
  auto startLists = [this] {
    ListState = 1;
    TimeGetList.SetEnabled(true);
  };
  const std::string own = env_.ProgramPath.string();
  const std::string ownFile = env_.ProgramPath.filename().string();
  auto moveTo = [&](const std::string& target) {
    std::error_code ec;
    stdfs::copy_file(own, target, stdfs::copy_options::overwrite_existing, ec);
    if (ec) DebugOut("the launcher could not copy itself: " + ec.message());
  };
  if (IsClientFolder(ClientDir)) {
    WriteRegString("Route", ClientDir);
    startLists();
    return;
  }
  std::error_code ec;
  if (!RouteDir.empty() && stdfs::is_directory(RouteDir, ec)) {
    // Tested before IsClientFolder, so a RouteDir without client files is accepted when the
    // launcher already uses it as ClientDir.
    if (ClientDir == RouteDir || SamePathIdentity(ClientDir, RouteDir)) {
      startLists();
      return;
    }
    if (IsClientFolder(RouteDir)) {
      std::string target = WithSlash(RouteDir) + ownFile;
      // Copying a file onto itself is an error, so the copy is skipped when both paths name one
      // file.
      if (!SamePathIdentity(own, target)) moveTo(target);
      RememberOldCopy(own);
      Terminate();
      if (env_.StartProgram) env_.StartProgram(target, {}, WithSlash(RouteDir));
      return;
    }
  }
  FillDriveList();
  if (DriveList.size() < 2) {
    if (env_.Warn) env_.Warn("未能找到有效的盘符，请联系管理员解决...", "提示信息");
    Terminate();
    return;
  }
  std::string offered = DriveList[1] + ExeBaseName;
  std::string question = "游戏初次运行，请问是否在此目录运行\r\r" + plat::text::Utf8ToGbk(offered) +
                         "\r\r提示:微端模式不需要任何其他的文件或补丁!\r\r点击“否”则手动指定目录";
  // Without an AskYesNo handler the answer counts as no.
  bool yes = env_.AskYesNo && env_.AskYesNo(question, "询问");
  if (yes) {
    // False here means "use the offered folder": the branch on this flag below creates it instead
    // of using ClientDir.
    ClientFolderFound = false;
  } else {
    std::optional<std::string> picked;
    if (env_.BrowseForFolder) picked = env_.BrowseForFolder("请选择正确的游戏客户端目录");
    // Trailing slashes are dropped so that exactly one can be added: "/games//" becomes "/games"
    // and is tested as "/games/". A cancelled or unsuitable choice leads to the search.
    std::string folder = picked ? *picked : std::string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!folder.empty() && IsClientFolder(folder + "/")) {
      ClientDir = folder + "/";
      ClientFolderFound = true;
    } else {
      SearchDrives();
      if (!ClientFolderFound) {
        Terminate();
        return;
      }
    }
  }
  ClientDir = WithSlash(ClientDir);
  std::string route, target;
  if (ClientFolderFound) {
    route = ClientDir;
    target = ClientDir + ownFile;
  } else {
    std::string folder = offered;
    stdfs::create_directories(folder, ec);
    route = folder + "/";
    target = route + ownFile;
    // Stored here already, because no handover follows when the launcher runs from this folder.
    WriteRegString("Route", route);
  }
  // Different texts can still name one file through a link, hence the second test. If the launcher
  // is already in place, it carries on with the lists.
  if (own != target && !SamePathIdentity(own, target)) {
    moveTo(target);
    WriteRegString("Route", route);
    RememberOldCopy(own);
    Terminate();
    if (env_.StartProgram) env_.StartProgram(target, {}, route);
    return;
  }
  startLists();
}

}  // namespace gatehouse
