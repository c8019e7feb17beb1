#pragma once
/// Seeded pseudo-random numbers (xoshiro128**): the same seed gives the same run.

#include <cstdint>

namespace sl {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { reseed(seed); }
  void reseed(uint64_t seed);
  uint32_t next();
  /// Uniform in [0, 1).
  float value() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
  /// Uniform integer in [lo, hi); lo when the range is empty.
  int range(int lo, int hi);
  /// Uniform float in [lo, hi].
  float range(float lo, float hi) { return lo + (hi - lo) * value(); }

 private:
  uint32_t s_[4];
};

}  // namespace sl
