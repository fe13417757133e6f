#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gatehouse {

// What the launcher takes from the machine it runs on: its own program file,
// the folders it may use, the system dialogs and program starts. The program
// fills it from the system; tests put their own in.
struct TLauncherEnv {
  std::filesystem::path ProgramPath;  // the launcher's own program file
  std::filesystem::path HomeDir;      // the client-folder search stays below it
  std::filesystem::path DesktopDir;   // where the desktop shortcut goes
  std::string RedirectUrl;            // the redirect table's address

  // The system message box with a warning icon.
  std::function<void(std::string_view text, std::string_view caption)> Warn;
  // The system message box with a question, Yes and No; true for Yes.
  std::function<bool(std::string_view text, std::string_view caption)> AskYesNo;
  // The folder browser; nothing when cancelled.
  std::function<std::optional<std::string>(std::string_view caption)> BrowseForFolder;
  // The launcher's own message dialog, modal.
  std::function<void(std::string_view text)> ShowMessage;
  // Starts a program with an argument list in a working folder; the process id or -1.
  std::function<int(const std::filesystem::path& program, const std::vector<std::string>& args,
                     const std::filesystem::path& workDir)>
      StartProgram;
  // Opens a link in the user's browser; false when no browser could be
  // started. Once the opener has ended, `onEnded` runs on the window thread,
  // with false when it failed.
  std::function<bool(std::string_view url, std::function<void(bool opened)> onEnded)> OpenUrl;
  // Whether the machine has a working network.
  std::function<bool()> IsInternetConnected;

  // The environment of this process: the real program file, $HOME, the
  // desktop folder, the redirect address from ORV_REDIRECT_URL (default
  // kDefaultRedirectUrl), the ui module's dialogs and posix_spawn starts.
  static TLauncherEnv FromSystem();
};

// The setting that replaces the redirect table's address, and its default.
inline constexpr const char* kRedirectUrlSetting = "ORV_REDIRECT_URL";
inline constexpr const char* kDefaultRedirectUrl = "http://127.0.0.1/TqmxList.txt";

}  // namespace gatehouse
