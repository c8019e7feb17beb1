/*
 * Turns an EPISODE:N argument into saved-progress keys and a scene to load, and checks the
 * reverse: whether a scene about to be played has a valid mission in the saved progress. Both
 * directions read the same small table of episodes, so the keys written by one are the keys
 * examined by the other. Parsing works in every build; without the game, starting a mission fails
 * and the check finds nothing to report.
 */
#include "common/mission_start.h"

#include <charconv>

#include "common/application.h"

#ifdef SL_HAVE_GAME
#include "level/mission_table.h"
#include "progress/saved_keys.h"
#endif

namespace sl {

bool parseMissionChoice(std::string_view text, MissionChoice& out, std::string& error) {
  const std::size_t colon = text.find(':');
  const std::string_view e = text.substr(0, colon);
  // Without a colon the number part is empty, which from_chars refuses, so both parses can run
  // before anything is tested.
  const std::string_view n = colon == std::string_view::npos ? "" : text.substr(colon + 1);
  int episode = 0, mission = 0;
  const auto a = std::from_chars(e.data(), e.data() + e.size(), episode);
  const auto b = std::from_chars(n.data(), n.data() + n.size(), mission);
  // from_chars stops at the first character it cannot use, so the end pointers must match too:
  // "1:2x" and "1:2:3" are refused although a number was read. It does accept a minus sign, hence
  // the range tests. `out` is untouched on failure.
  if (colon == std::string_view::npos || a.ec != std::errc() || a.ptr != e.data() + e.size() ||
      b.ec != std::errc() || b.ptr != n.data() + n.size() || episode < 1 || episode > 3 ||
      mission < 0) {
    error =
        "--mission wants EPISODE:N, an episode from 1 to 3 and a mission from 0 (1:0 is the "
        "first), got \"" +
        std::string(text.substr(0, 40)) + "\"";
    return false;
  }
  out = {episode, mission};
  return true;
}

#ifdef SL_HAVE_GAME

namespace {

/// What the menu's road into each episode writes and loads: the mode control's index, the
/// mission buttons' key and the build position its delayed load opens.
struct EpisodeRoad {
  int mode;
  const SavedKey* next;
  int scene;
};
// Ordered by episode, so the index is the episode minus 1. The mode index does not follow the
// episode: episode 2 has mode 1 and scene 3.
constexpr EpisodeRoad kRoads[] = {{3, &keys::nextlevel_load, 2},
                                  {1, &keys::nextlevel_load_epi_2, 3},
                                  {2, &keys::nextlevel_load_epi_3, 4}};

// Does no range check: the episode must be 1 to 3, which startMission tests first and the loop in
// unchosenMission keeps to.
const EpisodeRoad& road(int episode) {
  return kRoads[static_cast<std::size_t>(episode - 1)];
}

// Falls back to the bare number when the index is outside the build list, so a message can still
// be written.
std::string sceneName(Application& app, int index) {
  const auto& list = app.world().buildList();
  return index >= 0 && static_cast<std::size_t>(index) < list.size()
             ? list[static_cast<std::size_t>(index)].name
             : std::to_string(index);
}

}  // namespace

int startMission(Application& app, const MissionChoice& c, std::string& error) {
  if (c.episode < 1 || c.episode > 3) {
    error = "there is no episode " + std::to_string(c.episode) + "; episodes are 1 to 3";
    return -1;
  }
  const auto table = missions::MissionTable::load(app.world().contentDir(), app.log());
  const int count = table.missionCount(c.episode);
  if (c.mission < 0 || c.mission >= count) {
    // An empty table gets its own message, since the range would otherwise read "0 to -1".
    error = count == 0 ? "the mission table has no missions for episode " +
                             std::to_string(c.episode) + " (the log says why)"
                       : "episode " + std::to_string(c.episode) + " has missions 0 to " +
                             std::to_string(count - 1) + ", not " + std::to_string(c.mission);
    return -1;
  }
  // Every refusal is behind us here, so a failed start leaves the saved progress as it was.
  const EpisodeRoad& r = road(c.episode);
  PrefStore* store = &app.prefs();
  progress::set(store, keys::SelectedMode, r.mode);
  progress::set(store, keys::episode, c.episode);
  progress::set(store, *r.next, c.mission);
  app.log().write("mission: episode " + std::to_string(c.episode) + " mission " +
                  std::to_string(c.mission) + " chosen as the menu chooses it (\"" +
                  std::string(keys::SelectedMode.name) + "\" " + std::to_string(r.mode) + ", \"" +
                  std::string(keys::episode.name) + "\" " + std::to_string(c.episode) + ", \"" +
                  std::string(r.next->name) + "\" " + std::to_string(c.mission) + "); loading " +
                  sceneName(app, r.scene));
  return r.scene;
}

std::string unchosenMission(Application& app, int scene) {
  int episode = 0;
  // Finds the episode from its gameplay scene, the reverse of road(); 0 means that the scene
  // belongs to no episode, and there is nothing to check.
  for (int e = 1; e <= 3; ++e)
    if (road(e).scene == scene) episode = e;
  if (episode == 0) return {};
  const PrefStore* store = &app.prefs();
  const int stored = progress::get(store, keys::episode);
  const int mission = progress::get(store, *road(episode).next);
  const auto table = missions::MissionTable::load(app.world().contentDir(), app.log());
  // Both must hold: the stored episode is this scene's, and its table has the stored mission. If
  // both fail, the episode mismatch is the one reported.
  if (stored == episode && table.start(episode, mission)) return {};
  const std::string pick = "pick one with --mission " + std::to_string(episode) + ":0";
  const std::string name = sceneName(app, scene);
  if (stored != episode)
    return name +
           " plays the mission the saved progress chose in the menu, and it chose none of "
           "episode " +
           std::to_string(episode) + " (\"" + std::string(keys::episode.name) + "\" is " +
           std::to_string(stored) + "); " + pick;
  return name + " plays the mission the saved progress chose in the menu, and episode " +
         std::to_string(episode) + " has no mission " + std::to_string(mission) + " (\"" +
         std::string(road(episode).next->name) + "\"); " + pick;
}

#else

int startMission(Application&, const MissionChoice&, std::string& error) {
  error = "this build has no game, so no missions";
  return -1;
}

std::string unchosenMission(Application&, int) {
  return {};
}

#endif

}  // namespace sl
