// requires: sl_game
// Episode 1's lessons through the real binary's console: a fresh store shows each of the five
// once and records it when it ends; a second run on the same store shows none; a death in the
// first lesson ends its slow motion.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/script_run.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

/// Every value a command answered, in order, by the command's text.
std::map<std::string, std::vector<nlohmann::json>> valuesByCommand(const ScriptRun& run,
                                                                   const std::string& script) {
  std::ifstream in(std::string(SL_CONTENT_DIR) + "/scripts/" + script);
  std::vector<std::string> commands;
  for (std::string l; std::getline(in, l);)
    if (!l.empty() && l[0] != '#') commands.push_back(l);
  std::map<std::string, std::vector<nlohmann::json>> out;
  for (std::size_t i = 0; i < run.answers.size() && i < commands.size(); ++i) {
    EXPECT_TRUE(run.answers[i]["ok"].get<bool>()) << commands[i] << ": " << run.answers[i];
    out[commands[i]].push_back(run.answers[i].value("value", nlohmann::json()));
  }
  return out;
}

TEST(RunnerTutorial, EachLessonShowsOnceAndNeverAgain) {
  TempDir data;
  const auto store = data.path() / "prefs.sqlite3";
  const ScriptRun first = runShippedScript("tutorial_episode1.console", store);
  EXPECT_EQ(first.exitCode, 0);
  auto v = valuesByCommand(first, "tutorial_episode1.console");
  struct Lesson {
    std::string prompt;
    std::string key;
  };
  const Lesson lessons[] = {{"Lvl1shoot", "Tutorials1"},
                            {"Level2ShootDrum", "Tutorials2"},
                            {"ArrowAnim_AutoFire", "Tutorials3"},
                            {"level4gunchag", "Tutorials4"},
                            {"level5grnade", "Tutorials5"}};
  for (const Lesson& l : lessons) {
    const auto& shown = v["get TutorialScript." + l.prompt + ".active"];
    ASSERT_EQ(shown.size(), 2u) << l.prompt;
    EXPECT_EQ(shown[0], true) << l.prompt << " shows";
    EXPECT_EQ(shown[1], false) << l.prompt << " ends";
    const auto& key = v["get prefs." + l.key];
    EXPECT_EQ(key.back(), 1) << l.key << " is written when the lesson ends";
  }
  // The slowed lessons: a tenth of the speed while they show, normal speed after.
  const auto& scale = v["get time.scale"];
  ASSERT_EQ(scale.size(), 4u);
  EXPECT_NEAR(scale[0].get<double>(), 0.1, 1e-6);
  EXPECT_EQ(scale[1], 1.0);
  EXPECT_NEAR(scale[2].get<double>(), 0.1, 1e-6);
  EXPECT_EQ(scale[3], 1.0);
  EXPECT_EQ(v["get prefs.Tutorials1"].front(), 0) << "not before the lesson's end";

  const ScriptRun second = runShippedScript("tutorial_episode1.console", store);
  auto w = valuesByCommand(second, "tutorial_episode1.console");
  for (const Lesson& l : lessons)
    for (const auto& shown : w["get TutorialScript." + l.prompt + ".active"])
      EXPECT_EQ(shown, false) << l.prompt << " shows again";
  for (const auto& s : w["get time.scale"]) EXPECT_EQ(s, 1.0);
  EXPECT_EQ(w["get TutorialScript.MoveHandLevel1.active"].front(), false);
}

TEST(RunnerTutorial, ADeathInTheFirstLessonBringsTheFailPanelAtItsOwnDelay) {
  TempDir dir;
  const auto script = dir.write("death.console",
                                "run 2\n"
                                "aim @Missions/Mission00/Enemy01/Body/Torso\n"
                                "frames 2\n"
                                "get time.scale\n"
                                "damage @Player 1000 from=@Missions/Mission00/Enemy01\n"
                                "until @FailPanel.active == true max=10\n"
                                "get time.scale\n");
  const std::string cmd = std::string(SL_STRIKELINE_BIN) + " --headless --mission 1:0 --prefs " +
                          (dir.path() / "p.sqlite3").string() + " --script " + script.string() +
                          " --log " + (dir.path() / "log.txt").string();
  std::FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::vector<nlohmann::json> a;
  char buf[1 << 16];
  while (std::fgets(buf, sizeof buf, p)) a.push_back(nlohmann::json::parse(buf));
  EXPECT_EQ(pclose(p), 0);
  ASSERT_EQ(a.size(), 7u);
  EXPECT_NEAR(a[3]["value"].get<double>(), 0.1, 1e-6) << "the lesson runs when the player dies";
  ASSERT_EQ(a[5]["ok"], true) << a[5];
  // Three seconds of real time at 60 frames a second, not the lesson's slowed ones.
  EXPECT_LE(a[5]["frames"].get<int>(), 210) << a[5];
  EXPECT_GE(a[5]["frames"].get<int>(), 150) << a[5];
  EXPECT_EQ(a[6]["value"], 1.0);
}

}  // namespace
}  // namespace sl::test
