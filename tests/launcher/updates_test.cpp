#include "tests/launcher/launcher_fixture.h"

#include "launcher/http_update.h"
#include "tests/support/launcher_http_peer.h"
#include "tests/support/long_lists.h"

namespace {

using Reply = test_support::HttpTestServer::Reply;

class UpdatesTest : public LauncherTest {
 protected:
  void SetUp() override {
    MakeClientFolder(clientDir);
    Start();
    main->SecrchTimer.SetEnabled(false);  // no list fetching in between
    main->SelfPath = programPath.string();
    main->BakPath = (clientDir / "Gatehouse.Bak").string();
  }
  static std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string Lis() { return Read(clientDir / "Update.lis"); }
  std::string Line(int type, const std::string& folder, const std::string& file, const std::string& md5,
                   const std::string& path) {
    return std::to_string(type) + "|" + folder + "|" + file + "|" + md5 + "|" + peer.Url(path);
  }
  test_support::LauncherHttpPeer peer;
};

// One game file against each failure of the server: only a whole, matching
// file replaces the old one.
TEST_F(UpdatesTest, ADownloadCountsOnlyWhenWholeAndMatching) {
  const std::string content(5000, 'n');
  const std::string md5 = test_support::LauncherHttpPeer::Md5Hex(content);
  struct Case {
    const char* name;
    Reply reply;
    std::string md5;
    bool replaced;
    const char* status;
  };
  Reply good{.body = content};
  Reply slow{.body = content, .chunk_bytes = 1000, .chunk_pause_ms = 2};
  Reply missing{.status = 404, .body = {}};
  Reply broken{.status = 500, .body = content};
  Reply reset{.body = content, .drop = true};
  Reply cut{.body = content, .sent_bytes = 100};
  Reply longer{.body = content, .declared_length = 6000};
  std::string upper = md5;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const Case cases[] = {
      {"good", good, md5, true, "请选择服务器登陆..."},
      {"upper-case digest", good, upper, true, "请选择服务器登陆..."},
      {"slow body", slow, md5, true, "请选择服务器登陆..."},
      {"wrong digest", good, std::string(32, '0'), false, "未更新完成文件数量:1"},
      {"404", missing, md5, false, "下载文件出错,请联系管理员..."},
      {"500", broken, md5, false, "下载文件出错,请联系管理员..."},
      {"reset", reset, md5, false, "下载文件出错,请联系管理员..."},
      {"cut short", cut, md5, false, "下载文件出错,请联系管理员..."},
      {"wrong length", longer, md5, false, "下载文件出错,请联系管理员..."},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(clientDir / "Update.lis");
    std::ofstream(clientDir / "Data" / "Items.dat") << "old";
    peer.Server().Set("/items", c.reply);
    main->ParseUpdateList({Line(1, "Data", "Items.dat", c.md5, "/items")});
    EXPECT_EQ(Read(clientDir / "Data" / "Items.dat"), c.replaced ? content : "old") << c.name;
    EXPECT_EQ(Lis(), c.replaced ? c.md5 + "\r\n" : "") << c.name;
    EXPECT_EQ(main->lbInfo.Caption, c.status) << c.name;
    EXPECT_FALSE(std::filesystem::exists(clientDir / "Data" / "Items.dat.part")) << c.name;
  }
}

TEST_F(UpdatesTest, HostilePathsAreSkippedAndReported) {
  const std::string md5 = peer.AddFile("/evil", "evil");
  peer.AddFile("/fine", "fine");
  main->ParseUpdateList({
      Line(1, "..", "escape.txt", md5, "/evil"),
      Line(1, "/tmp", "abs.txt", md5, "/evil"),
      Line(1, "C:", "drive.txt", md5, "/evil"),
      Line(1, "Data", "..\\..\\up.txt", md5, "/evil"),
      "x|Data|nan.txt|" + md5 + "|" + peer.Url("/evil"),
      Line(1, "Data", "fine.txt", test_support::LauncherHttpPeer::Md5Hex("fine"), "/fine"),
  });
  EXPECT_EQ(main->SkippedLines.size(), 5u);
  EXPECT_EQ(Read(clientDir / "Data" / "fine.txt"), "fine");
  EXPECT_FALSE(std::filesystem::exists(home / "escape.txt"));
  EXPECT_FALSE(std::filesystem::exists(home / "up.txt"));
  EXPECT_FALSE(std::filesystem::exists("/tmp/abs.txt"));
  EXPECT_EQ(peer.Server().Requests().size(), 1u);
}

TEST_F(UpdatesTest, EntriesAreTakenLastFirstAndAppliedOnesSkipped) {
  const std::string a = peer.AddFile("/a", "A"), b = peer.AddFile("/b", "B"), c = peer.AddFile("/c", "C");
  // b is applied already; c has the right content (type 2) and is only recorded.
  std::ofstream(clientDir / "Data" / "b.txt") << "B";
  std::ofstream(clientDir / "Update.lis", std::ios::binary) << b << "\r\n";
  std::ofstream(clientDir / "Data" / "c.txt") << "C";
  main->ParseUpdateList({Line(1, "Data", "a.txt", a, "/a"), Line(1, "Data", "b.txt", b, "/b"),
                         Line(2, "Data", "c.txt", c, "/c"), Line(3, "Data", "d.txt", a, "/a")});
  std::vector<std::string> requests = peer.Server().Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0], "GET /a HTTP/1.1");  // d (type 3, fetched every start) first
  EXPECT_EQ(Lis(), b + "\r\n" + c + "\r\n" + a + "\r\n");
  EXPECT_EQ(Read(clientDir / "Data" / "d.txt"), "A");
  EXPECT_TRUE(main->PatchList.empty());
  EXPECT_TRUE(main->StartButton.Enabled);
}

// A launcher (type 0), game file (1) or file fetched once (2) whose download
// does not match its digest is refused: the old file stays, nothing is
// recorded and nothing restarts.
TEST_F(UpdatesTest, ADownloadWithAWrongDigestIsRefusedForTypesZeroToTwo) {
  peer.AddFile("/new", "new");
  const std::string oldLauncher = Read(programPath);
  for (int type : {0, 1, 2}) {
    SCOPED_TRACE(type);
    std::filesystem::remove(clientDir / "Update.lis");
    std::ofstream(clientDir / "Data" / "f.txt") << "old";
    const std::filesystem::path target = type == 0 ? programPath : clientDir / "Data" / "f.txt";
    const std::string before = Read(target);
    main->ParseUpdateList({type == 0 ? Line(0, ".", "Gatehouse", std::string(32, '0'), "/new")
                                     : Line(type, "Data", "f.txt", std::string(32, '0'), "/new")});
    EXPECT_EQ(Read(target), before);
    EXPECT_EQ(Lis(), "");
    EXPECT_FALSE(main->RestartPending);
    EXPECT_TRUE(starts.empty());
  }
  EXPECT_EQ(Read(programPath), oldLauncher);
}

// Types above 3 are applied and recorded without a content check, so their
// digest field may be any marker.
TEST_F(UpdatesTest, EntriesOfTypeFourAndAboveHaveNoContentCheck) {
  peer.AddFile("/e", "E");
  peer.AddFile("/f", "F");
  main->ParseUpdateList({Line(4, "Data", "e.txt", "-", "/e"), Line(7, "Data", "f.txt", std::string(32, '0'), "/f")});
  EXPECT_EQ(Read(clientDir / "Data" / "e.txt"), "E");
  EXPECT_EQ(Read(clientDir / "Data" / "f.txt"), "F");
  EXPECT_EQ(Lis(), std::string(32, '0') + "\r\n-\r\n");
  EXPECT_TRUE(main->PatchList.empty());
}

// A file already in place with the entry's content: whether the entry is
// fetched, and what Update.lis holds afterwards, by type.
TEST_F(UpdatesTest, EachTypeSkipsAnAppliedEntryByItsOwnRule) {
  const std::string md5 = peer.AddFile("/f", "F");
  peer.AddFile("/g", "G");  // served under the digest of "F"
  const std::string self = test_support::LauncherHttpPeer::Md5Hex(Read(programPath));
  struct Case {
    int type;
    bool present, listed;
    std::string md5, path;
    bool fetched;
    std::string lis;  // recorded digests, one a line
  };
  const Case cases[] = {
      {1, true, false, md5, "/f", true, md5},  // the content alone does not count
      {2, true, false, md5, "/f", false, md5},
      {3, true, false, md5, "/f", true, ""},
      {4, true, false, md5, "/f", true, md5},
      {0, true, true, md5, "/f", false, md5},
      {1, true, true, md5, "/f", false, md5},
      {2, true, true, md5, "/f", false, md5},
      {3, true, true, md5, "/f", true, md5},
      {4, true, true, md5, "/f", false, md5},
      {2, false, true, md5, "/f", true, md5 + md5},
      {0, false, false, self, "/f", false, self},  // the running launcher is that file
      {3, false, false, md5, "/g", true, ""},      // no content check for other types
      {4, false, false, md5, "/g", true, md5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << (c.present ? " present" : "") << (c.listed ? " listed" : ""));
    std::filesystem::remove(clientDir / "Data" / "f.txt");
    if (c.present) std::ofstream(clientDir / "Data" / "f.txt") << "F";
    std::ofstream(clientDir / "Update.lis", std::ios::binary) << (c.listed ? c.md5 + "\r\n" : "");
    const size_t before = peer.Server().Requests().size();
    main->ParseUpdateList({Line(c.type, "Data", "f.txt", c.md5, c.path)});
    EXPECT_EQ(peer.Server().Requests().size() - before, c.fetched ? 1u : 0u);
    std::string lis;
    for (size_t at = 0; at < c.lis.size(); at += 32) lis += c.lis.substr(at, 32) + "\r\n";
    EXPECT_EQ(Lis(), lis);
    EXPECT_EQ(main->lbInfo.Caption, "请选择服务器登陆...");
    EXPECT_FALSE(main->RestartPending);
  }
}

// The progress line numbers the files left after the check, counting down
// from the last entry (each file's last line is seen when the next begins).
TEST_F(UpdatesTest, TheProgressTextCountsTheFilesToFetch) {
  const std::string x = peer.AddFile("/x", "X"), a = peer.AddFile("/a", "A"), b = peer.AddFile("/b", "B");
  const std::string skipped = peer.AddFile("/s", "S");
  std::ofstream(clientDir / "Data" / "s.txt") << "S";
  std::vector<std::string> shown;
  const auto token = app.AddPumpHandler([&] {
    const std::string& t = main->lbInfo.Caption;
    if (t.rfind("第", 0) == 0 && (shown.empty() || shown.back() != t)) shown.push_back(t);
  });
  main->ParseUpdateList({Line(1, "Data", "x.txt", x, "/x"), Line(1, "Data", "a.txt", a, "/a"),
                         Line(2, "Data", "s.txt", skipped, "/s"), Line(1, "Data", "b.txt", b, "/b")});
  app.RemovePumpHandler(token);
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[0], "第3/3个文件,b.txt(0.00MB/0.00MB)");
  EXPECT_EQ(shown[1], "第2/3个文件,a.txt(0.00MB/0.00MB)");
  EXPECT_LE(shown.size(), 3u);
  EXPECT_TRUE(main->PatchList.empty());
}

// Once the last file of the update is fetched, the server list and the
// buttons (disabled from the start) are enabled and a click on a server is
// taken; a file that failed leaves them disabled.
TEST_F(UpdatesTest, TheServersAreOpenOnlyOnceTheLastFileIsFetched) {
  const std::string md5 = peer.AddFile("/a", "A");
  peer.Server().Set("/missing", Reply{.status = 404, .body = {}});
  for (const bool fetched : {false, true}) {
    SCOPED_TRACE(fetched);
    std::filesystem::remove(clientDir / "Update.lis");
    main->ParseServerList({"Area|One|127.0.0.1|7000|http://one/", "Area|Two|127.0.0.1|7001|http://two/"});
    main->ParseUpdateList({Line(1, "Data", "a.txt", md5, fetched ? "/a" : "/missing")});
    EXPECT_EQ(main->RzTreeView1.Enabled, fetched);
    for (const TImageButton* b : {&main->StartButton, &main->ImageButton2, &main->ImageButton3, &main->ImageButton4,
                                  &main->ImageButton5, &main->ImageButton6, &main->ImageButton7})
      EXPECT_EQ(b->Enabled, fetched);
    if (!fetched) continue;
    main->RzTreeView1.Selected = 2;
    clock.Advance(501);
    main->RzTreeView1Click(clock.Now());
    EXPECT_EQ(main->RzPanel1.Url, "http://two/");
  }
}

TEST_F(UpdatesTest, ANewLauncherReplacesTheRunningOneOnlyWhenVerified) {
  const std::string oldLauncher = Read(programPath);
  const std::string fresh = "new launcher";
  const std::string md5 = peer.AddFile("/self", fresh);
  // A wrong digest: the running launcher stays, nothing restarts.
  main->ParseUpdateList({Line(0, ".", "Gatehouse", std::string(32, 'f'), "/self")});
  EXPECT_EQ(Read(programPath), oldLauncher);
  EXPECT_FALSE(main->RestartPending);
  EXPECT_TRUE(starts.empty());
  // The right one: moved aside, replaced, made executable, restarted.
  main->ParseUpdateList({Line(0, ".", "Gatehouse", md5, "/self")});
  EXPECT_EQ(Read(programPath), fresh);
  EXPECT_EQ(Read(clientDir / "Gatehouse.Bak"), oldLauncher);
  EXPECT_NE(std::filesystem::status(programPath).permissions() & std::filesystem::perms::owner_exec,
            std::filesystem::perms::none);
  EXPECT_TRUE(main->RestartPending);
  EXPECT_TRUE(main->Terminated());
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].program, programPath.string());
  EXPECT_EQ(Lis(), md5 + "\r\n");
}

// Every entry is found among the digests of Update.lis, which holds those of
// earlier updates before them: nothing is left to fetch.
// bench/list_growth_bench measures how the check grows with the two lists.
TEST_F(UpdatesTest, ALongUpdateListIsChecked) {
  std::ofstream(clientDir / "Data" / "a.txt") << "A";
  const test_support::LongUpdateList list = test_support::MakeLongUpdateList(4000, peer.Url("/a"));
  std::ofstream(clientDir / "Update.lis", std::ios::binary) << list.Lis;
  main->ParseUpdateList(list.Lines);
  EXPECT_TRUE(main->PatchList.empty());
  EXPECT_TRUE(peer.Server().Requests().empty());
}

TEST(FileMd5, DigestsAndCaseFreeComparison) {
  EXPECT_EQ(gatehouse::Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(gatehouse::FileMd5Hex("/no/such/file"), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_TRUE(gatehouse::SameMd5("D41D8CD98F00B204E9800998ECF8427E", "d41d8cd98f00b204e9800998ecf8427e"));
}

}  // namespace
