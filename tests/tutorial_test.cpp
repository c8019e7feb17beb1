// requires: sl_game
// The five lessons of episode 1 in the real scene: the first frame's layout, the two slowed
// lessons started by aiming at an enemy, the three timed ones, the keys that end them for good,
// missions 17 to 19, the speed the game is left at when a lesson is interrupted, and a dead
// player, whom no lesson slows.

#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/ui.h"
#include "player/player_character.h"
#include "soldiers/soldier_health.h"
#include "support/mission_app.h"
#include "tutorial/tutorial_script.h"

namespace sl::test {
namespace {

bool shown(const Ref<GameObject>& o) {
  return o && o->activeInHierarchy();
}

class Tutorial : public ::testing::Test {
 protected:
  MissionApp m;

  TutorialScript& tut() { return *m.world().findObjectOfType<TutorialScript>(); }
  /// Plays episode 1's `mission` and runs until the loadout has come up.
  void play(int mission) {
    ASSERT_TRUE(m.play(1, mission));
    ASSERT_NE(m.world().findObjectOfType<TutorialScript>(), nullptr);
  }
  /// Aims at the group's first soldier for a frame.
  void aim() {
    SoldierHealth& s = *m.soldiers().front();
    GameObject* torso = s.gameObject().find("Body/Torso");
    m.aimAt(torso ? *torso : s.gameObject());
    m.step(2);  // the weapon raises the signal; the lesson starts on the next frame
  }
  float scale() { return m.world().time().timeScale; }
  void kill() { m.world().findObjectOfType<PlayerCharacter>()->ApplyDamage(1000); }
  /// Real seconds, in frames, until the fail panel shows; -1 when it has not after 10.
  double untilFailPanel() {
    for (int f = 0; f <= 600; ++f, m.step())
      if (shown(m.gm().level_fail)) return f / 60.0;
    return -1;
  }
};

TEST_F(Tutorial, TheFirstLessonLaysOutMissionZeroAndSlowsTheFirstShot) {
  play(0);
  m.step();
  TutorialScript& t = tut();
  EXPECT_TRUE(shown(t.MoveHandLevel1));
  EXPECT_FALSE(shown(t.Zoom));
  EXPECT_TRUE(shown(t.AutoFire));
  for (auto* o : {&t.GunChange, &t.GrnadThrow, &t.jump, &t.crouch}) EXPECT_FALSE(shown(*o));
  m.run(2);  // the loadout comes up at one second
  aim();
  EXPECT_FLOAT_EQ(scale(), 0.1f);
  EXPECT_FALSE(shown(t.MoveHandLevel1));
  EXPECT_TRUE(shown(t.ArrowAnimtOfirebtn));
  EXPECT_TRUE(shown(t.Lvl1shoot));
  m.run(4.8);
  EXPECT_TRUE(shown(t.Lvl1shoot)) << "five real seconds at a tenth of the speed";
  EXPECT_EQ(m.get(keys::Tutorials1), 0);
  m.run(0.4);
  EXPECT_FALSE(shown(t.Lvl1shoot));
  EXPECT_EQ(m.get(keys::Tutorials1), 1);
  EXPECT_EQ(scale(), 1);

  // Replayed, mission 0 shows nothing and never slows.
  play(0);
  m.run(2);
  EXPECT_FALSE(shown(tut().MoveHandLevel1));
  aim();
  EXPECT_EQ(scale(), 1);
  EXPECT_FALSE(shown(tut().Lvl1shoot));
}

TEST_F(Tutorial, TheTimedLessonsShowAtOnceAndRecordThemselvesWhenTheyEnd) {
  struct Row {
    int mission;
    const SavedKey& key;
    double seconds;
    Ref<GameObject> TutorialScript::*prompt;
  };
  for (Row r : {Row{1, keys::Tutorials2, 10, &TutorialScript::Level2ShootDrum},
                Row{2, keys::Tutorials3, 4, &TutorialScript::ArrowAnim_AutoFire},
                Row{3, keys::Tutorials4, 4, &TutorialScript::level4gunchag}}) {
    play(r.mission);
    m.step();
    EXPECT_TRUE(shown(tut().*r.prompt)) << "mission " << r.mission;
    m.run(r.seconds - 0.2);
    EXPECT_TRUE(shown(tut().*r.prompt));
    EXPECT_EQ(m.get(r.key), 0);
    m.run(0.4);
    EXPECT_FALSE(shown(tut().*r.prompt));
    EXPECT_EQ(m.get(r.key), 1) << "mission " << r.mission;
  }
}

TEST_F(Tutorial, ALessonLeftBeforeItsEndShowsAgain) {
  play(2);
  m.run(2);
  m.gm().Restart();
  m.step(2);
  EXPECT_EQ(m.get(keys::Tutorials3), 0);
  EXPECT_TRUE(shown(tut().ArrowAnim_AutoFire)) << "the lesson starts again";
}

TEST_F(Tutorial, TheGrenadeLessonRunsTenRealSecondsAtATenthOfTheSpeed) {
  m.set(keys::Tutorials1, 1);
  play(4);
  EXPECT_EQ(m.get(keys::Fire), 1);
  // The lesson starts the first time the weapon in hand rests on an enemy.
  for (int i = 0; i < 180 && !shown(tut().level5grnade); ++i) aim();
  EXPECT_FLOAT_EQ(scale(), 0.1f);
  EXPECT_TRUE(shown(tut().level5grnade));
  m.run(9.8);
  EXPECT_EQ(m.get(keys::Tutorials5), 0);
  m.run(0.4);
  EXPECT_EQ(m.get(keys::Tutorials5), 1);
  EXPECT_FALSE(shown(tut().level5grnade));
  EXPECT_EQ(scale(), 1);
}

TEST_F(Tutorial, TheLastMissionsHaveNoPadAndAFixedLoadoutEvenWithEveryLessonDone) {
  for (const SavedKey* k : keys::tutorials) m.set(*k, 1);
  for (int mission : {16, 17, 18, 19}) {
    play(mission);
    m.step();
    const bool last = mission >= 17;
    EXPECT_EQ(shown(tut().MovePad), !last) << "mission " << mission;
    EXPECT_EQ(tut().GunChange->getComponent<Button>()->interactable, !last);
  }
}

TEST_F(Tutorial, AnInterruptedSlowLessonLeavesNoSlowMotionBehind) {
  play(0);
  m.run(2);
  aim();
  ASSERT_FLOAT_EQ(scale(), 0.1f);
  // Paused and resumed, the lesson goes on slowed and ends at normal speed.
  m.gm().paused_game();
  EXPECT_EQ(scale(), 0);
  m.gm().resume_game();
  EXPECT_FLOAT_EQ(scale(), 0.1f);
  // The fail panel runs at normal speed.
  m.gm().fail();
  EXPECT_EQ(scale(), 1);

  // Left for the menu in the middle of a lesson, the menu runs at normal speed.
  m.set(keys::Tutorials1, 0);
  WeaponHookState::level_1 = false;
  play(0);
  m.run(2);
  aim();
  ASSERT_FLOAT_EQ(scale(), 0.1f);
  m.gm().paused_game();
  m.gm().home();
  m.step(2);
  EXPECT_EQ(m.world().activeSceneName(), "main_menu");
  EXPECT_EQ(scale(), 1);
}

TEST_F(Tutorial, ADeadPlayerIsNeverSlowedAndTheFailPanelComesAtItsOwnDelay) {
  struct Row {
    int mission;
    bool lessonFirst;  // the slowed lesson is running when the player dies
    Ref<GameObject> TutorialScript::*prompt;
  };
  for (Row r : {Row{0, false, &TutorialScript::Lvl1shoot}, Row{0, true, &TutorialScript::Lvl1shoot},
                Row{4, true, &TutorialScript::level5grnade}}) {
    SCOPED_TRACE("mission " + std::to_string(r.mission) + (r.lessonFirst ? ", lesson first" : ""));
    for (const SavedKey* k : keys::tutorials) m.set(*k, 0);
    WeaponHookState::level_1 = WeaponHookState::level_4 = false;
    if (r.mission == 4) m.set(keys::Tutorials1, 1);
    play(r.mission);
    m.run(2);
    if (r.lessonFirst) {
      for (int i = 0; i < 180 && !shown(tut().*r.prompt); ++i) aim();
      ASSERT_FLOAT_EQ(scale(), 0.1f);
      m.run(0.5);
    }
    kill();
    if (!r.lessonFirst) aim();  // the dead player's gun still rests on the enemy
    m.step();
    EXPECT_EQ(scale(), 1) << "no slow motion for the dead";
    if (!r.lessonFirst) {
      EXPECT_FALSE(shown(tut().*r.prompt)) << "no lesson starts";
    }
    const double failAfter = untilFailPanel();
    EXPECT_GT(failAfter, 2.5);
    EXPECT_LT(failAfter, 3.5) << "three seconds after the death, as without a lesson";
  }
}

}  // namespace
}  // namespace sl::test
