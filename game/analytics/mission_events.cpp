/*
 * Turns the saved mode into an event name and a mission number, logs both and hands them to the
 * analytics service. The mode selects a row of kPairings, which supplies the name's prefix and the
 * key to read. Mode 2 with the Fail moment, for example, gives "M2_Level_Fail" and the number
 * stored under nextlevel_load_epi_3.
 */
#include "analytics/mission_events.h"

#include <string>
#include <string_view>

#include "engine/world.h"
#include "progress/saved_keys.h"
#include "services/analytics_service.h"
#include "store/pref_store.h"

namespace sl {

namespace {
/// Mode 1 reports episode 2, mode 2 episode 3 and mode 3 episode 1.
struct Pairing {
  const char* prefix;
  const SavedKey* key;
};
constexpr Pairing kPairings[] = {
    {"M1_", &keys::nextlevel_load_epi_2},
    {"M2_", &keys::nextlevel_load_epi_3},
    {"M3_", &keys::nextlevel_load},
};

const char* suffix(MissionMoment m) {
  switch (m) {
    case MissionMoment::Start:
      return "Level_Start";
    case MissionMoment::Complete:
      return "Level_Complete";
    case MissionMoment::Fail:
      return "Level_Fail";
  }
  return "";
}
}  // namespace

void sendMissionEvent(World& world, MissionMoment moment) {
  const PrefStore* store = world.service<PrefStore>();
  if (!store) return;
  const int mode = progress::get(store, keys::SelectedMode);
  // Modes count from 1 and the table from 0, so this check keeps mode - 1 within the three rows.
  if (mode < 1 || mode > 3) return;
  const Pairing& p = kPairings[mode - 1];
  const std::string name = std::string(p.prefix) + suffix(moment);
  const int mission = progress::get(store, *p.key);
  world.log().write(name + " : " + std::to_string(mission));
  AnalyticsParams params;
  params.emplace("lvl", mission);
  // An absent service is its own concern; the game goes on either way.
  if (AnalyticsService* analytics = world.service<AnalyticsService>())
    analytics->customEvent(name, std::move(params));
}

}  // namespace sl
