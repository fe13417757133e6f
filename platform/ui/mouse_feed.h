#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "platform/app/click_counter.h"

union SDL_Event;
struct ImGuiIO;

namespace plat::ui {

// Hands a form's mouse buttons to its controls, each press in a frame of its
// own, and gives every click the time its press was made: the window
// system's own when it gave one, else when a frame took the press. So a
// program busy between two quick presses, or one that takes two slow ones
// at once, tells a double click the way the user made it; the controls'
// own runs of clicks (ImGui::GetMouseClickedCount) go by these times too.
class MouseFeed {
 public:
  // Left, right and middle, numbered as the controls number them.
  static constexpr int kButtons = 3;

  // Starts the events of a new frame.
  void StartFrame();
  // True when the event can go into this frame: a press waits for a frame
  // after one that showed its button up, a frame takes one press of each
  // button, and the pointer moves on from a click only after a frame has
  // shown its release.
  bool Fits(const SDL_Event& e, const ImGuiIO& io) const;
  // Notes an event handed to the controls; `pressTime` is the window
  // system's time of a press.
  void Fed(const SDL_Event& e, std::optional<uint32_t> pressTime);
  // After the back end's new frame, before ImGui::NewFrame: a button shows
  // down in the frame that took its press and then while no release was
  // taken (and the button is still down); the pointer is where the last
  // mouse event taken put it, while it is over the window or captured.
  void SetMouse(ImGuiIO& io);
  // Forgets the buttons held: the form takes no input now.
  void Release();
  // After ImGui::NewFrame: the frame's clicks take their presses' times,
  // and their runs are counted by them.
  void TakeClicks(ImGuiIO& io);
  // The press time of the last click of `button` (0 before any).
  uint32_t ClickTime(int button) const;

 private:
  std::optional<std::pair<float, float>> position_;  // in the window, of the last mouse event taken
  std::array<bool, kButtons> pressed_{};  // a press of it went into this frame
  std::array<bool, kButtons> held_{};     // its last press taken was not released yet
  std::array<uint32_t, kButtons> pressTime_{};
  std::array<uint32_t, kButtons> clickTime_{};
  app::ClickCounter runs_;
};

}  // namespace plat::ui
