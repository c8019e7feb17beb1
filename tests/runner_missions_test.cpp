// requires: sl_game
// Whole missions through the real binary's console, as the shipped scripts play them: one
// cleared in each episode by aimed fire, one lost to the clock and one to the player's death.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/script_run.h"

namespace sl::test {
namespace {

/// A shipped script's answers by the command that asked for them (the last one of each text).
struct MissionRun {
  ScriptRun run;
  // A repeated command overwrites its earlier answer, so a check through this map sees the state
  // at the last time the script asked.
  std::map<std::string, nlohmann::json> byCommand;
  std::map<std::string, std::vector<nlohmann::json>> allByCommand;  ///< every answer, in order
  // Commands whose answer was not ok, in script order; the front one is usually the cause of those
  // after it.
  std::vector<std::string> failed;

  // Plays the script to its end, then reads the same file again to pair command i with answer i.
  // The filter below has to skip just the lines the runner gives no answer for, blank ones and
  // those starting with #; one line of difference would shift every later pair.
  explicit MissionRun(const std::string& script) : run(runShippedScript(script)) {
    std::ifstream in(std::string(SL_CONTENT_DIR) + "/scripts/" + script);
    std::vector<std::string> commands;
    for (std::string l; std::getline(in, l);)
      if (!l.empty() && l[0] != '#') commands.push_back(l);
    // Stops at the shorter list, so a run that broke off early still yields its first pairs; the
    // count check at the end then reports the gap.
    for (std::size_t i = 0; i < run.answers.size() && i < commands.size(); ++i) {
      byCommand[commands[i]] = run.answers[i];
      // An answer without a value is stored as null, which keeps the list as long as the number of
      // times the command was asked.
      allByCommand[commands[i]].push_back(run.answers[i].value("value", nlohmann::json()));
      if (!run.answers[i]["ok"].get<bool>()) failed.push_back(commands[i]);
    }
    EXPECT_EQ(run.answers.size(), commands.size()) << script << ": one answer per command";
  }
  /// The value a `get` (or `until`) answered.
  nlohmann::json value(const std::string& command) const {
    // The key is the whole command text, limits such as max=20 included. An unknown command gives
    // null, which fails a comparison but makes get<int>() throw.
    auto it = byCommand.find(command);
    return it == byCommand.end() ? nlohmann::json() : it->second.value("value", nlohmann::json());
  }
  std::vector<std::string> eventNames(const std::string& command) const {
    std::vector<std::string> names;
    auto it = byCommand.find(command);
    // A command that was never answered gives an empty list. An answer that is found must carry an
    // events array, because [] on a const JSON object cannot add a missing key.
    if (it != byCommand.end())
      for (auto& e : it->second["events"]) names.push_back(e["name"].get<std::string>());
    return names;
  }
};

// One row per episode. The strings are joined into command texts and looked up in the script's
// answers, so they must match what the script asks letter for letter.
struct ClearCase {
  std::string script;
  std::string prefix;  ///< the mode's event prefix
  std::string cleared;
  std::string playNext;
  std::string nextKey;
  std::string reopens;
  int missionCoins;  ///< besides 100 per head shot
};

// GoogleTest finds this by argument type, so it must stay in the same namespace as ClearCase.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const ClearCase& c, std::ostream* os) {
  *os << c.script;
}

class RunnerMissionClear : public ::testing::TestWithParam<ClearCase> {};

// The script has already finished when the checks begin: they look up recorded answers, and their
// order here has no effect on the play.
TEST_P(RunnerMissionClear, EveryEnemyFallsTheClearPaysAndNextReturnsToTheList) {
  const ClearCase& c = GetParam();
  MissionRun r(c.script);
  EXPECT_EQ(r.run.exitCode, 0);
  // The message is built only when the check fails, so front() is reached only with at least one
  // entry in the list.
  EXPECT_TRUE(r.failed.empty()) << "first failed command: " << r.failed.front();
  EXPECT_EQ(r.value("get game_manager.remenemy"), 4) << "the mission's four enemies";
  EXPECT_EQ(r.value("until game_manager.remenemy == 0 max=20"), 0);
  // Only some scripts may ask this; counting first avoids [] adding an empty answer to the map.
  if (r.byCommand.count("enemies")) {
    // The other missions' soldiers wait in hidden groups: listed, but not in play.
    const nlohmann::json& e = r.byCommand["enemies"];
    EXPECT_EQ(e["alive"], 4);
    int active = 0;
    // Each bool adds 0 or 1, and a soldier without the field counts as inactive.
    for (auto& s : e["enemies"]) active += s.value("active", false);
    EXPECT_EQ(active, 4);
    EXPECT_GT(e["enemies"].size(), 4u);
  }
  EXPECT_EQ(r.value("get prefs." + c.cleared), 1);
  EXPECT_EQ(r.value("get prefs." + c.playNext), 1);
  const int headShots = r.value("get game_manager.headShots").get<int>();
  const int dollars = r.value("get prefs.Dollars").get<int>();
  // An exact match, so the wallet must have started empty and the clear must have paid once. With
  // 400 mission coins and two head shots the total is 600.
  EXPECT_EQ(dollars, c.missionCoins + 100 * headShots);
  EXPECT_EQ(r.value("get game_manager.totalreward.text"), std::to_string(dollars));
  // Compares order and length as well, so a second Level_Complete would fail here.
  EXPECT_EQ(r.eventNames("analytics"),
            (std::vector<std::string>{c.prefix + "Level_Start", c.prefix + "Level_Complete"}));
  // The end-of-mission ads: the three banners and an interstitial.
  bool bottomLeft = false;
  // Each request for slot 3 overwrites the result, so the last one decides.
  for (auto& e : r.byCommand["ads"]["events"])
    if (e.value("op", "") == "request" && e.value("slot", 0) == 3)
      bottomLeft = e.value("position", "") == "bottom_left";
  EXPECT_TRUE(bottomLeft);
  EXPECT_EQ(r.value("get prefs." + c.nextKey), 1) << "next raises the next-mission key";
  EXPECT_EQ(r.value("get game_manager.loading_pannel.activeSelf"), true);
  EXPECT_EQ(r.value("until scene.name == main_menu max=6"), "main_menu");
  EXPECT_EQ(r.value("get game_manager." + c.reopens), true);
}

// The event prefixes do not follow the episode numbers: episode 1 reports as M3_, episode 2 as M1_
// and episode 3 as M2_.
INSTANTIATE_TEST_SUITE_P(
    Episodes, RunnerMissionClear,
    ::testing::Values(ClearCase{"mission_episode1.console", "M3_", "level_clear", "level_load",
                                "nextlevel_load", "lvlselection1", 400},
                      ClearCase{"mission_episode2.console", "M1_", "level_clear_2",
                                "level_load_ep_2", "nextlevel_load_epi_2", "lvlselectin2", 400},
                      ClearCase{"mission_episode3.console", "M2_", "level_clear_3",
                                "level_load_ep_3", "nextlevel_load_epi_3", "lvlselectin3", 650}));

TEST(RunnerMissions, ARunOutClockFailsOnceAndTheRestartPlaysAgainAtFullSpeed) {
  MissionRun r("mission_timeout.console");
  EXPECT_EQ(r.run.exitCode, 0);
  EXPECT_TRUE(r.failed.empty()) << "first failed command: " << r.failed.front();
  EXPECT_EQ(r.value("get game_manager.Timer"), 0.0);
  EXPECT_EQ(r.value("get game_manager.TimerBar.text"), "00:00");
  EXPECT_EQ(r.value("get game_manager.game_play.activeSelf"), false);
  EXPECT_EQ(r.value("get @Missions/Mission02/Enemy01.activeSelf"), false);
  EXPECT_EQ(r.eventNames("analytics"),
            (std::vector<std::string>{"M3_Level_Start", "M3_Level_Fail"}));
  // The panel stays up for three more seconds: the game asks for nothing more.
  std::vector<nlohmann::json> adsAnswers;
  // Ads answers are picked by shape, a first event with an sdk field, whatever command text asked
  // for them. Empty event lists are passed over.
  for (auto& a : r.run.answers)
    if (a.contains("events") && !a["events"].empty() && a["events"][0].contains("sdk"))
      adsAnswers.push_back(a);
  ASSERT_FALSE(adsAnswers.empty());
  // Only the last ads answer is held to this: a single request among its events would fail the
  // check.
  for (auto& e : adsAnswers.back()["events"]) EXPECT_EQ(e["op"], "event") << e.dump();
  EXPECT_EQ(r.value("get game_manager.failShown"), false) << "the restarted mission";
  EXPECT_EQ(r.value("get time.scale"), 1.0);
  const nlohmann::json prefs = r.byCommand["prefs"]["prefs"];
  // Tests that the key is absent, which is stricter than reading a zero.
  EXPECT_FALSE(prefs.contains("Dollars")) << "a fail pays nothing";
  EXPECT_FALSE(prefs.contains("level_clear"));
}

TEST(RunnerMissions, ThePlayersDeathFailsTheMissionThreeSecondsLater) {
  MissionRun r("mission_death.console");
  EXPECT_EQ(r.run.exitCode, 0);
  EXPECT_TRUE(r.failed.empty()) << "first failed command: " << r.failed.front();
  EXPECT_EQ(r.value("get game_manager.health.fill"), 0.0) << "the bar empties with the hit points";
  EXPECT_EQ(r.value("get game_manager.level_fail.activeSelf"), true);
  EXPECT_EQ(r.eventNames("analytics"),
            (std::vector<std::string>{"M1_Level_Start", "M1_Level_Fail"}));
  EXPECT_EQ(r.value("get menu_manger.isHome"), true);
}

TEST(RunnerMissions, TheSnipersKillShotFliesTheRigAndClearsEpisodeThreeOnce) {
  MissionRun r("killcam_episode3.console");
  EXPECT_EQ(r.run.exitCode, 0);
  EXPECT_TRUE(r.failed.empty()) << "first failed command: " << r.failed.front();
  EXPECT_EQ(r.value("get @Missions/Mission00/Enemy04:SoldierHealth.health"), 100.0)
      << "the shot itself deals no damage";
  EXPECT_GT(r.value("get @SlomoBullet:bullet_follow_action.dis").get<double>(), 5);
  EXPECT_EQ(r.value("until @SlomoBullet:bullet_follow_action.flag == false max=15"), false);
  EXPECT_EQ(r.value("get @Missions/Mission00/Enemy04:SoldierHealth.dead"), true);
  EXPECT_EQ(r.value("get game_manager.giftspanel.activeSelf"), true);
  EXPECT_EQ(r.value("get prefs.level_clear_3"), 1);
  // The same sum as the aimed clear of this episode: 650 plus 100 for each head shot, so one head
  // shot gives 750.
  EXPECT_EQ(r.value("get prefs.Dollars"),
            650 + 100 * r.value("get game_manager.headShots").get<int>());
  EXPECT_EQ(r.value("get time.scale"), 1.0);
  EXPECT_EQ(r.eventNames("analytics"),
            (std::vector<std::string>{"M2_Level_Start", "M2_Level_Complete"}));
}

TEST(RunnerMissions, TheWholeRoadFromTheSplashToABoughtGunInTheThirdMission) {
  MissionRun r("campaign_road.console");
  EXPECT_EQ(r.run.exitCode, 0);
  EXPECT_TRUE(r.failed.empty()) << "first failed command: " << r.failed.front();
  EXPECT_EQ(r.value("until scene.name == main_menu max=10"), "main_menu");
  EXPECT_EQ(r.value("get @Shop_Gun_Panel.active"), true) << "the commando entry opens the shop";
  // Two missions won: each clear opens the next mission on the list the menu reopens.
  EXPECT_EQ(r.value("get menu_manger.menu_number"), 2) << "the shop's select leads to the modes";
  EXPECT_EQ(r.value("get prefs.level_clear"), 2);
  EXPECT_EQ(r.value("get @Canvas/Page6/CardRim/Card/Mission02/Button.interactable"), true);
  // The coins won buy the next gun, which the third mission then raises.
  EXPECT_EQ(r.value("get menu_manger.GunPrice.text"), "1000");
  const nlohmann::json prefs = r.byCommand["prefs"]["prefs"];
  EXPECT_EQ(prefs.value("Gun_UnLock_one", 0), 1);
  // Coins after each mission, then after the buy: the price comes off what was won.
  const auto& dollars = r.allByCommand["get prefs.Dollars"];
  // Fatal on purpose, since the lines below index all three entries.
  ASSERT_EQ(dollars.size(), 3u);
  EXPECT_GE(dollars[0].get<int>(), 400) << "mission 0's first clear";
  EXPECT_GE(dollars[1].get<int>() - dollars[0].get<int>(), 500) << "mission 1's first clear";
  // For example, 500 after the first mission and 1100 after the second must leave 100 after the
  // purchase.
  EXPECT_EQ(dollars[2].get<int>(), dollars[1].get<int>() - 1000);
  EXPECT_EQ(prefs.value("Dollars", -1), dollars[2].get<int>());
  EXPECT_EQ(r.value("get prefs.Gun_UnLock"), 1);
  EXPECT_EQ(r.value("get game_manager.remenemy"), 6) << "mission 2 of episode 1";
  // Three starts but two completes: the script ends with the third mission still in play.
  EXPECT_EQ(r.eventNames("analytics"),
            (std::vector<std::string>{"M3_Level_Start", "M3_Level_Complete", "M3_Level_Start",
                                      "M3_Level_Complete", "M3_Level_Start"}));
}

}  // namespace
}  // namespace sl::test
