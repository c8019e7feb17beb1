#pragma once
/// The primitive shapes a mesh renderer names, as triangle lists with normals.
/// Sizes match the colliders' defaults: a unit box, a sphere of diameter 1, a capsule and a
/// cylinder of diameter 1 and height 2 along Y, and a 10 x 10 plane with a face up and one down.
/// Every triangle winds counter-clockwise about its outward normal (its edges' cross product
/// points out), so one face culling rule fits every shape and every shape is closed to it.

#include <cstdint>
#include <string_view>
#include <vector>

namespace sl {

enum class PrimitiveShape : uint8_t { Box, Sphere, Capsule, Cylinder, Plane, Count };

/// The shape named `name` ("box", "sphere", "capsule", "cylinder", "plane"); false otherwise.
bool primitiveFromName(std::string_view name, PrimitiveShape& out);

/// Interleaved position (3 floats) and normal (3 floats) per vertex, and triangle indices.
struct MeshData {
  std::vector<float> vertices;
  std::vector<uint32_t> indices;
  std::size_t vertexCount() const { return vertices.size() / 6; }
};

/// Builds the triangles of `shape`; `coarse` with fewer of them, for shapes seen small.
MeshData buildPrimitive(PrimitiveShape shape, bool coarse = false);

}  // namespace sl
