#pragma once
/// Frame durations of a run, summarised as median and 95th percentile.

#include <cstddef>
#include <vector>

namespace sl {

class FrameStats {
 public:
  /// Room for `expected` frames up front, so recording does not allocate in a timed run.
  explicit FrameStats(std::size_t expected = 4096) { samples_.reserve(expected); }
  /// Records one frame of `ms` milliseconds.
  void add(double ms) { samples_.push_back(ms); }
  std::size_t count() const { return samples_.size(); }
  /// The value below which `p` (0 to 1) of the frames lie (nearest rank); 0 without frames.
  double percentile(double p) const;
  double median() const { return percentile(0.5); }

 private:
  std::vector<double> samples_;
};

}  // namespace sl
