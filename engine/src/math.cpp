/*
 * Builds, applies and blends rotations held as quaternions, with angles in degrees at the
 * interface. Euler angles turn by roll first, then pitch, then yaw, and eulerAngles undoes that
 * order. A quaternion and its negative are the same rotation, so angle, slerp and rotateTowards
 * work along the shorter arc.
 */
#include "engine/math.h"

#include <algorithm>

namespace sl {

Quat Quat::angleAxis(float degrees, const Vec3& axis) {
  Vec3 n = axis.normalized();
  // Quaternions hold the half angle: 90 degrees about Y gives y = w = 0.7071.
  float h = degrees * kDegToRad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::euler(float pitch, float yaw, float roll) {
  // yaw(Y) * pitch(X) * roll(Z), multiplied out: spinners call this every frame.
  float h = 0.5f * kDegToRad;
  float sx = std::sin(pitch * h), cx = std::cos(pitch * h);
  float sy = std::sin(yaw * h), cy = std::cos(yaw * h);
  float sz = std::sin(roll * h), cz = std::cos(roll * h);
  float ax = cy * sx, ay = sy * cx, az = -sy * sx, aw = cy * cx;
  return {ax * cz + ay * sz, ay * cz - ax * sz, aw * sz + az * cz, aw * cz - az * sz};
}

// Expands q * v * inverse(q) into two cross products, which is right only for a unit quaternion.
Vec3 Quat::operator*(const Vec3& v) const {
  Vec3 u{x, y, z};
  Vec3 t = Vec3::cross(u, v) * 2.0f;
  return v + t * w + Vec3::cross(u, t);
}

Quat Quat::normalized() const {
  float l2 = x * x + y * y + z * z + w * w;
  // A length near zero has no usable direction and would blow up the division.
  if (l2 < 1e-24f) return identity();
  float inv = 1.0f / std::sqrt(l2);
  return {x * inv, y * inv, z * inv, w * inv};
}

static float wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // Adding 360 to a tiny negative such as -0.000001 rounds to exactly 360 in a float, so it is
  // brought back to 0.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

Vec3 Quat::eulerAngles() const {
  // Inverse of yaw * pitch * roll: read pitch from the rotated forward axis first.
  Vec3 f = *this * Vec3::forward();
  Vec3 u = *this * Vec3::up();
  // Rounding can push the value just past 1, where asin gives NaN. A pitch of 30 makes f.y -0.5,
  // hence the minus sign.
  float sp = std::clamp(-f.y, -1.0f, 1.0f);
  float pitch = std::asin(sp) * kRadToDeg;
  float yaw, roll;
  // Beyond about 89.2 degrees f.x and f.z are both near zero and no longer give a reliable yaw.
  if (std::fabs(sp) < 0.9999f) {
    yaw = std::atan2(f.x, f.z) * kRadToDeg;
    Vec3 r = *this * Vec3::right();
    // Both y values carry the same cos(pitch) factor, which cancels and leaves the roll.
    roll = std::atan2(r.y, u.y) * kRadToDeg;
  } else {
    // Looking straight up or down: fold roll into yaw.
    Vec3 r = *this * Vec3::right();
    yaw = std::atan2(-r.z, r.x) * kRadToDeg;
    roll = 0;
  }
  return {wrap360(pitch), wrap360(yaw), wrap360(roll)};
}

Quat Quat::lookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = forward.normalized();
  if (f.lengthSquared() < 1e-12f) return identity();
  Vec3 r = Vec3::cross(up, f).normalized();
  // An up parallel to f gives no right vector, so the forward axis stands in for up.
  if (r.lengthSquared() < 1e-12f) r = Vec3::cross(Vec3::forward(), f).normalized();
  Vec3 u = Vec3::cross(f, r);
  // Rotation matrix with columns r, u, f to quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // Each branch divides by four times the component it takes from the root, so a large one is
  // chosen. A positive trace means w is above 0.5; otherwise the largest diagonal entry points to
  // the largest of x, y and z.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

float Quat::angle(const Quat& a, const Quat& b) {
  float d = std::min(std::fabs(dot(a, b)), 1.0f);
  // Anything under about 0.16 degrees counts as 0, which also makes rotateTowards finish on its
  // target.
  return d > 0.999999f ? 0.0f : 2.0f * std::acos(d) * kRadToDeg;
}

Quat Quat::slerp(const Quat& a, const Quat& b, float t) {
  float d = dot(a, b);
  Quat e = b;
  if (d < 0) {
    d = -d;
    e = {-b.x, -b.y, -b.z, -b.w};
  }
  // Nearly equal rotations make sin(th) approach zero, so a normalized straight blend replaces the
  // division.
  if (d > 0.9995f) {
    Quat q{a.x + (e.x - a.x) * t, a.y + (e.y - a.y) * t, a.z + (e.z - a.z) * t,
           a.w + (e.w - a.w) * t};
    return q.normalized();
  }
  float th = std::acos(d);
  float s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return Quat{a.x * wa + e.x * wb, a.y * wa + e.y * wb, a.z * wa + e.z * wb, a.w * wa + e.w * wb};
}

Quat Quat::rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float a = angle(from, to);
  if (a <= 0.0f || maxDegrees >= a) return to;
  if (maxDegrees <= 0.0f) return from;
  // With 90 degrees to go and a limit of 30, t is one third.
  return slerp(from, to, maxDegrees / a);
}

}  // namespace sl
