// The clears of the three episodes, their rewards and the way back to the menu.

#include <cstdint>

#include "ads/ads_manager.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_manager.h"
#include "level/mission_table.h"
#include "progress/saved_keys.h"
#include "progress/scene_refs.h"
#include "progress/shared_statics.h"
#include "store/pref_store.h"

namespace sl {

namespace {

using refs::show;

using refs::showInt;

/// The keys of one of the first two episodes' clears.
struct EpisodeKeys {
  // Count of cleared missions. With missions numbered from 0 it equals the mission being cleared
  // the first time, and is higher on a replay.
  const SavedKey& cleared;
  const SavedKey& playNext;
  const SavedKey& nextMission;
};
const EpisodeKeys kEpisode1{keys::level_clear, keys::level_load, keys::nextlevel_load};
const EpisodeKeys kEpisode2{keys::level_clear_2, keys::level_load_ep_2, keys::nextlevel_load_epi_2};

// Missions count from 0, so this is the twentieth of episodes 1 and 2; episode 3 ends with its
// tenth.
constexpr int kFinalMission = 19;
constexpr int kFinalMission3 = 9;
constexpr int kMenuScene = 1;

}  // namespace

int game_manager::headShotReward() {
  return progress::saturate(std::int64_t{MissionStatics::headShots} * 100);
}

// Computed afresh from fields the episode-3 clear fills, so the clear and DoublingCoins reach the
// same amount as long as those fields and the head-shot count stay put. A gift of 200, mission
// coins of 300 and 4 head shots make 900.
int game_manager::episode3Reward() const {
  return progress::saturate(std::int64_t{earncoins} + mode3Coins + headShotReward());
}

// Picks the clear by the stored episode; while isComplete is false it does nothing.
void game_manager::die_temp() {
  const int episode = progress::get(store(), keys::episode);
  if (episode == 3 && isComplete) {
    showgifts_panel();
    // With episode 3 neither test below holds, so the last branch returns before the second
    // beginClear.
    beginClear();
  }
  if (episode == 1 && isComplete)
    level_clear();
  else if (episode == 2 && isComplete)
    level_clear_episode2();
  else
    return;
  beginClear();
}

void game_manager::level_clear() {
  clearEpisode(1);
}

void game_manager::level_clear_episode2() {
  clearEpisode(2);
}

// Shared by episodes 1 and 2; a value other than 1 is taken as 2.
void game_manager::clearEpisode(int episode) {
  clearBegun = true;
  // The load that the next controls schedule waits in game time: at a leftover scale of 0.1 its 4
  // seconds would last 40.
  normalSpeed();
  const EpisodeKeys& k = episode == 1 ? kEpisode1 : kEpisode2;
  const int m = episode == 1 ? MissionStatics::level_number : MissionStatics::level_number_2;
  PrefStore* s = store();
  showMap(false);
  show(episode == 1 ? clear_screen : clear_screen_2, true);
  // The product replaces its own factor, so this relies on one clear per scene: 100 with a count
  // of 12 becomes 1200.
  enemycount = progress::saturate(std::int64_t{enemycount} * MissionStatics::count);
  showInt(enemycounttext, enemycount);

  const int headShotCoins = headShotReward();
  const missions::MissionTable& table = missionTable();
  // First clear of missions 0 to 18: the cleared count is exactly this mission.
  if (m >= 0 && m < kFinalMission && progress::get(s, k.cleared) == m) {
    // Clearing mission 4 with a cleared count of 4 moves both keys to 5. A later replay of mission
    // 4 finds 5, skips this block and earns nothing here.
    progress::set(s, k.playNext, m + 1);
    progress::add(s, k.cleared, 1);
    progress::add(s, keys::Dollars,
                  std::int64_t{headShotCoins} + table.firstClearReward(episode, m));
    if (s) s->flush();
  }
  // The final mission leaves the cleared count at 19, so every clear of it pays again.
  if (progress::get(s, k.cleared) == kFinalMission && m == kFinalMission) {
    progress::set(s, k.playNext, kFinalMission + 1);
    stopAllSequences();
    leaveFor(kMenuScene);
    if (episode == 1) progress::set(s, keys::Episode2, 2);
    progress::add(s, keys::Dollars,
                  std::int64_t{headShotCoins} + table.firstClearReward(episode, kFinalMission));
    if (s) s->flush();
  }
  // For the label only; Dollars was credited above. A counter of 2, 3 head shots in the statics
  // and an enemycount of 1200 show 1700.
  showInt(totalreward, progress::saturate(
                           (std::int64_t{counter} + MissionStatics::headShots) * 100 + enemycount));
  showInt(HeadShottext, headShotCoins);
  endOfMissionAds();
}

void game_manager::level_clear_episode3() {
  clearBegun = true;
  normalSpeed();
  PrefStore* s = store();
  showMap(false);
  show(clear_screen_2, true);
  show(giftspanel, false);
  enemycount = progress::saturate(std::int64_t{enemycount} * MissionStatics::count);
  showInt(enemycounttext, enemycount);
  const int m = MissionStatics::level_number_3;
  // Mission 9 is included, so episode 3 has no separate final step: its first clear takes the
  // count to 10. On a replay the block is skipped and earncoins and mode3Coins keep what they
  // held.
  if (m >= 0 && m <= kFinalMission3 && progress::get(s, keys::level_clear_3) == m) {
    const missions::MissionTable& table = missionTable();
    earncoins = table.episode3Gift(m);
    mode3Coins = progress::saturate(std::int64_t{mode3Coins} + table.episode3MissionCoins(m));
    progress::set(s, keys::level_load_ep_3, m + 1);
    progress::add(s, keys::level_clear_3, 1);
    if (s) s->flush();
  }
  showInt(giftstext, earncoins);
  const int headShotCoins = headShotReward();
  const int reward = episode3Reward();
  showInt(totalreward, reward);
  showInt(HeadShottext, headShotCoins);
  // Paid on every clear, and committed at once: the cleared count above already moved on, so
  // coins lost to a crash here would never be paid again.
  progress::add(s, keys::Dollars, reward);
  if (s) s->flush();
  endOfMissionAds();
}

// The clear has already paid the reward once, so adding it again makes the double: 900 is credited
// here and the label reads 1800.
void game_manager::DoublingCoins() {
  PrefStore* s = store();
  const int reward = episode3Reward();
  progress::add(s, keys::Dollars, reward);
  if (s) s->flush();
  showInt(totalreward, progress::saturate(2 * std::int64_t{reward}));
  show(RewardedBtn, false);
}

void game_manager::Next_level() {
  MissionStatics::lvlselection1 = true;
  if (MissionStatics::level_number == kFinalMission) {
    MenuReturnFlags::isNext = true;
    stopAllSequences();
    leaveFor(kMenuScene);
    // Raised on entry, so it has to be taken back here, leaving the flag of episode 2 in its
    // place.
    MissionStatics::lvlselection1 = false;
    MissionStatics::lvlselectin2 = true;
    return;
  }
  PrefStore* s = store();
  // Kept in the store because the mission statics are filled from there when the scene starts
  // again.
  progress::add(s, keys::nextlevel_load, 1);
  show(loading_pannel, true);
  later(&game_manager::loading, 4);
  if (AdsManager* ads = AdsManager::Instance.get()) ads->HideBannerAd3();
}

void game_manager::Next_level_2() {
  MissionStatics::lvlselectin2 = true;
  if (MissionStatics::level_number_2 == kFinalMission) {
    MenuReturnFlags::isNext = true;
    stopAllSequences();
    leaveFor(kMenuScene);
    MissionStatics::lvlselectin2 = false;
    MissionStatics::lvlselectin3 = true;
    return;
  }
  PrefStore* s = store();
  progress::add(s, keys::nextlevel_load_epi_2, 1);
  show(loading_pannel, true);
  later(&game_manager::loading, 4);
  if (AdsManager* ads = AdsManager::Instance.get()) ads->HideBannerAd3();
}

void game_manager::Next_level_3() {
  MissionStatics::lvlselectin3 = true;
  // Episode 3 borrows episode 2's clear screen, which goes away before the loading panel comes up.
  show(clear_screen_2, false);
  if (MissionStatics::level_number_3 == kFinalMission3) {
    MenuReturnFlags::isNext = true;
    stopAllSequences();
    leaveFor(kMenuScene);
    MissionStatics::lvlselectin3 = false;
    // After the last episode the selection wraps round to the first.
    MissionStatics::lvlselection1 = true;
    return;
  }
  PrefStore* s = store();
  progress::add(s, keys::nextlevel_load_epi_3, 1);
  show(loading_pannel, true);
  later(&game_manager::loading, 4);
  if (AdsManager* ads = AdsManager::Instance.get()) ads->HideBannerAd3();
}

}  // namespace sl
