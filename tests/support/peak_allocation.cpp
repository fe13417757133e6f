/*
 * Tracks heap use through the sanitizer's allocation hooks, which are installed once per process
 * and stay in place. The hooks update shared atomic counters only while a PeakAllocation object is
 * alive, so two such objects at once would disturb each other's numbers.
 */
#include "tests/support/peak_allocation.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

extern "C" {
// Being weak, these two have null addresses when no sanitizer runtime is linked, and
// HooksInstalled tests that before calling.
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                               void (*free_hook)(const volatile void*)) __attribute__((weak));
std::size_t __sanitizer_get_allocated_size(const volatile void* p) __attribute__((weak));
}

namespace test_support {
namespace {

std::atomic<bool> g_counting{false};
std::atomic<std::int64_t> g_current{0};
std::atomic<std::int64_t> g_peak{0};

void OnMalloc(const volatile void*, std::size_t size) {
  if (!g_counting.load(std::memory_order_relaxed)) return;
  const std::int64_t now = g_current.fetch_add(static_cast<std::int64_t>(size)) + static_cast<std::int64_t>(size);
  std::int64_t peak = g_peak.load();
  // A failed exchange reloads peak, so the loop ends once this thread's value is stored or another
  // thread has stored one at least as high.
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}

void OnFree(const volatile void* p) {
  if (!g_counting.load(std::memory_order_relaxed) || !p) return;
  g_current.fetch_sub(static_cast<std::int64_t>(__sanitizer_get_allocated_size(p)));
}

bool HooksInstalled() {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks && __sanitizer_get_allocated_size &&
                                __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  return installed;
}

}  // namespace

PeakAllocation::PeakAllocation() {
  if (!HooksInstalled()) return;
  g_current = 0;
  g_peak = 0;
  // Turned on last, so that the hooks count from zero.
  g_counting = true;
}

PeakAllocation::~PeakAllocation() { g_counting = false; }

std::optional<std::size_t> PeakAllocation::Peak() const {
  if (!HooksInstalled()) return std::nullopt;
  return static_cast<std::size_t>(std::max<std::int64_t>(g_peak.load(), 0));
}

std::optional<std::size_t> PeakAllocation::Held() const {
  if (!HooksInstalled()) return std::nullopt;
  // Freeing blocks that were allocated before construction can take the balance below zero, which
  // is reported as 0.
  return static_cast<std::size_t>(std::max<std::int64_t>(g_current.load(), 0));
}

}  // namespace test_support
