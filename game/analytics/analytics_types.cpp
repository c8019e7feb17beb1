/*
 * Binds four analytics components to their type names: two send a mission event when enabled, two
 * switch on the object that belongs to the current mission.
 */
#include "analytics/analytics_types.h"

#include "analytics/complete_analytics.h"
#include "analytics/fail_analytics.h"
#include "analytics/level_complete_analytics.h"
#include "analytics/m1_level_complete_analytics.h"
#include "engine/registry.h"

namespace sl {

void registerAnalyticsTypes(TypeRegistry& reg) {
  reg.add<CompleteAnalytics>("CompleteAnalytics");
  reg.add<FailAnalytics>("FailAnalytics");
  reg.add<LevelCompleteAnalytics>("LevelCompleteAnalytics");
  reg.add<M1_LevelComplete_Analytics>("M1_LevelComplete_Analytics");
}

}  // namespace sl
