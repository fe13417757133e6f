#pragma once

// The process's one random generator (the run-time library's linear
// congruential generator), replaceable by tests.

#include <cstdint>
#include <functional>

// A number in 0 .. n - 1; 0 when n is 0 or less.
int32_t Random(int32_t n);
// Seeds the generator from the clock tick.
void Randomize();
// Sets the generator's seed.
void SetRandSeed(uint32_t seed);

// While alive, Random(n) returns source(n) instead; nests, restoring the previous source.
class ScopedRandomSource {
 public:
  explicit ScopedRandomSource(std::function<int32_t(int32_t)> source);
  ~ScopedRandomSource();
  ScopedRandomSource(const ScopedRandomSource&) = delete;
  ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;

  int32_t Next(int32_t n) { return source_(n); }

 private:
  std::function<int32_t(int32_t)> source_;
  ScopedRandomSource* previous_;
};
