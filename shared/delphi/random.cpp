/*
 * Steps a shared 32-bit seed atomically for random numbers unless a scoped source, kept as a stack
 * through saved pointers, takes over.
 */
#include "shared/delphi/random.h"

#include <atomic>

#include "platform/clock/clock.h"

namespace {

std::atomic<uint32_t> g_seed{0};
std::atomic<ScopedRandomSource*> g_source{nullptr};

}  // namespace

int32_t Random(int32_t n) {
  if (ScopedRandomSource* source = g_source.load()) return source->Next(n);
  uint32_t seed = g_seed.load();
  uint32_t next;
  do {
    next = seed * 0x08088405u + 1;
  } while (!g_seed.compare_exchange_weak(seed, next));
  // The seed has advanced even when n gives 0. Below, the product's high half scales the result:
  // 0x80000000 with n 10 gives 5.
  if (n <= 0) return 0;
  return static_cast<int32_t>((uint64_t{next} * static_cast<uint32_t>(n)) >> 32);
}

void Randomize() { g_seed.store(plat::clock::GetTickCount()); }

void SetRandSeed(uint32_t seed) { g_seed.store(seed); }

ScopedRandomSource::ScopedRandomSource(std::function<int32_t(int32_t)> source)
    : source_(std::move(source)), previous_(g_source.exchange(this)) {}

ScopedRandomSource::~ScopedRandomSource() { g_source.store(previous_); }
