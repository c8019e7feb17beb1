#include "level/game_manager_2.h"

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/mission_table.h"
#include "player/player_character.h"
#include "progress/saved_keys.h"
#include "progress/scene_refs.h"
#include "store/pref_store.h"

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

using refs::show;

}  // namespace

void Game_manager_2::awake() {
  wakeCore();
  ownOps_.resolve(*this, kGameManager2OwnOps);
  PrefStore* s = store();
  level_number = progress::get(s, keys::nextlevel_load);
  level_number_2 = progress::get(s, keys::nextlevel_load_epi_2);
  place();
}

void Game_manager_2::place() {
  // A mission without a row keeps the scene's count and leaves the player where it stands.
  const auto row = missionTable().altStart(level_number);
  if (!row) return;
  count = row->count;
  if (GameObject* p = player.get()) {
    p->setPosition(row->position);
    p->setRotation(Quat::euler(0, row->heading, 0));
  }
}

void Game_manager_2::start() {
  player_health_bar = health;
  time_stop = true;
  showMap(true);
  instance = this;
  armPlayer();
  startBanners(isAds, true);
}

void Game_manager_2::update() {
  if (runClock()) fail();
  if (Text* label = enemy_no.get()) label->setInt(count);
  // Both lists, whatever the episode.
  showOnly(levels, level_number);
  showOnly(levels_2, level_number_2);

  if (count != 0) return;
  // Asked again on every frame while the count stays at 0: from 3 seconds on, the clear runs
  // once a frame, and its later runs move the play-next marker up to the raised count.
  const int episode = progress::get(store(), keys::episode);
  if (episode == 1) {
    later(&Game_manager_2::level_clear, kClearDelay);
    clearBegun = true;
  } else if (episode == 2) {
    later(&Game_manager_2::level_clear_episode2, kClearDelay);
    clearBegun = true;
  }
}

void Game_manager_2::fail() {
  if (clearBegun) return;
  // The time-out enters here on every frame: the screen is set up once, and only the enemies
  // that came back since the last frame are put away again.
  if (!failShown) {
    failShown = true;
    showFailScreen();
  }
  hideEnemies();
}

void Game_manager_2::restart_game() {
  restartMap();
}

void Game_manager_2::resume_game() {
  hidePauseScreen(1);
}

void Game_manager_2::paused_game() {
  showPauseScreen();
}

void Game_manager_2::die() {
  --count;
}

void Game_manager_2::head() {
  startSequence(headShotBanner(kHeadShotSeconds, nullptr), "head_shot");
}

void Game_manager_2::level_clear() {
  clearEpisode(false);
}

void Game_manager_2::level_clear_episode2() {
  clearEpisode(true);
}

void Game_manager_2::clearEpisode(bool episode2) {
  clearBegun = true;
  showMap(false);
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

void Game_manager_2::later(void (Game_manager_2::*member)(), double delay) {
  ownOps_.later(*this, kGameManager2OwnOps, member, delay);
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
  later(&Game_manager_2::loading, kLoadingDelay);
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
      .op("home", &Game_manager_2::home)
      .op("Next_level", &Game_manager_2::Next_level)
      .op("Next_level_2", &Game_manager_2::Next_level_2)
      .op("Restart", &Game_manager_2::Restart);
  OwnOps<Game_manager_2, 3>::describe(t, kGameManager2OwnOps);
}

}  // namespace sl
