#include "headless/frame_timer.h"

namespace sl {

void FrameTimer::end(std::int64_t frame, int scene) {
  const double s = std::chrono::duration<double>(Clock::now() - start_).count();
  ++frames_;
  seconds_ += s;
  if (s > slowest_) {
    slowest_ = s;
    slowestFrame_ = frame;
    slowestScene_ = scene;
  }
}

}  // namespace sl
