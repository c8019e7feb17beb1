#pragma once
/// Frame time as game code reads it. The world owns the only instance.

#include <cstdint>

namespace sl {

/// Highest time scale the world takes: beyond it a frame's game time is long enough for movement
/// and physics to overflow, and no test or tool needs it.
inline constexpr float kMaxTimeScale = 100;

/// The clock a wait counts in: game time (stopped at time scale 0) or real time.
enum class Clock { Game, Real };

struct Time {
  /// Game time: the sum of scaled frame durations since start.
  double time = 0;
  /// Real time since start, whatever the time scale.
  double realTime = 0;
  /// Game time at which the active scene was loaded.
  double levelLoadTime = 0;
  /// Scaled duration of this frame (the fixed step inside fixed updates).
  float deltaTime = 0;
  /// Real duration of this frame.
  float unscaledDeltaTime = 0;
  /// 0 stops game time; 1 is normal speed.
  float timeScale = 1;
  /// Game seconds per fixed step.
  float fixedDeltaTime = 0.02f;
  /// Frames begun since start.
  int64_t frameCount = 0;
  /// True while fixed updates run.
  bool inFixedStep = false;

  /// Game time since the active scene was loaded.
  double timeSinceLevelLoad() const { return time - levelLoadTime; }
};

}  // namespace sl
