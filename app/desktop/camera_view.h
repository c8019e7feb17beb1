#pragma once
/// What the active camera sees: the matrix from world to clip space and its depth range.

#include "desktop/mat4.h"

namespace sl {

struct CameraView {
  Mat4 viewProj;
  float nearClip = 0.3f;
  float farClip = 1000;
};

}  // namespace sl
