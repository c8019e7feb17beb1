// Following a path over the floor.

#include "soldiers/nav_agent.h"

#include <cmath>

#include "engine/object.h"
#include "engine/world.h"
#include "soldiers/nav_surface.h"

namespace sl {

namespace {

Vec3 flat(const Vec3& v) {
  return {v.x, 0, v.z};
}

}  // namespace

// Room for 64 corners up front, so that filling the path with up to that many does not allocate
// later.
void NavAgent::awake() {
  corners_.reserve(64);
}

void NavAgent::start() {
  // A surface set beforehand wins. If none is found either, setDestination() heads straight for
  // the target.
  if (!surface) surface = world().findObjectOfType<NavSurface>();
}

// Replaces any path under way and restarts at its first corner. With a surface, a failed search
// returns false and leaves no corners, because findPath() empties the list before it plans.
bool NavAgent::setDestination(const Vec3& destination) {
  destination_ = destination;
  next_ = 0;
  if (NavSurface* s = surface.get())
    return s->findPath(gameObject().position(), destination, corners_);
  corners_.clear();
  corners_.push_back(destination);
  return true;
}

void NavAgent::stop() {
  corners_.clear();
  next_ = 0;
  velocity_ = {};
}

float NavAgent::remainingDistance() const {
  if (!hasPath()) return 0;
  Vec3 at = gameObject().position();
  float d = 0;
  // Adds up the legs still ahead, measured on the ground plane: from (0, 0, 0) over corners (3, 0,
  // 0) and (3, 0, 4) it gives 3 + 4 = 7. The stopping distance is not taken off.
  for (std::size_t i = next_; i < corners_.size(); ++i) {
    d += flat(corners_[i] - at).length();
    at = corners_[i];
  }
  return d;
}

void NavAgent::update() {
  velocity_ = {};
  const float dt = time().deltaTime;
  // The negated test also turns away a NaN step, and a paused frame must leave here because the
  // velocity below divides by dt.
  if (!hasPath() || !(dt > 0)) return;
  GameObject& self = gameObject();
  const Vec3 start = self.position();
  Vec3 pos = start;
  float budget = speed * dt;
  bool arrived = false;
  // Spend this frame's travel over as many corners as it reaches.
  while (budget > 0 && next_ < corners_.size()) {
    const bool last = next_ + 1 == corners_.size();
    const Vec3 to = flat(corners_[next_] - pos);
    const float len = to.length();
    const float stopShort = last ? stoppingDistance : 0;
    // Middle corners have a stopShort of 0, so a corner exactly underfoot is skipped here and the
    // division by len below never sees zero.
    if (len <= stopShort) {
      arrived = last;
      ++next_;
      continue;
    }
    // At speed 4 and dt 0.1 the budget is 0.4: a middle corner 0.3 away uses 0.3, and the
    // remaining 0.1 goes toward the next one.
    const float step = std::min(budget, len - stopShort);
    pos += to * (step / len);
    budget -= step;
    if (step >= len - stopShort) {
      arrived = last;
      ++next_;
    }
  }
  self.setPosition(pos);
  velocity_ = (pos - start) / dt;
  if (updateRotation && velocity_.lengthSquared() > 1e-8f) {
    const Quat want = Quat::lookRotation(flat(velocity_).normalized());
    self.setRotation(Quat::rotateTowards(self.rotation(), want, angularSpeed * dt));
  }
  // Cleared only after the move, so velocity_ still reports the arriving frame's motion; the next
  // update resets it.
  if (arrived) {
    corners_.clear();
    next_ = 0;
  }
}

// The AI decides where to go before the agent moves there in the same frame.
constexpr int kNavAgentOrder = 10;

void NavAgent::describe(TypeBuilder<NavAgent>& t) {
  t.order(kNavAgentOrder)
      .field("speed", &NavAgent::speed)
      .field("angularSpeed", &NavAgent::angularSpeed)
      .field("stoppingDistance", &NavAgent::stoppingDistance)
      .field("updateRotation", &NavAgent::updateRotation)
      .field("surface", &NavAgent::surface);
}

}  // namespace sl
