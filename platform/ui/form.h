#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/app/window.h"

namespace plat::ui {

// A desktop window whose contents are built each frame from the controls of
// controls.h inside OnBuild. It has its own OpenGL context and its own
// control state; input on its window goes to its controls. Texts are GBK;
// a CJK font is loaded, with glyphs added as texts appear.
class Form {
 public:
  Form(std::string_view caption, int clientWidth, int clientHeight);
  ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  app::Window& Window() { return window_; }

  // Builds one frame through OnBuild and shows it (when the window is shown).
  void Render();
  // Called inside Render to place the controls.
  std::function<void()> OnBuild;

 private:
  struct State;
  app::Window window_;
  std::unique_ptr<State> state_;
};

}  // namespace plat::ui
