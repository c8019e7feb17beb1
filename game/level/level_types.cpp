/*
 * Ties the mission component classes to the text names the type registry knows them by; each name
 * is spelled out separately, so renaming a class leaves its registered name unchanged.
 */
#include "level/level_types.h"

#include "engine/persistent_call.h"
#include "engine/registry.h"
#include "level/bullet_follow_action.h"
#include "level/game_manager.h"
#include "level/game_manager_2.h"
#include "level/health_pickup.h"
#include "level/next_enemies.h"

namespace sl {

void registerLevelTypes(TypeRegistry& reg) {
  reg.add<game_manager>("game_manager");
  reg.add<Game_manager_2>("Game_manager_2");
  reg.add<NextEnemies>("NextEnemies");
  reg.add<EnvironmentScript>("EnvironmentScript");
  reg.add<bullet_follow_action>("bullet_follow_action");
  reg.add<HealthPickup>("HealthPickup");
}

}  // namespace sl
