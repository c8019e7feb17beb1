// Hit boxes: damage with a multiplier, and the next-frame bookkeeping that reports it.

#include "soldiers/enemy_hit_box.h"

#include "engine/object.h"
#include "engine/world.h"
#include "physics/physics.h"
#include "soldiers/soldier_health.h"
#include "soldiers/soldier_hooks.h"

namespace sl {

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

void EnemyHitBox::applyDamage(float amount) {
  ++hits;
  if (SoldierHealth* h = soldier.get()) h->applyDamage(amount * damageMultiplier);
  // Like a sequence, the bookkeeping only starts on an active object.
  if (!gameObject().activeInHierarchy()) return;
  const int64_t frame = time().frameCount;
  Pending* slot = nullptr;
  for (Pending& p : pending_)
    if (p.frame == frame) slot = &p;
  if (!slot)
    for (Pending& p : pending_)
      if (p.frame < 0) {
        slot = &p;
        break;
      }
  if (!slot) slot = &pending_.back();  // folded into a later report rather than lost
  slot->frame = frame;
  ++slot->count;
}

void EnemyHitBox::update() {
  const int64_t now = time().frameCount;
  // Earlier frames first, so that reports keep the order of the damage.
  for (;;) {
    Pending* due = nullptr;
    for (Pending& p : pending_)
      if (p.frame >= 0 && p.frame < now && (!due || p.frame < due->frame)) due = &p;
    if (!due) return;
    const int count = due->count;
    *due = Pending{};
    SoldierHooks* hooks = SoldierHooks::of(world());
    for (int i = 0; i < count; ++i)
      if (hooks) hooks->onHitBoxDamaged(*this);
  }
}

void EnemyHitBox::onDisable() {
  pending_.fill(Pending{});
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
