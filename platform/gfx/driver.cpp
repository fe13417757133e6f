/*
 * Makes the driver for a chosen backend and keeps one process-wide count of window damage.
 */
#include "platform/gfx/device.h"

#include <atomic>

#include "platform/gfx/gl_device.h"
#include "platform/gfx/recording_device.h"
#include "platform/gfx/window_damage.h"

namespace plat::gfx {
namespace {

std::atomic<uint64_t> g_windowDamage{0};

}  // namespace

// Once the count moves, the OpenGL device's Present shows even an identical frame again.
void NoteWindowDamaged() { ++g_windowDamage; }
uint64_t WindowDamageCount() { return g_windowDamage; }

std::unique_ptr<Driver> CreateDriver(Backend backend) {
  switch (backend) {
    case Backend::Recording: return std::make_unique<RecordingDriver>();
    case Backend::OpenGl: return CreateGlDriver();
  }
  // A value matching no case gives null.
  return nullptr;
}

}  // namespace plat::gfx
