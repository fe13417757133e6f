#include "tests/launcher/launcher_fixture.h"

#include <chrono>
#include <thread>

#include "tests/support/launcher_http_peer.h"
#include "tests/support/long_lists.h"
#include "tests/support/peak_allocation.h"

namespace {

class ListsTest : public LauncherTest {
 protected:
  ListsTest() {
    MakeClientFolder(clientDir);
    parts.Settings.ServerListUrl.Set(peer.Url("/list.txt"));
    parts.Settings.UpdateListUrl.Set(peer.Url("/update.txt"));
  }
  std::string Saved(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  test_support::LauncherHttpPeer peer;
};

TEST_F(ListsTest, ServerListBecomesATreeWithBadLinesSkipped) {
  peer.SetText("/list.txt", {
                                "; servers",
                                "Area|One|127.0.0.1|7000|http://one/|127.0.0.1|8000",
                                "Incomplete|Two|127.0.0.1",
                                "area|Three|127.0.0.1|7001",
                                "Other|Bad|127.0.0.1|port",
                                "Other|Four|127.0.0.1|7002|||",
                            });
  Start();
  Run(40);
  const auto& nodes = main->RzTreeView1.Nodes;
  ASSERT_EQ(nodes.size(), 5u);
  EXPECT_EQ(nodes[0].Text, "Area");
  EXPECT_EQ(nodes[1].Text, "One");
  EXPECT_EQ(nodes[2].Text, "Three");
  EXPECT_EQ(nodes[3].Text, "Other");
  ASSERT_NE(nodes[4].Data, nullptr);
  EXPECT_EQ(nodes[4].Data->Port, 7002);
  EXPECT_EQ(main->RzTreeView1.Selected, 1);
  ASSERT_NE(main->SelectedServer(), nullptr);
  EXPECT_EQ(main->SelectedServer()->HttpPort, 8000);
  ASSERT_EQ(main->SkippedLines.size(), 1u);
  EXPECT_EQ(main->SkippedLines[0], "Other|Bad|127.0.0.1|port");
  // The update list is missing: no updates, the buttons work.
  EXPECT_EQ(main->ListState, 0);
  EXPECT_TRUE(main->StartButton.Enabled);
  EXPECT_NE(Saved(clientDir / "ServerList.txt").find("Other|Four"), std::string::npos);
}

TEST_F(ListsTest, TheRedirectTableReplacesTheListAddressFirstMatchWins) {
  redirectUrl = peer.Url("/TqmxList.txt");
  std::string listUrl = peer.Url("/list.txt");
  peer.SetText("/TqmxList.txt", {"; table", "other|" + peer.Url("/x.txt"), "HTTP://127.0.0.1|nothing",
                                 listUrl + "|" + peer.Url("/list2.txt"), listUrl + "|" + peer.Url("/list3.txt")});
  peer.SetText("/list2.txt", {"G|Redirected|127.0.0.1|7000"});
  Start();
  Run(40);
  EXPECT_EQ(main->ServerListUrl, peer.Url("/list2.txt"));
  ASSERT_EQ(main->RzTreeView1.Nodes.size(), 2u);
  EXPECT_EQ(main->RzTreeView1.Nodes[1].Text, "Redirected");
}

TEST_F(ListsTest, AnUnreachableListFallsBackToTheLocalCopy) {
  std::ofstream(clientDir / "ServerList.txt") << "G|Saved|127.0.0.1|7000\r\n";
  Start();
  Run(40);
  ASSERT_EQ(main->RzTreeView1.Nodes.size(), 2u);
  EXPECT_TRUE(main->StartButton.Enabled);
  EXPECT_EQ(main->ListState, 1);  // no update check in this run
  std::filesystem::remove(clientDir / "ServerList.txt");
  main.reset();
  background.reset();
  Start();
  Run(40);
  EXPECT_EQ(main->lbInfo.Caption, "未找到本地列表...");
  EXPECT_FALSE(main->StartButton.Enabled);
}

}  // namespace

// One group per server: each group gets its node and its server's node
// below it. bench/list_growth_bench measures how building the tree grows
// with the list.
TEST_F(ListsTest, AListOfManyGroupsBuildsItsTree) {
  Start();
  main->ParseServerList(test_support::ManyGroupsServerList(4000));
  ASSERT_EQ(main->RzTreeView1.Nodes.size(), 8000u);
  EXPECT_EQ(main->RzTreeView1.Nodes.back().Parent, 7998);
}

// Lists of many tiny lines are read where they are: the server and update
// lists and the redirect table cost a small multiple of their size.
TEST_F(ListsTest, TinyLinesCostAFewTimesTheListSize) {
  Start();
  const auto repeat = [](std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
  };
  const std::string texts[] = {repeat("\n", 100000), repeat("a\n", 50000), repeat(";|||\r\n", 20000),
                               repeat("a|b||\n", 20000)};
  for (const std::string& text : texts) {
    test_support::PeakAllocation peak;
    main->ReadServerListText(text);
    main->ReadUpdateListText(text);
    EXPECT_FALSE(gatehouse::RedirectedListUrl(text, "x").has_value());
    EXPECT_TRUE(main->ServerList.empty());
    EXPECT_TRUE(main->PatchList.empty());
    if (auto bytes = peak.Peak()) {
      EXPECT_LT(*bytes, 2 * text.size()) << text.substr(0, 6);
    }
  }
}

namespace {

// The list's own selection of the first server acts even right after start
// (the tick count starts with the program); a later click counts only more
// than 500 ms after the last one; a server whose socket cannot start leaves
// the browser's page as it was.
TEST_F(ListsTest, AServerClickKeepsItsGuardAndASocketErrorKeepsThePage) {
  clock.Set(300);
  Start();
  main->SecrchTimer.SetEnabled(false);
  main->ParseServerList({"Area|One|127.0.0.1|7000|http://one/", "Area|Two|127.0.0.1|7001|http://two/",
                         "Area|Bad|" + std::string(300, 'h') + "|7002|http://bad/"});
  EXPECT_EQ(main->RzPanel1.Url, "http://one/");
  EXPECT_TRUE(main->ClientSocket.Active());
  main->RzTreeView1.Selected = 2;
  clock.Set(800);
  main->ServerClick(clock.Now());
  EXPECT_EQ(main->RzPanel1.Url, "http://one/");
  clock.Set(801);
  main->ServerClick(clock.Now());
  EXPECT_EQ(main->RzPanel1.Url, "http://two/");
  clock.Advance(501);
  main->RzTreeView1.Selected = 3;  // a host name too long to look up: no address
  main->ServerClick(clock.Now());
  EXPECT_EQ(main->RzPanel1.Url, "http://two/");
}

// Clicks on a server are told apart by when they were pressed, not by when
// the launcher got round to them.
TEST_F(ListsTest, ServerClicksGoByTheirPressTimes) {
  struct Case {
    uint32_t secondPressedAfter;  // ms after the first press
    uint32_t handledAfter;        // ms after the first was handled
    const char* url;              // the page after the second click
  };
  const Case cases[] = {
      {100, 900, "http://one/"},  // a quick second click handled late is still the same click
      {900, 0, "http://two/"},    // a slow one handled at once counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondPressedAfter);
    clock.Set(10000);
    Start();
    main->SecrchTimer.SetEnabled(false);
    main->ParseServerList({"Area|One|127.0.0.1|7000|http://one/", "Area|Two|127.0.0.1|7001|http://two/"});
    ASSERT_EQ(main->RzPanel1.Url, "http://one/");
    const uint32_t firstPress = 50000;
    main->RzTreeView1.Selected = 1;
    main->RzTreeView1Click(firstPress);
    clock.Advance(c.handledAfter);
    main->RzTreeView1.Selected = 2;
    main->RzTreeView1Click(firstPress + c.secondPressedAfter);
    EXPECT_EQ(main->RzPanel1.Url, c.url);
  }
}

}  // namespace
