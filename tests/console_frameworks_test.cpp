// requires: sl_player
// The console's aim, damage and enemies commands in the arena.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/application.h"
#include "headless/console.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

// Plays the arena scene through the console and checks that damage and aim change the game state
// that get and enemies report. SetUp loads the arena with an ASSERT, so a failed load ends the
// test before its body runs. run() returns the parsed answer, while error() expects a refusal and
// hands back its message.
class ConsoleArena : public ::testing::Test {
 protected:
  void SetUp() override {
    AppOptions opt;
    opt.prefs = data.path() / "prefs.sqlite3";
    opt.logToStderr = false;
    app = std::make_unique<Application>(opt);
    console = std::make_unique<Console>(*app, 1.0 / 60.0);
    ASSERT_TRUE(run("load arena")["ok"].get<bool>());
  }
  nlohmann::json run(const std::string& line) {
    return nlohmann::json::parse(*console->execute(line));
  }
  std::string error(const std::string& line) {
    nlohmann::json a = run(line);
    EXPECT_FALSE(a["ok"].get<bool>()) << line;
    return a.value("error", "");
  }
  TempDir data;
  std::unique_ptr<Application> app;
  std::unique_ptr<Console> console;
};

TEST_F(ConsoleArena, DamageReachesHitBoxesBodyPartsAndThePlayer) {
  EXPECT_EQ(run("enemies")["alive"], 4);
  nlohmann::json hit = run("damage @Enemy2/Body/Torso 30");
  EXPECT_EQ(hit["receiver"], "hit_box");
  // Only a drop below 100 is required; the test does not pin how much of the 30 a torso hit costs.
  EXPECT_LT(run("get @Enemy2:SoldierHealth.health")["value"].get<double>(), 100.0);
  EXPECT_EQ(run("damage @Enemy2/Body/Head 100")["receiver"], "hit_box");
  EXPECT_EQ(run("get @Enemy2:SoldierHealth.dead")["value"], true);
  // The head hit killed Enemy2, so the count goes from 4 to 3.
  EXPECT_EQ(run("enemies")["alive"], 3);

  EXPECT_EQ(run("damage @Player 25 from=@Enemy1")["receiver"], "player");
  // 25 damage leaves 75, so the player started with 100 hit points.
  EXPECT_EQ(run("get @Player:PlayerCharacter.hitPoints")["value"], 75.0);

  // Three kinds of refusal: a target that takes no damage, a negative amount and a stray word. The
  // unchanged 75 afterwards shows that the two refused commands aimed at the player took nothing.
  EXPECT_NE(error("damage @Floor 5").find("nothing on Floor takes damage"), std::string::npos);
  EXPECT_NE(error("damage @Player -3").find("AMOUNT"), std::string::npos);
  EXPECT_NE(error("damage @Player 3 loud").find("unexpected argument loud"), std::string::npos);
  EXPECT_EQ(run("get @Player:PlayerCharacter.hitPoints")["value"], 75.0) << "errors change nothing";
}

TEST_F(ConsoleArena, AimTurnsTheViewSoThatFireHitsTheTarget) {
  nlohmann::json a = run("aim @Enemy3/Body/Head");
  ASSERT_TRUE(a["ok"].get<bool>());
  EXPECT_GT(a["yaw"].get<double>(), 0.0) << "Enemy3 stands to the player's right";
  // Reads the yaw back from the player object, so the angle in the answer is checked against the
  // view itself.
  EXPECT_NEAR(run("get @Player.yaw")["value"].get<double>(), a["yaw"].get<double>(), 1e-3);
  // At 1/60 second a frame, 40 frames are about 0.67 seconds of fire. The aim is not corrected in
  // between.
  run("input fire frames=40");
  EXPECT_EQ(run("get @Enemy3:SoldierHealth.dead")["value"], true);
  EXPECT_NE(error("aim @Nowhere").find("no object at @Nowhere"), std::string::npos);
}

}  // namespace
}  // namespace sl::test
