#include "platform/gfx/device.h"
#include "platform/gfx/gl_device.h"
#include "platform/gfx/recording_device.h"

namespace plat::gfx {

std::unique_ptr<Driver> CreateDriver(Backend backend) {
  switch (backend) {
    case Backend::Recording: return std::make_unique<RecordingDriver>();
    case Backend::OpenGl: return CreateGlDriver();
  }
  return nullptr;
}

}  // namespace plat::gfx
