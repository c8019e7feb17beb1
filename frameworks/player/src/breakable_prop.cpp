/*
 * Counts damage against a prop's hit points and breaks it when they run out. Both damage entries
 * lead to Break, which can also be called directly; it frees the decals, switches off the other
 * components, spawns the replacement, explodes if asked to, and destroys the object last.
 */
#include "player/breakable_prop.h"

#include <cmath>

#include "engine/world.h"
#include "player/point_sound.h"
#include "player/pool_root.h"

namespace sl {

void BreakableProp::applyDamage(const DamageInfo& d) {
  // NaN fails the second test and infinity the third, so the hit points are only ever lowered by a
  // finite, positive amount.
  if (broken || !(d.amount > 0) || !std::isfinite(d.amount)) return;
  hitPoints -= d.amount;
  if (hitPoints <= 0) Break();
}

void BreakableProp::ApplyDamage(float amount) {
  DamageInfo d;
  d.amount = amount;
  applyDamage(d);
}

void BreakableProp::Break() {
  if (broken) return;
  // Set first: a neighbour's blast that reaches back here must not break it twice.
  broken = true;
  GameObject& self = gameObject();
  const Vec3 at = self.position();
  // Decals stuck to the prop go back to the pool instead of dying with it.
  PoolRoot::reclaimFrom(world(), self);
  // The other components stop before the replacement is spawned in the same place; this one is
  // left out because it is still running.
  for (auto& c : self.components())
    if (c.get() != this) c->setEnabled(false);
  if (GameObject* r = brokenReplacement.get()) world().instantiate(*r, at, self.rotation());
  PointSound::play(world(), breakSound, at);
  if (explosive) {
    AreaDamage::Blast b;
    b.center = at;
    b.radius = explosionRadius;
    b.damage = explosionDamage;
    b.force = explosionForce;
    // The blast can break neighbouring props from inside this call; each uses its own scratch_, so
    // the lists here stay intact.
    AreaDamage::explode(world(), b, scratch_);
  }
  world().destroy(self);
}

void BreakableProp::describe(TypeBuilder<BreakableProp>& t) {
  t.field("hitPoints", &BreakableProp::hitPoints)
      .field("explosive", &BreakableProp::explosive)
      .field("explosionRadius", &BreakableProp::explosionRadius)
      .field("explosionDamage", &BreakableProp::explosionDamage)
      .field("explosionForce", &BreakableProp::explosionForce)
      .field("brokenReplacement", &BreakableProp::brokenReplacement)
      .clip("breakSound", &BreakableProp::breakSound)
      .state("broken", &BreakableProp::broken)
      .op("ApplyDamage", &BreakableProp::ApplyDamage)
      .op("Break", &BreakableProp::Break);
}

}  // namespace sl
