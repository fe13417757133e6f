/*
 * Tests the folder picker at two levels: FolderBrowser directly, without a window, and the modal
 * box that BrowseForFolder puts up, driven by simulated keys. Both work on a small temporary tree,
 * with HOME or folder permissions changed for a scope where a case needs it. In the box tests the
 * call blocks while a repeating timer plays one step per tick on the modal window; it then returns
 * the picked path, or nothing after Escape.
 */
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/platform/app_events.h"
#include "tests/support/leak_check.h"
#include "tests/support/temp_folder.h"

#include "platform/app/application.h"
#include "platform/app/timer.h"
#include "platform/clock/clock.h"
#include "platform/ui/folder_dialog.h"

namespace {

namespace fs = std::filesystem;
using plat::ui::FolderBrowser;

// A UTF-8 name whatever the execution character set.
std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

const std::string kChinese = Utf8(u8"中文");

// Without "." and ".." parts nor a trailing separator.
fs::path Clean(const fs::path& p) {
  // Normalizing "tree/." gives "tree/", whose filename is empty, so the parent "tree" is taken.
  // Without this the comparison would fail, since path equality counts a trailing separator as a
  // difference.
  fs::path n = p.lexically_normal();
  return n.filename().empty() ? n.parent_path() : n;
}

// root: Alpha/, beta/inner/, 中文/, .hidden/ and two files.
void MakeTree(const fs::path& root) {
  for (const fs::path& p : {root / "Alpha", root / "beta" / "inner", root / kChinese, root / ".hidden"})
    fs::create_directories(p);
  std::ofstream(root / "afile.txt") << "x";
  std::ofstream(root / "zfile") << "x";
}

// Sets $HOME for a scope.
class HomeAs {
 public:
  explicit HomeAs(const fs::path& home) {
    if (const char* old = std::getenv("HOME")) old_ = old;
    ::setenv("HOME", home.c_str(), 1);
  }
  ~HomeAs() {
    if (old_) ::setenv("HOME", old_->c_str(), 1);
    else ::unsetenv("HOME");
  }

 private:
  // Empty when HOME was not set at all, which the destructor restores by unsetting it.
  std::optional<std::string> old_;
};

// Takes this thread's power to pass over file permissions (root has it)
// away for a scope, where the system allows it.
class NoPermissionOverride {
 public:
  NoPermissionOverride() {
    // On failure active_ stays false, so the destructor leaves the capabilities alone.
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    // Both capability numbers are below 32, so their bits lie in the first word. Only the
    // effective set is lowered; the permitted set keeps them, which is what lets the destructor
    // raise them again.
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~NoPermissionOverride() {
    if (active_) ::syscall(SYS_capset, &header_, saved_);
  }
  NoPermissionOverride(const NoPermissionOverride&) = delete;
  NoPermissionOverride& operator=(const NoPermissionOverride&) = delete;

 private:
  // Pid 0 means the calling thread. Version 3 splits the sets over two 32-bit words, hence the
  // arrays of two.
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool active_ = false;
};

// A folder made unreadable for a scope; Unreadable() is false when this
// thread can read it anyway.
class LockedFolder {
 public:
  explicit LockedFolder(fs::path p) : path_(std::move(p)) {
    // The subfolder has to be made before the mode drops to 0. It would show up as a row if the
    // locked folder could be read after all.
    fs::create_directories(path_ / "sub");
    ::chmod(path_.c_str(), 0);
    override_ = std::make_unique<NoPermissionOverride>();
  }
  ~LockedFolder() {
    // Undoes the constructor's steps in reverse, so the tree can be read and removed again
    // afterwards. A LockedFolder must therefore go before the TempFolder that holds it.
    override_.reset();
    ::chmod(path_.c_str(), 0755);
  }
  bool Unreadable() const {
    std::error_code ec;
    // With the error code a refused open is reported here instead of thrown.
    fs::directory_iterator it(path_, ec);
    return static_cast<bool>(ec);
  }

 private:
  fs::path path_;
  // Held by pointer so that it can start after the chmod and end before the mode is put back,
  // inside the constructor and destructor bodies.
  std::unique_ptr<NoPermissionOverride> override_;
};

TEST(FolderBrowser, ListsSubfoldersOnlySortedWithoutHiddenOnes) {
  TempFolder tree;
  MakeTree(tree.path());
  FolderBrowser b(tree.path());
  EXPECT_EQ(b.Folder(), tree.path());
  EXPECT_TRUE(b.Readable());
  EXPECT_EQ(b.Rows(), (std::vector<std::string>{"..", "Alpha", "beta", kChinese}));
  EXPECT_EQ(b.Result(), tree.path());

  FolderBrowser top("/");
  // The root has no parent, so it gets no ".." row and Up leaves the folder as it is.
  EXPECT_FALSE(top.HasParentRow());
  top.Up();
  EXPECT_EQ(top.Folder(), fs::path("/"));
}

// A name that is no valid UTF-8 (shown with a replacement character) still
// picks the folder on disk.
TEST(FolderBrowser, PicksAFolderByItsBytesOnDisk) {
  TempFolder tree;
  // \xE9 would open a three-byte UTF-8 sequence, but the name ends there.
  const std::string odd = "caf\xE9";
  fs::create_directories(tree.path() / odd);
  FolderBrowser b(tree.path());
  ASSERT_EQ(b.Rows(), (std::vector<std::string>{"..", odd}));
  // Row 0 is "..", so row 1 is the odd name. Once a row is selected, Result gives that folder
  // instead of the one being shown.
  b.Select(1);
  EXPECT_EQ(b.Result(), tree.path() / odd);
  EXPECT_TRUE(fs::is_directory(b.Result()));
}

TEST(FolderBrowser, TypedPathsGoToFoldersOnly) {
  struct Case {
    std::string typed;
    bool goes;
    fs::path shown;  // relative to the tree
  };
  const Case cases[] = {
      {"beta/inner", true, "beta/inner"},  {"beta/inner/", true, "beta/inner"}, {"./beta/../Alpha", true, "Alpha"},
      {"~/inner", true, "beta/inner"},     {"~", true, "beta"},                 {"nope", false, "."},
      {"afile.txt", false, "."},           {"", false, "."},
  };
  TempFolder tree;
  MakeTree(tree.path());
  // With HOME at beta, "~/inner" must lead to beta/inner.
  HomeAs home(tree.path() / "beta");
  for (const Case& c : cases) {
    // Each case gets a new browser, so a refused path must leave it at the tree itself, written as
    // "." in the table.
    FolderBrowser b(tree.path());
    EXPECT_EQ(b.GoTo(c.typed), c.goes) << c.typed;
    EXPECT_EQ(b.Folder(), Clean(tree.path() / c.shown)) << c.typed;
  }
  FolderBrowser b(tree.path() / "Alpha");
  EXPECT_TRUE(b.GoTo((tree.path() / "beta").string()));  // an absolute path
  EXPECT_EQ(b.Folder(), tree.path() / "beta");
}

TEST(FolderBrowser, StartsAtHomeUnlessPreselectedIsAFolder) {
  TempFolder tree;
  MakeTree(tree.path());
  HomeAs home(tree.path() / "Alpha");
  const fs::path home_ = tree.path() / "Alpha";
  struct Case {
    fs::path preselected;
    fs::path start;
  };
  // Appending "" to a path adds a trailing separator; the last case checks that "beta/" starts at
  // "beta".
  const Case cases[] = {
      {"", home_},
      {tree.path() / "missing", home_},
      {tree.path() / "afile.txt", home_},
      {tree.path() / "beta" / "", tree.path() / "beta"},
  };
  for (const Case& c : cases) EXPECT_EQ(FolderBrowser(c.preselected).Folder(), c.start) << c.preselected;
}

TEST(FolderBrowser, AnUnreadableFolderShowsOnlyTheWayUp) {
  TempFolder tree;
  LockedFolder locked(tree.path() / "locked");
  // Where the capabilities could not be dropped, mode 0 does not keep root out and the checks
  // below would mean nothing.
  if (!locked.Unreadable()) GTEST_SKIP() << "this user reads every folder";
  FolderBrowser b(tree.path());
  ASSERT_EQ(b.Rows(), (std::vector<std::string>{"..", "locked"}));
  b.Open(1);
  EXPECT_EQ(b.Folder(), tree.path() / "locked");
  EXPECT_FALSE(b.Readable());
  EXPECT_EQ(b.Rows(), std::vector<std::string>{".."});
  EXPECT_EQ(b.Result(), tree.path() / "locked");
  b.Open(0);
  EXPECT_EQ(b.Folder(), tree.path());
  EXPECT_TRUE(b.Readable());
}

// The box itself, offscreen, driven by keys: a timer plays one step on it
// every 60 ms of the manual clock (four frames). (Offscreen windows have no
// pointer focus, so the controls see no pointer; the X test clicks.)
class UiFolderBox : public ::testing::Test {
 protected:
  using Step = std::function<void(plat::app::Window& box)>;

  void SetUp() override {
    app_test::KeepVideoLoaded();
    app = std::make_unique<plat::app::Application>();
    MakeTree(tree.path());
  }

  // Runs the box over `start` with these steps; `stuck` when it was still
  // up after them (it is then cancelled).
  std::optional<fs::path> Browse(const fs::path& start, const std::vector<Step>& steps) {
    std::size_t next = 0;
    stuck = false;
    plat::app::Timer timer(60, true, [&] {
      // Ticks while no box is up use no step, so the first step waits for the box to appear.
      plat::app::Window* box = app->ModalWindow();
      if (!box) return;
      if (next < steps.size()) {
        steps[next++](*box);
      } else {
        // Without this Escape a box that outlasts its steps would keep BrowseForFolder from
        // returning and hang the test.
        stuck = true;
        Key(SDLK_ESCAPE)(*box);
      }
    });
    // Blocks until the box closes. The timer is declared after the locals it captures by
    // reference, so it is destroyed before them.
    return plat::ui::BrowseForFolder("请选择正确的游戏客户端目录", start);
  }

  static Step Key(SDL_Keycode key) {
    // The key is captured by value because the step runs long after Key has returned. The release
    // lets the same key count as a new press in the next step.
    return [key](plat::app::Window& box) {
      app_test::Key(box, key);
      app_test::Key(box, key, 0, false);
    };
  }
  static Step Type(std::string text) {
    return [text](plat::app::Window& box) { app_test::Text(box, text); };
  }
  static std::vector<Step> Keys(std::initializer_list<SDL_Keycode> keys) {
    std::vector<Step> steps;
    for (SDL_Keycode k : keys) steps.push_back(Key(k));
    return steps;
  }

  // Members are destroyed from the last to the first, so the clock and the leak check pause both
  // outlast the application.
  LeakCheckPause driverAllocations;  // the GL driver keeps some for the process
  plat::clock::ManualClock clock;
  std::unique_ptr<plat::app::Application> app;
  TempFolder tree;
  bool stuck = false;
};

TEST_F(UiFolderBox, KeysAndThePathLinePickAFolder) {
  constexpr SDL_Keycode Down = SDLK_DOWN, Up = SDLK_UP, Enter = SDLK_RETURN, Back = SDLK_BACKSPACE,
                        Esc = SDLK_ESCAPE;
  // No row is selected at first, so the first Down lands on ".." and the third on beta. Enter then
  // opens beta, where again nothing is selected, and a second Enter confirms beta itself.
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::optional<fs::path> picked;  // relative to the tree
  };
  // Rows of the tree: "..", Alpha, beta, 中文.
  const Case cases[] = {
      {"Enter at once gives the folder shown", Keys({Enter}), "."},
      {"Enter opens the selected row, then confirms", Keys({Down, Down, Down, Enter, Enter}), "beta"},
      {"the selection stops at the last row", Keys({Down, Down, Down, Down, Down, Down, Enter, Enter}), kChinese},
      {"Up moves back", Keys({Down, Down, Down, Up, Enter, Enter}), "Alpha"},
      {"into an opened folder", Keys({Down, Down, Down, Enter, Down, Down, Enter, Enter}), "beta/inner"},
      {"'..' goes up", Keys({Down, Down, Down, Enter, Down, Enter, Enter}), "."},
      {"Backspace goes up", Keys({Down, Down, Down, Enter, Back, Enter}), "."},
      {"Enter on the path line goes there", {Key(SDLK_TAB), Key(SDLK_END), Type("/beta/inner"), Key(Enter), Key(Enter)},
       "beta/inner"},
      {"a path that is no folder keeps the box up",
       {Key(SDLK_TAB), Key(SDLK_END), Type("/nope"), Key(Enter), Key(Enter), Key(Esc)}, std::nullopt},
      {"Escape", Keys({Down, Down, Esc}), std::nullopt},
  };
  // Browsing must not change the process's working folder, which is compared after all the cases.
  const fs::path workingFolder = fs::current_path();
  for (const Case& c : cases) {
    std::optional<fs::path> picked = Browse(tree.path(), c.steps);
    EXPECT_FALSE(stuck) << c.what;
    // Stays empty for the cancelled cases, so a path returned after Escape would fail the
    // comparison.
    std::optional<fs::path> expected;
    if (c.picked) expected = Clean(tree.path() / *c.picked);
    EXPECT_EQ(picked, expected) << c.what;
  }
  EXPECT_EQ(fs::current_path(), workingFolder);
  EXPECT_EQ(app->ModalWindow(), nullptr);
}

TEST_F(UiFolderBox, StartsAtHomeWhenThePreselectedFolderIsMissing) {
  HomeAs home(tree.path() / "Alpha");
  EXPECT_EQ(Browse(tree.path() / "missing", {Key(SDLK_RETURN)}), tree.path() / "Alpha");
  EXPECT_FALSE(stuck);
}

TEST_F(UiFolderBox, AnUnreadableFolderCanBeEnteredAndLeft) {
  LockedFolder locked(tree.path() / "locked");
  if (!locked.Unreadable()) GTEST_SKIP() << "this user reads every folder";
  // Rows: "..", Alpha, beta, locked, 中文; inside "locked" only "..".
  EXPECT_EQ(Browse(tree.path(), Keys({SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN, SDLK_RETURN})),
            tree.path() / "locked");
  // Starts inside the locked folder: Down and Enter take ".." up to the tree, two Downs reach
  // Alpha, and the last two Enters open and confirm it.
  EXPECT_EQ(
      Browse(tree.path() / "locked", Keys({SDLK_DOWN, SDLK_RETURN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN, SDLK_RETURN})),
      tree.path() / "Alpha");
  EXPECT_FALSE(stuck);
}

}  // namespace
