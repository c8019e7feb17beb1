#include "analytics/m1_level_complete_analytics.h"

#include "analytics/mission_statics.h"
#include "engine/world.h"

namespace sl {

void M1_LevelComplete_Analytics::start() {
  std::optional<int> mission = missionStatic(world().registry(), "level_number_2");
  if (!mission) {
    world().log().write("M1_LevelComplete_Analytics on " + gameObject().path() +
                        ": no static level_number_2 of game_manager is registered; nothing to "
                        "activate");
    return;
  }
  for (std::size_t i = 0; i < levels.size(); ++i)
    if (static_cast<int>(i) == *mission && levels[i]) levels[i]->setActive(true);
}

}  // namespace sl
