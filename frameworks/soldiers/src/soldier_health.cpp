// Health, shields and the death check.

#include "soldiers/soldier_health.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/presentation.h"
#include "physics/physics.h"
#include "soldiers/nav_agent.h"
#include "soldiers/soldier_ai.h"
#include "soldiers/soldier_hook_points.h"
#include "soldiers/soldier_navigation.h"

namespace sl {

namespace {

/// Height above the body's centre at which the death push reaches its full speed.
constexpr float kTopplingHeight = 0.8f;

void collectBodies(GameObject& o, std::vector<Ref<Rigidbody>>& out) {
  for (auto& c : o.components())
    if (auto* r = dynamic_cast<Rigidbody*>(c.get())) out.emplace_back(r);
  for (GameObject* ch : o.children()) collectBodies(*ch, out);
}

}  // namespace

void SoldierHealth::awake() {
  GameObject& self = gameObject();
  ai_ = self.getComponent<SoldierAI>();
  navigation_ = self.getComponent<SoldierNavigation>();
  agent_ = self.getComponent<NavAgent>();
  // Found once, so that a death (and every repeat of it) walks no hierarchy.
  ragdoll_.clear();
  for (GameObject* ch : self.children()) collectBodies(*ch, ragdoll_);
  bodyColliders_.clear();
  for (auto& c : self.components())
    if (auto* col = dynamic_cast<Collider*>(c.get())) bodyColliders_.emplace_back(col);
}

void SoldierHealth::applyDamage(float amount) {
  if (!(amount > 0)) amount = 0;  // a negative or invalid amount heals nobody
  const float absorbed = std::min(std::max(shields, 0.0f), amount);
  shields -= absorbed;
  health -= amount - absorbed;
  if (health <= 0) deathCheck();
}

float SoldierHealth::fraction() const {
  if (!(maxHealth > 0)) return 0;
  return std::clamp(health / maxHealth, 0.0f, 1.0f);
}

void SoldierHealth::deathCheck() {
  ++deathChecks;
  if (SoldierHooks* h = SoldierHooks::of(world())) SoldierHookPoints::fire(h->onDeathCheck, *this);
  die();
}

void SoldierHealth::die() {
  // Every step holds on a repeat, so a dead soldier's later damage changes nothing here.
  const bool first = !dead;
  dead = true;
  GameObject& self = gameObject();
  const Vec3 back = -self.forward();
  // Spinning about the soldier's right axis this way swings its top backwards.
  const Vec3 spin = -self.right() * (deathPush / kTopplingHeight);
  for (auto& r : ragdoll_) {
    Rigidbody* b = r.get();
    if (!b) continue;
    b->setKinematic(false);
    if (!first) continue;
    b->addForce(back * deathPush * 0.5f, ForceMode::VelocityChange);
    b->addTorque(spin, ForceMode::VelocityChange);
  }
  // The capsule would hold the falling parts up.
  for (auto& c : bodyColliders_)
    if (Collider* col = c.get()) col->setEnabled(false);
  if (NavAgent* a = agent_.get()) {
    a->stop();
    a->setEnabled(false);
  }
  if (SoldierNavigation* n = navigation_.get()) n->setEnabled(false);
  if (SoldierAI* a = ai_.get()) a->setEnabled(false);
  setEnabled(false);
}

// Health wakes before the hit boxes that report to it.
constexpr int kSoldierHealthOrder = -100;

// The starting health and shields are configuration: soldier prefabs set them.
void SoldierHealth::describe(TypeBuilder<SoldierHealth>& t) {
  t.order(kSoldierHealthOrder)
      .field("health", &SoldierHealth::health)
      .field("maxHealth", &SoldierHealth::maxHealth)
      .field("shields", &SoldierHealth::shields)
      .field("deathPush", &SoldierHealth::deathPush)
      .state("dead", &SoldierHealth::dead)
      .state("deathChecks", &SoldierHealth::deathChecks)
      .op("ApplyDamage", [](SoldierHealth& h, float amount) { h.applyDamage(amount); });
}

}  // namespace sl
