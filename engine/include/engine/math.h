#pragma once
/// Small vector and rotation types. Y is up, Z is forward, X is right; angles are degrees.

#include <cmath>

namespace sl {

struct Vec2 {
  float x = 0, y = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;

  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
  Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
  Vec3& operator*=(float s) { return *this = *this * s; }
  friend bool operator==(const Vec3&, const Vec3&) = default;

  /// Component-wise product.
  Vec3 scaled(const Vec3& o) const { return {x * o.x, y * o.y, z * o.z}; }
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  float lengthSquared() const { return x * x + y * y + z * z; }
  /// Unit vector in the same direction; the zero vector stays zero.
  Vec3 normalized() const {
    float l = length();
    return l > 1e-12f ? *this / l : Vec3{};
  }
  static float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float distance(const Vec3& a, const Vec3& b) { return (a - b).length(); }
  static Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
};

inline constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
inline constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

/// Unit quaternion. Euler angles compose as roll about Z, then pitch about X, then yaw about Y.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  friend bool operator==(const Quat&, const Quat&) = default;

  static constexpr Quat identity() { return {0, 0, 0, 1}; }
  /// Rotation of `degrees` about `axis` (any length but zero).
  static Quat angleAxis(float degrees, const Vec3& axis);
  /// pitch about X, yaw about Y, roll about Z, in degrees.
  static Quat euler(float pitch, float yaw, float roll);
  static Quat euler(const Vec3& e) { return euler(e.x, e.y, e.z); }
  /// Rotation whose forward axis points along `forward`, with `up` as the up hint.
  static Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3::up());
  /// Turns `from` toward `to` by at most `maxDegrees`.
  static Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
  /// Angle in degrees between two rotations.
  static float angle(const Quat& a, const Quat& b);
  static float dot(const Quat& a, const Quat& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  static Quat slerp(const Quat& a, const Quat& b, float t);

  Quat operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vec3 operator*(const Vec3& v) const;
  Quat inverse() const { return {-x, -y, -z, w}; }
  Quat normalized() const;

  /// Euler angles in degrees, each in [0, 360).
  Vec3 eulerAngles() const;
  float pitch() const { return eulerAngles().x; }
  float yaw() const { return eulerAngles().y; }
  float roll() const { return eulerAngles().z; }
};

}  // namespace sl
