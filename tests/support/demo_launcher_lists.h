#pragma once
// What the demo's launcher list server serves: the redirect table, the
// server list, the update list and the demo's home page.

#include <cstdint>
#include <string>

#include "tests/support/launcher_http_peer.h"

namespace test_support {

// The server list names the demo server at the login gate with the resource
// server as its download server and the home page as its page; the update
// list is empty and the redirect table names nothing. Gives back the home
// page's address (the launcher's home page too).
std::string ServeDemoLauncherLists(LauncherHttpPeer& peer, uint16_t login_port, uint16_t resource_port);

}  // namespace test_support
