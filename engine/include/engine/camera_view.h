#pragma once
/// What the active camera sees: the matrix from world to clip space and its depth range.

#include "engine/mat4.h"

namespace sl {

/// The camera's matrices and clip planes, as the scene was drawn with them.
struct CameraView {
  /// World to clip space: perspective after the camera's inverse pose.
  Mat4 viewProj;
  /// Distance of the near clip plane.
  float nearClip = 0.3f;
  /// Distance of the far clip plane.
  float farClip = 1000;
};

}  // namespace sl
