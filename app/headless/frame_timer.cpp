/*
 * Adds the time since begin() to the totals and updates the two slowest-frame records.
 */
#include "headless/frame_timer.h"

namespace sl {

void FrameTimer::end(std::int64_t frame, int scene, bool loaded) {
  const double s = std::chrono::duration<double>(Clock::now() - start_).count();
  ++frames_;
  seconds_ += s;
  // Strictly greater, so the earlier frame keeps a tie.
  if (s > slowest_) {
    slowest_ = s;
    slowestFrame_ = frame;
    slowestScene_ = scene;
  }
  if (!loaded && s > slowestPlay_) {
    slowestPlay_ = s;
    slowestPlayFrame_ = frame;
    slowestPlayScene_ = scene;
  }
}

}  // namespace sl
