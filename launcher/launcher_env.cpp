/*
 * Fills a TLauncherEnv from the running process: paths and the redirect address are read once,
 * while dialogs, program starts and the network test become functions called on demand. Most of
 * these only adapt the platform module's calls to the signatures the launcher uses.
 */
#include "launcher/launcher_env.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <cstdlib>

#include "launcher/account_dialogs.h"
#include "platform/process/process.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/folder_dialog.h"

namespace gatehouse {

namespace {

// True when some network interface is up and running.
bool AnyInterfaceUp() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return true;  // unknown: let the transfer tell
  bool up = false;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    // Both flags are needed: an interface can be enabled (IFF_UP) without being operational
    // (IFF_RUNNING).
    if ((i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING)) up = true;
  }
  ::freeifaddrs(list);
  return up;
}

}  // namespace

TLauncherEnv TLauncherEnv::FromSystem() {
  TLauncherEnv env;
  env.ProgramPath = plat::process::ExecutablePath();
  // getenv gives null for an unset variable, which a path cannot be built from. HomeDir is set
  // first because the desktop fallback is built on it; with neither variable set, both stay empty.
  if (const char* home = std::getenv("HOME")) env.HomeDir = home;
  if (const char* desktop = std::getenv("XDG_DESKTOP_DIR")) {
    env.DesktopDir = desktop;
  } else if (!env.HomeDir.empty()) {
    env.DesktopDir = env.HomeDir / "Desktop";
  }
  const char* redirect = std::getenv(kRedirectUrlSetting);
  // A variable that is set but empty replaces the default too, and Redirect then skips its
  // request.
  env.RedirectUrl = redirect ? redirect : kDefaultRedirectUrl;
  env.Warn = [](std::string_view text, std::string_view caption) {
    // MessageBox takes the caption first, the reverse of Warn and AskYesNo.
    plat::ui::MessageBox(caption, text, plat::ui::Buttons::Ok);
  };
  env.AskYesNo = [](std::string_view text, std::string_view caption) {
    return plat::ui::MessageBox(caption, text, plat::ui::Buttons::YesNo) == plat::ui::Answer::Yes;
  };
  // Nothing preselected; owned by the active window, the launcher's main form.
  env.BrowseForFolder = [](std::string_view caption) -> std::optional<std::string> {
    std::optional<std::filesystem::path> picked = plat::ui::BrowseForFolder(caption, {}, nullptr);
    if (!picked) return std::nullopt;
    return picked->string();  // the path's bytes on disk
  };
  env.ShowMessage = [](std::string_view text) { ShowLauncherMessage(text); };
  env.StartProgram = [](const std::filesystem::path& program, const std::vector<std::string>& args,
                        const std::filesystem::path& workDir) { return plat::process::StartProgram(program, args, workDir); };
  env.OpenUrl = [](std::string_view url, std::function<void(bool)> onEnded) {
    return plat::process::OpenUrl(url, std::move(onEnded));
  };
  // The function itself is stored, so each call looks at the interfaces afresh.
  env.IsInternetConnected = AnyInterfaceUp;
  return env;
}

}  // namespace gatehouse
