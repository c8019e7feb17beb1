/*
 * Forwards each activation to sendMissionEvent with the Fail moment.
 */
#include "analytics/fail_analytics.h"

#include "analytics/mission_events.h"

namespace sl {

void FailAnalytics::onEnable() {
  sendMissionEvent(world(), MissionMoment::Fail);
}

}  // namespace sl
