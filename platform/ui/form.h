#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/app/window.h"

namespace plat::ui {

// Off: every built frame is drawn and shown, even one that draws what is on
// show already.
extern bool FormShortcuts;
// Called when a texture that frames draw from was made or remade.
void TexturesChanged();

// A desktop window whose contents are built each frame from the controls of
// controls.h inside OnBuild. It has its own OpenGL context and its own
// control state; input on its window goes to its controls, except while a
// modal box of another window is up (it then keeps painting but takes no
// input). Texts are GBK; the "宋体" face is loaded at 12 px, with glyphs
// added as texts appear. A window it covers is repainted when exposed.
// The time the last click of `button` (0 left, 1 right, 2 middle) that the
// form being built took was pressed: the window system's own time of the
// press when it gave one (as plat::app::PressTime), else the tick of the
// frame that took it. Two clicks are compared by these, not by the frames
// that report them. 0 outside a frame or before any click.
uint32_t ClickTime(int button = 0);

class Form {
 public:
  Form(std::string_view caption, int clientWidth, int clientHeight);
  ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  app::Window& Window() { return window_; }

  // Builds one frame through OnBuild and shows it (when the window is shown);
  // a frame that met characters new to the font is not shown but built again
  // soon with their glyphs.
  // Called again while its frame is being built (a modal loop run from a
  // control's handler), it shows the last finished frame again.
  void Render();
  // Called inside Render to place the controls.
  std::function<void()> OnBuild;
  // Runs `action` once the frame being built is shown (at once when no frame
  // is being built): handlers that open modal boxes run there, so the form
  // keeps painting under the box.
  void AfterFrame(std::function<void()> action);
  // True while OnBuild runs.
  bool Building() const;
  // Frames drawn and shown so far; a frame that draws what is on show
  // already is not drawn again.
  int FramesShown() const;
  // True when the last frame built drew what was on show already and no
  // window event waits: a caller may build frames less often then.
  bool Settled() const;

 private:
  struct State;
  app::Window window_;
  std::unique_ptr<State> state_;
};

}  // namespace plat::ui
