/*
 * Passes damage dealt to one part of a body on to the soldier it belongs to, scaled by the part's
 * own multiplier. A close, non-explosive hit that leaves the soldier without health also fires the
 * headshot hook and sound, once.
 */
#include "player/body_part.h"

#include "engine/world.h"
#include "player/player_hook_points.h"
#include "player/point_sound.h"
#include "player/simple_soldier.h"

namespace sl {

void BodyPart::awake() {
  if (!soldier) soldier = gameObject().getComponentInParent<SimpleSoldier>();
}

void BodyPart::applyDamage(const DamageInfo& d) {
  SimpleSoldier* s = soldier.get();
  if (!s) return;
  attackerPosition = d.attackerPosition;
  DamageInfo scaled = d;
  // Only the copy is scaled: amount 10 with multiplier 3 costs the soldier 30, while the caller's
  // d stays as it was.
  scaled.amount = d.amount * damageMultiplier;
  s->applyDamage(scaled);
  const Vec3 here = gameObject().position();
  // Must follow the soldier's damage call, since it reads the health left after this hit.
  if (!headShotSound.empty() && !headShotState && s->hitPoints <= 0 &&
      Vec3::distance(attackerPosition, here) < headShotRange && !d.explosion) {
    if (PlayerHooks* hooks = world().service<PlayerHooks>())
      PlayerHookPoints::fire(hooks->headShot, *this);
    PointSound::play(world(), headShotSound, here);
    headShotState = true;
  }
}

// A bare amount names no attacker, so the position from the last full hit is used again for the
// range test.
void BodyPart::ApplyDamage(float amount) {
  DamageInfo d;
  d.amount = amount;
  d.attackerPosition = attackerPosition;
  d.point = gameObject().position();
  applyDamage(d);
}

void BodyPart::describe(TypeBuilder<BodyPart>& t) {
  t.field("soldier", &BodyPart::soldier)
      .field("damageMultiplier", &BodyPart::damageMultiplier)
      .clip("headShotSound", &BodyPart::headShotSound)
      .state("headShotState", &BodyPart::headShotState)
      .state("attackerPosition", &BodyPart::attackerPosition)
      .field("headShotRange", &BodyPart::headShotRange)
      .op("ApplyDamage", &BodyPart::ApplyDamage);
}

}  // namespace sl
