#pragma once

namespace plat::gfx {

// Copies the bound read framebuffer (W x H) into the bound draw framebuffer
// (the window, w x h), scaled with its shape kept and black bars beside it,
// and flushes the work.
void PresentKeepingShape(int W, int H, int w, int h);

}  // namespace plat::gfx
