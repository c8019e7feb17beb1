#pragma once
/// Wall-clock time of the frames the console steps: how many, how long in all, and the slowest.
/// The front measures; game logic never reads this clock.

#include <chrono>
#include <cstdint>

namespace sl {

class FrameTimer {
 public:
  /// Marks the start of a frame.
  void begin() { start_ = Clock::now(); }
  /// Marks its end; `frame` is the world's frame count after it, `scene` the active scene's
  /// build position, `loaded` whether a scene load took effect in it (building a scene is
  /// slower than any frame of play, so those frames are also kept apart).
  void end(std::int64_t frame, int scene, bool loaded);

  /// Frames measured since start.
  std::int64_t frames() const { return frames_; }
  /// Wall-clock seconds spent in them.
  double seconds() const { return seconds_; }
  /// The slowest one: its seconds, its frame count and the scene it ran.
  double slowestSeconds() const { return slowest_; }
  std::int64_t slowestFrame() const { return slowestFrame_; }
  int slowestScene() const { return slowestScene_; }
  /// The slowest frame in which no scene load took effect: the slowest frame of play.
  double slowestPlaySeconds() const { return slowestPlay_; }
  std::int64_t slowestPlayFrame() const { return slowestPlayFrame_; }
  int slowestPlayScene() const { return slowestPlayScene_; }

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point start_{};
  std::int64_t frames_ = 0;
  double seconds_ = 0;
  double slowest_ = 0;
  std::int64_t slowestFrame_ = 0;
  int slowestScene_ = -1;
  double slowestPlay_ = 0;
  std::int64_t slowestPlayFrame_ = 0;
  int slowestPlayScene_ = -1;
};

}  // namespace sl
