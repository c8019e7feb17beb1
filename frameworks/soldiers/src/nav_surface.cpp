// The walkable grid and its path search (A* over eight neighbours, then string pulling).

#include "soldiers/nav_surface.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/world.h"
#include "physics/physics.h"
#include "soldiers/nav_agent.h"

namespace sl {

namespace {

/// Beyond this many cells the grid is coarsened: a scene floor never needs more.
constexpr int kMaxCells = 1 << 20;
constexpr float kDiagonal = 1.41421356f;
/// How far (in cells) a blocked start or goal looks for a walkable cell.
constexpr int kNearestRings = 8;

bool heapAfter(const auto& a, const auto& b) {
  // Ties break on the cell index, so that equal paths are always chosen the same way.
  return a.f > b.f || (a.f == b.f && a.cell > b.cell);
}

}  // namespace

void NavSurface::start() {
  ensureBuilt();
}

void NavSurface::Rebuild() {
  built_ = false;
  ensureBuilt();
}

bool NavSurface::blocks(const Collider& c) const {
  // Only the level blocks: moving bodies, soldiers and the player walk among each other.
  if (c.attachedRigidbody()) return false;
  const GameObject& o = c.gameObject();
  if (o.getComponentInParent<NavAgent>()) return false;
  for (const GameObject* g = &o; g; g = g->parent())
    if (g->compareTag("Player")) return false;
  return true;
}

void NavSurface::bake() {
  std::fill(free_.begin(), free_.end(), uint8_t{1});
  PhysicsWorld* physics = PhysicsWorld::of(world());
  if (!physics) return;
  const float r = std::max(agentRadius, 0.05f);
  const float low = origin_.y + std::max(stepHeight, 0.0f) + r;
  const float high = std::max(low, origin_.y + agentHeight - r);
  // A cell is tested with spheres stacked from just above the step height to the top of the
  // soldier.
  levels_.clear();
  for (float y = low;; y = std::min(high, y + 1.8f * r)) {
    levels_.push_back(y);
    if (y >= high) break;
  }
  // One visit per collider over the cells its bounds reach, instead of one scan of every
  // collider per cell: the same exact tests, on far fewer pairs.
  const Vec3 lo{origin_.x - r, low - r, origin_.z - r};
  const Vec3 hi{origin_.x + static_cast<float>(cols_) * cellSize + r, high + r,
                origin_.z + static_cast<float>(rows_) * cellSize + r};
  physics->overlapBox(lo, hi, obstacles_, static_cast<uint32_t>(obstacleMask));
  auto cellRange = [&](float from, float to, float o, int count, int& first, int& last) {
    // One cell more on each side than the bounds need: the exact test has the last word.
    first = std::max(0, static_cast<int>(std::floor((from - r - o) / cellSize)) - 1);
    last = std::min(count - 1, static_cast<int>(std::floor((to + r - o) / cellSize)) + 1);
  };
  for (const ColliderBounds& b : obstacles_) {
    if (!blocks(*b.collider)) continue;
    int x0, x1, z0, z1;
    cellRange(b.min.x, b.max.x, origin_.x, cols_, x0, x1);
    cellRange(b.min.z, b.max.z, origin_.z, rows_, z0, z1);
    std::size_t firstLevel = levels_.size(), lastLevel = 0;
    for (std::size_t i = 0; i < levels_.size(); ++i)
      if (levels_[i] + r >= b.min.y && levels_[i] - r <= b.max.y) {
        firstLevel = std::min(firstLevel, i);
        lastLevel = i;
      }
    if (firstLevel > lastLevel) continue;
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        const int cell = z * cols_ + x;
        uint8_t& f = free_[static_cast<std::size_t>(cell)];
        if (!f) continue;
        const Vec3 c = centreOf(cell);
        for (std::size_t i = firstLevel; i <= lastLevel; ++i)
          if (physics->touchesSphere(*b.collider, {c.x, levels_[i], c.z}, r)) {
            f = 0;
            break;
          }
      }
  }
}

void NavSurface::ensureBuilt() {
  if (built_) return;
  built_ = true;
  float cell = cellSize;
  if (!(cell >= 0.05f)) {
    reportSetupProblem("cellSize", "cellSize must be at least 0.05; using 0.5");
    cell = 0.5f;
  }
  const float sx = std::max(size.x, cell), sz = std::max(size.y, cell);
  while (std::ceil(sx / cell) * std::ceil(sz / cell) > kMaxCells) cell *= 2;
  cellSize = cell;
  cols_ = static_cast<int>(std::ceil(sx / cell));
  rows_ = static_cast<int>(std::ceil(sz / cell));
  const Vec3 c = gameObject().position();
  origin_ = {c.x - static_cast<float>(cols_) * cell * 0.5f, c.y,
             c.z - static_cast<float>(rows_) * cell * 0.5f};
  const auto n = static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_);
  free_.assign(n, 0);
  cost_.assign(n, 0);
  parent_.assign(n, -1);
  stamp_.assign(n, 0);
  closed_.assign(n, 0);
  searchId_ = 0;
  // Each cell enters the open list at most once per improvement; four times the cells is
  // more than a grid search ever needs, and a search that would need more gives up.
  open_.clear();
  open_.reserve(n * 4 + 16);
  cells_.clear();
  cells_.reserve(n);
  bake();
}

int NavSurface::cellOf(const Vec3& p) const {
  const float fx = std::floor((p.x - origin_.x) / cellSize);
  const float fz = std::floor((p.z - origin_.z) / cellSize);
  if (!(fx >= 0 && fz >= 0 && fx < static_cast<float>(cols_) && fz < static_cast<float>(rows_)))
    return -1;
  return static_cast<int>(fz) * cols_ + static_cast<int>(fx);
}

Vec3 NavSurface::cellCenter(int column, int row) const {
  return centreOf(row * cols_ + column);
}

Vec3 NavSurface::centreOf(int cell) const {
  const int x = cell % cols_, z = cell / cols_;
  return {origin_.x + (static_cast<float>(x) + 0.5f) * cellSize, origin_.y,
          origin_.z + (static_cast<float>(z) + 0.5f) * cellSize};
}

bool NavSurface::walkable(const Vec3& p) {
  ensureBuilt();
  const int c = cellOf(p);
  return c >= 0 && free_[static_cast<std::size_t>(c)];
}

int NavSurface::nearestWalkable(int cell) const {
  const int x0 = cell % cols_, z0 = cell / cols_;
  for (int r = 1; r <= kNearestRings; ++r) {
    int best = -1, bestD = 0;
    for (int z = z0 - r; z <= z0 + r; ++z)
      for (int x = x0 - r; x <= x0 + r; ++x) {
        if (std::max(std::abs(x - x0), std::abs(z - z0)) != r) continue;  // the ring only
        if (x < 0 || z < 0 || x >= cols_ || z >= rows_) continue;
        const int c = z * cols_ + x;
        if (!free_[static_cast<std::size_t>(c)]) continue;
        const int d = (x - x0) * (x - x0) + (z - z0) * (z - z0);
        if (best < 0 || d < bestD) {
          best = c;
          bestD = d;
        }
      }
    if (best >= 0) return best;
  }
  return -1;
}

bool NavSurface::lineClear(const Vec3& a, const Vec3& b) const {
  // Walks every cell the segment crosses (grid traversal in the x-z plane).
  const float x0 = (a.x - origin_.x) / cellSize, z0 = (a.z - origin_.z) / cellSize;
  const float x1 = (b.x - origin_.x) / cellSize, z1 = (b.z - origin_.z) / cellSize;
  int cx = static_cast<int>(std::floor(x0)), cz = static_cast<int>(std::floor(z0));
  const int ex = static_cast<int>(std::floor(x1)), ez = static_cast<int>(std::floor(z1));
  const float dx = x1 - x0, dz = z1 - z0;
  const int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0), sz = dz > 0 ? 1 : (dz < 0 ? -1 : 0);
  const float inf = 1e30f;
  const float tdx = sx ? std::fabs(1 / dx) : inf, tdz = sz ? std::fabs(1 / dz) : inf;
  float tx =
      sx > 0 ? (std::floor(x0) + 1 - x0) * tdx : (sx < 0 ? (x0 - std::floor(x0)) * tdx : inf);
  float tz =
      sz > 0 ? (std::floor(z0) + 1 - z0) * tdz : (sz < 0 ? (z0 - std::floor(z0)) * tdz : inf);
  for (int guard = cols_ + rows_ + 4; guard > 0; --guard) {
    if (cx < 0 || cz < 0 || cx >= cols_ || cz >= rows_) return false;
    if (!free_[static_cast<std::size_t>(cz * cols_ + cx)]) return false;
    if (cx == ex && cz == ez) return true;
    if (tx < tz) {
      tx += tdx;
      cx += sx;
    } else {
      tz += tdz;
      cz += sz;
    }
  }
  return false;
}

bool NavSurface::search(int start, int goal) {
  if (++searchId_ == 0) {
    // The stamps wrapped: forget them all once in four billion searches.
    std::fill(stamp_.begin(), stamp_.end(), 0u);
    std::fill(closed_.begin(), closed_.end(), 0u);
    searchId_ = 1;
  }
  const uint32_t id = searchId_;
  const int gx = goal % cols_, gz = goal / cols_;
  auto estimate = [&](int c) {
    const int ax = std::abs(c % cols_ - gx), az = std::abs(c / cols_ - gz);
    const int lo = std::min(ax, az), hi = std::max(ax, az);
    return (static_cast<float>(hi - lo) + kDiagonal * static_cast<float>(lo)) * cellSize;
  };
  open_.clear();
  const auto s = static_cast<std::size_t>(start);
  cost_[s] = 0;
  stamp_[s] = id;
  parent_[s] = start;
  open_.push_back({estimate(start), start});
  static constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
  static constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
  while (!open_.empty()) {
    std::pop_heap(open_.begin(), open_.end(), heapAfter<Open, Open>);
    const int cur = open_.back().cell;
    open_.pop_back();
    const auto ci = static_cast<std::size_t>(cur);
    if (closed_[ci] == id) continue;
    closed_[ci] = id;
    if (cur == goal) return true;
    const int x = cur % cols_, z = cur / cols_;
    for (int k = 0; k < 8; ++k) {
      const int nx = x + kDx[k], nz = z + kDz[k];
      if (nx < 0 || nz < 0 || nx >= cols_ || nz >= rows_) continue;
      const int nb = nz * cols_ + nx;
      const auto ni = static_cast<std::size_t>(nb);
      if (!free_[ni] || closed_[ni] == id) continue;
      // No cutting corners: a diagonal step needs both cells beside it free.
      if (k >= 4 && (!free_[static_cast<std::size_t>(z * cols_ + nx)] ||
                     !free_[static_cast<std::size_t>(nz * cols_ + x)]))
        continue;
      const float g = cost_[ci] + (k >= 4 ? kDiagonal : 1.0f) * cellSize;
      if (stamp_[ni] == id && g >= cost_[ni]) continue;
      stamp_[ni] = id;
      cost_[ni] = g;
      parent_[ni] = cur;
      if (open_.size() == open_.capacity()) return false;
      open_.push_back({g + estimate(nb), nb});
      std::push_heap(open_.begin(), open_.end(), heapAfter<Open, Open>);
    }
  }
  return false;
}

bool NavSurface::findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) {
  ensureBuilt();
  corners.clear();
  if (cols_ == 0 || rows_ == 0) return false;
  auto clampedCell = [&](const Vec3& p) {
    const int x =
        std::clamp(static_cast<int>(std::floor((p.x - origin_.x) / cellSize)), 0, cols_ - 1);
    const int z =
        std::clamp(static_cast<int>(std::floor((p.z - origin_.z) / cellSize)), 0, rows_ - 1);
    return z * cols_ + x;
  };
  int start = clampedCell(from);
  int goal = clampedCell(to);
  const bool goalExact = cellOf(to) == goal && free_[static_cast<std::size_t>(goal)];
  if (!free_[static_cast<std::size_t>(start)]) start = nearestWalkable(start);
  if (!free_[static_cast<std::size_t>(goal)]) goal = nearestWalkable(goal);
  if (start < 0 || goal < 0) return false;
  Vec3 end = goalExact ? to : centreOf(goal);
  end.y = to.y;
  const Vec3 begin = cellOf(from) == start ? from : centreOf(start);
  if (lineClear(begin, end)) {
    corners.push_back(end);
    return true;
  }
  if (!search(start, goal)) return false;
  cells_.clear();
  for (int c = goal; c != start; c = parent_[static_cast<std::size_t>(c)]) cells_.push_back(c);
  std::reverse(cells_.begin(), cells_.end());
  // String pulling: from each corner, go straight to the farthest path cell still in view (at
  // least the next one, so that every round makes progress).
  Vec3 anchor = begin;
  std::size_t next = 0;
  while (next < cells_.size() && !lineClear(anchor, end)) {
    std::size_t j = next;
    while (j + 1 < cells_.size() && lineClear(anchor, centreOf(cells_[j + 1]))) ++j;
    anchor = centreOf(cells_[j]);
    anchor.y = to.y;
    corners.push_back(anchor);
    next = j + 1;
  }
  corners.push_back(end);
  return true;
}

// The floor is built before agents plan.
constexpr int kNavSurfaceOrder = -200;

void NavSurface::describe(TypeBuilder<NavSurface>& t) {
  t.order(kNavSurfaceOrder)
      .field("size", &NavSurface::size)
      .field("cellSize", &NavSurface::cellSize)
      .field("agentRadius", &NavSurface::agentRadius)
      .field("agentHeight", &NavSurface::agentHeight)
      .field("stepHeight", &NavSurface::stepHeight)
      .field("obstacleMask", &NavSurface::obstacleMask)
      .op("Rebuild", &NavSurface::Rebuild);
}

}  // namespace sl
