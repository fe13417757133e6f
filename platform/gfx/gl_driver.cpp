/*
 * Answers display mode queries through SDL and turns an SDL window into an OpenGL device. The
 * constructor starts SDL's video subsystem and keeps the outcome in videoReady_, which the queries
 * and CreateDevice check before going further. CreateDevice then creates the context, makes it
 * current, records the driver's abilities in a GlContext and passes that to MakeGlDevice.
 */
#include <SDL.h>
#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "platform/gfx/gl_device.h"
#include "platform/gfx/gl_keep_loaded.h"
#include "platform/gfx/gl_resources.h"

// The OpenGL driver: the desktop's display modes and devices on SDL windows
// with an OpenGL 3.3 core context.
namespace plat::gfx {
namespace {

using namespace gl;

// Layouts without a counterpart here become Unknown, so AdapterModes leaves their modes out of the
// list for a named format.
Format FromSdlFormat(uint32_t f) {
  switch (f) {
    case SDL_PIXELFORMAT_ARGB8888: return Format::A8R8G8B8;
    case SDL_PIXELFORMAT_RGB888: return Format::X8R8G8B8;
    case SDL_PIXELFORMAT_RGB565: return Format::R5G6B5;
    case SDL_PIXELFORMAT_ARGB1555: return Format::A1R5G5B5;
    case SDL_PIXELFORMAT_RGB555: return Format::X1R5G5B5;
    case SDL_PIXELFORMAT_ARGB4444: return Format::A4R4G4B4;
    default: return Format::Unknown;
  }
}

class GlDriver : public Driver {
 public:
  GlDriver() : videoReady_(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
  // SDL counts subsystem starts, so only a successful one may be paired with a quit.
  ~GlDriver() override {
    if (videoReady_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  Result GetAdapterDisplayMode(DisplayMode& mode) override {
    SDL_DisplayMode m;
    if (!videoReady_ || SDL_GetDesktopDisplayMode(0, &m) != 0) return Result::NotAvailable;
    mode = DisplayMode{m.w, m.h, m.refresh_rate, FromSdlFormat(m.format)};
    return Result::Ok;
  }

  std::vector<DisplayMode> AdapterModes(Format format) override {
    std::vector<DisplayMode> out;
    if (!videoReady_) return out;
    // A negative count reports an error; the loop then does not run and the list stays empty.
    int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i) {
      SDL_DisplayMode m;
      if (SDL_GetDisplayMode(0, i, &m) == 0 && m.w > 0 && m.h > 0 && FromSdlFormat(m.format) == format)
        out.push_back(DisplayMode{m.w, m.h, m.refresh_rate, format});
    }
    return out;
  }

  Result CreateDevice(void* focusWindow, PresentParams& params, std::unique_ptr<Device>& device) override {
    // Cleared first, so a failed call leaves the caller without a device.
    device.reset();
    auto* window = static_cast<SDL_Window*>(focusWindow);
    if (!videoReady_ || !window || params.backBufferWidth <= 0 || params.backBufferHeight <= 0)
      return Result::InvalidCall;
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) return Result::InvalidCall;
    // SDL reads these attributes when it creates the context, so they must be set before that
    // call.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    auto ctx = std::make_shared<GlContext>();
    ctx->window = window;
    ctx->context = SDL_GL_CreateContext(window);
    if (!ctx->context) return Result::NotAvailable;
    KeepGlDriverLoaded();
    SDL_GL_MakeCurrent(window, ctx->context);
    // Both queries need the context made current above. Version 4.5 is reported as 45.
    ctx->directState = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_direct_state_access");
    ctx->copyImage = epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_copy_image");
    if (params.backBufferFormat == Format::Unknown) params.backBufferFormat = Format::X8R8G8B8;
    device = MakeGlDevice(ctx, params);
    return Result::Ok;
  }

 private:
  bool videoReady_;
};

}  // namespace

std::unique_ptr<Driver> CreateGlDriver() { return std::make_unique<GlDriver>(); }

}  // namespace plat::gfx
