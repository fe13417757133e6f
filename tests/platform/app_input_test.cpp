/*
 * Checks how the application turns queued SDL input into calls on a window's handlers: virtual key
 * codes, GBK characters, shift state, clicks, wheel turns, mouse capture and scaled coordinates.
 * Events are pushed with the helpers from app_events.h, and nothing reaches a handler until the
 * application processes its messages. The fixture's handlers write each call as a line of text, so
 * comparing the collected lines checks order, values and absent calls together. Two tests swap in
 * a handler of their own to look at raw codes or bytes, and the last one goes through the
 * clipboard instead of the event queue.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "app_events.h"
#include "platform/app/application.h"
#include "platform/app/clipboard.h"
#include "platform/app/keys.h"
#include "platform/app/window.h"

namespace plat::app {
using app_test::Button;
using app_test::Key;
using app_test::Motion;

namespace {

// Joins an application and a 400 x 300 window to a text log. A line reads as name, value, "s" plus
// the shift state in decimal, then "x,y" for mouse calls: "mdown 1 s17 10,20" is button 1 pressed
// at (10, 20) with state bits 16 and 1 set.
class AppInput : public ::testing::Test {
 protected:
  AppInput() {
    window.OnKeyDown = [&](uint16_t& key, ShiftState shift) { Log("down", key, shift); };
    window.OnKeyUp = [&](uint16_t& key, ShiftState shift) { Log("up", key, shift); };
    // The cast keeps GBK bytes above 0x7F positive; where char is signed, they would otherwise
    // become huge unsigned values in the log. Character calls carry no shift state, hence the
    // fixed 0.
    window.OnKeyPress = [&](char& key) { Log("char", static_cast<unsigned char>(key), 0); };
    window.OnMouseDown = [&](MouseButton b, ShiftState s, int x, int y) { Log("mdown", b, s, x, y); };
    window.OnMouseUp = [&](MouseButton b, ShiftState s, int x, int y) { Log("mup", b, s, x, y); };
    window.OnMouseMove = [&](ShiftState s, int x, int y) { Log("move", 0, s, x, y); };
    window.OnMouseWheelUp = [&](ShiftState s, int x, int y) { Log("wheelup", 0, s, x, y); };
    window.OnMouseWheelDown = [&](ShiftState s, int x, int y) { Log("wheeldown", 0, s, x, y); };
    window.OnClick = [&](int x, int y) { Log("click", 0, 0, x, y); };
    window.OnDblClick = [&](int x, int y) { Log("dblclick", 0, 0, x, y); };
  }

  // Coordinates are added by a search in the name: 'm' catches mdown, mup and move, the other two
  // searches catch clicks and wheel turns. A new key event name containing an 'm' would gain a
  // stray " 0,0".
  void Log(const char* what, unsigned value, ShiftState shift, int x = 0, int y = 0) {
    std::string s = std::string(what) + " " + std::to_string(value) + " s" + std::to_string(shift);
    if (std::string(what).find('m') != std::string::npos || std::string(what).find("click") != std::string::npos ||
        std::string(what).find("wheel") != std::string::npos)
      s += " " + std::to_string(x) + "," + std::to_string(y);
    log.push_back(s);
  }

  // Runs one pass over the queued events and hands back the lines logged since the last call. The
  // swap empties the log, so the next comparison starts from nothing.
  std::vector<std::string> Take() {
    app.ProcessMessages();
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }

  // Members are initialised in the order they are declared, so this must stay above the
  // application and the window for the video system to be loaded first. The comma expression only
  // gives the call a value to store.
  bool video_ = (app_test::KeepVideoLoaded(), true);
  Application app;
  Window window{"input", 400, 300};
  std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

// Pushes one key press for each row and compares the code its handler receives. Keycode and
// scancode are given separately so that rows can disagree, as on a non-US layout: keycode q at the
// position of A must give 'Q', while an ampersand at the position of 1 must give '1'.
TEST_F(AppInput, KeysArriveAsVirtualKeyCodes) {
  struct Case {
    SDL_Keycode sym;
    SDL_Scancode scancode;
    uint16_t mod;
    unsigned vk;
  };
  const Case cases[] = {
      {SDLK_a, SDL_SCANCODE_A, 0, 'A'},
      {SDLK_z, SDL_SCANCODE_Z, 0, 'Z'},
      {SDLK_q, SDL_SCANCODE_A, 0, 'Q'},  // letters follow the layout
      {SDLK_0, SDL_SCANCODE_0, 0, '0'},
      {SDLK_9, SDL_SCANCODE_9, 0, '9'},
      {SDLK_AMPERSAND, SDL_SCANCODE_1, 0, '1'},  // the digit row by position
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, VK_BACK},
      {SDLK_TAB, SDL_SCANCODE_TAB, 0, VK_TAB},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 0, VK_RETURN},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, VK_RETURN},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, VK_SHIFT},
      {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, VK_SHIFT},
      {SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL, VK_CONTROL},
      {SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, VK_MENU},
      {SDLK_PAUSE, SDL_SCANCODE_PAUSE, 0, VK_PAUSE},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, VK_ESCAPE},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, 0, VK_SPACE},
      {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0, 33},
      {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0, 34},
      {SDLK_END, SDL_SCANCODE_END, 0, 35},
      {SDLK_HOME, SDL_SCANCODE_HOME, 0, 36},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 0, 37},
      {SDLK_UP, SDL_SCANCODE_UP, 0, 38},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, 39},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, 0, 40},
      {SDLK_INSERT, SDL_SCANCODE_INSERT, 0, 45},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, 0, 46},
      {SDLK_F1, SDL_SCANCODE_F1, 0, 112},
      {SDLK_F10, SDL_SCANCODE_F10, 0, 121},
      {SDLK_F12, SDL_SCANCODE_F12, 0, 123},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NUM, 96},
      {SDLK_KP_9, SDL_SCANCODE_KP_9, KMOD_NUM, 105},
      {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, KMOD_NUM, 106},
      {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 0, 107},
      {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 0, 109},
      {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM, 110},
      {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, 0, 111},
      {SDLK_KP_8, SDL_SCANCODE_KP_8, 0, VK_UP},  // Num Lock off
      {SDLK_KP_5, SDL_SCANCODE_KP_5, 0, VK_CLEAR},
      {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0, 186},
      {SDLK_EQUALS, SDL_SCANCODE_EQUALS, 0, 187},
      {SDLK_COMMA, SDL_SCANCODE_COMMA, 0, 188},
      {SDLK_MINUS, SDL_SCANCODE_MINUS, 0, 189},
      {SDLK_PERIOD, SDL_SCANCODE_PERIOD, 0, 190},
      {SDLK_SLASH, SDL_SCANCODE_SLASH, 0, 191},
      {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 0, 192},
      {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, 0, 219},
      {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, 0, 220},
      {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, 0, 221},
      {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 0, 222},
  };
  for (const Case& c : cases) {
    // Starting from 0 makes a press that reaches no handler fail, instead of passing on the code
    // of the row before.
    uint16_t got = 0;
    window.OnKeyDown = [&](uint16_t& key, ShiftState) { got = key; };
    Key(window, c.sym, c.mod, true, false, c.scancode);
    app.ProcessMessages();
    EXPECT_EQ(got, c.vk) << SDL_GetKeyName(c.sym);
  }
}

// Left and right variants give the same bit, several modifiers combine, and Num Lock and Caps Lock
// add nothing. F5 is 116, four past F1 at 112.
TEST_F(AppInput, ModifiersGiveShiftStateBits) {
  struct Case {
    uint16_t mod;
    ShiftState shift;
  };
  const Case cases[] = {{KMOD_NONE, 0},       {KMOD_LSHIFT, ssShift}, {KMOD_RSHIFT, ssShift},
                        {KMOD_LALT, ssAlt},   {KMOD_RCTRL, ssCtrl},   {KMOD_NUM | KMOD_CAPS, 0},
                        {KMOD_LSHIFT | KMOD_LCTRL | KMOD_RALT, ssShift | ssAlt | ssCtrl}};
  for (const Case& c : cases) {
    Key(window, SDLK_F5, c.mod);
    EXPECT_EQ(Take(), (Lines{"down 116 s" + std::to_string(c.shift)})) << c.mod;
  }
}

// A repeat is reported as another key down, with nothing in the line to tell it from the first.
TEST_F(AppInput, KeyDownRepeatsThenKeyUp) {
  Key(window, SDLK_LEFT, 0, true);
  Key(window, SDLK_LEFT, 0, true, true);
  Key(window, SDLK_LEFT, 0, false);
  EXPECT_EQ(Take(), (Lines{"down 37 s0", "down 37 s0", "up 37 s0"}));
}

// The character follows its key down at once, before the next key is handled. Shift+Tab still
// types 9; its "s0" is only the 0 logged for characters. The A key and Alt+Return give a key down
// alone.
TEST_F(AppInput, EditingKeysAlsoTypeTheirCharacter) {
  Key(window, SDLK_RETURN);
  Key(window, SDLK_BACKSPACE, 0, true, true);
  Key(window, SDLK_ESCAPE);
  Key(window, SDLK_TAB, KMOD_LSHIFT);
  Key(window, SDLK_a);                 // printable text comes from text input
  Key(window, SDLK_RETURN, KMOD_LALT);  // Alt turns it into a menu key
  EXPECT_EQ(Take(), (Lines{"down 13 s0", "char 13 s0", "down 8 s0", "char 8 s0", "down 27 s0", "char 27 s0",
                           "down 9 s1", "char 9 s0", "down 65 s0", "down 13 s2"}));
}

TEST_F(AppInput, TextInputArrivesAsGbkBytes) {
  std::vector<unsigned char> bytes;
  window.OnKeyPress = [&](char& key) { bytes.push_back(static_cast<unsigned char>(key)); };
  // The characters are spelled as UTF-8 bytes because SDL text events carry UTF-8, whereas a plain
  // literal here would be stored as GBK.
  app_test::Text(window, "a\xE6\x8F\x90\xE7\xA4\xBA!");  // "a提示!" committed by an IME
  app.ProcessMessages();
  const std::string expected = "a提示!";  // GBK at run time
  EXPECT_EQ(bytes, std::vector<unsigned char>(expected.begin(), expected.end()));
  // One byte each for 'a' and '!' and two for each Chinese character make 6; UTF-8 would make 8.
  // It is an ASSERT so that the index below stays in range.
  ASSERT_EQ(bytes.size(), 6u);
  EXPECT_EQ(bytes[1], 0xCC);

  bytes.clear();
  // A text event has no modifier field, so the held Ctrl has to be known from the key events
  // around it. Of the two "v" texts only the one after the key up arrives.
  Key(window, SDLK_LCTRL, KMOD_LCTRL);  // no characters while Ctrl is held
  app_test::Text(window, "v");
  Key(window, SDLK_LCTRL, 0, false);
  app_test::Text(window, "v");
  app.ProcessMessages();
  EXPECT_EQ(bytes, (std::vector<unsigned char>{'v'}));
}

// State bits here are 1 for Shift, 8 for left, 16 for right and 32 for middle, so right with Shift
// is 17. A press already includes its own button and a release no longer does. The left click is
// reported before its mouse up, even though the pointer moved from (7, 8) to (9, 9).
TEST_F(AppInput, MouseButtonsPositionsAndShiftState) {
  Key(window, SDLK_LSHIFT, KMOD_LSHIFT);
  Button(window, SDL_BUTTON_RIGHT, true, 10, 20);
  Motion(window, 11, 21, SDL_BUTTON_RMASK);
  Button(window, SDL_BUTTON_RIGHT, false, 12, 22);
  Key(window, SDLK_LSHIFT, 0, false);
  Button(window, SDL_BUTTON_MIDDLE, true, 5, 6);
  Button(window, SDL_BUTTON_MIDDLE, false, 5, 6);
  Button(window, SDL_BUTTON_LEFT, true, 7, 8);
  Button(window, SDL_BUTTON_LEFT, false, 9, 9);
  EXPECT_EQ(Take(), (Lines{"down 16 s1", "mdown 1 s17 10,20", "move 0 s17 11,21", "mup 1 s1 12,22", "up 16 s0",
                           "mdown 2 s32 5,6", "mup 2 s0 5,6", "mdown 0 s8 7,8", "click 0 s0 9,9",
                           "mup 0 s0 9,9"}));
  EXPECT_EQ(window.CursorPos().x, 9);
}

// A second press calls the double click handler first and then the mouse down with bit 64 added:
// 64 + 8 = 72 for left. The right button gets the bit as well, 64 + 16 = 80, but no double click
// call.
TEST_F(AppInput, DoubleClickAndClickRules) {
  Button(window, SDL_BUTTON_LEFT, true, 5, 5, 1);
  Button(window, SDL_BUTTON_LEFT, false, 5, 5, 1);
  Button(window, SDL_BUTTON_LEFT, true, 5, 5, 2);
  Button(window, SDL_BUTTON_LEFT, false, 5, 5, 2);  // no click after a double click
  Button(window, SDL_BUTTON_LEFT, true, 5, 5, 3);   // a third press is a plain one
  Button(window, SDL_BUTTON_LEFT, false, 500, 5, 3);  // released outside: no click
  Button(window, SDL_BUTTON_RIGHT, true, 6, 6, 2);
  EXPECT_EQ(Take(), (Lines{"mdown 0 s8 5,5", "click 0 s0 5,5", "mup 0 s0 5,5", "dblclick 0 s0 5,5",
                           "mdown 0 s72 5,5", "mup 0 s0 5,5", "mdown 0 s8 5,5", "mup 0 s0 500,5",
                           "mdown 1 s80 6,6"}));
}

// Two notches give two calls, and a flipped direction reverses the sign. The wheel events
// themselves carry pixel (0, 0), yet the calls report (30, 40), where the last move left the
// cursor.
TEST_F(AppInput, WheelNotchesAtTheCursor) {
  Motion(window, 30, 40);
  app_test::Wheel(window, 2);
  app_test::Wheel(window, -1);
  app_test::Wheel(window, 1, true);
  EXPECT_EQ(Take(), (Lines{"move 0 s0 30,40", "wheelup 0 s0 30,40", "wheelup 0 s0 30,40", "wheeldown 0 s0 30,40",
                           "wheeldown 0 s0 30,40"}));
}

// A press inside the window captures the mouse until its release, so the drag to (-5, 350) is
// still reported and the move after it is not.
TEST_F(AppInput, CaptureKeepsMouseEventsComingOutsideTheWindow) {
  Motion(window, -5, 10);  // outside, nothing held: not ours
  Button(window, SDL_BUTTON_LEFT, true, 10, 10);
  Motion(window, -5, 350, SDL_BUTTON_LMASK);
  Button(window, SDL_BUTTON_LEFT, false, -5, 350);
  Motion(window, -6, 350);
  EXPECT_EQ(Take(), (Lines{"mdown 0 s8 10,10", "move 0 s8 -5,350", "mup 0 s0 -5,350"}));
  EXPECT_EQ(app.CaptureWindow(), nullptr);

  // A capture asked for explicitly stays until it is released by the application, whatever buttons
  // go down and up in between.
  window.SetCapture();
  Motion(window, 450, 10);
  // This pass leaves its line in the log, so the comparison below begins with the move to (450,
  // 10).
  app.ProcessMessages();
  EXPECT_EQ(app.CaptureWindow(), &window);
  Button(window, SDL_BUTTON_RIGHT, true, 450, 10);
  Button(window, SDL_BUTTON_RIGHT, false, 450, 10);  // the capture outlives the press
  Motion(window, 451, 10);
  EXPECT_EQ(Take(), (Lines{"move 0 s0 450,10", "mdown 1 s16 450,10", "mup 1 s0 450,10", "move 0 s0 451,10"}));
  app.ReleaseCapture();
  Motion(window, 452, 10);
  EXPECT_EQ(Take(), Lines{});
}

// Pixel 1 becomes 2.5 and rounds down to 2, while 3 becomes 7.5 and rounds up to 8: ties go to the
// even number. Client pixels end at (399, 299), so (400, 300) is dropped and the cursor keeps its
// place.
TEST_F(AppInput, LogicalSizeScalesCoordinatesHalfToEven) {
  window.SetLogicalSize(1000, 750);  // client 400 x 300: factor 2.5
  Motion(window, 1, 1);
  Motion(window, 3, 3);
  Motion(window, 400, 300, 0);
  EXPECT_EQ(Take(), (Lines{"move 0 s0 2,2", "move 0 s0 8,8"}));  // the last is outside
  EXPECT_EQ(window.CursorPos().x, 8);
}

// A logical picture of another shape than the client area shows with bars
// beside it (FitPicture); the mouse maps through the same area, and the bars
// are outside the picture.
TEST_F(AppInput, ALogicalPictureOfAnotherShapeHasBarsOutsideIt) {
  // In 400 x 320 the picture is 400 x 300 with 10 rows of bar above, at factor 2: pixel (399, 309)
  // gives 399 * 2 = 798 and (309 - 10) * 2 = 598. In 400 x 200 it is 267 columns wide from column
  // 66, so column 332 gives 266 * 800 / 267, about 797.
  struct Case {
    int clientW, clientH, logicalW, logicalH;
    int x, y;
    const char* reported;  // nullptr: on a bar, no move
  } cases[] = {
      {400, 320, 800, 600, 0, 10, "0,0"},      // 5:4 client, 4:3 picture: rows 10 to 309
      {400, 320, 800, 600, 399, 309, "798,598"},
      {400, 320, 800, 600, 200, 9, nullptr},  // the bars above and below
      {400, 320, 800, 600, 200, 310, nullptr},
      {400, 200, 800, 600, 65, 100, nullptr},  // 2:1 client: columns 66 to 332, bars at the sides
      {400, 200, 800, 600, 66, 100, "0,300"},
      {400, 200, 800, 600, 332, 0, "797,0"},
      {400, 200, 800, 600, 333, 199, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.clientW) + "x" + std::to_string(c.clientH) + " at " + std::to_string(c.x) + "," +
                 std::to_string(c.y));
    window.SetClientSize(c.clientW, c.clientH);
    window.SetLogicalSize(c.logicalW, c.logicalH);
    Motion(window, c.x, c.y);
    EXPECT_EQ(Take(), c.reported ? Lines{std::string("move 0 s0 ") + c.reported} : Lines{});
  }
}

// A press on a bar reaches no handler, nor its moves and release, even over
// the picture; a button held from the picture follows the pointer onto a bar
// past the picture's edge, and its release there is no click.
TEST_F(AppInput, APressOnABarIsNoPressAndADragLeavesThePictureOverIt) {
  window.SetClientSize(400, 320);
  window.SetLogicalSize(800, 600);  // rows 10 to 309
  Button(window, SDL_BUTTON_LEFT, true, 100, 5);
  Motion(window, 100, 50, SDL_BUTTON_LMASK);
  Button(window, SDL_BUTTON_LEFT, false, 100, 50);
  app_test::Wheel(window, 1, false, 100, 315);
  // Nothing is logged although the move and the release were over the picture, because the press
  // began on the bar at row 5. The wheel turn at row 315 is on the lower bar.
  EXPECT_EQ(Take(), Lines{});

  // Row 110 maps to (110 - 10) * 2 = 200. Row 315 in the drag maps to 610, past the last logical
  // row 599, and is reported without being clamped.
  Motion(window, 100, 110);
  app_test::Wheel(window, 1, false, 100, 110);
  Button(window, SDL_BUTTON_LEFT, true, 100, 110);
  Motion(window, 100, 315, SDL_BUTTON_LMASK);
  Button(window, SDL_BUTTON_LEFT, false, 100, 315);
  EXPECT_EQ(Take(), (Lines{"move 0 s0 200,200", "wheelup 0 s0 200,200", "mdown 0 s8 200,200", "move 0 s8 200,610",
                           "mup 0 s0 200,610"}));
  // A plain click afterwards shows that neither the ignored press nor the drag left anything
  // behind.
  Button(window, SDL_BUTTON_LEFT, true, 100, 110);
  Button(window, SDL_BUTTON_LEFT, false, 100, 110);
  EXPECT_EQ(Take(), (Lines{"mdown 0 s8 200,200", "click 0 s0 200,200", "mup 0 s0 200,200"}));
}

TEST_F(AppInput, RepeatMouseMoveQueuesAMoveWhereTheCursorIs) {
  Button(window, SDL_BUTTON_LEFT, true, 20, 30);
  // Drops the line of the press, so that only the repeated move is compared. Its state 8 shows the
  // left button still counted as held.
  Take();
  window.RepeatMouseMove();
  EXPECT_EQ(Take(), (Lines{"move 0 s8 20,30"}));
}

// A repeat queued behind a release (a slow pass read both) holds no button.
TEST_F(AppInput, ARepeatedMoveQueuedBehindAReleaseHoldsNoButton) {
  // The press is handled in a pass of its own; the release and both repeats then wait in the queue
  // together. Since the release is read first, the repeats report state 0.
  Button(window, SDL_BUTTON_LEFT, true, 20, 30);
  Take();
  Button(window, SDL_BUTTON_LEFT, false, 20, 30);
  window.RepeatMouseMove();
  window.RepeatMouseMove();
  EXPECT_EQ(Take(), (Lines{"click 0 s0 20,30", "mup 0 s0 20,30", "move 0 s0 20,30", "move 0 s0 20,30"}));
}

TEST_F(AppInput, ClipboardRoundTripsGbk) {
  if (!SetClipboardText("提示 ok")) GTEST_SKIP() << "no clipboard on this video driver";
  EXPECT_EQ(GetClipboardText(), "提示 ok");
  // Reading the text through SDL as well proves the conversion to UTF-8, which the round trip
  // alone would not: it would also pass if the GBK bytes were stored unchanged. SDL allocates the
  // returned string, so it has to be given back with SDL_free.
  char* raw = SDL_GetClipboardText();
  EXPECT_EQ(std::string(raw), "\xE6\x8F\x90\xE7\xA4\xBA ok");
  SDL_free(raw);
}

}  // namespace

}  // namespace plat::app
