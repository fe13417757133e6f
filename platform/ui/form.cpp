#include "platform/ui/form.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/app/application.h"
#include "platform/font/font.h"
#include "platform/gfx/frame_digest.h"
#include "platform/gfx/gl_keep_loaded.h"
#include "platform/ui/cjk_font.h"
#include "platform/ui/form_text.h"
#include "platform/ui/mouse_feed.h"

namespace plat::ui {
namespace {

constexpr float kFontPixels = 12.0f;

// The font mappings handed to the atlases. An atlas takes its font bytes as
// its own (or it copies the whole file) and frees them through the allocator,
// which leaves these mapped.
std::set<const void*>& AtlasFontBytes() {
  static std::set<const void*> bytes;
  return bytes;
}

void* AtlasAlloc(size_t size, void*) { return std::malloc(size); }

void AtlasFree(void* p, void*) {
  if (!AtlasFontBytes().contains(p)) std::free(p);
}

// The form whose frame is being built, for the glyph bookkeeping of the controls.
FormText* g_building = nullptr;
// Its mouse, for the times of its clicks.
const MouseFeed* g_buildingMouse = nullptr;

// A form's own colour where no control draws.
constexpr float kBackground[3] = {0.94f, 0.94f, 0.94f};

// Ordinary desktop look: light controls with frames, compact spacing.
void SetStyle() {
  ImGui::StyleColorsLight();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 0;
  style.ChildRounding = 0;
  style.FrameRounding = 0;
  style.WindowBorderSize = 0;
  style.ChildBorderSize = 1;
  style.FrameBorderSize = 1;
  style.WindowPadding = ImVec2(6, 6);
  style.FramePadding = ImVec2(4, 2);
  style.ItemSpacing = ImVec2(6, 3);
  style.ItemInnerSpacing = ImVec2(4, 3);
  style.CellPadding = ImVec2(3, 1);
  style.IndentSpacing = 16;
  style.ScrollbarSize = 14;
  style.ScrollbarRounding = 0;
  style.GrabRounding = 0;
  style.Colors[ImGuiCol_WindowBg] = ImVec4(kBackground[0], kBackground[1], kBackground[2], 1.0f);
  style.Colors[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
  style.Colors[ImGuiCol_Border] = ImVec4(0.55f, 0.55f, 0.55f, 1.0f);
  style.Colors[ImGuiCol_FrameBg] = ImVec4(1, 1, 1, 1);
  style.Colors[ImGuiCol_Text] = ImVec4(0, 0, 0, 1);
}

// Splits the queued events into frames. The controls see key states once per
// frame and take typed characters before keys, so a frame holds at most one
// key press (with the text it types) and no key that changes state twice;
// the rest waits for the next frame.
class FrameBatch {
 public:
  bool Fits(const SDL_Event& e) const {
    if (e.type == SDL_KEYUP) return pressed_.count(e.key.keysym.scancode) == 0;
    if (e.type == SDL_KEYDOWN) return !keyed_ && released_.count(e.key.keysym.scancode) == 0;
    return true;
  }
  void Add(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN) pressed_.insert(e.key.keysym.scancode);
    if (e.type == SDL_KEYUP) released_.insert(e.key.keysym.scancode);
    if (e.type == SDL_KEYDOWN || e.type == SDL_TEXTINPUT) keyed_ = true;
  }

 private:
  std::set<SDL_Scancode> pressed_;
  std::set<SDL_Scancode> released_;
  bool keyed_ = false;
};

uint64_t g_textureGeneration = 0;

// A digest of what a frame draws: the same digest draws the same pixels.
uint64_t FrameDigest(const ImDrawData& data, int w, int h) {
  plat::gfx::FrameDigest d;
  d.Mix(w);
  d.Mix(h);
  d.Mix(g_textureGeneration);
  d.Mix(data.DisplayPos);
  d.Mix(data.DisplaySize);
  d.Mix(data.FramebufferScale);
  for (int i = 0; i < data.CmdListsCount; ++i) {
    const ImDrawList& list = *data.CmdLists[i];
    d.Mix(list.VtxBuffer.Data, static_cast<size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert));
    d.Mix(list.IdxBuffer.Data, static_cast<size_t>(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      d.Mix(cmd.ClipRect);
      d.Mix(cmd.TextureId);
      d.Mix(cmd.VtxOffset);
      d.Mix(cmd.IdxOffset);
      d.Mix(cmd.ElemCount);
      d.Mix(cmd.UserCallback != nullptr);
    }
  }
  return d.Value();
}

}  // namespace

bool FormShortcuts = true;

void TexturesChanged() { ++g_textureGeneration; }

void UseGlyphs(std::u32string_view text) {
  if (g_building) g_building->Use(text);
}

uint32_t ClickTime(int button) { return g_buildingMouse ? g_buildingMouse->ClickTime(button) : 0; }

void UseMenuBar() {
  if (g_building) g_building->menu = true;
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
  app::Application::Token pump = 0;
  std::optional<FontFile> font = FindCjkFont();
  std::shared_ptr<const font::MappedFile> fontData = font ? font::MapFontFile(font->path) : nullptr;
  FormText text;
  ImVector<ImWchar> ranges;
  bool deviceReady = false;
  bool building = false;
  bool exposed = false;
  int redrawIn = 0;  // pump passes before a frame not shown is built again
  // This window's events since the last frame, with the window system's
  // time of each press.
  struct Input {
    SDL_Event event;
    std::optional<uint32_t> pressTime;
  };
  std::vector<Input> events;
  MouseFeed mouse;
  std::vector<std::function<void()>> afterFrame;
  // The last finished frame, shown again while a frame is being built.
  GLuint snapFbo = 0;
  GLuint snapTex = 0;
  int snapW = 0;
  int snapH = 0;
  bool snapValid = false;
  // The window's drawable size at the last buffer swap (0: none yet).
  int swappedW = 0;
  int swappedH = 0;
  // What the frame on show draws; a frame that draws the same is not drawn
  // again unless the window was exposed.
  uint64_t shownDigest = 0;
  bool shown = false;
  int framesShown = 0;
  bool unchanged = false;  // the last frame built drew nothing new

  void Swap() {
    SDL_GL_SwapWindow(window);
    SDL_GL_GetDrawableSize(window, &swappedW, &swappedH);
  }
  // Some GL drivers learn a window's new size only at a buffer swap: the
  // first frame drawn after a resize would go to a buffer of the old size
  // and be shown off by the change in height. A frame of plain background
  // is swapped first whenever the size has changed since the last swap.
  void SwapAfterResize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w == swappedW && h == swappedH) return;
    ClearWindow(w, h);
    Swap();
  }
  // The whole window buffer in the form's background colour.
  static void ClearWindow(int w, int h) {
    glViewport(0, 0, w, h);
    glClearColor(kBackground[0], kBackground[1], kBackground[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }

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
    if (font && fontData) {
      ImFontConfig config;
      config.FontNo = font->index;
      config.FontDataOwnedByAtlas = true;
      AtlasFontBytes().insert(fontData->data());
      loaded = io.Fonts->AddFontFromMemoryTTF(fontData->data(), static_cast<int>(fontData->size()), kFontPixels, &config,
                                              ranges.Data);
    }
    if (!loaded) io.Fonts->AddFontDefault();
    if (deviceReady) {
      ImGui_ImplOpenGL3_CreateFontsTexture();
      font::ReleaseFontPages();  // baked: the file is read again only for the next bake
    }
    TexturesChanged();
    text.dirty = false;
  }

  // Feeds the queued window events to the controls, as many as one frame
  // can tell apart (the keys by FrameBatch, the mouse buttons by MouseFeed).
  void FeedEvents() {
    FrameBatch batch;
    mouse.StartFrame();
    std::size_t used = 0;
    for (; used < events.size(); ++used) {
      const SDL_Event& e = events[used].event;
      if (!batch.Fits(e) || !mouse.Fits(e, ImGui::GetIO())) break;
      batch.Add(e);
      mouse.Fed(e, events[used].pressTime);
      ImGui_ImplSDL2_ProcessEvent(&e);
    }
    events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(used));
    if (!events.empty()) exposed = true;  // the rest goes in with the next frame
  }

  // Copies the frame just drawn, before it is shown.
  void SaveSnapshot(int w, int h) {
    if (w <= 0 || h <= 0) return;
    if (!snapFbo) {
      glGenFramebuffers(1, &snapFbo);
      glGenTextures(1, &snapTex);
    }
    if (w != snapW || h != snapH) {
      glBindTexture(GL_TEXTURE_2D, snapTex);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      glBindFramebuffer(GL_FRAMEBUFFER, snapFbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, snapTex, 0);
      glBindTexture(GL_TEXTURE_2D, 0);
      snapW = w;
      snapH = h;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, snapFbo);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    snapValid = true;
  }

  void ShowSnapshot() {
    if (!snapValid) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, snapFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, snapW, snapH, 0, 0, snapW, snapH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Swap();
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
  gfx::KeepGlDriverLoaded();
  ImGuiContext* prevImgui = ImGui::GetCurrentContext();
  ImGui::SetAllocatorFunctions(AtlasAlloc, AtlasFree);
  s.imgui = ImGui::CreateContext();
  ImGui::SetCurrentContext(s.imgui);
  ImGui::GetIO().IniFilename = nullptr;
  SetStyle();
  ImGui_ImplSDL2_InitForOpenGL(s.window, s.gl);
  ImGui_ImplOpenGL3_Init("#version 150");
  s.BuildFont();
  ImGui::SetCurrentContext(prevImgui);
  if (prevGl) SDL_GL_MakeCurrent(prevWindow, prevGl);

  uint32_t id = window_.Id();
  s.hook = app::App().AddEventHook([this, id](const SDL_Event& e) {
    if (app::EventWindowId(e) != id) return false;
    state_->events.push_back({e, app::PressTime()});
    if (e.type != SDL_WINDOWEVENT) return true;  // input belongs to the controls
    if (e.window.event == SDL_WINDOWEVENT_EXPOSED) state_->exposed = true;
    return false;  // window events go on
  });
  s.pump = app::App().AddPumpHandler([this] {
    State& st = *state_;
    bool due = st.exposed || (st.redrawIn > 0 && --st.redrawIn == 0);
    if (due && window_.Visible()) Render();
  });
}

Form::~Form() {
  State& s = *state_;
  app::App().RemoveEventHook(s.hook);
  app::App().RemovePumpHandler(s.pump);
  {
    State::Current current(s);
    if (s.snapFbo) glDeleteFramebuffers(1, &s.snapFbo);
    if (s.snapTex) glDeleteTextures(1, &s.snapTex);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(s.imgui);
  }
  if (ImGui::GetCurrentContext() == s.imgui) ImGui::SetCurrentContext(nullptr);
  SDL_GL_DeleteContext(s.gl);
}

bool Form::Building() const { return state_->building; }

int Form::FramesShown() const { return state_->framesShown; }

bool Form::Settled() const { return state_->unchanged && state_->events.empty() && !state_->exposed; }

void Form::AfterFrame(std::function<void()> action) {
  if (state_->building) {
    state_->afterFrame.push_back(std::move(action));
  } else if (action) {
    action();
  }
}

void Form::Render() {
  State& s = *state_;
  // A minimized window is not built: it is exposed again when restored.
  if (window_.Minimized() && !s.building) {
    s.unchanged = true;
    return;
  }
  const bool exposed = s.exposed;
  s.exposed = false;
  s.redrawIn = 0;
  if (s.building) {
    State::Current current(s);
    if (window_.Visible()) s.ShowSnapshot();
    return;
  }
  {
    State::Current current(s);
    if (s.text.dirty) s.BuildFont();
    ImGui_ImplOpenGL3_NewFrame();
    s.FeedEvents();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    s.mouse.SetMouse(io);
    if (app::App().InputBlocked(&window_)) {
      io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
      for (bool& down : io.MouseDown) down = false;
      io.MouseWheel = io.MouseWheelH = 0;
      s.mouse.Release();
    }
    ImGui::NewFrame();
    s.mouse.TakeClicks(io);
    // The first frame made the device objects and baked the font atlas.
    if (!s.deviceReady) font::ReleaseFontPages();
    s.deviceReady = true;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    bool menu = s.text.menu;
    ImGui::Begin("##form", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | (menu ? ImGuiWindowFlags_MenuBar : 0));
    FormText* outer = g_building;
    const MouseFeed* outerMouse = g_buildingMouse;
    g_building = &s.text;
    g_buildingMouse = &s.mouse;
    s.building = true;
    try {
      if (OnBuild) OnBuild();
    } catch (...) {
      s.building = false;
      g_building = outer;
      g_buildingMouse = outerMouse;
      ImGui::End();
      ImGui::EndFrame();
      throw;
    }
    s.building = false;
    g_building = outer;
    g_buildingMouse = outerMouse;
    ImGui::End();
    ImGui::Render();
    int w = static_cast<int>(io.DisplaySize.x * io.DisplayFramebufferScale.x);
    int h = static_cast<int>(io.DisplaySize.y * io.DisplayFramebufferScale.y);
    const uint64_t digest = FrameDigest(*ImGui::GetDrawData(), w, h);
    int drawableW = 0, drawableH = 0;
    SDL_GL_GetDrawableSize(s.window, &drawableW, &drawableH);
    const bool unchanged = FormShortcuts && s.shown && !exposed && digest == s.shownDigest && !s.text.dirty &&
                           window_.Visible() && drawableW == s.swappedW && drawableH == s.swappedH;
    s.unchanged = unchanged;
    if (!unchanged) {
      if (window_.Visible() && !s.text.dirty) s.SwapAfterResize();  // right before the frame's own swap
      State::ClearWindow(w, h);
      ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
      if (s.text.dirty) {
        s.redrawIn = 2;  // texts the font lacks: built again with them unless the owner renders first
        s.shown = false;
      } else if (window_.Visible()) {
        s.SaveSnapshot(w, h);
        s.Swap();
        s.shownDigest = digest;
        s.shown = true;
        ++s.framesShown;
      }
    }
  }
  std::vector<std::function<void()>> actions;
  actions.swap(s.afterFrame);
  for (auto& action : actions)
    if (action) action();
}

}  // namespace plat::ui
