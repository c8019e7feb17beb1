/*
 * Teaches the first missions' controls one lesson at a time. The first update lays out the
 * controls, and each update then looks for a lesson to start. Starting one sets Checkk, shows its
 * prompts and launches a timed sequence that hides them and writes the lesson's saved key. Two
 * lessons also slow the game, and slowed_ tracks whether that speed is still theirs to give back.
 * The shared WeaponHookState flags start those two lessons, and their sequences clear them.
 */
#include "tutorial/tutorial_script.h"

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_manager.h"
#include "player/player_character.h"
#include "progress/saved_keys.h"
#include "progress/scene_refs.h"
#include "progress/shared_statics.h"
#include "store/pref_store.h"
#include "weapons/weapon_hook_state.h"

namespace sl {

namespace {

// After the mission set-up, which fills the mission number the lessons key on.
constexpr int kTutorialOrder = -150;
// Sequence waits count game time, so at this scale the 0.5 s of Level1 last about 5 real seconds
// and the 1 s of Level5 about 10.
constexpr float kSlowMotion = 0.1f;

using refs::show;

}  // namespace

// May return null in a world without a store; the progress functions accept that.
PrefStore* TutorialScript::store() const {
  return world().service<PrefStore>();
}

void TutorialScript::start() {
  // Checkk is static and outlives the scene, so without this reset a lesson shown in an earlier
  // scene would block every lesson here.
  Checkk = false;
  if (MissionStatics::level_number == 0) progress::set(store(), keys::Fire, 1);
  player_ = world().findObjectOfType<PlayerCharacter>();
}

// Either sign is enough, so a mission failed with the player still alive counts too. A missing
// player or controller counts as not down.
bool TutorialScript::playerDown() const {
  const PlayerCharacter* p = player_.get();
  const game_manager* gm = MissionStatics::instance.get();
  return (p && p->dead()) || (gm && gm->failShown);
}

void TutorialScript::update() {
  // Laying out once lets later changes to the controls stand instead of being undone every frame.
  if (!laidOut_) {
    laidOut_ = true;
    layout();
  }
  // A dead player's fail panel comes at its own delay, in game time: a lesson's slow motion
  // would hold it back ten times as long.
  if (slowed_ && playerDown()) endSlowMotion();
  triggers();
}

void TutorialScript::slowMotion() {
  slowed_ = true;
  world().setTimeScale(kSlowMotion);
}

void TutorialScript::endSlowMotion() {
  // Level1 and Level5 call this at their end even when update has already restored the speed after
  // a death. The flag then keeps them from overwriting a time scale set since.
  if (!slowed_) return;
  slowed_ = false;
  world().setTimeScale(1);
}

void TutorialScript::layout() {
  PrefStore* s = store();
  // The saved next mission picks the lesson layouts, while the running mission picks the fire mode
  // and the late-mission limits below.
  const int next = progress::get(s, keys::nextlevel_load);
  const int mission = MissionStatics::level_number;
  auto hideExtras = [this] {
    show(GunChange, false);
    show(GrnadThrow, false);
    show(jump, false);
    show(crouch, false);
  };
  // Since next holds one value, at most one of the four lesson layouts applies, and none once that
  // lesson's key is set.
  if (next == 0 && progress::get(s, keys::Tutorials1) == 0) {
    show(MoveHandLevel1, true);
    show(Zoom, false);
    show(AutoFire, true);
    hideExtras();
  }
  if (next == 1 && progress::get(s, keys::Tutorials2) == 0) {
    show(AutoFire, true);
    hideExtras();
  }
  if (next == 2 && progress::get(s, keys::Tutorials3) == 0) {
    hideExtras();
    show(level3Auto, true);
  }
  // GunChange stays as it is here because changing weapons is what this lesson teaches.
  if (next == 3 && progress::get(s, keys::Tutorials4) == 0) show(GrnadThrow, false);
  // This writes the saved setting, so automatic fire stays on after the mission until something
  // else changes it.
  if (mission == 4) progress::set(s, keys::Fire, 1);
  if (mission == 5) progress::set(s, keys::Fire, 1);
  // The last missions play without the pad and with the loadout fixed, lessons done or not.
  if (mission >= 17 && mission <= 19) {
    show(MovePad, false);
    // The control is disabled rather than hidden, so it can stay on screen without responding.
    if (GameObject* g = GunChange.get())
      if (Button* b = g->getComponent<Button>()) b->interactable = false;
  }
}

void TutorialScript::triggers() {
  // Nothing is taught to a dead player or over the fail panel; a lesson not started is not
  // recorded, so it shows on the next try.
  if (Checkk || playerDown()) return;
  PrefStore* s = store();
  const int mission = MissionStatics::level_number;
  // The chain starts at most one lesson, and earlier branches win. This branch and the level_4 one
  // test no saved key: the raised flag alone decides.
  if (WeaponHookState::level_1) {
    // Set before the sequence starts, so the next frame's update does not launch the lesson again.
    Checkk = true;
    show(MoveHandLevel1, false);
    slowMotion();
    show(ArrowAnimtOfirebtn, true);
    show(Lvl1shoot, true);
    startSequence(Level1(), "Level1");
  } else if (progress::get(s, keys::nextlevel_load) == 1 &&
             progress::get(s, keys::Tutorials2) == 0) {
    Checkk = true;
    show(ArrowAnim_Movepad, true);
    show(Level2ShootDrum, true);
    startSequence(Level2(), "Level2");
  } else if (mission == 2 && progress::get(s, keys::Tutorials3) == 0) {
    Checkk = true;
    show(ArrowAnim_AutoFire, true);
    startSequence(Level3(), "Level3");
  } else if (mission == 3 && progress::get(s, keys::Tutorials4) == 0) {
    Checkk = true;
    show(ArrowAnim_Gunchange, true);
    show(level4gunchag, true);
    startSequence(Level4(), "Level4");
  } else if (WeaponHookState::level_4) {
    // Despite its number, level_4 starts the fifth lesson, the grenade one.
    Checkk = true;
    slowMotion();
    show(level5grnade, true);
    show(ArrowanimGrnadThorw, true);
    startSequence(Level5(), "Level5");
  }
}

Sequence TutorialScript::Level1() {
  co_await waitSeconds(0.5);
  // The flag is shared beyond this scene; left raised, it would start the lesson again after the
  // next start clears Checkk.
  WeaponHookState::level_1 = false;
  show(ArrowAnimtOfirebtn, false);
  show(Lvl1shoot, false);
  progress::set(store(), keys::Tutorials1, 1);
  endSlowMotion();
}

Sequence TutorialScript::Level2() {
  co_await waitSeconds(10);
  show(ArrowAnim_Movepad, false);
  show(Level2ShootDrum, false);
  // Written after the wait, so the lesson counts as not done while its prompts are still showing.
  progress::set(store(), keys::Tutorials2, 1);
}

Sequence TutorialScript::Level3() {
  co_await waitSeconds(4);
  show(ArrowAnim_AutoFire, false);
  // This prompt was opened by layout on the first frame, not by the trigger that showed the arrow.
  show(level3Auto, false);
  progress::set(store(), keys::Tutorials3, 1);
}

Sequence TutorialScript::Level4() {
  co_await waitSeconds(4);
  show(ArrowAnim_Gunchange, false);
  show(level4gunchag, false);
  progress::set(store(), keys::Tutorials4, 1);
}

Sequence TutorialScript::Level5() {
  co_await waitSeconds(1);
  show(ArrowanimGrnadThorw, false);
  WeaponHookState::level_4 = false;
  show(level5grnade, false);
  progress::set(store(), keys::Tutorials5, 1);
  // Does nothing if the player went down during the lesson, as update has already restored the
  // speed.
  endSlowMotion();
}

void TutorialScript::describe(TypeBuilder<TutorialScript>& t) {
  // Scene files refer to these names, so odd spellings must stay as they are or the scene's
  // references no longer match.
  t.order(kTutorialOrder)
      .field("Zoom", &TutorialScript::Zoom)
      .field("AutoFire", &TutorialScript::AutoFire)
      .field("GunChange", &TutorialScript::GunChange)
      .field("MovePad", &TutorialScript::MovePad)
      .field("GrnadThrow", &TutorialScript::GrnadThrow)
      .field("jump", &TutorialScript::jump)
      .field("crouch", &TutorialScript::crouch)
      .field("MoveHandLevel1", &TutorialScript::MoveHandLevel1)
      .field("ArrowAnimtOfirebtn", &TutorialScript::ArrowAnimtOfirebtn)
      .field("Lvl1shoot", &TutorialScript::Lvl1shoot)
      .field("ArrowAnim_Movepad", &TutorialScript::ArrowAnim_Movepad)
      .field("Level2ShootDrum", &TutorialScript::Level2ShootDrum)
      .field("ArrowAnim_AutoFire", &TutorialScript::ArrowAnim_AutoFire)
      .field("level3Auto", &TutorialScript::level3Auto)
      .field("ArrowAnim_Gunchange", &TutorialScript::ArrowAnim_Gunchange)
      .field("level4gunchag", &TutorialScript::level4gunchag)
      .field("ArrowanimGrnadThorw", &TutorialScript::ArrowanimGrnadThorw)
      .field("level5grnade", &TutorialScript::level5grnade)
      .staticField("Checkk", &TutorialScript::Checkk)
      .op("Level1", &TutorialScript::Level1)
      .op("Level2", &TutorialScript::Level2)
      .op("Level3", &TutorialScript::Level3)
      .op("Level4", &TutorialScript::Level4)
      .op("Level5", &TutorialScript::Level5);
}

void registerTutorialTypes(TypeRegistry& reg) {
  reg.add<TutorialScript>("TutorialScript");
}

}  // namespace sl
