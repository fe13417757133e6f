#pragma once

#include <cstdint>

namespace plat::gfx {

// Counts the times a window's shown pixels were lost or changed size (shown
// again, uncovered, resized): a device presents its next frame then even when
// it is the frame shown before.
void NoteWindowDamaged();
uint64_t WindowDamageCount();

}  // namespace plat::gfx
