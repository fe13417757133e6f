#pragma once

#include <cstdint>
#include <vector>

// A hidden SDL window with OpenGL for tests of the OpenGL device (run with
// SDL_VIDEODRIVER=offscreen): one per test program, made on first use and kept
// until the tests end (CloseSharedGlWindow). The GL driver it loads stays
// loaded to the end of the process, where the leak checker's suppressions
// name it. Returns the SDL_Window*, or nullptr with the reason in *error.
namespace orv::test {

void* SharedGlWindow(const char** error = nullptr);

// Destroys the shared window; with the last GL window the driver's display
// and its threads end. The next SharedGlWindow makes a new one.
void CloseSharedGlWindow();

// What the window of the current GL context holds, as the last present left
// it: 0xRRGGBB pixels, top row first, `width` x `height`.
std::vector<uint32_t> WindowPixels(int& width, int& height);

}  // namespace orv::test
