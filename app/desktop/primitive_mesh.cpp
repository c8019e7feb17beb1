#include "desktop/primitive_mesh.h"

#include <cmath>

#include "engine/math.h"

namespace sl {

namespace {

constexpr float kPi = 3.14159265358979323846f;
// Around the Y axis, and pole to pole on a sphere: the fine and the coarse tessellation.
constexpr int kSegments[] = {24, 12};
constexpr int kRings[] = {12, 6};

class Builder {
 public:
  explicit Builder(MeshData& m) : m_(m) {}
  uint32_t vertex(const Vec3& p, const Vec3& n) {
    // push_back rather than insert of a list: g++ 12 at -O3 warns falsely about the latter.
    for (float f : {p.x, p.y, p.z, n.x, n.y, n.z}) m_.vertices.push_back(f);
    return static_cast<uint32_t>(m_.vertexCount() - 1);
  }
  /// Index the next vertex will get.
  uint32_t next() const { return static_cast<uint32_t>(m_.vertexCount()); }
  void tri(uint32_t a, uint32_t b, uint32_t c) {
    m_.indices.push_back(a);
    m_.indices.push_back(b);
    m_.indices.push_back(c);
  }
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    tri(a, b, c);
    tri(a, c, d);
  }

 private:
  MeshData& m_;
};

void box(Builder& b) {
  // One face per axis direction, each with its own normal so edges stay sharp.
  const Vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : axes) {
    Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    Vec3 v = Vec3::cross(n, u);
    Vec3 c = n * 0.5f;
    u = u * 0.5f;
    v = v * 0.5f;
    b.quad(b.vertex(c - u - v, n), b.vertex(c + u - v, n), b.vertex(c + u + v, n),
           b.vertex(c - u + v, n));
  }
}

// A surface of revolution about Y: rings from bottom to top, each a (radius, y) with a normal
// direction (nr outward, ny up).
struct Ring {
  float r, y, nr, ny;
};

void lathe(Builder& b, const Ring* rings, int count, int segments) {
  const uint32_t first = b.next();
  for (int i = 0; i < count; ++i)
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      float ca = std::cos(a), sa = std::sin(a);
      b.vertex({rings[i].r * ca, rings[i].y, rings[i].r * sa},
               Vec3{rings[i].nr * ca, rings[i].ny, rings[i].nr * sa}.normalized());
    }
  const auto row = static_cast<uint32_t>(segments + 1);
  for (int i = 0; i + 1 < count; ++i)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      uint32_t a = first + static_cast<uint32_t>(i) * row + s;
      b.quad(a, a + row, a + 1 + row, a + 1);
    }
}

void disc(Builder& b, float y, float ny, int segments) {
  uint32_t c = b.vertex({0, y, 0}, {0, ny, 0});
  uint32_t start = c + 1;
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    b.vertex({0.5f * std::cos(a), y, 0.5f * std::sin(a)}, {0, ny, 0});
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
    if (ny > 0)
      b.tri(c, start + s + 1, start + s);
    else
      b.tri(c, start + s, start + s + 1);
  }
}

// Rings of a half sphere of radius r centred at height cy; `upper` picks the top half.
void hemisphereRings(std::vector<Ring>& out, float r, float cy, bool upper, int rings) {
  for (int i = 0; i <= rings; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rings);  // 0 at the pole side
    float phi = upper ? t * kPi / 2 : -kPi / 2 + t * kPi / 2;     // from the lower pole up
    float cr = std::cos(phi), sr = std::sin(phi);
    out.push_back({r * cr, cy + r * sr, cr, sr});
  }
}

}  // namespace

bool primitiveFromName(std::string_view name, PrimitiveShape& out) {
  constexpr std::string_view kNames[] = {"box", "sphere", "capsule", "cylinder", "plane"};
  for (std::size_t i = 0; i < std::size(kNames); ++i)
    if (kNames[i] == name) {
      out = static_cast<PrimitiveShape>(i);
      return true;
    }
  return false;
}

MeshData buildPrimitive(PrimitiveShape shape, bool coarse) {
  MeshData m;
  Builder b(m);
  const int segments = kSegments[coarse], half = kRings[coarse] / 2;
  switch (shape) {
    case PrimitiveShape::Box:
    case PrimitiveShape::Count:
      box(b);
      break;
    case PrimitiveShape::Sphere: {
      std::vector<Ring> rings;
      hemisphereRings(rings, 0.5f, 0, false, half);
      rings.pop_back();  // the equator is the first ring of the upper half
      hemisphereRings(rings, 0.5f, 0, true, half);
      lathe(b, rings.data(), static_cast<int>(rings.size()), segments);
      break;
    }
    case PrimitiveShape::Capsule: {
      std::vector<Ring> rings;
      hemisphereRings(rings, 0.5f, -0.5f, false, half);
      hemisphereRings(rings, 0.5f, 0.5f, true, half);
      lathe(b, rings.data(), static_cast<int>(rings.size()), segments);
      break;
    }
    case PrimitiveShape::Cylinder: {
      const Ring rings[] = {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}};
      lathe(b, rings, 2, segments);
      disc(b, -1, -1, segments);
      disc(b, 1, 1, segments);
      break;
    }
    case PrimitiveShape::Plane: {
      // A face each way, so that culling the faces turned away leaves it seen from either side.
      const Vec3 up{0, 1, 0}, down{0, -1, 0};
      b.quad(b.vertex({-5, 0, -5}, up), b.vertex({-5, 0, 5}, up), b.vertex({5, 0, 5}, up),
             b.vertex({5, 0, -5}, up));
      b.quad(b.vertex({-5, 0, -5}, down), b.vertex({5, 0, -5}, down), b.vertex({5, 0, 5}, down),
             b.vertex({-5, 0, 5}, down));
      break;
    }
  }
  return m;
}

}  // namespace sl
