// requires: sl_game
// The app going to the background and back, through the real binary's `lifecycle` command: a
// mission pauses through its own pause control, the store is on disk before the answer (a kill
// -9 right after loses nothing), and the foreground resumes nothing.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support/runner_process.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

class RunnerLifecycle : public ::testing::Test {
 protected:
  std::vector<std::string> flags() {
    return {"--prefs", (data.path() / "p.sqlite3").string(), "--log",
            (data.path() / "log.txt").string()};
  }
  /// Sends `line` and expects an ok answer, which it returns.
  static nlohmann::json ok(Runner& r, const std::string& line) {
    r.send(line);
    nlohmann::json a = r.answer();
    EXPECT_TRUE(a.is_object() && a["ok"] == true) << line << ": " << a.dump();
    return a;
  }
  /// A saved key as a fresh run reads it from the store file.
  int stored(const std::string& key) {
    Runner r(flags());
    nlohmann::json a = ok(r, "get prefs." + key);
    r.closeInput();
    r.wait();
    return a.value("value", -1);
  }
  TempDir data;
};

TEST_F(RunnerLifecycle, BackgroundPausesTheMissionAndCommitsBeforeAKill) {
  // Without the background the player's change is only in memory and the kill loses it: that
  // shows the write was pending when the background came.
  for (bool background : {true, false}) {
    SCOPED_TRACE(background ? "background" : "no background");
    {
      Runner r(flags());
      ok(r, "set prefs.episode 1");
      ok(r, "set prefs.nextlevel_load 3");
      ok(r, "set prefs.Fire 1");
      ok(r, "flush");
      ok(r, "load episode1");
      ok(r, "frames 30");
      // The player picks automatic fire: the mission writes Fire 0, and nothing commits it.
      ok(r, "press @PlayControls/Auto");
      EXPECT_EQ(ok(r, "get prefs.Fire")["value"], 0);
      if (background) {
        const nlohmann::json a = ok(r, "lifecycle background");
        EXPECT_EQ(a["state"], "background");
        EXPECT_EQ(a["pressed"], "PlayControls/Pause") << "the mission's own pause control";
        EXPECT_EQ(a["committed"], true);
        EXPECT_EQ(a["timeScale"], 0);
        EXPECT_EQ(ok(r, "get @PausePanel.active")["value"], true);

        // Back on screen the mission stays paused until the player resumes it.
        const nlohmann::json f = ok(r, "lifecycle foreground");
        EXPECT_EQ(f["state"], "foreground");
        EXPECT_EQ(f["timeScale"], 0);
        const double game = ok(r, "get time.game")["value"].get<double>();
        ok(r, "frames 60");
        EXPECT_EQ(ok(r, "get time.scale")["value"], 0);
        EXPECT_EQ(ok(r, "get time.game")["value"].get<double>(), game);
        EXPECT_EQ(ok(r, "get @PausePanel.active")["value"], true);
        ok(r, "press @PausePanel/Resume");
        EXPECT_EQ(ok(r, "get time.scale")["value"], 1) << "the player resumes";
      }
      r.signal(SIGKILL);
      EXPECT_EQ(r.wait(), 128 + SIGKILL);
    }
    EXPECT_EQ(stored("Fire"), background ? 0 : 1);
  }
}

TEST_F(RunnerLifecycle, BackgroundWithNothingToPauseStillCommits) {
  struct Case {
    const char* load;
    const char* scene;
  };
  int dollars = 700;
  for (const Case& c : {Case{"boot", "splash"}, Case{"load main_menu", "main_menu"}}) {
    SCOPED_TRACE(c.scene);
    ++dollars;
    {
      Runner r(flags());
      EXPECT_EQ(ok(r, c.load)["scene"]["name"], c.scene);
      ok(r, "set prefs.Dollars " + std::to_string(dollars));
      const nlohmann::json a = ok(r, "lifecycle background");
      EXPECT_TRUE(a["pressed"].is_null()) << a.dump();
      EXPECT_EQ(a["committed"], true);
      EXPECT_EQ(a["state"], "background");
      // A second background before a foreground commits again and presses nothing.
      ok(r, "set prefs.Dollars " + std::to_string(dollars + 1000));
      const nlohmann::json again = ok(r, "lifecycle background");
      EXPECT_TRUE(again["pressed"].is_null());
      EXPECT_EQ(again["committed"], true);
      EXPECT_EQ(ok(r, "lifecycle")["state"], "background") << "asking changes nothing";
      r.send("lifecycle sideways");
      const nlohmann::json bad = r.answer();
      EXPECT_EQ(bad["ok"], false);
      EXPECT_NE(bad["error"].get<std::string>().find("background or foreground"), std::string::npos)
          << bad.dump();
      r.signal(SIGKILL);
      EXPECT_EQ(r.wait(), 128 + SIGKILL);
    }
    EXPECT_EQ(stored("Dollars"), dollars + 1000);
  }
}

}  // namespace
}  // namespace sl::test
