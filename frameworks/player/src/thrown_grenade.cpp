#include "player/thrown_grenade.h"

#include "engine/world.h"
#include "player/point_sound.h"

namespace sl {

void ThrownGrenade::start() {
  invoke("Explode", fuseTime);
}

void ThrownGrenade::Explode() {
  if (exploded) return;
  exploded = true;
  cancelInvoke("Explode");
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

}  // namespace sl
