#include "analytics/level_complete_analytics.h"

#include "analytics/mission_statics.h"
#include "engine/world.h"

namespace sl {

void LevelCompleteAnalytics::onEnable() {
  std::optional<int> mission = missionStatic(world().registry(), "level_number");
  if (!mission) {
    world().log().write("LevelCompleteAnalytics on " + gameObject().path() +
                        ": no static level_number of game_manager is registered; nothing to "
                        "activate");
    return;
  }
  for (std::size_t i = 0; i < Levelnumber.size(); ++i)
    if (static_cast<int>(i) == *mission && Levelnumber[i]) Levelnumber[i]->setActive(true);
}

}  // namespace sl
