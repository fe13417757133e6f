#pragma once
// Pauses the leak checker for a scope in sanitizer builds (the GL driver and
// fontconfig keep allocations for the whole process); nothing otherwise.

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
using LeakCheckPause = __lsan::ScopedDisabler;
#else
struct LeakCheckPause {
  LeakCheckPause() {}
};
#endif
