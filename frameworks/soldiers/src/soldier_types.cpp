// Registers the soldier components under the names scene files use.

#include "soldiers/soldier_types.h"

#include "engine/object.h"
#include "soldiers/enemy_hit_box.h"
#include "soldiers/nav_agent.h"
#include "soldiers/nav_surface.h"
#include "soldiers/soldier_ai.h"
#include "soldiers/soldier_health.h"
#include "soldiers/soldier_navigation.h"

namespace sl {

void registerSoldierTypes(TypeRegistry& reg) {
  // The floor is built before agents plan; health wakes before the parts that report to it.
  reg.add<NavSurface>("NavSurface")
      .order(-200)
      .field("size", &NavSurface::size)
      .field("cellSize", &NavSurface::cellSize)
      .field("agentRadius", &NavSurface::agentRadius)
      .field("agentHeight", &NavSurface::agentHeight)
      .field("stepHeight", &NavSurface::stepHeight)
      .field("obstacleMask", &NavSurface::obstacleMask)
      .op("Rebuild", &NavSurface::Rebuild);
  reg.add<SoldierHealth>("SoldierHealth")
      .order(-100)
      .field("health", &SoldierHealth::health)
      .field("maxHealth", &SoldierHealth::maxHealth)
      .field("shields", &SoldierHealth::shields)
      .field("deathPush", &SoldierHealth::deathPush)
      .field("dead", &SoldierHealth::dead)
      .field("deathChecks", &SoldierHealth::deathChecks)
      .op("ApplyDamage", &SoldierHealth::ApplyDamage);
  reg.add<EnemyHitBox>("HitBox")
      .field("damageMultiplier", &EnemyHitBox::damageMultiplier)
      .field("headshot", &EnemyHitBox::headshot)
      .field("headshotClip", &EnemyHitBox::headshotClip)
      .field("soldier", &EnemyHitBox::soldier)
      .field("hits", &EnemyHitBox::hits)
      .op("ApplyDamage", &EnemyHitBox::ApplyDamage);
  // The AI decides where to go before the agent moves there in the same frame.
  reg.add<SoldierAI>("SoldierAI")
      .field("player", &SoldierAI::player)
      .field("sightRange", &SoldierAI::sightRange)
      .field("fieldOfView", &SoldierAI::fieldOfView)
      .field("sightInterval", &SoldierAI::sightInterval)
      .field("eyeOffset", &SoldierAI::eyeOffset)
      .field("targetOffset", &SoldierAI::targetOffset)
      .field("sightMask", &SoldierAI::sightMask)
      .field("firingRange", &SoldierAI::firingRange)
      .field("fireRate", &SoldierAI::fireRate)
      .field("hitChance", &SoldierAI::hitChance)
      .field("damage", &SoldierAI::damage)
      .field("turnSpeed", &SoldierAI::turnSpeed)
      .field("aimTolerance", &SoldierAI::aimTolerance)
      .field("state", &SoldierAI::state)
      .field("canSeePlayer", &SoldierAI::canSeePlayer)
      .field("alerted", &SoldierAI::alerted)
      .field("shotsFired", &SoldierAI::shotsFired)
      .field("shotsHit", &SoldierAI::shotsHit)
      .op("Alert", &SoldierAI::Alert);
  reg.add<SoldierNavigation>("SoldierNavigation")
      .field("repathInterval", &SoldierNavigation::repathInterval)
      .field("repathDistance", &SoldierNavigation::repathDistance)
      .field("agent", &SoldierNavigation::agent);
  reg.add<NavAgent>("NavAgent")
      .order(10)
      .field("speed", &NavAgent::speed)
      .field("angularSpeed", &NavAgent::angularSpeed)
      .field("stoppingDistance", &NavAgent::stoppingDistance)
      .field("updateRotation", &NavAgent::updateRotation)
      .field("surface", &NavAgent::surface);
}

}  // namespace sl
