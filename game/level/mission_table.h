#pragma once
/// The mission tables: where the player starts in each episode's scene, how many enemy deaths
/// clear each mission, which environment episode 3 shows, and what a first clear pays.

#include <optional>
#include <span>

#include "engine/math.h"

namespace sl::missions {

/// Where a mission places the player.
struct MissionStart {
  int enemies = 0;
  /// A fixed position with a yaw (degrees, used unchanged), or one of the five start points.
  Vec3 position{};
  float yaw = 0;
  /// -1 for a fixed position; otherwise the start point whose pose is copied.
  int startPoint = -1;
  /// Episode 3: 0 shows environment element 0 (variant A), 1 element 1 (variant B).
  int environment = -1;
};

/// The row of `mission` in `episode`'s table (1 to 3), or none.
std::optional<MissionStart> start(int episode, int mission);
/// Missions of an episode: 20, 20 and 10.
int missionCount(int episode);

/// Coins a first clear of episode 1 or 2's `mission` pays besides the head shots; 0 outside.
int firstClearReward(int episode, int mission);
/// Episode 3's gift and mission coins of a first clear; 0 outside 0 to 9.
int episode3Gift(int mission);
int episode3MissionCoins(int mission);

}  // namespace sl::missions
