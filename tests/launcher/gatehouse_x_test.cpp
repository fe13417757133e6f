/*
 * Starts the real launcher under a virtual X server and checks by a few pixels that its skin is on
 * the screen. The work is split between two processes: the outer test lays out the game folder,
 * starts the server and runs this same program again for the disabled inner test, which starts the
 * launcher and watches its window. The folder's path goes to the inner test through the
 * environment; its verdict comes back as the exit code and its screenshot as a file in that
 * folder.
 */
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/image/image.h"
#include "tests/support/launcher_skin.h"
#include "tests/support/temp_folder.h"
#include "tests/support/x_server.h"

extern char** environ;

namespace {

constexpr const char* kDirSetting = "ORV_X_TEST_DIR";

// Starts argv with extra environment entries; the process id or -1.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, const char* dropEnv = nullptr) {
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    // The "=" makes the whole name match, so a variable whose name merely begins with dropEnv
    // stays.
    if (dropEnv && entry.rfind(std::string(dropEnv) + "=", 0) == 0) continue;
    envText.push_back(entry);
  }
  for (const std::string& e : extraEnv) envText.push_back(e);
  std::vector<char*> args, envs;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // Pointers are taken only once envText is complete, since adding to it could move the strings
  // they point into.
  for (const std::string& e : envText) envs.push_back(const_cast<char*>(e.c_str()));
  envs.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawnp returns an error number rather than -1, so anything but 0 is a failure.
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), envs.data()) != 0) return -1;
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) < 0) return -1;
  // A process ended by a signal gives 128, so 0 means a normal exit with code 0 and nothing else.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

bool Near(unsigned long pixel, uint32_t rgb) {
  auto channel = [](unsigned long v, int shift) { return static_cast<int>((v >> shift) & 0xFF); };
  for (int shift : {0, 8, 16}) {
    // Each channel may be off by up to 8: for 0x602010 a red of 0x68 still passes and 0x69 does
    // not. Bits above the low 24 are ignored.
    if (std::abs(channel(pixel, shift) - channel(rgb, shift)) > 8) return false;
  }
  return true;
}

// The launcher's window: the first viewable top-level window of the skin's size.
Window FindLauncher(Display* display) {
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes a;
    // A window can vanish after the tree was read; its attributes then cannot be had and it is
    // passed over.
    if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
        a.width == test_support::kSkinWidth && a.height == test_support::kSkinHeight) {
      found = children[i];
    }
  }
  if (children) XFree(children);
  return found;
}

TEST(GatehouseUnderX, ShowsItsSkinnedWindow) {
  if (std::system("command -v Xvfb > /dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb";
  TempFolder dir;
  std::filesystem::path game = dir.path() / "home" / "game";
  for (const char* sub : {"Data", "Map", "Wav"}) std::filesystem::create_directories(game / sub);
  for (const char* name : {"ChrSel_16.wzl", "Prguse_16.wzl", "Prguse2_16.wzl", "Prguse3_16.wzl"}) {
    std::ofstream(game / "Data" / name) << "x";
  }
  std::filesystem::create_directories(dir.path() / "config");
  ASSERT_TRUE(test_support::WriteLauncherFile(ORV_GATEHOUSE_PATH, test_support::MakeLauncherParts(), game / "Gatehouse"));
  // The link gives the running program's full path, whatever the working directory or the name it
  // was started by.
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  test_support::XServer x;
  ASSERT_FALSE(x.Display().empty());
  ::setenv("DISPLAY", x.Display().c_str(), 1);
  // Spawn copies the environment as it is now, so DISPLAY has to be set before this.
  // SDL_VIDEODRIVER is dropped because a driver forced by it could keep the launcher off the X
  // server.
  pid_t pid = Spawn({self, "--gtest_filter=GatehouseUnderX.DISABLED_Inner", "--gtest_also_run_disabled_tests"},
                    {std::string(kDirSetting) + "=" + dir.path().string()}, "SDL_VIDEODRIVER");
  // Waiting on -1 would wait for any child process, so a failed start has to stop the test here.
  ASSERT_GT(pid, 0);
  EXPECT_EQ(Wait(pid), 0);
  // Kept beside the test program for a look by eye.
  std::error_code ec;
  std::filesystem::copy_file(dir.path() / "gatehouse.bmp", "gatehouse_x_screenshot.bmp",
                             std::filesystem::copy_options::overwrite_existing, ec);
  EXPECT_FALSE(ec) << "no screenshot";
}

// Runs inside the X server that the test above started.
TEST(GatehouseUnderX, DISABLED_Inner) {
  const char* dirText = std::getenv(kDirSetting);
  ASSERT_NE(dirText, nullptr);
  std::filesystem::path dir(dirText);
  std::filesystem::path game = dir / "home" / "game";
  pid_t pid = Spawn({(game / "Gatehouse").string()},
                    {"XDG_CONFIG_HOME=" + (dir / "config").string(), "HOME=" + (dir / "home").string(),
                     "ORV_REDIRECT_URL=http://127.0.0.1:1/TqmxList.txt"},
                    "SDL_VIDEODRIVER");
  // This must stop the test on failure: the kill at the end, given -1, would signal every process
  // this user may signal.
  ASSERT_GT(pid, 0);
  // The window may go while it is looked at: such errors are not fatal here.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  // Waits for a real program and X server: no manual clock can drive them.
  Window window = 0;
  // Kept outside the loop because the screenshot later uses the last position found.
  int x = 0, y = 0;
  bool skinned = false;
  // A loaded machine may take a minute to start the program and draw it.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (std::chrono::steady_clock::now() < until && !skinned) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!window) window = FindLauncher(display);
    if (!window) continue;
    Window child;
    // Turns the window's top left corner into screen coordinates. If that fails, the window is
    // forgotten and the next round searches again.
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child)) {
      window = 0;
      continue;
    }
    // Reads the root window, not the launcher's own, so the pixels are what the screen shows at
    // that place. No image just means another try.
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, test_support::kSkinWidth,
                              test_support::kSkinHeight, AllPlanes, ZPixmap);
    if (!image) continue;
    // One point of the skin itself, one button in its normal picture and one in its disabled
    // picture must all match. The masks drop the alpha byte, which screen pixels do not carry.
    skinned = Near(XGetPixel(image, 10, 10), 0x602010) &&
              Near(XGetPixel(image, 403, 223), test_support::kSkinNormal & 0xFFFFFF) &&
              Near(XGetPixel(image, 403, 63), test_support::kSkinDisabled & 0xFFFFFF);
    XDestroyImage(image);
  }
  if (skinned) {
    // A moment for texts whose glyphs the font takes in on the next frame.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, test_support::kSkinWidth,
                              test_support::kSkinHeight, AllPlanes, ZPixmap);
    if (image) {
      plat::image::Picture shot;
      shot.width = test_support::kSkinWidth;
      shot.height = test_support::kSkinHeight;
      // Pixels are added row by row from the top left, with alpha set to full.
      for (int py = 0; py < shot.height; ++py) {
        for (int px = 0; px < shot.width; ++px) {
          shot.pixels.push_back(0xFF000000u | static_cast<uint32_t>(XGetPixel(image, px, py) & 0xFFFFFF));
        }
      }
      EXPECT_TRUE(plat::image::WriteBmpFile(dir / "gatehouse.bmp", shot, plat::image::BmpDepth::Rgb24));
      XDestroyImage(image);
    }
  }
  XCloseDisplay(display);
  ::kill(pid, SIGTERM);
  // Collects the ended process. Its status does not count, since an end by SIGTERM gives 128.
  Wait(pid);
  // The checks come after the launcher has been stopped, and tell a missing window from one with
  // the wrong picture.
  EXPECT_TRUE(window != 0) << "no launcher window";
  EXPECT_TRUE(skinned) << "the window does not show the skin";
}

}  // namespace
