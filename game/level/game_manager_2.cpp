#include "level/game_manager_2.h"

#include <algorithm>
#include <array>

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

// Before every other component of the scene: the player is moved before its camera and motor
// take their first pose.
constexpr int kGameManager2Order = -200;

constexpr int kLastMission = 14;
// The cleared count rises up to 14, the last mission's number.
constexpr int kLastRaise = 13;
constexpr int kMenuScene = 1;
constexpr double kClearDelay = 3;
constexpr double kLoadingDelay = 4;
constexpr float kHeadShotSeconds = 2;
// A clock beyond an int's range would make the whole-seconds cast undefined.
constexpr float kLongestClock = 2.0e9f;

/// Where a mission starts the player and how many enemies it counts.
struct Start {
  int count;
  Vec3 position;
  /// Degrees about the vertical axis, kept as designed also beyond -360 to 360.
  float heading;
};

constexpr float kGround = 0.4812282f;

constexpr std::array<Start, 15> kStarts{{
    {5, {-6.15f, kGround, -1.78f}, 287.1f},
    {8, {-69.1f, kGround, -17.1f}, 440.1f},
    {9, {2.09f, kGround, -30.31f}, -414.262f},
    {10, {-69.1f, kGround, 80.1f}, 549.048f},
    {11, {-6.15f, kGround, -1.78f}, 287.1f},
    {12, {-69.1f, kGround, -17.1f}, 440.1f},
    {13, {2.09f, kGround, -30.31f}, -414.262f},
    {14, {-69.1f, kGround, 72}, 549.048f},
    {15, {-6.15f, kGround, -1.78f}, 287.1f},
    {16, {-69.1f, kGround, -17.1f}, 440.1f},
    {17, {2.09f, kGround, -30.31f}, -414.262f},
    {18, {-69.1f, kGround, 72}, 549.048f},
    {19, {-6.15f, kGround, -1.78f}, 287.1f},
    {20, {-69.1f, kGround, -17.1f}, 440.1f},
    {21, {2.09f, kGround, -30.31f}, -414.262f},
}};

using refs::show;

/// Shows exactly the group at `current`; groups already right are left alone.
void showOnly(const std::vector<Ref<GameObject>>& groups, int current) {
  for (std::size_t k = 0; k < groups.size(); ++k)
    if (GameObject* g = groups[k].get()) {
      const bool on = static_cast<int>(k) == current;
      if (g->activeSelf() != on) g->setActive(on);
    }
}

}  // namespace

PrefStore* Game_manager_2::store() const {
  return world().service<PrefStore>();
}

void Game_manager_2::awake() {
  fleshTag_ = world().tagId("Flesh");
  PrefStore* s = store();
  level_number = progress::get(s, keys::nextlevel_load);
  level_number_2 = progress::get(s, keys::nextlevel_load_epi_2);
  place();
}

void Game_manager_2::place() {
  // A mission without a row keeps the scene's count and leaves the player where it stands.
  if (level_number < 0 || level_number >= static_cast<int>(kStarts.size())) return;
  const Start& row = kStarts[static_cast<std::size_t>(level_number)];
  count = row.count;
  if (GameObject* p = player.get()) {
    p->setPosition(row.position);
    p->setRotation(Quat::euler(0, row.heading, 0));
  }
}

void Game_manager_2::start() {
  player_health_bar = health;
  time_stop = true;
  show(map_canvas, true);
  instance = this;

  GameObject* cam = world().mainCamera();
  FirstPersonCamera* controller = cam ? cam->getComponent<FirstPersonCamera>() : nullptr;
  GameObject* playerObj = controller ? controller->playerObj.get() : nullptr;
  playerComponent_ = playerObj ? playerObj->getComponent<PlayerCharacter>() : nullptr;
  PlayerWeapons* roster =
      playerObj ? playerObj->getComponentInChildren<PlayerWeapons>(true) : nullptr;
  if (!roster) roster = world().findObjectOfType<PlayerWeapons>();
  if (roster) roster->GiveAllWeaponsAndAmmo();

  AdsManager* ads = AdsManager::Instance.get();
  if (!ads) return;
  if (isAds) {
    isAds = false;
    ads->HideBannerAd();
    ads->HideBannerAd2();
    ads->HideBannerAd3();
  } else {
    ads->HideBannerAd();
    ads->HideBannerAd2();
  }
  ads->ShowBanner_ForId_1("TopCenterSmall");
}

void Game_manager_2::update() {
  // The engine keeps an index per tag: the refresh copies it, it searches nothing.
  world().findAllWithTag(fleshTag_, fleshScratch_);
  enemy.resize(fleshScratch_.size());
  for (std::size_t i = 0; i < fleshScratch_.size(); ++i) enemy[i] = fleshScratch_[i];

  if (Text* label = TimerBar.get()) label->setText(formatTimer(timerText_, minutes, seconds));
  // Once the clear is under way the mission is won: its clock stops and cannot fail it.
  if (time_stop && !clearBegun_) {
    Timer -= time().deltaTime;
    const int t = static_cast<int>(std::clamp(Timer, -kLongestClock, kLongestClock));
    minutes = t / 60;
    seconds = t % 60;
  }
  if (!(Timer > 0) && !clearBegun_) {
    Timer = 0;
    fail();
  }
  if (Text* label = enemy_no.get()) label->setInt(count);
  showGroups();

  if (count != 0) return;
  // Asked again on every frame while the count stays at 0: from 3 seconds on, the clear runs
  // once a frame, and its later runs move the play-next marker up to the raised count.
  const int episode = progress::get(store(), keys::episode);
  if (episode == 1) {
    invoke("level_clear", kClearDelay);
    clearBegun_ = true;
  } else if (episode == 2) {
    invoke("level_clear_episode2", kClearDelay);
    clearBegun_ = true;
  }
}

void Game_manager_2::showGroups() {
  // Both lists, whatever the episode.
  showOnly(levels, level_number);
  showOnly(levels_2, level_number_2);
}

void Game_manager_2::fail() {
  if (clearBegun_) return;
  // The time-out enters here on every frame: the screen is set up once, and only the enemies
  // that came back since the last frame are put away again.
  if (!failShown_) {
    failShown_ = true;
    show(level_fail, true);
    show(map_canvas, false);
    if (PlayerCharacter* p = playerComponent_.get()) p->paused = true;
    show(ui_canvas, false);
    show(game_play, false);
  }
  for (auto& e : enemy) show(e, false);
}

void Game_manager_2::restart_game() {
  // The player's restart puts the time scale back to 1 itself.
  if (PlayerCharacter* p = playerComponent_.get()) p->startSequence(p->RestartMap(), "RestartMap");
}

void Game_manager_2::resume_game() {
  show(map_canvas, true);
  show(game_play, true);
  // The pause took the HUD and the player's controls away; without them back the mission
  // would go on with a player who can neither move nor shoot.
  show(ui_canvas, true);
  if (PlayerCharacter* p = playerComponent_.get()) p->paused = false;
  world().setTimeScale(1);
  show(pause_screen, false);
}

void Game_manager_2::paused_game() {
  if (PlayerCharacter* p = playerComponent_.get()) p->paused = true;
  show(map_canvas, false);
  show(ui_canvas, false);
  show(game_play, false);
  show(pause_screen, true);
  world().setTimeScale(0);
}

void Game_manager_2::die() {
  --count;
}

void Game_manager_2::head() {
  startSequence(head_shot(), "head_shot");
}

Sequence Game_manager_2::head_shot() {
  show(headshot, true);
  co_await waitSeconds(kHeadShotSeconds);
  show(headshot, false);
}

void Game_manager_2::level_clear() {
  clearEpisode(false);
}

void Game_manager_2::level_clear_episode2() {
  clearEpisode(true);
}

void Game_manager_2::clearEpisode(bool episode2) {
  clearBegun_ = true;
  show(map_canvas, false);
  show(episode2 ? clear_screen_2 : clear_screen, true);
  const SavedKey& cleared = episode2 ? keys::level_clear_2 : keys::level_clear;
  const SavedKey& playNext = episode2 ? keys::level_load_ep_2 : keys::level_load;
  PrefStore* s = store();
  const int done = progress::get(s, cleared);
  progress::set(s, playNext, done);
  // Both episodes compare the episode-1 mission number.
  if (done == level_number && level_number <= kLastRaise) {
    progress::add(s, cleared, 1);
    if (s) s->flush();
  }
}

void Game_manager_2::leaveFor(int index) {
  // Left from a pause the clock stands at 0; the next scene must not start frozen.
  world().setTimeScale(1);
  world().loadScene(index);
}

void Game_manager_2::leaveFor(const std::string& name) {
  world().setTimeScale(1);
  world().loadScene(name);
}

void Game_manager_2::home() {
  isAds = true;
  leaveFor(kMenuScene);
}

void Game_manager_2::Next_level() {
  nextMission(false);
}

void Game_manager_2::Next_level_2() {
  nextMission(true);
}

void Game_manager_2::nextMission(bool episode2) {
  // Episode 2 ends with the episode-1 number too.
  if (level_number == kLastMission) {
    leaveFor(kMenuScene);
    return;
  }
  const SavedKey& next = episode2 ? keys::nextlevel_load_epi_2 : keys::nextlevel_load;
  PrefStore* s = store();
  progress::add(s, next, 1);
  show(loading_pannel, true);
  // The load waits in game time: a pause left standing would hold it behind the loading panel
  // for ever.
  world().setTimeScale(1);
  invoke("loading", kLoadingDelay);
}

void Game_manager_2::loading() {
  Restart();
}

void Game_manager_2::Restart() {
  isAds = true;
  leaveFor(world().activeSceneName());
}

void Game_manager_2::describe(TypeBuilder<Game_manager_2>& t) {
  t.order(kGameManager2Order)
      .field("pause_screen", &Game_manager_2::pause_screen)
      .field("ui_canvas", &Game_manager_2::ui_canvas)
      .field("game_play", &Game_manager_2::game_play)
      .field("level_fail", &Game_manager_2::level_fail)
      .field("clear_screen", &Game_manager_2::clear_screen)
      .field("clear_screen_2", &Game_manager_2::clear_screen_2)
      .field("map_canvas", &Game_manager_2::map_canvas)
      .field("loading_pannel", &Game_manager_2::loading_pannel)
      .field("player", &Game_manager_2::player)
      .field("headshot", &Game_manager_2::headshot)
      .field("count", &Game_manager_2::count)
      .state("level_number", &Game_manager_2::level_number)
      .state("level_number_2", &Game_manager_2::level_number_2)
      .field("enemy_no", &Game_manager_2::enemy_no)
      .field("Timer", &Game_manager_2::Timer)
      .state("minutes", &Game_manager_2::minutes)
      .state("seconds", &Game_manager_2::seconds)
      .field("TimerBar", &Game_manager_2::TimerBar)
      .state("time_stop", &Game_manager_2::time_stop)
      .state("enemy", &Game_manager_2::enemy)
      .field("levels", &Game_manager_2::levels)
      .field("levels_2", &Game_manager_2::levels_2)
      .field("health", &Game_manager_2::health)
      .staticField("instance", &Game_manager_2::instance)
      .staticField("player_health_bar", &Game_manager_2::player_health_bar)
      .staticField("isAds", &Game_manager_2::isAds)
      .op("fail", &Game_manager_2::fail)
      .op("restart_game", &Game_manager_2::restart_game)
      .op("resume_game", &Game_manager_2::resume_game)
      .op("paused_game", &Game_manager_2::paused_game)
      .op("die", &Game_manager_2::die)
      .op("head", &Game_manager_2::head)
      .op("level_clear", &Game_manager_2::level_clear)
      .op("level_clear_episode2", &Game_manager_2::level_clear_episode2)
      .op("home", &Game_manager_2::home)
      .op("Next_level", &Game_manager_2::Next_level)
      .op("Next_level_2", &Game_manager_2::Next_level_2)
      .op("loading", &Game_manager_2::loading)
      .op("Restart", &Game_manager_2::Restart);
}

}  // namespace sl
