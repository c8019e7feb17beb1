#pragma once
/// The mission tables, read from content/missions.json: where the player starts in each
/// episode's scene, how many enemy deaths clear each mission, which environment episode 3
/// shows, what a first clear pays, and the smaller controller's own 15 starts. Each mission
/// controller reads the file when it wakes; the scene generators read the same file.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace sl {

class Log;

namespace missions {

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

/// A start of the smaller controller: a fixed position and heading, and its enemy count.
struct AltStart {
  int count = 0;
  Vec3 position{};
  /// Degrees about the vertical axis, kept as designed also beyond -360 to 360.
  float heading = 0;
};

class MissionTable {
 public:
  /// The table in `file`. A file that cannot be read, is not a regular file, is not JSON, nests
  /// deeper than content may, or breaks the table's shape anywhere gives the empty table and
  /// one clause in `error`: a table is taken whole or not at all.
  static MissionTable read(const std::filesystem::path& file, std::string& error);
  /// `missions.json` of the content folder; a bad file writes one error line and gives the empty
  /// table, under which every mission runs as one without a row.
  static MissionTable load(const std::filesystem::path& contentDir, Log& log);

  /// The row of `mission` in `episode`'s table (1 to 3), or none.
  std::optional<MissionStart> start(int episode, int mission) const;
  /// Missions of an episode (20, 20 and 10 in the shipped table).
  int missionCount(int episode) const;
  /// Coins a first clear of episode 1 or 2's `mission` pays besides the head shots; 0 outside.
  int firstClearReward(int episode, int mission) const;
  /// Episode 3's gift and mission coins of a first clear; 0 outside its rows.
  int episode3Gift(int mission) const;
  int episode3MissionCoins(int mission) const;
  /// The smaller controller's row of `mission`, or none.
  std::optional<AltStart> altStart(int mission) const;
  /// Rows of the smaller controller's table (15 in the shipped table).
  int altCount() const { return static_cast<int>(alternate_.size()); }

 private:
  struct Row {
    MissionStart start;
    /// Episodes 1 and 2: the first clear's coins. Episode 3: the gift and the mission coins.
    int reward = 0;
    int gift = 0;
    int coins = 0;
  };
  const Row* row(int episode, int mission) const;

  std::vector<Row> episodes_[3];
  std::vector<AltStart> alternate_;
  friend struct TableReader;
};

}  // namespace missions
}  // namespace sl
