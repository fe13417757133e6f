// Linked into a copy of the client: one block of the client's own, lost
// before main, that the leak check at the program's end must report.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kPlantedBytes = 4321;

// The block's address, kept where the leak checker does not look for it.
std::uintptr_t g_hidden = 0;

[[gnu::noinline]] void LoseABlock() {
  char* block = new char[kPlantedBytes];
  std::memset(block, 1, kPlantedBytes);
  g_hidden = ~reinterpret_cast<std::uintptr_t>(block);
}

// Overwrites the stack LoseABlock used, so no stale copy keeps the block.
[[gnu::noinline]] void ScrubStack() {
  volatile char scratch[8192];
  for (std::size_t i = 0; i < sizeof scratch; ++i) scratch[i] = 0;
}

const bool g_planted = (LoseABlock(), ScrubStack(), true);

}  // namespace
