#include "platform/gfx/gl_present.h"

#include <epoxy/gl.h>

#include "platform/app/window.h"

namespace plat::gfx {

void PresentKeepingShape(int W, int H, int w, int h) {
  // The window's mouse coordinates map through the same area. Stored with
  // its rows upwards, as the window: a copy when the sizes match.
  const plat::app::Rect r = plat::app::FitPicture(W, H, w, h);
  const int bottom = h - r.top - r.height;
  glBlitFramebuffer(0, 0, W, H, r.left, bottom, r.left + r.width, bottom + r.height, GL_COLOR_BUFFER_BIT,
                    r.width == W && r.height == H ? GL_NEAREST : GL_LINEAR);
  // Then the two bars (left and right, or bottom and top), and the work
  // flushed: the software driver's draws now and then missed a texture's
  // next upload when the window was cleared before the copy.
  if (r.width != w || r.height != h) {
    glClearColor(0, 0, 0, 1);
    glEnable(GL_SCISSOR_TEST);
    if (r.width != w) {
      glScissor(0, 0, r.left, h);
      glClear(GL_COLOR_BUFFER_BIT);
      glScissor(r.left + r.width, 0, w - r.left - r.width, h);
    } else {
      glScissor(0, 0, w, bottom);
      glClear(GL_COLOR_BUFFER_BIT);
      glScissor(0, bottom + r.height, w, h - bottom - r.height);
    }
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  }
  glFlush();
}

}  // namespace plat::gfx
