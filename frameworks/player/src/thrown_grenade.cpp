/*
 * Explodes once, either when the fuse started in start runs out or when Explode is called earlier.
 * The blast, effect and sound all use the position read before the grenade destroys itself.
 */
#include "player/thrown_grenade.h"

#include "engine/world.h"
#include "player/point_sound.h"

namespace sl {

void ThrownGrenade::start() {
  invoke(&ThrownGrenade::Explode, fuseTime);
}

void ThrownGrenade::Explode() {
  // The flag is set before the blast, so a second call, even one caused by the blast itself,
  // returns here.
  if (exploded) return;
  exploded = true;
  // An early explosion leaves the fuse call pending, so it is cancelled.
  cancelInvoke(&ThrownGrenade::Explode);
  GameObject& self = gameObject();
  const Vec3 at = self.position();
  AreaDamage::Blast b;
  b.center = at;
  b.radius = radius;
  b.damage = damage;
  b.force = force;
  b.attacker = thrower.get();
  AreaDamage::explode(world(), b, scratch_);
  if (GameObject* fx = explosionEffect.get()) world().instantiate(*fx, at, Quat::identity());
  PointSound::play(world(), explosionSound, at);
  world().destroy(self);
}

void ThrownGrenade::describe(TypeBuilder<ThrownGrenade>& t) {
  t.field("fuseTime", &ThrownGrenade::fuseTime)
      .field("radius", &ThrownGrenade::radius)
      .field("damage", &ThrownGrenade::damage)
      .field("force", &ThrownGrenade::force)
      .clip("explosionSound", &ThrownGrenade::explosionSound)
      .field("explosionEffect", &ThrownGrenade::explosionEffect)
      .field("thrower", &ThrownGrenade::thrower)
      .state("exploded", &ThrownGrenade::exploded)
      .op("Explode", &ThrownGrenade::Explode);
}

}  // namespace sl
