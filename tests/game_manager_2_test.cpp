// requires: sl_game
// The smaller mission controller in the real application and its shipped scene, episode1_alt:
// the placement table, both episodes' groups, the countdown and its label, the clear once a
// frame with its keys, the next controls, the banners at scene start, pause and resume, the
// fail, and the player's death reaching the fail.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "engine/object.h"
#include "engine/persistent_call.h"
#include "engine/ui.h"
#include "level/game_manager_2.h"
#include "level/mission_table.h"
#include "level/next_enemies.h"
#include "player/character_motor.h"
#include "player/player_character.h"
#include "soldiers/enemy_hit_box.h"
#include "soldiers/soldier_health.h"
#include "support/mission_app.h"
#include "support/shipped_missions.h"

namespace sl::test {
namespace {

constexpr const char* kScene = "episode1_alt";

bool shown(const Ref<GameObject>& o) {
  return o && o->activeInHierarchy();
}

std::string text(const Ref<Text>& t) {
  return t ? t->text : "<none>";
}

void soldiersUnder(GameObject& o, std::vector<SoldierHealth*>& out) {
  if (auto* h = o.getComponent<SoldierHealth>()) out.push_back(h);
  for (GameObject* c : o.children()) soldiersUnder(*c, out);
}

std::vector<int> bannerHides(const std::vector<AdRecord>& ads) {
  std::vector<int> slots;
  for (auto& r : ads)
    if (r.sdk == AdSdk::Banner && r.op == AdOp::Hide) slots.push_back(r.slot);
  return slots;
}

int bannerRequests(const std::vector<AdRecord>& ads, int slot) {
  int n = 0;
  for (auto& r : ads) n += r.sdk == AdSdk::Banner && r.op == AdOp::Request && r.slot == slot;
  return n;
}

class AltMission : public ::testing::Test {
 protected:
  MissionApp m;

  // The ad flag outlives every application of the binary, as it outlives scenes in the game.
  AltMission() { Game_manager_2::isAds = false; }

  /// Loads the scene for `episode` with the two stored mission numbers; runs its first frame.
  bool play(int episode, int mission, int mission2 = 0) {
    m.set(keys::episode, episode);
    m.set(keys::nextlevel_load, mission);
    m.set(keys::nextlevel_load_epi_2, mission2);
    return load();
  }
  /// Loads the scene with the keys as they are. The soldiers shoot back: unless a test is
  /// about the player's death, the player takes no damage.
  bool load() {
    if (!m.world().loadScene(kScene)) return false;
    m.step();
    if (!Game_manager_2::instance) return false;
    playerCharacter().invulnerable = true;
    return true;
  }

  Game_manager_2& gm() { return *Game_manager_2::instance.get(); }
  PlayerCharacter& playerCharacter() { return *gm().player->getComponent<PlayerCharacter>(); }

  std::vector<SoldierHealth*> soldiers(const Ref<GameObject>& group) {
    std::vector<SoldierHealth*> out;
    if (GameObject* g = group.get()) soldiersUnder(*g, out);
    return out;
  }
  /// Banners up in all three slots (hides are only recorded for a slot that has one), and
  /// the ad journal read up to here.
  void bannersUp() {
    AdsManager& ads = *AdsManager::Instance.get();
    ads.ShowBanner_ForId_1("TopLeftSmall");
    ads.ShowBanner_ForId_2("TopRightSmall");
    ads.ShowBanner_ForId_3("BottomLeftLarge");
    m.ads();
  }
  /// Runs frames until the object shows; the frames run, or -1 after `limit`.
  int framesUntilShown(const Ref<GameObject>& o, int limit) {
    for (int n = 1; n <= limit; ++n) {
      m.step();
      if (shown(o)) return n;
    }
    return -1;
  }
};

// ---- Creation: the placement table ----

class AltPlacement : public AltMission, public ::testing::WithParamInterface<int> {};

TEST_P(AltPlacement, PlacesThePlayerCountsTheEnemiesAndShowsAGroupOfThatMany) {
  const int mission = GetParam();
  const auto row = shippedTable().altStart(mission);
  ASSERT_TRUE(row);
  ASSERT_TRUE(play(1, mission));
  Game_manager_2& c = gm();
  EXPECT_EQ(c.level_number, mission);
  EXPECT_EQ(c.count, row->count);
  EXPECT_EQ(text(c.enemy_no), std::to_string(row->count));

  // The rig is placed exactly; its motor then settles it onto the floor.
  const Vec3 at = c.player->position();
  EXPECT_FLOAT_EQ(at.x, row->position.x);
  EXPECT_FLOAT_EQ(at.z, row->position.z);
  EXPECT_NEAR(at.y, row->position.y, 0.05);
  const CharacterMotor* motor = c.player->getComponent<CharacterMotor>();
  ASSERT_NE(motor, nullptr);
  EXPECT_TRUE(motor->grounded) << "the start stands on the scene's floor";
  const Vec3 f = c.player->forward();
  EXPECT_NEAR(f.x, std::sin(row->heading * kDegToRad), 1e-3);
  EXPECT_NEAR(f.z, std::cos(row->heading * kDegToRad), 1e-3);

  ASSERT_EQ(c.levels.size(), 15u);
  for (std::size_t k = 0; k < c.levels.size(); ++k)
    EXPECT_EQ(shown(c.levels[k]), static_cast<int>(k) == mission) << "group " << k;
  // The group holds the table's count of soldiers, each with a counter that reports its death
  // itself (the scene binds nothing for it) and its head shots to the scene's banner.
  const auto group = soldiers(c.levels[static_cast<std::size_t>(mission)]);
  ASSERT_EQ(group.size(), static_cast<std::size_t>(row->count));
  for (SoldierHealth* s : group) {
    SCOPED_TRACE(s->gameObject().path());
    const NextEnemies* counter = s->gameObject().getComponent<NextEnemies>();
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->onDie.empty());
    const EnemyHitBox* head = MissionApp::headBox(*s);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->headshot.get(), c.headshot.get());
  }
}

INSTANTIATE_TEST_SUITE_P(Table, AltPlacement, ::testing::Range(0, 15));

// Two rows of the table as designed, and a heading beyond 360 that turns as its remainder.
TEST_F(AltMission, TheTablesStartsAreTheDesignedOnes) {
  const auto m3 = shippedTable().altStart(3);
  ASSERT_TRUE(m3);
  EXPECT_EQ(m3->position.x, -69.1f);
  EXPECT_EQ(m3->position.z, 80.1f);
  EXPECT_EQ(m3->heading, 549.048f);
  const auto m14 = shippedTable().altStart(14);
  ASSERT_TRUE(m14);
  EXPECT_EQ(m14->position.x, 2.09f);
  EXPECT_EQ(m14->position.z, -30.31f);
  EXPECT_EQ(m14->heading, -414.262f);
  ASSERT_EQ(shippedTable().altCount(), 15);
  const int counts[15] = {5, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
  for (int k = 0; k < 15; ++k) EXPECT_EQ(shippedTable().altStart(k)->count, counts[k]) << k;
  EXPECT_FALSE(shippedTable().altStart(15));
  EXPECT_FALSE(shippedTable().altStart(-1));
}

TEST_F(AltMission, AMissionOutsideTheTableKeepsTheScenesCountAndThePlayersPlace) {
  ASSERT_TRUE(play(1, 0));
  // A second controller over a player of its own, woken with mission numbers off the table.
  World& w = m.world();
  GameObject& probe = w.createObject("Probe");
  probe.setActive(false);
  GameObject& body = w.createObject("ProbePlayer");
  body.setPosition(Vec3{3, 4, 5});
  auto& c = probe.addComponent<Game_manager_2>();
  c.player = &body;
  c.count = 3;
  for (int mission : {15, -1}) {
    SCOPED_TRACE(mission);
    m.set(keys::nextlevel_load, mission);
    c.awake();
    EXPECT_EQ(c.level_number, mission);
    EXPECT_EQ(c.count, 3);
    EXPECT_EQ(body.position().x, 3);
    EXPECT_EQ(body.position().z, 5);
  }
  m.set(keys::nextlevel_load, 14);
  c.awake();
  EXPECT_EQ(c.count, 21);
  EXPECT_NEAR(body.position().x, 2.09f, 1e-4);
}

TEST_F(AltMission, EpisodeTwoPlacesByTheEpisodeOneNumberAndShowsBothGroups) {
  ASSERT_TRUE(play(2, 0, 5));
  Game_manager_2& c = gm();
  EXPECT_EQ(c.count, 5);
  EXPECT_EQ(c.level_number_2, 5);
  const auto row = shippedTable().altStart(0);
  ASSERT_TRUE(row);
  EXPECT_FLOAT_EQ(c.player->position().x, row->position.x);
  EXPECT_FLOAT_EQ(c.player->position().z, row->position.z);
  ASSERT_EQ(c.levels_2.size(), 15u);
  for (std::size_t k = 0; k < 15; ++k) {
    EXPECT_EQ(shown(c.levels_2[k]), k == 5) << "episode-2 group " << k;
    // Both lists are kept whatever the episode.
    EXPECT_EQ(shown(c.levels[k]), k == 0) << "episode-1 group " << k;
  }
  // A group hidden by other code comes back on the next frame.
  c.levels_2[5]->setActive(false);
  m.step();
  EXPECT_TRUE(shown(c.levels_2[5]));
}

// ---- Per-frame pass: the countdown ----

TEST_F(AltMission, TheTimerLabelShowsThePreviousFramesMinutesAndSeconds) {
  ASSERT_TRUE(play(1, 0));
  Game_manager_2& c = gm();
  const float dt = 1.0f / 60.0f;
  struct Case {
    float timer;
    const char* label;
  };
  for (Case k : {Case{90.5f, "01:30"}, Case{59.9f, "00:59"}, Case{600.2f, "10:00"}}) {
    c.Timer = k.timer + dt;
    m.step();
    EXPECT_NE(text(c.TimerBar), k.label) << "the label lags one frame";
    m.step();
    EXPECT_EQ(text(c.TimerBar), k.label) << k.timer;
  }
  // Values set from the console reach the label whole, signs included.
  c.time_stop = false;
  c.minutes = INT_MIN;
  c.seconds = INT_MAX;
  m.step();
  EXPECT_EQ(text(c.TimerBar), "-2147483648:2147483647");
  c.minutes = 0;
  c.seconds = -5;
  m.step();
  EXPECT_EQ(text(c.TimerBar), "00:-05");
}

// The fail screen comes up once; only the "Flesh" objects that come back are put away again.
TEST_F(AltMission, TimeOutFailsOnceAndKeepsTheEnemiesAway) {
  ASSERT_TRUE(play(1, 2));
  Game_manager_2& c = gm();
  const auto group = soldiers(c.levels[2]);
  ASSERT_FALSE(group.empty());
  c.Timer = 0;
  m.step();
  EXPECT_TRUE(shown(c.level_fail));
  EXPECT_FALSE(shown(c.map_canvas));
  EXPECT_FALSE(shown(c.ui_canvas));
  EXPECT_FALSE(shown(c.game_play));
  EXPECT_TRUE(playerCharacter().paused);
  EXPECT_EQ(c.Timer, 0);
  for (SoldierHealth* s : group) EXPECT_FALSE(s->gameObject().activeInHierarchy());

  // What the screen set up stays as later code leaves it: the fail does not redo it.
  c.level_fail->setActive(false);
  c.map_canvas->setActive(true);
  GameObject& back = group.front()->gameObject();
  back.setActive(true);
  m.step();
  EXPECT_FALSE(shown(c.level_fail));
  EXPECT_TRUE(shown(c.map_canvas));
  EXPECT_FALSE(back.activeInHierarchy()) << "a Flesh object that came back is put away";
  EXPECT_EQ(c.Timer, 0);
}

// ---- Deaths and the clear ----

TEST_F(AltMission, TheSoldiersDeathsCountDownThroughTheirCounters) {
  ASSERT_TRUE(play(1, 0));
  Game_manager_2& c = gm();
  auto group = soldiers(c.levels[0]);
  ASSERT_EQ(group.size(), 5u);
  for (std::size_t i = 0; i < 4; ++i) group[i]->applyDamage(1000);
  EXPECT_EQ(c.count, 1);
  // Shots into the dead run their death checks again; each soldier counts once all the same,
  // so a corpse never clears a mission with a soldier still standing.
  for (std::size_t i = 0; i < 4; ++i) group[i]->applyDamage(1000);
  EXPECT_EQ(c.count, 1);
  m.step();
  EXPECT_EQ(text(c.enemy_no), "1");
  group[4]->applyDamage(1000);
  EXPECT_EQ(c.count, 0);
  m.run(3.2);
  EXPECT_TRUE(shown(c.clear_screen));
}

struct ClearCase {
  int episode;
  int mission;   ///< the episode-1 number, which both clears compare
  int mission2;  ///< the episode-2 number, which no clear compares
  int dies;
};

void PrintTo(const ClearCase& c, std::ostream* os) {
  *os << "episode " << c.episode << " mission " << c.mission;
}

class AltClear : public AltMission, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(AltClear, RunsThreeSecondsAfterTheCountReachesZeroThenOnceAFrame) {
  const ClearCase& k = GetParam();
  const bool ep2 = k.episode == 2;
  const SavedKey& cleared = ep2 ? keys::level_clear_2 : keys::level_clear;
  const SavedKey& playNext = ep2 ? keys::level_load_ep_2 : keys::level_load;
  m.set(cleared, k.mission);
  ASSERT_TRUE(play(k.episode, k.mission, k.mission2));
  Game_manager_2& c = gm();
  const Ref<GameObject>& screen = ep2 ? c.clear_screen_2 : c.clear_screen;
  const Ref<GameObject>& other = ep2 ? c.clear_screen : c.clear_screen_2;
  for (int i = 0; i < k.dies; ++i) c.die();
  ASSERT_EQ(c.count, 0);

  const int frames = framesUntilShown(screen, 300);
  EXPECT_NEAR(frames, 180, 2) << "3 seconds of game time";
  EXPECT_FALSE(shown(c.map_canvas));
  EXPECT_FALSE(shown(other));
  // The first run stores the cleared count as it found it, raises it and commits.
  EXPECT_EQ(m.get(cleared), k.mission + 1);
  EXPECT_EQ(m.get(playNext), k.mission);
  EXPECT_EQ(m.prefs().pendingCount(), 0u);
  // The runs of the following frames store the raised count and raise nothing more.
  m.step();
  EXPECT_EQ(m.get(playNext), k.mission + 1);
  m.run(1);
  EXPECT_EQ(m.get(cleared), k.mission + 1);
  EXPECT_EQ(m.get(playNext), k.mission + 1);
}

INSTANTIATE_TEST_SUITE_P(Episodes, AltClear,
                         ::testing::Values(ClearCase{1, 0, 0, 5}, ClearCase{2, 2, 0, 9}));

TEST_F(AltMission, TheClearRaisesTheCountOnlyForTheMissionItNamesUpToThirteen) {
  struct Case {
    int mission;
    int clearedBefore;
    int clearedAfter;
  };
  for (Case k : {Case{14, 14, 14}, Case{13, 13, 14}, Case{5, 9, 9}, Case{6, 2, 2}}) {
    SCOPED_TRACE(k.mission);
    m.set(keys::level_clear, k.clearedBefore);
    ASSERT_TRUE(play(1, k.mission));
    gm().level_clear();
    EXPECT_EQ(m.get(keys::level_clear), k.clearedAfter);
    EXPECT_EQ(m.get(keys::level_load), k.clearedBefore);
    EXPECT_TRUE(shown(gm().clear_screen));
  }
}

TEST_F(AltMission, DeathsBeyondTheCountNeverClear) {
  m.set(keys::level_clear, 0);
  ASSERT_TRUE(play(1, 0));
  Game_manager_2& c = gm();
  for (int i = 0; i < 6; ++i) c.die();
  EXPECT_EQ(c.count, -1);
  const float before = c.Timer;
  m.run(5);
  EXPECT_EQ(text(c.enemy_no), "-1");
  EXPECT_FALSE(shown(c.clear_screen));
  EXPECT_EQ(m.get(keys::level_clear), 0);
  EXPECT_LT(c.Timer, before - 4.9f) << "the mission goes on";
}

// Once the count reached 0 the mission is won: the clock stops, and neither the time nor the
// player's death fails it.
TEST_F(AltMission, AMissionBeingClearedNeverFails) {
  ASSERT_TRUE(play(1, 0));
  Game_manager_2& c = gm();
  for (int i = 0; i < 5; ++i) c.die();
  m.step();
  c.Timer = 0.5f;
  m.run(3.2);
  EXPECT_TRUE(shown(c.clear_screen));
  EXPECT_EQ(c.Timer, 0.5f);
  playerCharacter().invulnerable = false;
  playerCharacter().ApplyDamage(1000);
  ASSERT_TRUE(playerCharacter().dead());
  m.run(3.5);
  c.fail();
  m.step();
  EXPECT_FALSE(shown(c.level_fail));
  EXPECT_TRUE(shown(c.clear_screen));
}

TEST_F(AltMission, PauseHoldsTheClockAndTheClearAndResumeGivesThePlayerBack) {
  ASSERT_TRUE(play(1, 0));
  Game_manager_2& c = gm();
  for (int i = 0; i < 5; ++i) c.die();
  m.run(1);
  c.paused_game();
  EXPECT_EQ(m.world().time().timeScale, 0);
  EXPECT_TRUE(shown(c.pause_screen));
  EXPECT_FALSE(shown(c.game_play));
  EXPECT_FALSE(shown(c.ui_canvas));
  EXPECT_FALSE(shown(c.map_canvas));
  EXPECT_TRUE(playerCharacter().paused);
  m.run(5);
  EXPECT_FALSE(shown(c.clear_screen));

  c.resume_game();
  EXPECT_EQ(m.world().time().timeScale, 1);
  EXPECT_FALSE(shown(c.pause_screen));
  EXPECT_TRUE(shown(c.game_play));
  EXPECT_TRUE(shown(c.map_canvas));
  EXPECT_TRUE(shown(c.ui_canvas));
  EXPECT_FALSE(playerCharacter().paused);
  m.run(1.9);
  EXPECT_FALSE(shown(c.clear_screen));
  m.run(0.2);
  EXPECT_TRUE(shown(c.clear_screen));
}

TEST_F(AltMission, TheHeadShotBannerShowsForTwoSecondsOfGameTime) {
  ASSERT_TRUE(play(1, 0));
  Game_manager_2& c = gm();
  ASSERT_FALSE(shown(c.headshot));
  c.head();
  EXPECT_TRUE(shown(c.headshot));
  m.run(1.9);
  EXPECT_TRUE(shown(c.headshot));
  m.run(0.2);
  EXPECT_FALSE(shown(c.headshot));
}

// ---- The player's death ----

TEST_F(AltMission, ThePlayersDeathBringsUpThisControllersFailScreen) {
  ASSERT_TRUE(play(1, 1));
  Game_manager_2& c = gm();
  PlayerCharacter& p = playerCharacter();
  p.invulnerable = false;
  p.ApplyDamage(1000);
  ASSERT_TRUE(p.dead());
  m.run(2.9);
  EXPECT_FALSE(shown(c.level_fail));
  m.run(0.2);
  EXPECT_TRUE(shown(c.level_fail));
  EXPECT_FALSE(shown(c.game_play));
  for (SoldierHealth* s : soldiers(c.levels[1])) EXPECT_FALSE(s->gameObject().activeInHierarchy());
}

// ---- Leaving: next, home, restarts ----

TEST_F(AltMission, NextAfterTheLastMissionGoesToTheMenuAndLeavesTheKeys) {
  for (bool ep2 : {false, true}) {
    SCOPED_TRACE(ep2 ? "Next_level_2" : "Next_level");
    // Episode 2 ends with the episode-1 number, whatever its own.
    ASSERT_TRUE(play(ep2 ? 2 : 1, 14, 3));
    ep2 ? gm().Next_level_2() : gm().Next_level();
    m.step();
    EXPECT_EQ(m.world().activeSceneName(), "main_menu");
    EXPECT_EQ(m.get(keys::nextlevel_load), 14);
    EXPECT_EQ(m.get(keys::nextlevel_load_epi_2), 3);
  }
}

TEST_F(AltMission, NextShowsTheLoadingPanelAndFourSecondsLaterPlaysTheNextMission) {
  struct Case {
    bool ep2;
    int mission;
    int mission2;
    int nextCount;  ///< the count of the mission played next
  };
  for (Case k : {Case{false, 3, 6, 11}, Case{true, 3, 6, 10}}) {
    SCOPED_TRACE(k.ep2 ? "Next_level_2" : "Next_level");
    ASSERT_TRUE(play(k.ep2 ? 2 : 1, k.mission, k.mission2));
    const Ref<Game_manager_2> before = &gm();
    bannersUp();
    k.ep2 ? gm().Next_level_2() : gm().Next_level();
    EXPECT_EQ(m.get(keys::nextlevel_load), k.mission + (k.ep2 ? 0 : 1));
    EXPECT_EQ(m.get(keys::nextlevel_load_epi_2), k.mission2 + (k.ep2 ? 1 : 0));
    EXPECT_TRUE(shown(gm().loading_pannel));
    m.run(3.9);
    EXPECT_TRUE(before);
    m.run(0.2);
    ASSERT_FALSE(before) << "the scene was loaded again";
    ASSERT_TRUE(Game_manager_2::instance);
    EXPECT_EQ(m.world().activeSceneName(), kScene);
    EXPECT_EQ(gm().count, k.nextCount);
    EXPECT_EQ(gm().level_number_2, k.mission2 + (k.ep2 ? 1 : 0));
    // Entered through a reload: all three banners hidden, the flag used up.
    EXPECT_EQ(bannerHides(m.ads()), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(Game_manager_2::isAds);
  }
}

// Every way out of a paused mission leaves the next scene running.
TEST_F(AltMission, NoControlLeavesTheNextSceneFrozen) {
  struct Case {
    const char* name;
    int mission;
    void (Game_manager_2::*leave)();
    const char* scene;
  };
  for (Case k : {Case{"home", 0, &Game_manager_2::home, "main_menu"},
                 Case{"Restart", 0, &Game_manager_2::Restart, kScene},
                 Case{"restart_game", 0, &Game_manager_2::restart_game, kScene},
                 Case{"loading", 0, &Game_manager_2::loading, kScene},
                 Case{"Next_level on 14", 14, &Game_manager_2::Next_level, "main_menu"},
                 Case{"Next_level", 2, &Game_manager_2::Next_level, kScene},
                 Case{"Next_level_2", 2, &Game_manager_2::Next_level_2, kScene}}) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(play(1, k.mission));
    const Ref<Game_manager_2> before = &gm();
    gm().paused_game();
    ASSERT_EQ(m.world().time().timeScale, 0);
    (gm().*k.leave)();
    m.run(4.5);
    EXPECT_FALSE(before) << "the scene was left";
    EXPECT_EQ(m.world().activeSceneName(), k.scene);
    EXPECT_EQ(m.world().time().timeScale, 1);
  }
}

// ---- Scene start: banners ----

TEST_F(AltMission, SceneStartHidesTheBannersByHowTheSceneWasEntered) {
  ASSERT_TRUE(play(1, 0));
  bannersUp();
  ASSERT_TRUE(load());
  auto entered = m.ads();
  EXPECT_EQ(bannerHides(entered), (std::vector<int>{1, 2}));
  EXPECT_EQ(bannerRequests(entered, 1), 1);

  // Home and Restart set the flag; the next start hides all three and uses it up.
  struct Case {
    const char* name;
    void (Game_manager_2::*leave)();
    bool reloads;
  };
  for (Case k : {Case{"Restart", &Game_manager_2::Restart, true},
                 Case{"home", &Game_manager_2::home, false}}) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(play(1, 0));
    bannersUp();
    (gm().*k.leave)();
    EXPECT_TRUE(Game_manager_2::isAds);
    m.step(2);
    if (!k.reloads) {
      ASSERT_EQ(m.world().activeSceneName(), "main_menu");
      bannersUp();
      ASSERT_TRUE(load());
    }
    auto again = m.ads();
    EXPECT_EQ(bannerHides(again), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(bannerRequests(again, 1), 1);
    EXPECT_FALSE(Game_manager_2::isAds);
  }
}

TEST_F(AltMission, WithoutAnAdManagerTheStartLeavesTheFlagForLater) {
  ASSERT_TRUE(play(1, 0));
  const Ref<AdsManager> ads = AdsManager::Instance;
  AdsManager::Instance = nullptr;
  m.ads();
  gm().Restart();
  m.step(2);
  ASSERT_TRUE(Game_manager_2::instance);
  EXPECT_TRUE(m.ads().empty());
  EXPECT_TRUE(Game_manager_2::isAds);
  // The first start with an ad manager uses it up.
  AdsManager::Instance = ads;
  bannersUp();
  ASSERT_TRUE(load());
  EXPECT_EQ(bannerHides(m.ads()), (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(Game_manager_2::isAds);
}

}  // namespace
}  // namespace sl::test
