#pragma once
/// The space a world-to-clip matrix sees, as six planes, for skipping shapes that lie outside it.

#include <array>

#include "desktop/mat4.h"
#include "engine/math.h"

namespace sl {

class Frustum {
 public:
  /// The planes of everything `worldToClip` maps inside the clip cube.
  explicit Frustum(const Mat4& worldToClip) {
    // Each plane is the last row of the matrix plus or minus one of the others.
    for (int axis = 0; axis < 3; ++axis)
      for (int sign = -1; sign <= 1; sign += 2) {
        Plane& p = planes_[static_cast<std::size_t>(axis * 2 + (sign > 0))];
        p.n = {worldToClip.at(3, 0) + sign * worldToClip.at(axis, 0),
               worldToClip.at(3, 1) + sign * worldToClip.at(axis, 1),
               worldToClip.at(3, 2) + sign * worldToClip.at(axis, 2)};
        p.d = worldToClip.at(3, 3) + sign * worldToClip.at(axis, 3);
        const float len = p.n.length();
        if (len > 0) {
          p.n = p.n / len;
          p.d /= len;
        }
      }
  }
  /// Whether a sphere at `centre` of `radius` may reach inside; false only when it is wholly
  /// outside one of the planes.
  bool mayContain(const Vec3& centre, float radius) const {
    for (const Plane& p : planes_)
      if (Vec3::dot(p.n, centre) + p.d < -radius) return false;
    return true;
  }

 private:
  struct Plane {
    Vec3 n;
    float d = 0;
  };
  std::array<Plane, 6> planes_{};
};

}  // namespace sl
