#include "platform/ui/form.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <set>
#include <stdexcept>
#include <string>

#include "platform/app/application.h"
#include "platform/ui/cjk_font.h"
#include "platform/ui/form_text.h"

namespace plat::ui {
namespace {

constexpr float kFontPixels = 12.0f;

uint32_t EventWindowId(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_TEXTEDITING: return e.edit.windowID;
    case SDL_WINDOWEVENT: return e.window.windowID;
    default: return 0;
  }
}

// The form whose frame is being built, for the glyph bookkeeping of the controls.
FormText* g_building = nullptr;

}  // namespace

void UseGlyphs(std::u32string_view text) {
  if (g_building) g_building->Use(text);
}

void FormText::Use(std::u32string_view text) {
  for (char32_t c : text) {
    if (c > 0x7F && c <= 0xFFFF && glyphs.insert(c).second) dirty = true;
  }
}

struct Form::State {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  ImGuiContext* imgui = nullptr;
  app::Application::Token hook = 0;
  std::optional<FontFile> font = FindCjkFont();
  FormText text;
  ImVector<ImWchar> ranges;
  bool deviceReady = false;

  // Makes this form's GL and control contexts current until destroyed.
  struct Current {
    explicit Current(State& s)
        : prevGl(SDL_GL_GetCurrentContext()), prevWindow(SDL_GL_GetCurrentWindow()), prevImgui(ImGui::GetCurrentContext()) {
      SDL_GL_MakeCurrent(s.window, s.gl);
      ImGui::SetCurrentContext(s.imgui);
    }
    ~Current() {
      ImGui::SetCurrentContext(prevImgui);
      if (prevGl) SDL_GL_MakeCurrent(prevWindow, prevGl);
    }
    SDL_GLContext prevGl;
    SDL_Window* prevWindow;
    ImGuiContext* prevImgui;
  };

  void BuildFont() {
    ImGuiIO& io = ImGui::GetIO();
    if (deviceReady) ImGui_ImplOpenGL3_DestroyFontsTexture();
    io.Fonts->Clear();
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(io.Fonts->GetGlyphRangesDefault());
    for (char32_t c : text.glyphs) builder.AddChar(static_cast<ImWchar>(c));
    ranges.clear();
    builder.BuildRanges(&ranges);
    ImFont* loaded = nullptr;
    if (font) {
      ImFontConfig config;
      config.FontNo = font->index;
      loaded = io.Fonts->AddFontFromFileTTF(font->path.c_str(), kFontPixels, &config, ranges.Data);
    }
    if (!loaded) io.Fonts->AddFontDefault();
    if (deviceReady) ImGui_ImplOpenGL3_CreateFontsTexture();
    text.dirty = false;
  }
};

Form::Form(std::string_view caption, int clientWidth, int clientHeight)
    : window_(caption, clientWidth, clientHeight), state_(std::make_unique<State>()) {
  State& s = *state_;
  s.window = static_cast<SDL_Window*>(window_.NativeHandle());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GLContext prevGl = SDL_GL_GetCurrentContext();
  SDL_Window* prevWindow = SDL_GL_GetCurrentWindow();
  s.gl = SDL_GL_CreateContext(s.window);
  if (!s.gl) throw std::runtime_error(std::string("GL context for a form failed: ") + SDL_GetError());
  ImGuiContext* prevImgui = ImGui::GetCurrentContext();
  s.imgui = ImGui::CreateContext();
  ImGui::SetCurrentContext(s.imgui);
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::StyleColorsLight();
  ImGui_ImplSDL2_InitForOpenGL(s.window, s.gl);
  ImGui_ImplOpenGL3_Init("#version 150");
  s.BuildFont();
  ImGui::SetCurrentContext(prevImgui);
  if (prevGl) SDL_GL_MakeCurrent(prevWindow, prevGl);

  uint32_t id = window_.Id();
  s.hook = app::App().AddEventHook([this, id](const SDL_Event& e) {
    if (EventWindowId(e) != id) return false;
    ImGuiContext* prev = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(state_->imgui);
    ImGui_ImplSDL2_ProcessEvent(&e);
    ImGui::SetCurrentContext(prev);
    return e.type != SDL_WINDOWEVENT;  // input belongs to the controls; window events go on
  });
}

Form::~Form() {
  State& s = *state_;
  app::App().RemoveEventHook(s.hook);
  {
    State::Current current(s);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(s.imgui);
  }
  if (ImGui::GetCurrentContext() == s.imgui) ImGui::SetCurrentContext(nullptr);
  SDL_GL_DeleteContext(s.gl);
}

void Form::Render() {
  State& s = *state_;
  State::Current current(s);
  if (s.text.dirty) s.BuildFont();
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  s.deviceReady = true;
  ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::Begin("##form", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_MenuBar);
  FormText* outer = g_building;
  g_building = &s.text;
  try {
    if (OnBuild) OnBuild();
  } catch (...) {
    g_building = outer;
    ImGui::End();
    ImGui::EndFrame();
    throw;
  }
  g_building = outer;
  ImGui::End();
  ImGui::Render();
  glViewport(0, 0, static_cast<int>(io.DisplaySize.x * io.DisplayFramebufferScale.x),
             static_cast<int>(io.DisplaySize.y * io.DisplayFramebufferScale.y));
  glClearColor(0.94f, 0.94f, 0.94f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  if (window_.Visible()) SDL_GL_SwapWindow(s.window);
}

}  // namespace plat::ui
