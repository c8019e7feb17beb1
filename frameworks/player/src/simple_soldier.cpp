/*
 * Gives a soldier hit points and a death that either swaps the body for a ragdoll or plays an
 * animation in place. Both damage entries lead to applyDamage, which remembers the last hit and
 * calls Die once health reaches zero. That stored hit later gives the direction in which the
 * ragdoll is pushed.
 */
#include "player/simple_soldier.h"

#include <cmath>

#include "engine/persistent_call.h"
#include "engine/presentation.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "physics/physics.h"
#include "player/player_hook_points.h"
#include "player/point_sound.h"

namespace sl {

void SimpleSoldier::applyDamage(const DamageInfo& d) {
  // Written as !(amount > 0) so that NaN is refused along with zero and negative amounts.
  if (dead || !(d.amount > 0) || !std::isfinite(d.amount)) return;
  // Must be stored before Die, which reads the direction from it.
  last_ = d;
  hitPoints -= d.amount;
  if (hitPoints > 0) return;
  firePersistentCalls(world(), onDie, gameObject(), "onDie");
  if (PlayerHooks* hooks = world().service<PlayerHooks>())
    PlayerHookPoints::fire(hooks->soldierDied, *this);
  Die();
}

// Only an amount is known here, so the soldier's own position stands in for both the attacker and
// the point of impact.
void SimpleSoldier::ApplyDamage(float amount) {
  DamageInfo d;
  d.amount = amount;
  d.attackerPosition = gameObject().position();
  d.point = gameObject().position();
  applyDamage(d);
}

void SimpleSoldier::Die() {
  if (PlayerHooks* hooks = world().service<PlayerHooks>())
    PlayerHookPoints::fire(hooks->soldierDied, *this);
  if (dead) return;
  dead = true;
  // A direct Die at 50 points brings them to 0, while an overkill value such as -12 is kept.
  hitPoints = std::fmin(hitPoints, 0.0f);
  GameObject& self = gameObject();
  if (!dieSound.empty()) PointSound::play(world(), dieSound, self.position());
  // Shots pass through the dead: its colliders go at once, before the body is replaced.
  std::vector<GameObject*> stack{&self};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    for (auto& c : g->components())
      if (auto* col = dynamic_cast<Collider*>(c.get())) col->setEnabled(false);
    for (GameObject* ch : g->children()) stack.push_back(ch);
  }
  if (useRagdoll && ragdoll) {
    GameObject* body = world().instantiate(*ragdoll, self.position(), self.rotation());
    // Without a direction there is nothing to normalize, so the ragdoll simply drops.
    if (body && last_.direction.lengthSquared() > 0) {
      stack.assign(1, body);
      while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        // Each rigid body in the ragdoll receives the full impulse; it is not shared out among
        // them.
        if (auto* rb = g->getComponent<Rigidbody>())
          rb->addForce(last_.direction.normalized() * ragdollForce, ForceMode::Impulse);
        for (GameObject* ch : g->children()) stack.push_back(ch);
      }
    }
    world().destroy(self);
    return;
  }
  // A normal death falls in place.
  if (auto* anim = self.getComponentInChildren<Animator>()) anim->setTrigger("Die");
  // With a delay of zero or less no removal is scheduled, and the body stays.
  if (removeBodyDelay > 0) invoke(&SimpleSoldier::RemoveBody, removeBodyDelay);
}

void SimpleSoldier::RemoveBody() {
  world().destroy(gameObject());
}

void SimpleSoldier::describe(TypeBuilder<SimpleSoldier>& t) {
  t.field("hitPoints", &SimpleSoldier::hitPoints)
      .field("useRagdoll", &SimpleSoldier::useRagdoll)
      .field("ragdoll", &SimpleSoldier::ragdoll)
      .field("ragdollForce", &SimpleSoldier::ragdollForce)
      .clip("dieSound", &SimpleSoldier::dieSound)
      .field("removeBodyDelay", &SimpleSoldier::removeBodyDelay)
      .field("onDie", &SimpleSoldier::onDie)
      .state("dead", &SimpleSoldier::dead)
      .op("ApplyDamage", &SimpleSoldier::ApplyDamage)
      .op("Die", &SimpleSoldier::Die)
      .op("RemoveBody", &SimpleSoldier::RemoveBody);
}

}  // namespace sl
