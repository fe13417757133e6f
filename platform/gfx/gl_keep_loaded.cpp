#include "platform/gfx/gl_keep_loaded.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace plat::gfx {

void KeepGlDriverLoaded() {
#if defined(__SANITIZE_ADDRESS__)
  // SDL unloads the driver when its last window or the video system goes;
  // an allocation it kept is then reported from an unknown module.
  std::vector<std::string> loaded;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* names) {
        if (info->dlpi_name && *info->dlpi_name) static_cast<std::vector<std::string>*>(names)->push_back(info->dlpi_name);
        return 0;
      },
      &loaded);
  // Outside the iteration, which holds the loader's lock.
  for (const std::string& name : loaded) (void)dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace plat::gfx
