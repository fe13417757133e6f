// The demo's list server names the home page it serves as the demo server's
// page, and the page tells where the demo server listens.

#include "tests/support/demo_launcher_lists.h"

#include <gtest/gtest.h>

#include "platform/http/http_client.h"
#include "tests/support/gate_script.h"

namespace test_support {
namespace {

TEST(DemoLauncherListsTest, TheServerListNamesTheHomePageItServes) {
  LauncherHttpPeer peer;
  const std::string home = ServeDemoLauncherLists(peer, 7001, 7002);
  plat::http::Client http;
  std::string list, page;
  ASSERT_TRUE(http.GetText(peer.Url("/serverlist.txt"), list).ok);
  EXPECT_NE(list.find("|7001|" + home + "|127.0.0.1|7002"), std::string::npos) << list;
  const plat::http::Result fetched = http.GetText(home, page);
  ASSERT_TRUE(fetched.ok) << fetched.error;
  EXPECT_EQ(fetched.status, 200);
  EXPECT_NE(page.find("127.0.0.1:7001"), std::string::npos);
  EXPECT_NE(page.find(std::string(kDemoAccount) + "，密码 " + kDemoPassword), std::string::npos);
}

}  // namespace
}  // namespace test_support
