#pragma once

namespace plat::gfx {

// In sanitizer builds, keeps every library loaded so far (the GL driver a
// new context brought in) loaded until the process ends: the leak check at
// exit then names the driver's own allocations by their library, where its
// suppressions match them. Nothing otherwise.
void KeepGlDriverLoaded();

}  // namespace plat::gfx
