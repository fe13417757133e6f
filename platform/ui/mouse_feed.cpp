#include "platform/ui/mouse_feed.h"

#include <SDL2/SDL.h>
#include <imgui.h>

#include <algorithm>

#include "platform/clock/clock.h"

namespace plat::ui {
namespace {

// The controls' number of an event's button, -1 for one they do not know.
int ButtonOf(const SDL_Event& e) {
  if (e.type != SDL_MOUSEBUTTONDOWN && e.type != SDL_MOUSEBUTTONUP) return -1;
  switch (e.button.button) {
    case SDL_BUTTON_LEFT: return ImGuiMouseButton_Left;
    case SDL_BUTTON_RIGHT: return ImGuiMouseButton_Right;
    case SDL_BUTTON_MIDDLE: return ImGuiMouseButton_Middle;
    default: return -1;
  }
}

int Pixel(float v) { return static_cast<int>(std::clamp(v, -1e6f, 1e6f)); }

}  // namespace

void MouseFeed::StartFrame() { pressed_.fill(false); }

bool MouseFeed::Fits(const SDL_Event& e, const ImGuiIO& io) const {
  if (e.type == SDL_MOUSEMOTION) {
    // The pointer stays where a click was made until a frame has shown its release.
    for (std::size_t i = 0; i < kButtons; ++i)
      if (pressed_[i] || (io.MouseDown[i] && !held_[i])) return false;
    return true;
  }
  const int b = ButtonOf(e);
  if (b < 0 || e.type != SDL_MOUSEBUTTONDOWN) return true;
  return !pressed_[static_cast<std::size_t>(b)] && !io.MouseDown[b];
}

void MouseFeed::Fed(const SDL_Event& e, std::optional<uint32_t> pressTime) {
  if (e.type == SDL_MOUSEMOTION) position_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
  if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP)
    position_ = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
  const int b = ButtonOf(e);
  if (b < 0) return;
  const auto i = static_cast<std::size_t>(b);
  held_[i] = e.type == SDL_MOUSEBUTTONDOWN;
  if (e.type != SDL_MOUSEBUTTONDOWN) return;
  pressed_[i] = true;
  pressTime_[i] = pressTime.value_or(clock::GetTickCount());
}

void MouseFeed::SetMouse(ImGuiIO& io) {
  // The back end shows a button down when a press came or SDL holds it
  // down now; a press still waiting does not make the frames between two
  // presses show it held.
  for (std::size_t i = 0; i < kButtons; ++i) io.MouseDown[i] = pressed_[i] || (held_[i] && io.MouseDown[i]);
  // It reads where the pointer is now; the events taken tell where it was.
  if (position_ && ImGui::IsMousePosValid(&io.MousePos)) io.MousePos = ImVec2(position_->first, position_->second);
}

void MouseFeed::Release() { held_.fill(false); }

void MouseFeed::TakeClicks(ImGuiIO& io) {
  for (std::size_t i = 0; i < kButtons; ++i) {
    if (!io.MouseClicked[i]) continue;
    clickTime_[i] = pressed_[i] ? pressTime_[i] : clock::GetTickCount();
    const int count = runs_.Press(static_cast<int>(i), Pixel(io.MousePos.x), Pixel(io.MousePos.y), clickTime_[i]);
    io.MouseClickedCount[i] = static_cast<ImU16>(count);
    io.MouseClickedLastCount[i] = static_cast<ImU16>(count);
    io.MouseDoubleClicked[i] = count == 2;
  }
}

uint32_t MouseFeed::ClickTime(int button) const {
  return button >= 0 && button < kButtons ? clickTime_[static_cast<std::size_t>(button)] : 0;
}

}  // namespace plat::ui
