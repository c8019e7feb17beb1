/*
 * Takes a dead soldier off the mission's remaining count, attaches blood to its body and reports
 * the death. The death-check hook calls EnemyCounter and then fireOnDie; NewEvent is a separate,
 * named way to the same listeners. dieFlag guards the counting and isDie guards NewEvent, while
 * fireOnDie has no guard of its own.
 */
#include "level/next_enemies.h"

#include "engine/object.h"
#include "engine/persistent_call.h"
#include "engine/world.h"
#include "level/enemy_deaths.h"
#include "progress/shared_statics.h"
#include "soldiers/soldier_health.h"

namespace sl {

void NextEnemies::awake() {
  ragdoll = gameObject().child(0);
}

void NextEnemies::start() {
  isDie = false;
}

void NextEnemies::EnemyCounter() {
  if (dieFlag) return;
  // Set before any other work, so a further call, even one made during the report below, cannot
  // lower the count twice.
  dieFlag = true;
  // Lowered before the clear check, so the death that reaches 0 is the one that clears.
  MissionStatics::remenemy -= 1;
  if (GameObject* tpl = bloodeffect.get()) {
    temp = world().instantiate(*tpl, tpl->position(), tpl->rotation());
    if (GameObject* blood = temp.get()) {
      if (GameObject* body = ragdoll.get()) blood->setParent(body, false);
      // Set after the parent, so the pose is relative to the body: at its origin, turned 90
      // degrees about x.
      blood->setLocalPosition(Vec3{0, 0, 0});
      blood->setLocalRotation(Quat::euler(90, 0, 0));
    }
  }
  reportEnemyDeath(DeathReport::Counted);
}

void NextEnemies::NewEvent() {
  const SoldierHealth* h = gameObject().getComponent<SoldierHealth>();
  if (!h || h->health > 0 || isDie) return;
  fireOnDie();
  isDie = true;
}

void NextEnemies::fireOnDie() {
  firePersistentCalls(world(), onDie, gameObject(), "onDie");
}

void NextEnemies::describe(TypeBuilder<NextEnemies>& t) {
  t.field("bloodeffect", &NextEnemies::bloodeffect)
      .field("onDie", &NextEnemies::onDie)
      .state("ragdoll", &NextEnemies::ragdoll)
      .state("isDie", &NextEnemies::isDie)
      .state("dieFlag", &NextEnemies::dieFlag)
      .state("temp", &NextEnemies::temp)
      .op("EnemyCounter", &NextEnemies::EnemyCounter)
      .op("NewEvent", &NextEnemies::NewEvent);
}

void EnvironmentScript::start() {
  if (GameObject* e = Environment.get()) e->setActive(true);
}

void EnvironmentScript::describe(TypeBuilder<EnvironmentScript>& t) {
  t.field("Environment", &EnvironmentScript::Environment);
}

}  // namespace sl
