// requires: sl_player
// The arena driven through the real binary's console: every soldier dies, a weapon is picked
// up and a grenade is thrown.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support/script_run.h"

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

}  // namespace
}  // namespace sl::test
