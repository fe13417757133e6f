#pragma once

#include <cstdint>
#include <vector>

// A hidden SDL window with OpenGL for tests of the OpenGL device (run with
// SDL_VIDEODRIVER=offscreen): one per test program, made on first use and kept
// until the process ends, since destroying the last GL window unloads the GL
// driver and hides what it leaks from the leak checker's suppressions.
// Returns the SDL_Window*, or nullptr with the reason in *error.
namespace orv::test {

void* SharedGlWindow(const char** error = nullptr);

// What the window of the current GL context holds, as the last present left
// it: 0xRRGGBB pixels, top row first, `width` x `height`.
std::vector<uint32_t> WindowPixels(int& width, int& height);

}  // namespace orv::test
