// The AI's requests to move, thinned out into path requests.

#include "soldiers/soldier_navigation.h"

#include <cmath>

#include "engine/object.h"
#include "engine/world.h"
#include "soldiers/nav_agent.h"

namespace sl {

namespace {

float flatDistance(const Vec3& a, const Vec3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

void SoldierNavigation::awake() {
  if (!agent) agent = gameObject().getComponent<NavAgent>();
}

void SoldierNavigation::moveTo(const Vec3& target) {
  NavAgent* a = agent.get();
  if (!isActiveAndEnabled() || !a || !a->isActiveAndEnabled()) return;
  const double now = time().time;
  const float moved = flatDistance(planned_, target);
  const bool due = now - plannedAt_ >= repathInterval;
  const bool away = flatDistance(gameObject().position(), target) > a->stoppingDistance;
  // Plan at once for a new or far-moved target; otherwise only now and then, and only when
  // there is somewhere to go.
  if (plannedAt_ < 0 || moved > repathDistance ||
      (due && (moved > 0.05f || (!a->hasPath() && away)))) {
    a->setDestination(target);
    planned_ = target;
    plannedAt_ = now;
  }
}

void SoldierNavigation::stopMoving() {
  NavAgent* a = agent.get();
  if (!isActiveAndEnabled() || !a) return;
  if (a->hasPath()) a->stop();
  plannedAt_ = -1;
}

bool SoldierNavigation::moving() const {
  const NavAgent* a = agent.get();
  return a && a->isActiveAndEnabled() && a->hasPath();
}

void SoldierNavigation::describe(TypeBuilder<SoldierNavigation>& t) {
  t.field("repathInterval", &SoldierNavigation::repathInterval)
      .field("repathDistance", &SoldierNavigation::repathDistance)
      .field("agent", &SoldierNavigation::agent);
}

}  // namespace sl
