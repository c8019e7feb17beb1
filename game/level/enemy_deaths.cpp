/*
 * Passes an enemy's death to the live game_manager or, without one, a counted death to
 * Game_manager_2, never to both.
 */
#include "level/enemy_deaths.h"

#include "level/game_manager.h"
#include "level/game_manager_2.h"
#include "progress/shared_statics.h"

namespace sl {

void reportEnemyDeath(DeathReport report) {
  if (game_manager* gm = MissionStatics::instance.get()) {
    gm->die();
    return;
  }
  if (report != DeathReport::Counted) return;
  if (Game_manager_2* alt = Game_manager_2::instance.get()) alt->die();
}

}  // namespace sl
