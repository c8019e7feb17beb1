/*
 * Forwards each activation to sendMissionEvent, which works out name and mission number.
 */
#include "analytics/complete_analytics.h"

#include "analytics/mission_events.h"

namespace sl {

void CompleteAnalytics::onEnable() {
  sendMissionEvent(world(), MissionMoment::Complete);
}

}  // namespace sl
