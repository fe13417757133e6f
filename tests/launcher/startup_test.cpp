/*
 * Exercises the launcher from start-up to the point where it settles on a client folder. Registry
 * values are written first, because Start reads them, and main and background exist only after it.
 * Run then carries the launcher on to its folder decision: stay, copy itself elsewhere and start
 * that copy, or end. The tests judge the outcome by the registry, the files under home, and the
 * messages and starts the fixture collects. The last tests cover path shortening and the home page
 * button.
 */
#include "tests/launcher/launcher_fixture.h"

#include "launcher/client_folder.h"
#include "platform/registry/registry.h"
#include "tests/support/fake_browser_opener.h"

namespace {

// ASSERT_TRUE returns only from the function it stands in, so after a failure here the calling
// test still runs on, marked as failed.
void WriteReg(const char* name, const std::string& value) {
  plat::registry::Registry reg;
  ASSERT_TRUE(reg.OpenKey(kRegistryKey, true));
  ASSERT_TRUE(reg.WriteString(name, value));
}

// The result of OpenKey is not checked; callers expect an empty string for a value that was never
// written.
std::string ReadReg(const char* name) {
  plat::registry::Registry reg;
  reg.OpenKey(kRegistryKey, false);
  return reg.ReadString(name);
}

TEST_F(LauncherTest, StartsWithDefaultsWithoutRegistryValues) {
  Start();
  EXPECT_TRUE(main->RzCheckBox1.Checked);
  EXPECT_TRUE(main->RzCheckBox2.Checked);
  EXPECT_EQ(main->RzComboBoxClitntVer.ItemIndex, 2);
  EXPECT_EQ(main->lbInfo.Caption, "正在连接网络，请稍候...");
  EXPECT_EQ(main->RzLabel1.Caption, "版本号:0.0.0.0");
  EXPECT_EQ(main->ClientDir, Dir(clientDir));
  EXPECT_EQ(main->ExeBaseName, "Gatehouse");
  EXPECT_FALSE(main->StartButton.Enabled);
  EXPECT_TRUE(main->CloseBtn.Enabled);
  EXPECT_TRUE(main->SecrchTimer.Enabled());
  EXPECT_TRUE(background->FormsLinked());
  EXPECT_EQ(background->ClientWidth(), test_support::kSkinWidth);
  // Placements come from the record; ControlList holds the start button twice.
  EXPECT_EQ(main->ControlList[0], main->ControlList[1]);
  EXPECT_EQ(main->StartButton.Left, 400);
  EXPECT_FALSE(main->ImageButton6.Visible);
  EXPECT_EQ(main->lbInfo.Top, 335);
  // Frames draw every control.
  for (int i = 0; i < 3; ++i) background->Render();
}

TEST_F(LauncherTest, ReadsItsRegistryValuesAtShowTime) {
  struct Case {
    const char* fullScreen;
    const char* pattern;
    bool checked;
    int index;
  };
  // Text that is no number unchecks the boxes, while an empty value keeps the checked default.
  // Patterns 3 and -1 both give index 2, so an out-of-range value falls back to the default and is
  // not clamped to the nearest end.
  const Case cases[] = {
      {"1", "0", true, 0}, {"0", "1", false, 1}, {"x", "3", false, 2}, {"", "-1", true, 2}, {"1", "", true, 2},
  };
  for (const Case& c : cases) {
    WriteReg("FullScreen", c.fullScreen);
    WriteReg("Moreopen", c.fullScreen);
    WriteReg("FullPattern", c.pattern);
    WriteReg("Route", "/some/where/");
    Start();
    EXPECT_EQ(main->RzCheckBox1.Checked, c.checked) << c.fullScreen;
    EXPECT_EQ(main->RzCheckBox2.Checked, c.checked) << c.fullScreen;
    EXPECT_EQ(main->RzComboBoxClitntVer.ItemIndex, c.index) << c.pattern;
    EXPECT_EQ(main->RouteDir, "/some/where/");
    // The main form is built on the background form, so it has to go first; both are rebuilt by
    // the next Start.
    main.reset();
    background.reset();
  }
}

TEST_F(LauncherTest, ControlChangesWriteTheirValuesOnlyFromTheControl) {
  Start();
  main->RzCheckBox1.Checked = false;
  // The argument tells whether the change came from the control. With false nothing is stored,
  // although the box has just been unchecked.
  main->RzCheckBox1Click(false);
  EXPECT_EQ(ReadReg("FullScreen"), "");
  main->RzCheckBox1Click(true);
  main->RzCheckBox2Click(true);
  main->RzComboBoxClitntVer.ItemIndex = 1;
  main->RzComboBoxClitntVerChange(true);
  EXPECT_EQ(ReadReg("FullScreen"), "0");
  EXPECT_EQ(ReadReg("Moreopen"), "1");
  EXPECT_EQ(ReadReg("FullPattern"), "1");
}

// The recorded old copy goes only when it is a former launcher, never
// another file, and never the running program itself.
TEST_F(LauncherTest, DeletesOnlyAFormerCopyOfItself) {
  WriteProgram();
  std::filesystem::path old = home / "old" / "Gatehouse";
  std::filesystem::create_directories(old.parent_path());
  std::filesystem::copy_file(programPath, old);
  std::filesystem::path precious = home / "notes.txt";
  std::ofstream(precious) << "keep me";
  struct Case {
    std::string recorded;
    bool gone;
    std::string after;
  };
  // `gone` only means that no file is there afterwards, so it is true for the missing path without
  // any deletion. The record is cleared whenever it named an existing file, deleted or not, and
  // stays when the file was not found.
  const Case cases[] = {
      {old.string(), true, ""},
      {precious.string(), false, ""},
      {programPath.string(), false, ""},
      {(home / "missing").string(), true, (home / "missing").string()},
  };
  for (const Case& c : cases) {
    WriteReg("Delete", c.recorded);
    Start();
    EXPECT_EQ(!std::filesystem::exists(c.recorded), c.gone) << c.recorded;
    EXPECT_EQ(ReadReg("Delete"), c.after) << c.recorded;
    main.reset();
    background.reset();
  }
  EXPECT_TRUE(std::filesystem::exists(precious));
  EXPECT_TRUE(std::filesystem::exists(programPath));
}

TEST_F(LauncherTest, InsideAClientFolderItRecordsTheRouteAndFetchesTheLists) {
  MakeClientFolder(clientDir);
  Start();
  Run(2);
  EXPECT_EQ(ReadReg("Route"), Dir(clientDir));
  EXPECT_EQ(main->ListState, 1);
  EXPECT_TRUE(main->TimeGetList.Enabled());
  EXPECT_TRUE(messages.empty());
}

// The program's folder is no client folder here, but Route names one. The launcher copies itself
// there, leaves its own path under Delete so that the copy can remove it at its start, starts the
// copy and ends.
TEST_F(LauncherTest, StartedElsewhereItMovesIntoTheRecordedClientFolder) {
  std::filesystem::path game = home / "real-game";
  MakeClientFolder(game);
  WriteReg("Route", Dir(game));
  Start();
  Run(2);
  EXPECT_TRUE(main->Terminated());
  EXPECT_TRUE(std::filesystem::exists(game / "Gatehouse"));
  EXPECT_EQ(ReadReg("Delete"), programPath.string());
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].program, (game / "Gatehouse").string());
  EXPECT_TRUE(starts[0].args.empty());
}

TEST_F(LauncherTest, FirstRunAnsweredYesCopiesItselfIntoTheOfferedFolder) {
  answerYes = true;
  Start();
  Run(2);
  ASSERT_EQ(messages.size(), 1u);
  // The offered folder is named after the program and lies in home, so the copy ends up as
  // Gatehouse/Gatehouse below it.
  EXPECT_NE(messages[0].find(Dir(home) + "Gatehouse"), std::string::npos);
  std::filesystem::path offered = home / "Gatehouse";
  EXPECT_TRUE(std::filesystem::exists(offered / "Gatehouse"));
  EXPECT_EQ(ReadReg("Route"), Dir(offered));
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].workDir, Dir(offered));
  EXPECT_TRUE(main->Terminated());
}

// clientDir is never made a client folder here; matching the recorded Route is enough to go on
// without copying or starting anything.
TEST_F(LauncherTest, RunFromTheRouteFolderGoesOnEvenWhenNoLongerAClientFolder) {
  WriteReg("Route", Dir(clientDir));
  Start();
  Run(2);
  EXPECT_FALSE(main->Terminated());
  EXPECT_EQ(main->ListState, 1);
  EXPECT_TRUE(starts.empty());
}

TEST_F(LauncherTest, FirstRunAnsweredNoSearchesTheHomeAndSkipsLinks) {
  answerYes = false;
  // A link loop and a deep tree before the real folder.
  std::filesystem::create_directories(home / "a" / "b");
  std::filesystem::create_symlink(home / "a", home / "a" / "b" / "loop");
  std::filesystem::path deep = home / "deep";
  // Twelve nested folders below home/deep put this client folder 13 levels under home, while
  // games/orv lies only two levels down.
  for (int i = 0; i < 12; ++i) deep /= "d";
  std::filesystem::create_directories(deep);
  MakeClientFolder(deep);  // too deep: never reached
  std::filesystem::path game = home / "games" / "orv";
  MakeClientFolder(game);
  browseAnswer = (home / "a").string();  // not a client folder
  Start();
  Run(2);
  EXPECT_EQ(main->ClientDir, Dir(game));
  EXPECT_EQ(main->lbInfo.Caption, "游戏客户端目录已找到……");
  EXPECT_EQ(ReadReg("Route"), Dir(game));
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].program, (game / "Gatehouse").string());
}

// With the offer declined and no client folder anywhere under home, there is nothing to copy into,
// so the launcher ends without starting a program.
TEST_F(LauncherTest, NothingFoundEndsTheLauncher) {
  answerYes = false;
  Start();
  Run(2);
  EXPECT_TRUE(main->Terminated());
  EXPECT_TRUE(starts.empty());
}

TEST(ShortenPath, KeepsHeadAndLastFolder) {
  // With a limit of 60, "/Game/" takes 6 characters and the dots 3, which leaves 51 for the head.
  std::string game = "/" + std::string(58, 'x') + "/Game/";  // 65 characters
  ASSERT_EQ(game.size(), 65u);
  std::string shown = ShortenPath(game, 60);
  EXPECT_EQ(shown, game.substr(0, 51) + "..." + "/Game/");
  // The last folder alone exceeds the limit here, so it is cut as well: 4 characters of head, 3
  // dots and the last 53 characters make 60.
  std::string longName = "/abc/" + std::string(70, 'n') + "/";
  shown = ShortenPath(longName, 60);
  EXPECT_EQ(shown.size(), 60u);
  EXPECT_EQ(shown, longName.substr(0, 4) + "..." + longName.substr(longName.size() - 53));
  EXPECT_EQ(ShortenPath("/short/", 60), "/short/");
}

// The home page opens in the browser; when no browser can be started, a
// message gives the address to open by hand.
TEST_F(LauncherTest, HomePageWithoutABrowserShowsItsAddress) {
  parts.Settings.HomePage.Set("http://home.example/");
  Start();
  main->ImageButton2Click();
  EXPECT_EQ(opened, std::vector<std::string>{"http://home.example/"});
  EXPECT_TRUE(messages.empty());
  openWorks = false;
  main->ImageButton2Click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("http://home.example/"), std::string::npos);
}

// An opener that starts but then fails (no browser set up) is told the same
// way once it has ended; one that ends well is not.
TEST_F(LauncherTest, HomePageWhoseOpenerFailsShowsItsAddress) {
  parts.Settings.HomePage.Set("http://home.example/");
  Start();
  realOpener = true;
  struct Case { const char* body; std::vector<std::string> boxes; };
  const Case cases[] = {{"exit 0", {}}, {"exit 1", {"无法启动浏览器，请手工打开以下网址：\nhttp://home.example/"}}};
  for (const Case& c : cases) {
    messages.clear();
    openerEnds = 0;
    FakeBrowserOpener opener(c.body);
    main->ImageButton2Click();
    // The opener ends some time after the click has returned. Its end has to be counted before
    // RunPosted, which delivers the resulting message; openerEnds is reset for each case because
    // the wait is for exactly one.
    ASSERT_TRUE(FakeBrowserOpener::WaitFor([&] { return openerEnds == 1; })) << c.body;
    main->RunPosted();
    EXPECT_EQ(messages, c.boxes) << c.body;
  }
}

}  // namespace
