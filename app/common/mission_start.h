#pragma once
/// A mission started from the command line (`--mission EPISODE:N`, both fronts) as the menu
/// starts one: the keys its mode, mission list and mission buttons write, then the episode's
/// gameplay scene. And the check that a mission scene started by name (`--scene episode1`) has a
/// mission to play.

#include <string>
#include <string_view>

namespace sl {

class Application;

/// An episode (1 to 3) and one of its missions (from 0).
struct MissionChoice {
  int episode = 0;
  int mission = 0;
};

/// Reads "EPISODE:N": an episode from 1 to 3 and a mission number from 0. False with `error`
/// saying what is wanted. Whether the episode has that many missions is the content's to say
/// (`startMission`).
bool parseMissionChoice(std::string_view text, MissionChoice& out, std::string& error);

/// Writes the keys the menu writes for `c` ("SelectedMode", "episode" and the episode's
/// next-mission key), says so in one log line and returns the build position of the episode's
/// gameplay scene, which the caller loads. Any mission of the episode may be started, opened
/// in the saved progress or not. -1 with `error` (and nothing written) for a mission the
/// episode's table does not have, or a build without the game.
int startMission(Application& app, const MissionChoice& c, std::string& error);

/// Empty unless build position `scene` is an episode's gameplay scene and the saved progress
/// names no mission of that episode to play there ("episode" is another, or its next-mission key
/// is past the episode's missions); then what is wrong and how to choose one, in one sentence.
std::string unchosenMission(Application& app, int scene);

}  // namespace sl
