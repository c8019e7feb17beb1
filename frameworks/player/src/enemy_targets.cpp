/*
 * Wraps the enemy soldiers' types in a few functions, so that callers such as DamageRouter need
 * not include their headers.
 */
#include "enemy_targets.h"

#include "soldiers/enemy_hit_box.h"
#include "soldiers/soldier_health.h"

namespace sl::enemy {

EnemyHitBox* hitBoxOn(GameObject& o) {
  return o.getComponent<EnemyHitBox>();
}

bool aliveBehind(GameObject& o) {
  const EnemyHitBox* box = hitBoxOn(o);
  return box && box->alive();
}

void damage(EnemyHitBox& box, const DamageInfo& d) {
  box.applyDamage(d.amount);
}

const Handled* victimOf(EnemyHitBox& box) {
  // Boxes that share a health count as one victim.
  if (const Handled* h = box.health()) return h;
  return &box;
}

}  // namespace sl::enemy
