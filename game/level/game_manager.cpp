/*
 * Runs one mission from set-up to its clear or fail. awake() copies the saved mission numbers into
 * MissionStatics, applies the mission's table row to the scene and fills the enemy count; start()
 * prepares the interface, and update() runs the clock and shows the count. Others lower that count
 * and call die(), which schedules the episode's ending once the count is zero. Clear and fail
 * exclude each other through clearBegun. The saved episode key decides which mission number, level
 * group and ending apply.
 */
#include "level/game_manager.h"

#include <cmath>
#include <cstdint>

#include "ads/ads_manager.h"
#include "analytics/mission_events.h"
#include "engine/object.h"
#include "engine/registry_codecs.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/mission_table.h"
#include "platform/device.h"
#include "platform/link_opener.h"
#include "player/player_character.h"
#include "progress/saved_keys.h"
#include "progress/scene_refs.h"
#include "progress/shared_statics.h"
#include "store/pref_store.h"

namespace sl {

namespace {

// Before every other component of the scene: the set-up fills the mission statics that the
// tutorial and the frameworks read as they wake, and moves the player before its camera and
// motor take their first pose.
constexpr int kGameManagerOrder = -200;

using refs::show;

}  // namespace

void game_manager::awake() {
  wakeCore();
  // Resolved before anything can reach die(), which schedules its endings through ownOps_.
  ownOps_.resolve(*this, kGameManagerOwnOps);
  setUp();
}

void game_manager::setUp() {
  // Enemy deaths and the bullet rig reach the controller through this static.
  MissionStatics::instance = this;
  MissionStatics::headShots = 0;
  PrefStore* s = store();
  MissionStatics::level_number = progress::get(s, keys::nextlevel_load);
  MissionStatics::level_number_2 = progress::get(s, keys::nextlevel_load_epi_2);
  MissionStatics::level_number_3 = progress::get(s, keys::nextlevel_load_epi_3);
  // Each set-up goes back to 1, so a 0 saved by AutoFire() in an earlier mission does not carry
  // over.
  progress::set(s, keys::Fire, 1);

  const int episode = progress::get(s, keys::episode);
  // With any other episode value the enemy counts, the environment and the player's place stay
  // untouched.
  if (episode >= 1 && episode <= 3) {
    const int mission = episode == 1   ? MissionStatics::level_number
                        : episode == 2 ? MissionStatics::level_number_2
                                       : MissionStatics::level_number_3;
    // A mission without a row keeps the count it had and leaves the player where it is.
    if (const auto row = missionTable().start(episode, mission)) {
      MissionStatics::count = row->enemies;
      // A negative environment leaves both objects as the scene has them; 0 or 1 shows that entry
      // and hides the other.
      if (row->environment >= 0) {
        for (std::size_t i = 0; i < environemnt.size() && i < 2; ++i)
          show(environemnt[i], static_cast<int>(i) == row->environment);
      }
      if (GameObject* p = player.get()) {
        // A negative startPoint means the row carries its own position and yaw. Otherwise it is an
        // index into spawnsPoints, and an index past the end or an empty entry leaves the player
        // in place.
        if (row->startPoint < 0) {
          p->setPosition(row->position);
          p->setRotation(Quat::euler(0, row->yaw, 0));
        } else if (static_cast<std::size_t>(row->startPoint) < spawnsPoints.size()) {
          if (GameObject* sp = spawnsPoints[static_cast<std::size_t>(row->startPoint)].get()) {
            p->setPosition(sp->position());
            p->setRotation(sp->rotation());
          }
        }
      }
    }
    // Runs without a table row too, so the remaining count then starts from the count kept from
    // before.
    MissionStatics::remenemy = MissionStatics::count;
  }
  sendLevelStartEvent(world());
}

void game_manager::start() {
  // Here true means that no clear has begun: die() needs it true, and beginClear() lowers it.
  isComplete = true;
  MenuReturnFlags::isHome = false;
  MenuReturnFlags::isNext = false;
  PrefStore* s = store();
  const bool automatic = progress::get(s, keys::Fire) == 1;
  show(Auto, automatic);
  show(Manual, !automatic);
  MissionStatics::player_health_bar = health;
  time_stop = true;
  showMap(true);
  armPlayer();

  if (GameObject* gun = world().find("gun_change"))
    if (Button* b = gun->getComponent<Button>())
      if (progress::get(s, keys::Gun_UnLock) >= 0) b->interactable = true;

  startBanners(MissionStatics::isAds, false);
}

void game_manager::update() {
  if (runClock()) fail();
  // die() compares with exactly 0, so a count left below zero would hold back the clear.
  if (MissionStatics::remenemy < 0) MissionStatics::remenemy = 0;
  if (Text* label = enemy_no.get()) label->setInt(MissionStatics::remenemy);
  showMissionGroup();
}

void game_manager::showMissionGroup() {
  const int episode = progress::get(store(), keys::episode);
  if (episode == 1) showOnly(levels, MissionStatics::level_number);
  if (episode == 2) showOnly(levels_2, MissionStatics::level_number_2);
  if (episode == 3) showOnly(levels_2, MissionStatics::level_number_3);
}

// Gives 100 points per head shot counted and 100 per enemy gone, then their sum. With counter 3,
// count 12 and remenemy 4 the labels read 300, 800 and 1100. The products are formed in 64 bits
// and then saturated, so a large count cannot wrap around; labels beyond the third are left alone.
void game_manager::showPanelPoints() {
  counterrem = progress::saturate(std::int64_t{counter} * 100);
  remaining =
      progress::saturate((std::int64_t{MissionStatics::count} - MissionStatics::remenemy) * 100);
  const int values[3] = {counterrem, remaining,
                         progress::saturate(std::int64_t{counterrem} + remaining)};
  for (std::size_t i = 0; i < pause_text.size() && i < 3; ++i)
    if (Text* t = pause_text[i].get()) t->setInt(values[i]);
}

void game_manager::endOfMissionAds() {
  AdsManager* ads = AdsManager::Instance.get();
  if (!ads) return;
  ads->HideBannerAd();
  ads->ShowBanner_ForId_1("TopLeftSmall");
  ads->ShowBanner_ForId_2("TopRightSmall");
  ads->ShowBanner_ForId_3("BottomLeftLarge");
  ads->ShowAdmobFirst();
}

void game_manager::fail() {
  // A won mission does not fail, and a failed one shows its panel and asks for its ads once:
  // the time-out enters here on every frame.
  if (clearBegun || failShown) return;
  failShown = true;
  // Ends a slow motion still running, so the fail screen does not come up in it.
  normalSpeed();
  showFailScreen();
  hideEnemies();
  showPanelPoints();
  endOfMissionAds();
}

void game_manager::paused_game() {
  showPanelPoints();
  const float scale = time().timeScale;
  // A clock already at 0 is stored as 1, since resuming to 0 would leave the game stopped; a
  // slowed 0.5 is kept as 0.5.
  scaleBeforePause = scale > 0 ? scale : 1;
  showPauseScreen();
  endOfMissionAds();
}

void game_manager::resume_game() {
  // Back to the speed the pause found: a slowed lesson goes on slowed and ends as it should.
  hidePauseScreen(scaleBeforePause);
  if (AdsManager* ads = AdsManager::Instance.get()) {
    // Takes down the three banners endOfMissionAds() put up and returns to a single one in slot 1.
    ads->HideBannerAd();
    ads->HideBannerAd2();
    ads->HideBannerAd3();
    ads->ShowBanner_ForId_1("TopCenterSmall");
  }
}

void game_manager::restart_game() {
  // start() hands this static to startBanners() when the mission scene runs again.
  MissionStatics::isAds = true;
  restartMap();
}

void game_manager::Restart() {
  MissionStatics::isAds = true;
  // Running sequences, such as the head-shot banner, are stopped before the scene is left.
  stopAllSequences();
  leaveFor(world().activeSceneName());
}

void game_manager::home() {
  // Set before leaving; the start() of a mission lowers it again.
  MenuReturnFlags::isHome = true;
  stopAllSequences();
  leaveFor(1);
}

void game_manager::loading() {
  stopAllSequences();
  leaveFor("main_menu");
}

void game_manager::AutoFire() {
  // Pairs 0 with the Manual object, just as start() does for every value other than 1.
  progress::set(store(), keys::Fire, 0);
  show(Manual, true);
  show(Auto, false);
}

void game_manager::ManualFire() {
  progress::set(store(), keys::Fire, 1);
  show(Auto, true);
  show(Manual, false);
}

void game_manager::MainStaticAd() {
  const Device* d = world().service<Device>();
  // A missing device service counts as offline, and the link stays closed.
  if (!d || d->networkReachability() == NetworkReachability::NotReachable) return;
  if (LinkOpener* links = world().service<LinkOpener>()) links->open(promotedGameLink);
}

void game_manager::later(void (game_manager::*member)(), double delay) {
  ownOps_.later(*this, kGameManagerOwnOps, member, delay);
}

void game_manager::normalSpeed() {
  const float scale = time().timeScale;
  // Touches only slow motion: 0.3 becomes 1, while a stopped clock at 0 and any speed of 1 or more
  // stay as they are.
  if (scale > 0 && scale < 1) world().setTimeScale(1);
}

// Closes both doors for the seconds before the ending shows: isComplete false keeps a repeated
// die() from scheduling a second ending, and clearBegun keeps a time-out from failing a won
// mission.
void game_manager::beginClear() {
  isComplete = false;
  clearBegun = true;
}

void game_manager::die() {
  // The caller has to lower the count first; a report that leaves enemies standing ends here. When
  // one death is reported twice at zero, the first call schedules the ending 3 seconds ahead and
  // the second finds isComplete false and does nothing.
  if (MissionStatics::remenemy != 0) return;
  const int episode = progress::get(store(), keys::episode);
  if (episode == 3 && isComplete) {
    later(&game_manager::showgifts_panel, 3);
    beginClear();
  }
  if (episode == 1 && isComplete) {
    later(&game_manager::level_clear, 3);
    beginClear();
    return;
  }
  if (episode == 2 && isComplete) {
    later(&game_manager::level_clear_episode2, 3);
    beginClear();
  }
}

void game_manager::head() {
  // The sequence gets the address of counter, the same head-shot count that showPanelPoints()
  // turns into points.
  startSequence(headShotBanner(2, &counter), "HeadShot");
}

void game_manager::showgifts_panel() {
  show(giftspanel, true);
}

// The strings are the names outside data and lookups go by, so odd spellings such as "environemnt"
// have to stay even if a member is renamed. missionStatic() finds "level_number" and
// "level_number_2" through the static entries here.
void game_manager::describe(TypeBuilder<game_manager>& t) {
  t.order(kGameManagerOrder)
      .field("player", &game_manager::player)
      .field("Auto", &game_manager::Auto)
      .field("Manual", &game_manager::Manual)
      .field("pause_screen", &game_manager::pause_screen)
      .field("level_fail", &game_manager::level_fail)
      .field("clear_screen", &game_manager::clear_screen)
      .field("clear_screen_2", &game_manager::clear_screen_2)
      .field("giftspanel", &game_manager::giftspanel)
      .field("loading_pannel", &game_manager::loading_pannel)
      .field("ui_canvas", &game_manager::ui_canvas)
      .field("game_play", &game_manager::game_play)
      .field("map_canvas", &game_manager::map_canvas)
      .field("headshot", &game_manager::headshot)
      .field("enemy_no", &game_manager::enemy_no)
      .field("TimerBar", &game_manager::TimerBar)
      .field("pause_text", &game_manager::pause_text)
      .field("HeadShottext", &game_manager::HeadShottext)
      .field("totalreward", &game_manager::totalreward)
      .field("enemycounttext", &game_manager::enemycounttext)
      .field("giftstext", &game_manager::giftstext)
      .field("health", &game_manager::health)
      .field("levels", &game_manager::levels)
      .field("levels_2", &game_manager::levels_2)
      .field("environemnt", &game_manager::environemnt)
      .field("spawnsPoints", &game_manager::spawnsPoints)
      .field("RewardedBtn", &game_manager::RewardedBtn)
      .field("promotedGameLink", &game_manager::promotedGameLink)
      .field("Timer", &game_manager::Timer)
      .state("FPSPlayerComponent", &game_manager::FPSPlayerComponent)
      .state("minutes", &game_manager::minutes)
      .state("seconds", &game_manager::seconds)
      .state("time_stop", &game_manager::time_stop)
      .state("counter", &game_manager::counter)
      .state("enemy", &game_manager::enemy)
      .state("enemycount", &game_manager::enemycount)
      .state("earncoins", &game_manager::earncoins)
      .state("mode3Coins", &game_manager::mode3Coins)
      .state("counterrem", &game_manager::counterrem)
      .state("remaining", &game_manager::remaining)
      .state("isComplete", &game_manager::isComplete)
      .state("clearBegun", &game_manager::clearBegun)
      .state("failShown", &game_manager::failShown)
      .state("scaleBeforePause", &game_manager::scaleBeforePause)
      .staticField("instance", &MissionStatics::instance)
      .staticField("count", &MissionStatics::count)
      .staticField("level_number", &MissionStatics::level_number)
      .staticField("level_number_2", &MissionStatics::level_number_2)
      .staticField("level_number_3", &MissionStatics::level_number_3)
      .staticField("player_health_bar", &MissionStatics::player_health_bar)
      .staticField("headShots", &MissionStatics::headShots)
      .staticField("lvlselection1", &MissionStatics::lvlselection1)
      .staticField("lvlselectin2", &MissionStatics::lvlselectin2)
      .staticField("lvlselectin3", &MissionStatics::lvlselectin3)
      .staticField("remenemy", &MissionStatics::remenemy)
      .staticField("isAds", &MissionStatics::isAds)
      .op("setUp", &game_manager::setUp)
      .op("fail", &game_manager::fail)
      .op("paused_game", &game_manager::paused_game)
      .op("resume_game", &game_manager::resume_game)
      .op("restart_game", &game_manager::restart_game)
      .op("Restart", &game_manager::Restart)
      .op("home", &game_manager::home)
      .op("AutoFire", &game_manager::AutoFire)
      .op("ManualFire", &game_manager::ManualFire)
      .op("MainStaticAd", &game_manager::MainStaticAd)
      .op("Gun_Change", &game_manager::Gun_Change)
      .op("rewarded_video", &game_manager::rewarded_video)
      .op("die", &game_manager::die)
      .op("head", &game_manager::head)
      .op("die_temp", &game_manager::die_temp)
      .op("level_clear_episode3", &game_manager::level_clear_episode3)
      .op("Next_level", &game_manager::Next_level)
      .op("Next_level_2", &game_manager::Next_level_2)
      .op("Next_level_3", &game_manager::Next_level_3)
      .op("DoublingCoins", &game_manager::DoublingCoins);
  // The 4 has to match the size of kGameManagerOwnOps, which holds the operations later() can
  // schedule.
  OwnOps<game_manager, 4>::describe(t, kGameManagerOwnOps);
}

}  // namespace sl
