// The package's OpenGL 3 back end of Dear ImGui, with its GL functions taken
// from libepoxy (which serves EGL and GLX contexts alike) instead of its own
// loader.
#include <epoxy/gl.h>

#define IMGUI_IMPL_OPENGL_LOADER_CUSTOM
#include "platform/ui/backends/imgui_impl_opengl3.inc"
