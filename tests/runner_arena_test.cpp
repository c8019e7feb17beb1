// requires: sl_player
// The arena driven through the real binary's console: every soldier dies, a weapon is picked
// up and a grenade is thrown; a jump lands on the floor at every time scale.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/runner_process.h"
#include "support/script_run.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

TEST(RunnerArena, ConsoleScriptKillsEverySoldierPicksUpAWeaponAndThrowsAGrenade) {
  const ScriptRun run = runShippedScript("arena.console");
  ASSERT_FALSE(run.answers.empty());
  EXPECT_EQ(run.exitCode, 0) << "every command of the script answered ok";
  const std::vector<nlohmann::json>& answers = run.answers;

  const nlohmann::json* enemies = nullptr;
  std::vector<int> grenadeAmmo;
  for (const auto& a : answers) {
    EXPECT_TRUE(a["ok"].get<bool>()) << a.dump();
    if (a.contains("enemies")) enemies = &a;
    if (a.contains("value") && a["value"].is_number_integer())
      grenadeAmmo.push_back(a["value"].get<int>());
  }
  ASSERT_NE(enemies, nullptr);
  EXPECT_EQ((*enemies)["alive"], 0);
  EXPECT_EQ((*enemies)["enemies"].size(), 4u) << "three enemy soldiers and one simple soldier";
  ASSERT_EQ(grenadeAmmo.size(), 2u);
  EXPECT_EQ(grenadeAmmo[1], grenadeAmmo[0] - 1) << "one grenade left the player's hand";
}

// A long frame of game time once carried the player through the floor: the ground ray reached
// only as far as the fall at the step's starting speed. Every frame is sampled for 5 s of game
// time after the jump.
TEST(RunnerArena, AJumpLandsOnTheFloorAtEveryTimeScale) {
  for (const int scale : {1, 19, 50, 100}) {
    SCOPED_TRACE("time.scale " + std::to_string(scale));
    TempDir data;
    Runner r({"--prefs", (data.path() / "p.sqlite3").string()});
    const auto ask = [&r](const std::string& line) {
      r.send(line);
      const nlohmann::json a = r.answer();
      EXPECT_TRUE(a.is_object() && a["ok"].get<bool>()) << line << ": " << a.dump();
      return a;
    };
    const auto height = [&ask]() {
      const nlohmann::json a = ask("get @Player.position");
      return a.contains("value") ? a["value"][1].get<double>() : -1e9;
    };
    ask("load arena");
    ask("run 1");
    const double standing = height();
    ASSERT_GT(standing, 0.5) << "the player stands on the arena floor";

    ask("set time.scale " + std::to_string(scale));
    ask("input jump");
    double lowest = height();
    double highest = lowest;
    const int frames = static_cast<int>(std::ceil(5.0 * 60 / scale));
    for (int i = 0; i < frames; ++i) {
      ask("frames 1");
      const double y = height();
      lowest = std::min(lowest, y);
      highest = std::max(highest, y);
    }
    EXPECT_GT(lowest, standing - 0.05) << "never below the floor";
    EXPECT_NEAR(height(), standing, 0.01) << "back on the floor";
    EXPECT_EQ(ask("get @Player:CharacterMotor.grounded")["value"], true);
    // Only the first frames at the lower scales are short enough to see the player in the air.
    if (scale <= 19) {
      EXPECT_GT(highest, standing + 0.3) << "the jump left the floor";
    }
  }
}

}  // namespace
}  // namespace sl::test
