/*
 * Lets widgets run without a renderer and starts each test from the same global state. The fixture
 * points WidgetHost at a fake host, which answers questions about pictures and text from simple
 * rules and turns drawing calls into strings that a test can compare. Libraries and pictures have
 * to be added before a widget asks for them, since unknown ones are reported as missing. Derived
 * fixtures own the widgets and link them into a tree with Place.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/widgets/d_control.h"
#include "client/widgets/uic_file.h"
#include "client/widgets/widget_host.h"
#include "platform/app/application.h"

// A host whose pictures are rectangles with an optional transparent column,
// whose text is 6 pixels per byte, and which records what is drawn.
class FakeHost : public IWidgetHost {
 public:
  struct Picture {
    int w = 0;
    int h = 0;
    // The default of -1 matches no column, so the picture is opaque throughout.
    int clearColumn = -1;  // pixels of this column read as transparent
  };

  // An opaque library handle named `name`.
  THGImages* AddLibrary(const std::string& name) {
    // The handle is really the address of this string and must not be used as a THGImages. Each
    // string has its own allocation, so handles stay valid when the vector grows.
    names_.push_back(std::make_unique<std::string>(name));
    return reinterpret_cast<THGImages*>(names_.back().get());
  }
  void AddPicture(THGImages* lib, int index, Picture p) { pictures[{lib, index}] = p; }

  bool PictureSize(THGImages* lib, int index, int& w, int& h) override {
    // For an unknown picture `w` and `h` are left as they were.
    auto it = pictures.find({lib, index});
    if (it == pictures.end()) return false;
    w = it->second.w;
    h = it->second.h;
    return true;
  }
  uint32_t PicturePixel(THGImages* lib, int index, int x, int y) override {
    auto it = pictures.find({lib, index});
    // Outside the picture, or without one, a pixel reads as transparent, just like the clear
    // column.
    if (it == pictures.end() || x < 0 || y < 0 || x >= it->second.w || y >= it->second.h) return 0;
    return x == it->second.clearColumn ? 0 : 0xFF808080;
  }
  void DrawPicture(TDXTexture*, int x, int y, THGImages*, int index) override {
    drawn.push_back("pic " + std::to_string(index) + " " + std::to_string(x) + "," + std::to_string(y));
  }
  void StretchPicture(TDXTexture*, int l, int t, int r, int b, THGImages*, int index) override {
    // Records the right and bottom edges, whereas frames and fills record width and height.
    drawn.push_back("stretch " + std::to_string(index) + " " + std::to_string(l) + "," + std::to_string(t) + " " +
                    std::to_string(r) + "," + std::to_string(b));
  }
  void FrameRect(TDXTexture*, int x, int y, int w, int h, uint32_t color) override {
    drawn.push_back("frame " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                    std::to_string(h) + " " + std::to_string(color));
  }
  void FillRect(TDXTexture*, int x, int y, int w, int h, uint32_t) override {
    // A 2 x 12 fill at (32, 16) becomes "fill 32,16 2x12". The colour is left out, so tests cannot
    // tell fills apart by it.
    drawn.push_back("fill " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                    std::to_string(h));
  }
  // Counts bytes, not characters: "abc" is 18 pixels wide and one two-byte character is 12.
  int TextWidth(std::string_view text) override { return 6 * static_cast<int>(text.size()); }
  void TextOut(TDXTexture*, int x, int, std::string_view text, uint32_t, int, int, int, int) override {
    drawn.push_back("text " + std::to_string(x) + " " + std::string(text));
  }
  void TextOutOutlined(TDXTexture*, int x, int, std::string_view text, uint32_t, uint32_t) override {
    drawn.push_back("label " + std::to_string(x) + " " + std::string(text));
  }
  THGImages* FindLibrary(std::string_view name) override {
    for (auto& n : names_) {
      // A string_view need not end in a zero, so the sizes are compared first and the comparison,
      // which ignores case, is limited to that length.
      if (n->size() == name.size() && strncasecmp(n->c_str(), name.data(), name.size()) == 0) {
        return reinterpret_cast<THGImages*>(n.get());
      }
    }
    return nullptr;
  }
  // `lib` must come from AddLibrary, because it is cast back to the string behind it.
  std::string LibraryName(THGImages* lib) override { return *reinterpret_cast<std::string*>(lib); }
  void SetImePosition(int, int) override {}
  int ScreenHeight() override { return 768; }

  std::map<std::pair<THGImages*, int>, Picture> pictures;
  std::vector<std::string> drawn;

 private:
  std::vector<std::unique_ptr<std::string>> names_;
};

// An application (for capture and clipboard), the fake host and a clean
// toolkit state for every test.
class WidgetTest : public ::testing::Test {
 protected:
  WidgetTest() {
    WidgetHost = &host;
    ResetToolkit();
  }
  // Members of derived fixtures are already destroyed here, so their widgets still had a host
  // while they went.
  ~WidgetTest() override {
    ResetToolkit();
    WidgetHost = nullptr;
  }

  static void ResetToolkit() {
    MouseCaptureControl = FocusedControl = MainEdit = MouseOverControl = WheelTargetControl = nullptr;
    LayoutSelectedControl = nullptr;
    ModalWindow = nullptr;
    LayoutEditMode = ShowAllFrames = ShowEditableFramesOnly = LayoutDragging = false;
    WidgetScreenWidth = 800;
    WidgetScreenHeight = 600;
    // A record left behind could move a widget with the same key in the next test.
    UicRecordList.Clear();
    UicCheckValue.clear();
  }

  // Places `c` under `parent` at (x, y) with size w x h.
  template <class T>
  static T& Place(T& c, TDControl* parent, int x, int y, int w, int h) {
    c.SetDParent(parent);
    // The position is relative to the parent: (10, 10) inside a window at (100, 100) is (110, 110)
    // on screen.
    c.GLeft = x;
    c.GTop = y;
    c.GWidth = w;
    c.GHeight = h;
    return c;
  }

  plat::app::Application app;
  FakeHost host;
};
