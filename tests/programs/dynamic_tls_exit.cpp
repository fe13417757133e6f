// Leaves a thread alive at exit whose dynamic TLS block starts 16 bytes into
// a page, the place where the sanitizer runtime mistakes the heap header
// before the block for the block's range; the leak check at exit must still
// end cleanly. Usage: dynamic_tls_exit <module>.
#include <dlfcn.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

constexpr int kSkipped = 77;
constexpr std::uintptr_t kPlace = 16;
constexpr int kTries = 20000;

std::mutex g_lock;
std::condition_variable g_released;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  void* module = ::dlopen(argv[1], RTLD_NOW);
  auto* held_slot = module ? reinterpret_cast<void** (*)()>(::dlsym(module, "HeldSlot")) : nullptr;
  if (!held_slot) {
    std::fprintf(stderr, "cannot load %s\n", argv[1]);
    return 2;
  }
  for (int i = 0; i < kTries; ++i) {
    std::uintptr_t place = 0;
    bool placed = false;
    std::thread t([&] {
      const std::uintptr_t own = reinterpret_cast<std::uintptr_t>(held_slot()) % 4096;
      {
        std::lock_guard lock(g_lock);
        place = own;
        placed = true;
      }
      g_released.notify_all();
      if (own == kPlace) {
        for (;;) ::pause();  // alive at exit
      }
    });
    {
      std::unique_lock lock(g_lock);
      g_released.wait(lock, [&] { return placed; });
    }
    if (place == kPlace) {
      t.detach();
      std::printf("a block at %zu bytes into its page after %d threads\n", static_cast<std::size_t>(kPlace), i + 1);
      return 0;
    }
    t.join();
  }
  std::printf("no block at that place in %d threads\n", kTries);
  return kSkipped;
}
