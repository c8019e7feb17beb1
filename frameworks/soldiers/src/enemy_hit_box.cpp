// Hit boxes: damage with a multiplier, reported to the game's hook on the next frame.

#include "soldiers/enemy_hit_box.h"

#include "engine/object.h"
#include "engine/world.h"
#include "physics/physics.h"
#include "soldiers/soldier_health.h"
#include "soldiers/soldier_hook_points.h"

namespace sl {

// A health set in the scene is kept; the search through the ancestors runs only when none is set.
// Both problems are only reported, and the box still counts hits without a health.
void EnemyHitBox::awake() {
  if (!soldier) soldier = gameObject().getComponentInParent<SoldierHealth>();
  if (!soldier)
    reportSetupProblem("soldier",
                       "no SoldierHealth on it or above it, so its damage goes nowhere (add one "
                       "to the soldier's root object)");
  if (!gameObject().getComponent<Collider>())
    reportSetupProblem("", "the object has no collider, so shots cannot find it");
}

bool EnemyHitBox::alive() const {
  const SoldierHealth* h = soldier.get();
  return h && h->health > 0;
}

// Damage reaches the health at once, while the report waits a frame, so its listeners see the
// health already lowered. With a multiplier of 4, an amount of 10 costs the soldier 40.
void EnemyHitBox::applyDamage(float amount) {
  ++hits;
  // This may run the death check before it returns, so the active test below sees whatever that
  // changed.
  if (SoldierHealth* h = soldier.get()) h->applyDamage(amount * damageMultiplier);
  // Like a sequence, the report only starts on an active object.
  if (!gameObject().activeInHierarchy()) return;
  if (SoldierHooks* hooks = SoldierHooks::of(world()))
    SoldierHookPoints::fireDeferred(world(), hooks->onHitBoxDamaged, *this);
}

// Queued reports carry a reference to this box, so they must be dropped before it goes away.
void EnemyHitBox::onDisable() {
  if (SoldierHooks* hooks = SoldierHooks::of(world()))
    SoldierHookPoints::cancelDeferred(hooks->onHitBoxDamaged, *this);
}

void EnemyHitBox::describe(TypeBuilder<EnemyHitBox>& t) {
  t.field("damageMultiplier", &EnemyHitBox::damageMultiplier)
      .field("headshot", &EnemyHitBox::headshot)
      .clip("headshotClip", &EnemyHitBox::headshotClip)
      .field("soldier", &EnemyHitBox::soldier)
      .state("hits", &EnemyHitBox::hits)
      .op("ApplyDamage", &EnemyHitBox::ApplyDamage);
}

}  // namespace sl
