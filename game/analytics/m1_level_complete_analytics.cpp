/*
 * Activates, once at start, the listed object whose index equals level_number_2; a number outside
 * the list or an empty entry activates nothing.
 */
#include "analytics/m1_level_complete_analytics.h"

#include "engine/world.h"
#include "progress/shared_statics.h"

namespace sl {

void M1_LevelComplete_Analytics::start() {
  const int mission = MissionStatics::level_number_2;
  for (std::size_t i = 0; i < levels.size(); ++i)
    if (static_cast<int>(i) == mission && levels[i]) levels[i]->setActive(true);
}

void M1_LevelComplete_Analytics::describe(TypeBuilder<M1_LevelComplete_Analytics>& t) {
  t.field("levels", &M1_LevelComplete_Analytics::levels);
}

}  // namespace sl
