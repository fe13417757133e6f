/*
 * Draws textures, text, bars and panels at fixed points of the ImGui window being built, and turns
 * mouse input there into region states and window moves. Pictures and text go straight to the
 * window's draw list under a clip of the whole window, while controls are placed by moving ImGui's
 * cursor. Picture keeps its pixels and uploads them on demand, tied to the GL context it was drawn
 * in. Pushed colour counts and the running drag live in file-level variables, so PushColors needs
 * a matching PopColors.
 */
#include "platform/ui/canvas.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/app/window.h"
#include "platform/text/text.h"
#include "platform/ui/form.h"
#include "platform/ui/form_text.h"

namespace plat::ui {
namespace {

// Red sits in the low byte and the top byte is ignored, so 0x000080FF gives red 255, green 128,
// blue 0 at full opacity.
ImU32 ToImColor(int32_t color) {
  auto v = static_cast<uint32_t>(color);
  return IM_COL32(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, 255);
}

ImVec4 ToVec4(int32_t color) { return ImGui::ColorConvertU32ToFloat4(ToImColor(color)); }

std::string U8(std::string_view gbk) {
  UseGlyphs(text::GbkToUtf32(gbk));
  return text::GbkToUtf8(gbk);
}

// The whole form, menu bar and padding included, for pictures and texts.
struct WholeFormClip {
  WholeFormClip() {
    ImVec2 a = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    // The false argument replaces the current clip rather than intersecting with it, which would
    // keep the narrower limits.
    ImGui::GetWindowDrawList()->PushClipRect(a, ImVec2(a.x + size.x, a.y + size.y), false);
  }
  ~WholeFormClip() { ImGui::GetWindowDrawList()->PopClipRect(); }
};

// Measured from the current ImGui window, so inside BeginPanel the point is relative to the panel;
// scrolling does not shift it.
ImVec2 FormPoint(float x, float y) {
  ImVec2 origin = ImGui::GetWindowPos();
  return ImVec2(origin.x + x, origin.y + y);
}

std::vector<int> g_pushedColors;

struct DragState {
  app::Window* window = nullptr;
  int startMouseX = 0, startMouseY = 0;
  int startLeft = 0, startTop = 0;
};
DragState g_drag;

}  // namespace

Picture::~Picture() { Release(); }

void Picture::Set(image::Picture pixels) {
  Release();
  pixels_ = std::move(pixels);
}

void Picture::Release() {
  if (texture_ == 0) return;
  SDL_GLContext current = SDL_GL_GetCurrentContext();
  // A texture id has meaning only in its own context; deleting it under another could destroy an
  // unrelated texture.
  if (current == context_) {
    glDeleteTextures(1, &texture_);
  }
  // In another context the texture goes with its context.
  texture_ = 0;
  context_ = nullptr;
}

void Picture::Draw(float x, float y) {
  if (Empty()) return;
  SDL_GLContext current = SDL_GL_GetCurrentContext();
  if (texture_ != 0 && context_ != current) {
    texture_ = 0;  // drawn by another form: made again in this one
  }
  if (texture_ == 0) {
    // The upload happens in the middle of a build, so the binding in use is saved here and
    // restored afterwards.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Row length 0 means rows are width pixels long; a value left over from other code would skew
    // the image.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels_.width, pixels_.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 pixels_.pixels.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    context_ = current;
    TexturesChanged();
  }
  WholeFormClip clip;
  ImVec2 a = FormPoint(x, y);
  ImVec2 b(a.x + static_cast<float>(pixels_.width), a.y + static_cast<float>(pixels_.height));
  // Only the texture id is recorded here and the drawing comes later, so the texture must stay
  // alive until the frame is rendered.
  ImGui::GetWindowDrawList()->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture_)), a, b);
}

void PlaceNext(float x, float y, float width) {
  ImGui::SetCursorPos(ImVec2(x, y));
  if (width > 0) ImGui::SetNextItemWidth(width);
}

RegionState Region(const void* id, float x, float y, float width, float height) {
  RegionState state;
  // InvisibleButton does not accept a zero size, so a region thinner than one pixel reports
  // nothing.
  if (width < 1 || height < 1) return state;
  ImGui::SetCursorPos(ImVec2(x, y));
  ImGui::PushID(id);
  state.clicked = ImGui::InvisibleButton("##region", ImVec2(width, height));
  state.hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
  state.held = ImGui::IsItemActive();
  state.pressed = ImGui::IsItemActivated();
  ImGui::PopID();
  return state;
}

void TextAt(float x, float y, std::string_view gbk, int32_t color, bool bold) {
  std::string text = U8(gbk);
  WholeFormClip clip;
  ImDrawList* list = ImGui::GetWindowDrawList();
  ImVec2 p = FormPoint(x, y);
  list->AddText(p, ToImColor(color), text.c_str());
  if (bold) list->AddText(ImVec2(p.x + 1, p.y), ToImColor(color), text.c_str());
}

std::pair<float, float> TextSize(std::string_view gbk) {
  ImVec2 size = ImGui::CalcTextSize(U8(gbk).c_str());
  return {size.x, size.y};
}

void ProgressBarAt(float x, float y, float width, float height, float fraction, std::string_view overlay) {
  ImGui::SetCursorPos(ImVec2(x, y));
  std::string text = U8(overlay);
  ImGui::ProgressBar(std::clamp(fraction, 0.0f, 1.0f), ImVec2(width, height), overlay.empty() ? nullptr : text.c_str());
}

// One background colour fills three style slots, so setting just text and background pushes 4
// colours and records 4 for PopColors.
void PushColors(const ControlColors& colors) {
  int count = 0;
  auto push = [&](ImGuiCol which, int32_t color) {
    if (color < 0) return;
    ImGui::PushStyleColor(which, ToVec4(color));
    ++count;
  };
  push(ImGuiCol_Text, colors.text);
  push(ImGuiCol_FrameBg, colors.background);
  push(ImGuiCol_ChildBg, colors.background);
  push(ImGuiCol_PopupBg, colors.background);
  push(ImGuiCol_PlotHistogram, colors.bar);
  push(ImGuiCol_Border, colors.border);
  g_pushedColors.push_back(count);
}

void PopColors() {
  if (g_pushedColors.empty()) return;
  ImGui::PopStyleColor(g_pushedColors.back());
  g_pushedColors.pop_back();
}

void BeginPanel(const void* id, float x, float y, float width, float height, int32_t background) {
  ImGui::SetCursorPos(ImVec2(x, y));
  if (background >= 0) ImGui::PushStyleColor(ImGuiCol_ChildBg, ToVec4(background));
  // ImGui reads a size of 0 or less as space left in the window, so sizes below 1 become 1.
  ImGui::BeginChild(ImGui::GetID(id), ImVec2(width < 1 ? 1 : width, height < 1 ? 1 : height), true);
  if (background >= 0) ImGui::PopStyleColor();
}

void EndPanel() { ImGui::EndChild(); }

void DragWindowByBackground(app::Window& window) {
  if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !ImGui::IsAnyItemHovered() && !ImGui::IsAnyItemActive()) {
    const app::Point mouse = window.PointerOnScreen(), at = window.Position();
    g_drag = {&window, mouse.x, mouse.y, at.x, at.y};
    return;
  }
  if (g_drag.window != &window) return;
  if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
    g_drag.window = nullptr;
    return;
  }
  // Screen coordinates do not shift as the window moves. Pressed at x 500 with the window at 100,
  // a pointer at 520 puts it at 120.
  const app::Point mouse = window.PointerOnScreen();
  window.SetPosition(g_drag.startLeft + mouse.x - g_drag.startMouseX, g_drag.startTop + mouse.y - g_drag.startMouseY);
}

void FocusNext() { ImGui::SetKeyboardFocusHere(); }

bool LastItemEntered() {
  // Both signs are needed, since a click elsewhere also ends the edit; the false argument ignores
  // the repeats of a held key.
  return ImGui::IsItemDeactivated() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false);
}

bool LastItemFocused() { return ImGui::IsItemActive() || ImGui::IsItemFocused(); }

std::vector<std::pair<int, int>> DisplayModes() {
  std::vector<std::pair<int, int>> modes;
  int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) != 0) break;
    modes.emplace_back(mode.w, mode.h);
  }
  return modes;
}

int DisplayBitsPerPixel() {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
  // Counts colour bits, so a format with a padding byte, such as SDL's RGB888, gives 24 and not
  // 32.
  return SDL_BITSPERPIXEL(mode.format);
}

}  // namespace plat::ui
