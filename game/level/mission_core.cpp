#include "level/mission_core.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "ads/ads_manager.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "player/first_person_camera.h"
#include "player/player_character.h"
#include "progress/saved_keys.h"
#include "progress/scene_refs.h"
#include "store/pref_store.h"
#include "weapons/player_weapons.h"

namespace sl {

namespace {

// A clock beyond an int's range would make the whole-seconds cast undefined.
constexpr float kLongestClock = 2.0e9f;

using refs::show;

}  // namespace

PrefStore* MissionCore::store() const {
  return world().service<PrefStore>();
}

void MissionCore::wakeCore() {
  table_ = missions::MissionTable::load(world().contentDir(), world().log());
  fleshTag_ = world().tagId("Flesh");
}

void MissionCore::armPlayer() {
  GameObject* cam = world().mainCamera();
  FirstPersonCamera* controller = cam ? cam->getComponent<FirstPersonCamera>() : nullptr;
  GameObject* playerObj = controller ? controller->playerObj.get() : nullptr;
  FPSPlayerComponent = playerObj ? playerObj->getComponent<PlayerCharacter>() : nullptr;
  PlayerWeapons* roster =
      playerObj ? playerObj->getComponentInChildren<PlayerWeapons>(true) : nullptr;
  if (!roster) roster = world().findObjectOfType<PlayerWeapons>();
  if (roster) roster->GiveAllWeaponsAndAmmo();
}

void MissionCore::startBanners(bool& reloadFlag, bool keepsFlagWithoutAds) {
  AdsManager* ads = AdsManager::Instance.get();
  if (!ads && keepsFlagWithoutAds) return;
  const bool reloaded = reloadFlag;
  reloadFlag = false;
  if (!ads) return;
  ads->HideBannerAd();
  ads->HideBannerAd2();
  if (reloaded) ads->HideBannerAd3();
  ads->ShowBanner_ForId_1("TopCenterSmall");
}

bool MissionCore::runClock() {
  // The engine keeps an index per tag: the refresh copies it, it searches nothing.
  world().findAllWithTag(fleshTag_, fleshScratch_);
  enemy.resize(fleshScratch_.size());
  for (std::size_t i = 0; i < fleshScratch_.size(); ++i) enemy[i] = fleshScratch_[i];

  if (Text* label = TimerBar.get()) label->setText(formatTimer(timerText_, minutes, seconds));
  // Once the clear has begun the mission is won: the clock no longer runs out on it.
  if (time_stop && !clearBegun) {
    Timer -= time().deltaTime;
    const int t = static_cast<int>(std::clamp(Timer, -kLongestClock, kLongestClock));
    minutes = t / 60;
    seconds = t % 60;
  }
  if (Timer > 0 || clearBegun) return false;
  Timer = 0;
  return true;
}

void MissionCore::showMap(bool on) {
  if (map_ == MapSwitch::Canvas)
    refs::setCanvas(map_canvas, on);
  else
    show(map_canvas, on);
}

void MissionCore::showFailScreen() {
  show(level_fail, true);
  showMap(false);
  if (PlayerCharacter* p = FPSPlayerComponent.get()) p->paused = true;
  show(ui_canvas, false);
  show(game_play, false);
}

void MissionCore::hideEnemies() {
  for (auto& e : enemy) show(e, false);
}

void MissionCore::showPauseScreen() {
  if (PlayerCharacter* p = FPSPlayerComponent.get()) p->paused = true;
  showMap(false);
  show(ui_canvas, false);
  show(game_play, false);
  show(pause_screen, true);
  world().setTimeScale(0);
}

void MissionCore::hidePauseScreen(float timeScale) {
  showMap(true);
  show(game_play, true);
  // The pause took the player's controls and the HUD away; resuming gives them back, or the
  // mission would go on with a player who can neither move nor shoot.
  show(ui_canvas, true);
  if (PlayerCharacter* p = FPSPlayerComponent.get()) p->paused = false;
  world().setTimeScale(timeScale);
  show(pause_screen, false);
}

void MissionCore::leaveFor(int index) {
  world().setTimeScale(1);
  world().loadScene(index);
}

void MissionCore::leaveFor(std::string_view name) {
  world().setTimeScale(1);
  world().loadScene(name);
}

void MissionCore::restartMap() {
  // The player's restart puts the time scale back to 1 itself.
  if (PlayerCharacter* p = FPSPlayerComponent.get())
    p->startSequence(p->RestartMap(), "RestartMap");
}

Sequence MissionCore::headShotBanner(float duration, int* counter) {
  show(headshot, true);
  co_await waitSeconds(duration);
  show(headshot, false);
  if (counter) *counter = progress::saturate(std::int64_t{*counter} + 1);
}

void MissionCore::showOnly(const std::vector<Ref<GameObject>>& groups, int current) {
  for (std::size_t k = 0; k < groups.size(); ++k)
    if (GameObject* g = groups[k].get()) {
      const bool on = static_cast<int>(k) == current;
      if (g->activeSelf() != on) g->setActive(on);
    }
}

}  // namespace sl
