/*
 * Finds windows on an X display by title, sends input to them and reads their screen pixels back
 * for counting. Each function that talks to the server opens a connection of its own and closes it
 * before it returns, so nothing is kept between calls but the error handler. Window ids travel as
 * decimal strings from FindWindow to SendClick, Geometry and GrabSettled. A shot is plain memory
 * once Grab has filled it, so the functions that compare and count its pixels need no server.
 */
#include "tests/support/x_session.h"

// Before Xlib's headers, whose macros clash with ordinary names.
#include "platform/image/image.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <regex>

namespace xtest {
namespace {

// A window can go between two requests (a splash closing, a window manager's
// frame): the request fails instead of the X library ending the program.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// Xlib has one error handler for the whole process, so this also replaces the one that other
// connections in the program use. The result is null when the display can't be opened.
Display* OpenDisplay() {
  XSetErrorHandler(IgnoreError);
  return XOpenDisplay(nullptr);
}

// The window's title, or nothing when it has none (not even an empty one).
std::optional<std::string> NetWmName(Display* d, ::Window w) {
  Atom name = XInternAtom(d, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::optional<std::string> out;
  // The length counts 32-bit units, so at most 4096 bytes of title are read. A window without the
  // property also gives Success, with a type of None, hence the check of the type.
  if (XGetWindowProperty(d, w, name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
      type == utf8) {
    out = std::string(data ? reinterpret_cast<char*>(data) : "", count);
  }
  if (data) XFree(data);
  return out;
}

// A viewable window below `w` (or `w` itself) whose title matches.
::Window Search(Display* d, ::Window w, const std::regex& title) {
  XWindowAttributes a;
  if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) {
    std::optional<std::string> name = NetWmName(d, w);
    if (name && std::regex_search(*name, title)) return w;
  }
  ::Window root, parent, *children = nullptr;
  unsigned count = 0;
  ::Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &count)) {
    // Children come in stacking order, lowest first, and the search goes to the bottom of one
    // branch before the next. With several matches the first one met is taken.
    for (unsigned i = 0; i < count && !found; ++i) found = Search(d, children[i], title);
    if (children) XFree(children);
  }
  return found;
}

}  // namespace

std::string FindWindow(const std::string& titleRegex, std::chrono::milliseconds within) {
  Display* d = OpenDisplay();
  if (!d) return {};
  std::regex title(titleRegex);
  // The first search comes before the clock is checked, so a wait of zero still looks once.
  const auto end = std::chrono::steady_clock::now() + within;
  ::Window found = Search(d, DefaultRootWindow(d), title);
  while (!found && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    found = Search(d, DefaultRootWindow(d), title);
  }
  XCloseDisplay(d);
  return found ? std::to_string(found) : std::string();
}

bool SendClick(const std::string& id, int x, int y, unsigned long time) {
  Display* d = OpenDisplay();
  if (!d) return false;
  const ::Window w = std::stoul(id);
  bool sent = true;
  for (int type : {ButtonPress, ButtonRelease}) {
    XEvent e{};
    e.xbutton.type = type;
    e.xbutton.display = d;
    e.xbutton.window = w;
    e.xbutton.root = DefaultRootWindow(d);
    e.xbutton.time = time;
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.same_screen = True;
    e.xbutton.button = Button1;
    // The send stands before `&& sent`, so the release goes out even when the press failed.
    sent = XSendEvent(d, w, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e) != 0 && sent;
  }
  XSync(d, False);
  XCloseDisplay(d);
  return sent;
}

// The attributes give a position relative to the parent, which may be a window manager's frame, so
// the window's origin is translated to the root window instead. For a window that is gone the
// width and height stay 0.
Rect Geometry(const std::string& id) {
  Rect r;
  Display* d = OpenDisplay();
  if (!d) return r;
  ::Window w = std::stoul(id);
  XWindowAttributes attributes;
  ::Window child;
  if (XGetWindowAttributes(d, w, &attributes) &&
      XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &r.x, &r.y, &child)) {
    r.w = attributes.width;
    r.h = attributes.height;
  }
  XCloseDisplay(d);
  return r;
}

namespace {

// The first byte tells how many follow, and the mask drops its length bits. For 首 (E9 A6 96)
// `extra` is 2, E9 & 0x0F leaves 9, and two steps of six bits make it 0x9996. A sequence cut off
// by the end of the text is decoded from the bytes there are.
std::vector<char32_t> CodePoints(const std::string& utf8) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[i]);
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t c = extra ? b & (0x3F >> extra) : b;
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

}  // namespace

bool MapKeys(const std::string& utf8) {
  Display* d = OpenDisplay();
  if (!d) return false;
  int low = 0, high = 0;
  XDisplayKeycodes(d, &low, &high);
  int width = 0;
  KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(low), high - low + 1, &width);
  auto typed = [&](KeySym sym) {
    for (int i = 0; i < (high - low + 1) * width; ++i)
      if (map[i] == sym) return true;
    return false;
  };
  // A key is spare only when it has no symbol at any shift level.
  auto spare = [&](int code) {
    for (int k = 0; k < width; ++k)
      if (map[(code - low) * width + k] != NoSymbol) return false;
    return true;
  };
  bool ok = true;
  // The search for spare keys runs down from the highest code and never goes back.
  int code = high;
  for (char32_t c : CodePoints(utf8)) {
    // Latin-1 characters are their own keysyms; others are the code point with 0x01000000 added,
    // so U+9996 becomes 0x01009996.
    KeySym sym = c < 0x100 ? c : 0x01000000 | c;
    if (typed(sym)) continue;
    while (code >= low && !spare(code)) --code;
    if (code < low) {
      ok = false;
      break;
    }
    // The same symbol with and without Shift, so the state of Shift doesn't change what is typed.
    KeySym syms[2] = {sym, sym};
    XChangeKeyboardMapping(d, code, 2, syms, 1);
    // Keeps the local copy in step with the server: a character that comes again is found by
    // `typed`, and the key just taken is no longer spare.
    for (int k = 0; k < width; ++k) map[(code - low) * width + k] = k < 2 ? sym : NoSymbol;
  }
  XSync(d, False);
  XFree(map);
  XCloseDisplay(d);
  return ok;
}

bool WaitForWindowManager() {
  Display* d = OpenDisplay();
  if (!d) return false;
  // Window managers that follow the EWMH convention set this property on the root window.
  Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  bool found = false;
  for (int i = 0; i < 100 && !found; ++i) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success && data) {
      found = count > 0;
      XFree(data);
    }
    if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  XCloseDisplay(d);
  return found;
}

// Reads the root window, so anything lying over the rectangle is in the shot too. When the grab
// fails, as for a rectangle partly off the screen, `area` is set but `pixels` stays empty.
Shot Grab(Rect r) {
  Shot shot;
  shot.area = r;
  Display* d = OpenDisplay();
  if (!d) return shot;
  XImage* image = XGetImage(d, DefaultRootWindow(d), r.x, r.y, static_cast<unsigned>(r.w), static_cast<unsigned>(r.h),
                            AllPlanes, ZPixmap);
  if (image) {
    // A 32-bit image in the host's byte order is read row by row; XGetPixel
    // for each pixel of a whole window costs more than the test's waits.
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
    shot.pixels.reserve(static_cast<std::size_t>(r.w) * r.h);
    for (int y = 0; y < r.h; ++y) {
      if (direct) {
        const auto* row = reinterpret_cast<const uint32_t*>(image->data + static_cast<std::size_t>(y) * image->bytes_per_line);
        shot.pixels.insert(shot.pixels.end(), row, row + r.w);
      } else {
        for (int x = 0; x < r.w; ++x) shot.pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)));
      }
    }
    // The top byte carries no colour; cleared, it can't make equal colours compare as different.
    for (uint32_t& p : shot.pixels) p &= 0xFFFFFF;
    XDestroyImage(image);
  }
  XCloseDisplay(d);
  return shot;
}

bool SaveBmp(const Shot& shot, const std::string& path) {
  plat::image::Picture picture;
  picture.width = shot.area.w;
  picture.height = shot.area.h;
  picture.pixels = shot.pixels;
  // The picture has its alpha in the top byte, which Grab cleared.
  for (uint32_t& p : picture.pixels) p |= 0xFF000000u;
  return plat::image::WriteBmpFile(path, picture, plat::image::BmpDepth::Rgb24);
}

int Varied(const Shot& shot) {
  if (shot.pixels.empty()) return 0;
  const uint32_t first = shot.pixels.front();
  return static_cast<int>(std::count_if(shot.pixels.begin(), shot.pixels.end(), [first](uint32_t p) { return p != first; }));
}

namespace {

// The rows and columns of `r` that lie in the shot, as [x0, x1) x [y0, y1).
struct Span {
  int x0, x1, y0, y1;
};
// A rectangle wholly outside gives an end at or before its start, so the callers' loops don't run.
// In a shot 100 wide, x = -5 with w = 20 gives [0, 15).
Span Within(const Shot& shot, const Rect& r) {
  return {std::max(r.x, 0), std::min(r.x + r.w, shot.area.w), std::max(r.y, 0), std::min(r.y + r.h, shot.area.h)};
}

}  // namespace

// The mask drops the low four bits of each channel, so 0x0F0F0F still counts as black and 0x100000
// as lit.
int Lit(const Shot& shot, const Rect& r) {
  const Span s = Within(shot, r);
  int n = 0;
  for (int y = s.y0; y < s.y1; ++y)
    for (int x = s.x0; x < s.x1; ++x) n += (shot.At(x, y) & 0xF0F0F0) != 0;
  return n;
}

// Shots of different sizes, or without pixels, give 0, the same as two equal shots.
int Changed(const Shot& a, const Shot& b, const Rect& r) {
  if (a.area.w != b.area.w || a.area.h != b.area.h || a.pixels.empty() || b.pixels.empty()) return 0;
  const Span s = Within(a, r);
  int n = 0;
  for (int y = s.y0; y < s.y1; ++y)
    for (int x = s.x0; x < s.x1; ++x) n += a.At(x, y) != b.At(x, y);
  return n;
}

int Count(const Shot& shot, const Rect& r, const std::function<bool(int, int, int)>& test) {
  const Span s = Within(shot, r);
  int n = 0;
  for (int y = s.y0; y < s.y1; ++y)
    for (int x = s.x0; x < s.x1; ++x) {
      const uint32_t p = shot.At(x, y);
      n += test(static_cast<int>(p >> 16), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF));
    }
  return n;
}

// The geometry is read again for each grab, so a window still moving or growing is followed. The
// pixel at (1, 1) stands for the background and must not be dark. When time runs out the last grab
// is returned, settled or not.
Shot GrabSettled(const std::string& id) {
  Shot last;
  for (int i = 0; i < 100; ++i) {
    Shot shot = Grab(Geometry(id));
    if (!shot.pixels.empty() && shot.pixels == last.pixels && !shot.Ink({1, 1, 1, 1}) && shot.Ink({0, 0, shot.area.w, shot.area.h}) > 0) return shot;
    last = std::move(shot);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return last;
}

bool Clicks(int x, int y, int button, int count, int holdMs, int gapMs, const char* heldKey, int moveWhileHeld) {
  Display* d = OpenDisplay();
  if (!d) return false;
  int event = 0, error = 0, major = 0, minor = 0;
  bool ok = XTestQueryExtension(d, &event, &error, &major, &minor);
  const KeyCode key = heldKey ? XKeysymToKeycode(d, XStringToKeysym(heldKey)) : 0;
  // A name that no key carries fails the call before any input is sent.
  if (heldKey && key == 0) ok = false;
  if (ok && key) ok = XTestFakeKeyEvent(d, key, True, CurrentTime);
  // A delay holds back the event it comes with by that many ms after the one
  // before, in the server.
  ok = ok && XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  for (int i = 0; ok && i < count; ++i) {
    // With holdMs 80, gapMs 200 and moveWhileHeld 3, the move comes 40 ms after the press, the
    // release 40 ms later and the next press after another 120, which puts the presses 200 ms
    // apart. A gap shorter than the hold becomes a delay of 0.
    const int moveAt = moveWhileHeld ? holdMs / 2 : 0;
    ok = XTestFakeButtonEvent(d, static_cast<unsigned>(button), True, i == 0 ? CurrentTime : std::max(gapMs - holdMs, 0)) &&
         (!moveWhileHeld || XTestFakeMotionEvent(d, -1, x + moveWhileHeld * (i + 1), y, moveAt)) &&
         XTestFakeButtonEvent(d, static_cast<unsigned>(button), False, holdMs - moveAt);
  }
  // Let go even when a step before failed, or the key would stay down for the rest of the session.
  if (key) ok = XTestFakeKeyEvent(d, key, False, CurrentTime) && ok;
  XSync(d, False);
  XCloseDisplay(d);
  return ok;
}

}  // namespace xtest
