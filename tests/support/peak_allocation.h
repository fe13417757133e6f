#pragma once

#include <cstddef>
#include <optional>

namespace test_support {

// The most heap bytes held at once between construction and Peak(), beyond
// what was held at construction. Counted through the sanitizer's allocation
// hooks; in a build without them Peak() gives nothing. One at a time.
class PeakAllocation {
 public:
  PeakAllocation();
  ~PeakAllocation();
  PeakAllocation(const PeakAllocation&) = delete;
  PeakAllocation& operator=(const PeakAllocation&) = delete;

  std::optional<std::size_t> Peak() const;
  // The heap bytes held now beyond what was held at construction.
  std::optional<std::size_t> Held() const;
};

}  // namespace test_support
