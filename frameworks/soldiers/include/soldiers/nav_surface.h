#pragma once
/// The walkable floor of a scene as a grid: a cell is walkable when a soldier standing on it
/// would not touch a static collider. Agents ask it for paths around the obstacles. Searches are
/// deterministic and, once the grid is built, do not allocate.

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "physics/physics.h"

namespace sl {

class Collider;

class NavSurface : public Component {
 public:
  /// Extent of the grid in x and z, centred on the object; the floor is at the object's height.
  Vec2 size{60, 60};
  float cellSize = 0.5f;
  /// The soldiers' width and height, for which cells are tested.
  float agentRadius = 0.4f;
  float agentHeight = 1.8f;
  /// Obstacles lower than this do not block.
  float stepHeight = 0.3f;
  /// Layers whose colliders block the floor.
  int obstacleMask = ~0;

  void start() override;

  /// Tests every cell again, after the level's static colliders changed.
  void Rebuild();
  /// Fills `corners` with the turning points of a path from `from` to `to`, ending at `to` (or
  /// at the walkable cell nearest to it). False when no path exists; `corners` is then empty.
  bool findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners);
  /// True when the cell under `p` is walkable (false outside the grid).
  bool walkable(const Vec3& p);
  int columns() const { return cols_; }
  int rows() const { return rows_; }
  /// The centre of a cell on the floor.
  Vec3 cellCenter(int column, int row) const;

  /// Registers its fields and operations under their data names.
  static void describe(TypeBuilder<NavSurface>& t);

 private:
  void ensureBuilt();
  bool blocks(const Collider& c) const;
  /// Tests every cell against the level's static colliders.
  void bake();
  int cellOf(const Vec3& p) const;
  Vec3 centreOf(int cell) const;
  /// The walkable cell nearest to `cell` within a few rings, or -1.
  int nearestWalkable(int cell) const;
  /// True when the straight segment between two points crosses only walkable cells.
  bool lineClear(const Vec3& a, const Vec3& b) const;
  bool search(int start, int goal);

  int cols_ = 0, rows_ = 0;
  Vec3 origin_;  ///< the corner of cell 0
  bool built_ = false;
  std::vector<uint8_t> free_;
  // Search state, kept between searches; a cell is fresh when its stamp is not this search's.
  std::vector<float> cost_;
  std::vector<int32_t> parent_;
  std::vector<uint32_t> stamp_;
  std::vector<uint32_t> closed_;
  uint32_t searchId_ = 0;
  struct Open {
    float f;
    int32_t cell;
  };
  std::vector<Open> open_;
  std::vector<int32_t> cells_;
  // Scratch of the bake.
  std::vector<ColliderBounds> obstacles_;
  std::vector<float> levels_;
};

}  // namespace sl
