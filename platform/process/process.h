#pragma once

// Starting other programs, never through a shell.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::process {

// Starts `program` with `args` (after its own name) in `workDir`, with this
// program's environment. Returns the new process id, or -1 when it could not
// be started (a missing or non-executable program, a missing folder). The
// process is not waited for; it is reaped in the background when it ends.
int StartProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                 const std::filesystem::path& workDir);

// This program's own executable file.
std::filesystem::path ExecutablePath();

// True for a link that may be handed to the browser: "http://" or
// "https://" (any case) with something after it, and no control character.
bool IsOpenableUrl(std::string_view url);

// Opens `url` (game text, GBK) in the user's browser through xdg-open,
// started with an argument list. False when the link is not openable or
// xdg-open could not be started. Once a started xdg-open has ended,
// `onEnded`, when given, runs on the window thread (from the socket poll of
// the application's loop) with true when it exited with 0; a failure there
// (no browser set up, say) gives false.
bool OpenUrl(std::string_view url, std::function<void(bool opened)> onEnded = {});

}  // namespace plat::process
