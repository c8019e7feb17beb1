// requires: sl_player
// The arena driven through the real binary's console: every soldier dies, a weapon is picked
// up and a grenade is thrown.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace sl::test {
namespace {

TEST(RunnerArena, ConsoleScriptKillsEverySoldierPicksUpAWeaponAndThrowsAGrenade) {
  TempDir data;
  std::string cmd = std::string(SL_STRIKELINE_BIN) + " --headless --script " + SL_CONTENT_DIR +
                    "/scripts/arena.console --prefs " + (data.path() / "p.sqlite3").string() +
                    " --log " + (data.path() / "log.txt").string();
  std::FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::vector<nlohmann::json> answers;
  char buf[1 << 16];
  while (std::fgets(buf, sizeof buf, p)) answers.push_back(nlohmann::json::parse(buf));
  int status = pclose(p);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "every command of the script answered ok";

  const nlohmann::json* enemies = nullptr;
  std::vector<int> grenadeAmmo;
  for (auto& a : answers) {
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
