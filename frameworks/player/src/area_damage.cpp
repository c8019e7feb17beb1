/*
 * Turns one blast into impulses on dynamic bodies and damage dealt through DamageRouter, at most
 * once per victim. The caller's scratch holds the lists being walked while damage is dealt, and
 * that damage may set off another blast, so nested explosions must each bring their own scratch.
 */
#include "player/area_damage.h"

#include <algorithm>

#include "engine/world.h"
#include "physics/physics.h"
#include "player/damage_router.h"

namespace sl {

void AreaDamage::explode(World& w, const Blast& b, Scratch& scratch) {
  PhysicsWorld* physics = PhysicsWorld::of(w);
  // The negated test also rejects a NaN radius, and it keeps the division by the radius below
  // valid.
  if (!physics || !(b.radius > 0)) return;
  physics->overlapSphere(b.center, b.radius, scratch.colliders);
  // Nearest first, so that a victim with several colliders is hurt at the closest one.
  std::sort(scratch.colliders.begin(), scratch.colliders.end(),
            [&](const Collider* x, const Collider* y) {
              return Vec3::distance(x->worldCenter(), b.center) <
                     Vec3::distance(y->worldCenter(), b.center);
            });
  scratch.hurt.clear();
  for (Collider* c : scratch.colliders) {
    const Vec3 at = c->worldCenter();
    const Vec3 away = at - b.center;
    // Linear falloff: with a radius of 6, a collider centred 1.5 away gets 0.75 of the force and
    // damage. A collider that overlaps the sphere but is centred outside it gets 0.
    const float falloff = std::clamp(1 - away.length() / b.radius, 0.0f, 1.0f);
    if (Rigidbody* rb = c->attachedRigidbody(); rb && !rb->isKinematic)
      rb->addForce(away.normalized() * (b.force * falloff), ForceMode::Impulse);
    GameObject& o = c->gameObject();
    const Handled* victim = DamageRouter::victimOf(o);
    if (!victim ||
        std::find(scratch.hurt.begin(), scratch.hurt.end(), victim) != scratch.hurt.end())
      continue;
    scratch.hurt.push_back(victim);
    if (falloff <= 0) continue;
    DamageInfo d;
    d.amount = b.damage * falloff;
    d.attackerPosition = b.center;
    d.point = at;
    d.direction = away.normalized();
    d.explosion = true;
    d.attacker = b.attacker;
    DamageRouter::deal(o, d, true);
  }
}

}  // namespace sl
