#pragma once
// Helpers for the tests that run on a real X server with a window manager
// (the *_x11 test entries start one with tests/x11_run.sh): real input through
// xdotool, screen grabs through Xlib (kept out of this header: its macros
// clash with ordinary names).

#include <SDL2/SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace xtest {

// True when the test runs on a real X server.
inline bool OnX() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return driver && std::string(driver) == "x11" && std::getenv("DISPLAY");
}

// Runs xdotool with these arguments (UTF-8); true when it succeeded.
inline bool Xdo(const std::string& args) {
  return std::system(("LC_ALL=C.UTF-8 xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

// The output of xdotool with these arguments, at most 10 s.
inline std::string XdoOutput(const std::string& args) {
  std::string out;
  if (FILE* p = popen(("LC_ALL=C.UTF-8 timeout 10 xdotool " + args + " 2>/dev/null").c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

// How long the X tests wait for the X side before a check fails: a loaded
// machine may take a minute to start, map or draw a window. Passing waits
// end as soon as the condition holds.
inline constexpr std::chrono::seconds kWaitLimit{90};

// The X id of the first shown window whose title (UTF-8) matches this
// regular expression, waiting up to `within` for it; empty when none came.
std::string FindWindow(const std::string& titleRegex, std::chrono::milliseconds within = kWaitLimit);

// Sends a left press and release at (x, y) of a window (an id as FindWindow
// gives it) with this server time, as X delivers them: a sent event keeps
// the time it is given, where xdotool's get the server's time of the moment.
// True when both were sent.
bool SendClick(const std::string& id, int x, int y, unsigned long time);

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// Screen geometry of a window's client area.
Rect Geometry(const std::string& id);

// Binds the characters of this UTF-8 text that no key types to spare keys,
// for the rest of the X session. xdotool otherwise binds such a character
// to a key only while it types it, and a program that reads the key press
// after the binding is undone sees no character. True when every one fits.
bool MapKeys(const std::string& utf8);

// Waits (up to 5 s) until a window manager runs on the display.
bool WaitForWindowManager();

// Presses the mouse buttons at a screen point as one request to the X
// server: each press held HoldMs, the next press GapMs after the one before,
// both timed by the server, so a test thread that the machine keeps waiting
// neither holds a button longer nor spreads a double click. True when the
// server took them. A key named (an X keysym name such as "Shift_L") is held
// down around the clicks, in the same request stream, so that no other
// client's input comes between. With `moveWhileHeld`, the pointer moves that
// many pixels right half-way through each hold (and stays there): a program
// reads the move with the button and the key down even when it takes the
// press and the release in one pass.
bool Clicks(int x, int y, int button, int count, int holdMs, int gapMs, const char* heldKey = nullptr,
            int moveWhileHeld = 0);

// Screen pixels of a rectangle, 0xRRGGBB.
struct Shot {
  Rect area;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * area.w + x]; }
  // Pixels of this rectangle (shot coordinates) darker than a mid grey.
  int Ink(Rect r) const {
    int n = 0;
    for (int y = r.y; y < r.y + r.h && y < area.h; ++y)
      for (int x = r.x; x < r.x + r.w && x < area.w; ++x) {
        uint32_t p = At(x, y);
        if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 100) ++n;
      }
    return n;
  }
  // Writes a PPM picture, for looking at a failure.
  void Save(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << area.w << " " << area.h << "\n255\n";
    for (uint32_t p : pixels) {
      char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
      out.write(rgb, 3);
    }
  }
};

// Screen pixels of a rectangle.
Shot Grab(Rect r);

// Writes the shot as a 24-bit BMP picture, for a look by eye; true when
// it was written.
bool SaveBmp(const Shot& shot, const std::string& path);

// Pixels of the shot that differ from the colour of its top-left pixel.
int Varied(const Shot& shot);
// Pixels of a rectangle of the shot that are not black.
int Lit(const Shot& shot, const Rect& r);
// Pixels of a rectangle that differ between two shots of the same area.
int Changed(const Shot& a, const Shot& b, const Rect& r);
// Pixels of a rectangle that match a colour test (red, green, blue).
int Count(const Shot& shot, const Rect& r, const std::function<bool(int, int, int)>& test);

// A window's client area once a form has drawn it: two grabs 100 ms apart
// alike, a light background and some ink (at most 10 s).
Shot GrabSettled(const std::string& id);

// A script of X input run on its own thread while the test's thread runs
// the program's loops. When a step fails the script ends the application
// (a quit event), so no modal loop waits for ever.
class Script {
 public:
  explicit Script(std::function<bool()> steps)
      : thread_([this, steps = std::move(steps)] {
          ok_ = steps();
          if (!ok_) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
          }
          done_ = true;
        }) {}
  ~Script() {
    if (thread_.joinable()) thread_.join();
  }
  bool Done() const { return done_; }
  // Waits for the script's end; true when every step succeeded.
  bool Join() {
    if (thread_.joinable()) thread_.join();
    return ok_;
  }

 private:
  std::atomic<bool> ok_{false};
  std::atomic<bool> done_{false};
  std::thread thread_;
};


// Waits up to kWaitLimit for a condition another thread makes true.

inline bool WaitFor(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + kWaitLimit;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

}  // namespace xtest
