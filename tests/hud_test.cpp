// requires: sl_game
// The HUD in play, read through the console as QA scripts read it: the weapon and its rounds,
// hit and kill markers, the damage flash and its arrow, the arena's pause and death screens,
// and the mission fail panel's reason.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/application.h"
#include "headless/console.h"
#include "support/mission_app.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

const std::string kWeapon = "@Player:PlayerCharacter.weapon";

class HudConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    resetMissionStatics();
    AppOptions opt;
    opt.prefs = data.path() / "prefs.sqlite3";
    opt.logToStderr = false;
    app = std::make_unique<Application>(opt);
    console = std::make_unique<Console>(*app, 1.0 / 60.0);
  }
  nlohmann::json run(const std::string& line) {
    nlohmann::json a = nlohmann::json::parse(*console->execute(line));
    EXPECT_TRUE(a["ok"].get<bool>()) << line << ": " << a.dump();
    return a;
  }
  nlohmann::json get(const std::string& path) { return run("get " + path)["value"]; }
  std::string text(const std::string& path) { return get(path + ".text").get<std::string>(); }
  bool active(const std::string& path) { return get(path + ".active").get<bool>(); }
  double num(const std::string& path) { return get(path).get<double>(); }
  /// What the ammunition label should read for the weapon in hand.
  std::string ammoOfWeaponInHand() {
    return std::to_string(get(kWeapon + ".bulletsLeft").get<int>()) + " / " +
           std::to_string(get(kWeapon + ".ammo").get<int>());
  }
  /// Fires single frames at `target` until `deadPath` reads true (at most `frames` tries).
  bool shootUntilDead(const std::string& target, const std::string& deadPath, int frames) {
    for (int i = 0; i < frames; ++i) {
      run("aim " + target);
      run("input fire");
      if (get(deadPath).get<bool>()) return true;
    }
    return false;
  }

  TempDir data;
  std::unique_ptr<Application> app;
  std::unique_ptr<Console> console;
};

TEST_F(HudConsole, AmmoAndWeaponNameFollowShotsReloadAndSwitch) {
  run("load arena");
  run("frames 130");
  const std::string name = get(kWeapon)["object"].get<std::string>();
  EXPECT_EQ(text("@HUD/AmmoBox/Weapon"), "SCARL") << name;
  const std::string full = ammoOfWeaponInHand();
  EXPECT_EQ(text("@HUD/AmmoBox/Ammo"), full);

  run("aim @WallNorth");
  run("input fire frames=20");
  run("frames 1");
  EXPECT_EQ(text("@HUD/AmmoBox/Ammo"), ammoOfWeaponInHand());
  EXPECT_NE(text("@HUD/AmmoBox/Ammo"), full) << "shots use rounds";

  run("input reload");
  run("run 3");
  EXPECT_EQ(get(kWeapon + ".bulletsLeft"), get(kWeapon + ".bulletsPerClip"));
  EXPECT_EQ(text("@HUD/AmmoBox/Ammo"), ammoOfWeaponInHand());
  EXPECT_NE(text("@HUD/AmmoBox/Ammo"), full) << "the reload came out of the reserve";

  // A grenade has no magazine: the label shows what is carried.
  run("input weapon8");
  run("frames 60");
  ASSERT_EQ(get(kWeapon)["object"], "Player/CameraRoot/MainCamera/Weapons/FragGrenade");
  EXPECT_EQ(text("@HUD/AmmoBox/Weapon"), "FRAGGRENADE");
  EXPECT_EQ(text("@HUD/AmmoBox/Ammo"), std::to_string(get(kWeapon + ".ammo").get<int>()));
}

TEST_F(HudConsole, HitsShowTheHitMarkerAndKillsTheDistinctKillMarker) {
  run("load arena");
  // The weapon in hand takes a moment to come up before it fires.
  run("frames 30");
  EXPECT_FALSE(active("@HUD/HitMarker"));
  EXPECT_FALSE(active("@HUD/KillMarker"));
  // A shot into the wall is no hit.
  run("aim @WallNorth");
  run("input fire");
  run("frames 2");
  EXPECT_FALSE(active("@HUD/HitMarker"));
  EXPECT_EQ(get("@HUD:PlayerHud.hits"), 0);
  run("frames 20");

  run("aim @Enemy2/Body/Torso");
  run("input fire");
  EXPECT_TRUE(active("@HUD/HitMarker"));
  EXPECT_FALSE(active("@HUD/KillMarker"));
  EXPECT_GE(get("@HUD:PlayerHud.hits").get<int>(), 1);
  run("run 0.5");
  EXPECT_FALSE(active("@HUD/HitMarker")) << "the marker is brief";

  // Enemy soldiers (their hit boxes) and the framework's simple soldier both count as kills.
  ASSERT_TRUE(shootUntilDead("@Enemy2/Body/Head", "@Enemy2:SoldierHealth.dead", 60));
  EXPECT_TRUE(active("@HUD/KillMarker"));
  EXPECT_FALSE(active("@HUD/HitMarker")) << "the kill marker replaces the hit marker";
  EXPECT_EQ(get("@HUD:PlayerHud.kills"), 1);
  // More shots into the dead are no second kill.
  run("damage @Enemy2/Body/Head 50");
  EXPECT_EQ(get("@HUD:PlayerHud.kills"), 1);
  run("run 1");
  EXPECT_FALSE(active("@HUD/KillMarker"));
  // The simple soldier stands behind cover from here; its death is reported all the same.
  EXPECT_EQ(run("damage @Target 500")["receiver"], "soldier");
  run("frames 1");
  EXPECT_EQ(get("@HUD:PlayerHud.kills"), 2);
  EXPECT_TRUE(active("@HUD/KillMarker"));
}

TEST_F(HudConsole, DamageFlashesRedAndPointsTowardTheAttacker) {
  run("load arena");
  run("frames 2");
  EXPECT_FALSE(active("@HUD/DamageFlash"));
  EXPECT_FALSE(active("@HUD/DamageDirection"));
  // Enemy1 stands ahead on the left, Enemy3 ahead on the right.
  struct Case {
    const char* from;
    double sign;
  } cases[] = {{"@Enemy1", -1}, {"@Enemy3", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    run(std::string("damage @Player 5 from=") + c.from);
    run("frames 1");
    EXPECT_TRUE(active("@HUD/DamageFlash"));
    EXPECT_GT(num("@Player:PlayerCharacter.painFlash"), 0.5);
    EXPECT_TRUE(active("@HUD/DamageDirection"));
    const double bearing = num("@HUD:PlayerHud.damageBearing");
    EXPECT_GT(bearing * c.sign, 5.0);
    EXPECT_LT(std::abs(bearing), 90.0) << "ahead of the player";
    // The arrow turns so that screen-up points along the bearing.
    const double turned = get("@HUD/DamageDirection.rotation")[2].get<double>();
    EXPECT_NEAR(std::remainder(turned + bearing, 360.0), 0.0, 0.5) << turned;
    run("run 1.5");
    EXPECT_FALSE(active("@HUD/DamageFlash"));
    EXPECT_FALSE(active("@HUD/DamageDirection"));
  }
  // Damage with no attacker of its own flashes but points nowhere.
  run("damage @Player 5 from=@Player");
  run("frames 1");
  EXPECT_TRUE(active("@HUD/DamageFlash"));
  EXPECT_FALSE(active("@HUD/DamageDirection"));
  EXPECT_NEAR(get("@HUD/HealthBox/Bar/Fill.fill").get<double>(), 0.85, 1e-4);
}

TEST_F(HudConsole, ASoldiersShotNamesTheSoldierAsTheSource) {
  run("load arena");
  // Standing still in the open, the player is shot within seconds.
  run("until @Player:PlayerCharacter.hitPoints < 100 max=30");
  EXPECT_EQ(get("@Player:PlayerCharacter.damageSourceTime"),
            get("@Player:PlayerCharacter.damageTime"));
  const nlohmann::json src = get("@Player:PlayerCharacter.damageSource");
  double best = 1e9;
  for (const char* e : {"@Enemy1", "@Enemy2", "@Enemy3"}) {
    const nlohmann::json p = get(std::string(e) + ".position");
    best = std::min(best, std::hypot(p[0].get<double>() - src[0].get<double>(),
                                     p[2].get<double>() - src[2].get<double>()));
  }
  EXPECT_LT(best, 0.01) << src.dump();
  EXPECT_TRUE(active("@HUD/DamageDirection"));
}

TEST_F(HudConsole, ArenaPauseStopsTheClockAndResumesAtTheSpeedItFound) {
  run("load arena");
  run("frames 30");
  run("set time.scale 0.5");
  run("press @HUD/Pause");
  EXPECT_EQ(get("time.scale"), 0.0);
  EXPECT_TRUE(active("@PausePanel"));
  EXPECT_FALSE(active("@HUD"));
  EXPECT_EQ(get("@Player:PlayerCharacter.paused"), true);
  const nlohmann::json game = get("time.game"), hp = get("@Player:PlayerCharacter.hitPoints");
  const nlohmann::json shots = get("@Enemy1:SoldierAI.shotsFired");
  const nlohmann::json where = get("@Enemy1.position");
  run("run 10");
  EXPECT_EQ(get("time.game"), game);
  EXPECT_EQ(get("@Player:PlayerCharacter.hitPoints"), hp);
  EXPECT_EQ(get("@Enemy1:SoldierAI.shotsFired"), shots);
  EXPECT_EQ(get("@Enemy1.position"), where);

  run("press @PausePanel/Resume");
  EXPECT_EQ(get("time.scale"), 0.5);
  EXPECT_FALSE(active("@PausePanel"));
  EXPECT_TRUE(active("@HUD"));
  EXPECT_EQ(get("@Player:PlayerCharacter.paused"), false);
  run("frames 10");
  EXPECT_GT(num("time.game"), game.get<double>());

  // Leaving from the pause panel does not start the next scene frozen.
  run("press @HUD/Pause");
  run("press @PausePanel/Restart");
  run("frames 1");
  EXPECT_EQ(get("scene.name"), "arena");
  EXPECT_EQ(get("time.scale"), 1.0);
  EXPECT_FALSE(active("@PausePanel"));
}

TEST_F(HudConsole, ArenaDeathShowsYouDiedWithRestartAndHome) {
  run("load arena");
  run("frames 2");
  EXPECT_FALSE(active("@DeathPanel"));
  run("damage @Player 500 from=@Enemy1");
  run("run 2.5");
  EXPECT_FALSE(active("@DeathPanel")) << "the death routine takes 3 seconds";
  run("run 1");
  EXPECT_TRUE(active("@DeathPanel"));
  EXPECT_EQ(text("@DeathPanel/Title"), "YOU DIED");
  EXPECT_FALSE(active("@HUD"));
  // No pause over the death screen: the pause control went with the HUD.
  EXPECT_EQ(run("call ArenaPanels.paused_game")["ok"], true);
  EXPECT_EQ(get("ArenaPanels.paused"), false);

  run("press @DeathPanel/Restart");
  run("frames 1");
  EXPECT_EQ(get("scene.name"), "arena");
  EXPECT_EQ(get("@Player:PlayerCharacter.hitPoints"), 100.0);
  EXPECT_FALSE(active("@DeathPanel"));
  run("damage @Player 500");
  run("run 3.5");
  run("press @DeathPanel/Home");
  run("frames 1");
  EXPECT_EQ(get("scene.name"), "main_menu");
}

TEST_F(HudConsole, MissionHudShowsTheWeaponAndTheFailPanelSaysWhy) {
  run("boot");
  run("set prefs.episode 1");
  run("set prefs.nextlevel_load 3");
  run("load episode1");
  run("frames 90");
  EXPECT_EQ(text("@HUD/AmmoBox/Ammo"), ammoOfWeaponInHand());
  EXPECT_FALSE(text("@HUD/AmmoBox/Weapon").empty());
  EXPECT_EQ(text("@FailPanel/Reason"), "TIME IS UP");
  run("damage @Player 500 from=@Player");
  run("run 3.5");
  EXPECT_TRUE(active("@FailPanel"));
  EXPECT_EQ(text("@FailPanel/Reason"), "YOU DIED");
  EXPECT_EQ(text("@FailPanel/Title"), "MISSION FAILED");

  // Run out of time instead: the panel keeps its time-out reason.
  run("load episode1");
  run("frames 90");
  run("set game_manager.Timer 0.01");
  run("frames 30");
  EXPECT_TRUE(active("@FailPanel"));
  EXPECT_EQ(text("@FailPanel/Reason"), "TIME IS UP");
}

}  // namespace
}  // namespace sl::test
