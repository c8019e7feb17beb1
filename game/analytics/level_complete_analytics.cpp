/*
 * Activates the listed object whose index equals the static episode-1 mission number; a number
 * outside the list or an empty entry activates nothing.
 */
#include "analytics/level_complete_analytics.h"

#include "engine/world.h"
#include "progress/shared_statics.h"

namespace sl {

void LevelCompleteAnalytics::onEnable() {
  const int mission = MissionStatics::level_number;
  for (std::size_t i = 0; i < Levelnumber.size(); ++i)
    if (static_cast<int>(i) == mission && Levelnumber[i]) Levelnumber[i]->setActive(true);
}

void LevelCompleteAnalytics::describe(TypeBuilder<LevelCompleteAnalytics>& t) {
  t.field("Levelnumber", &LevelCompleteAnalytics::Levelnumber);
}

}  // namespace sl
