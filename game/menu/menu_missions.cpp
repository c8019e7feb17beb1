// Mode and mission selection: the mission choice, the delayed load of the episode's scene
// behind the loading page, and the interstitial shown while it waits.

#include "ads/ads_manager.h"
#include "engine/world.h"
#include "menu/menu_manger.h"
#include "progress/saved_keys.h"
#include "progress/scene_refs.h"

namespace sl {

namespace {
constexpr int kLoadingPage = 4;
/// Build positions of the gameplay scenes of episodes 1, 2 and 3.
constexpr int kEpisode1Scene = 2;
constexpr int kEpisode2Scene = 3;
constexpr int kEpisode3Scene = 4;
}  // namespace

void menu_manger::missionChoice(int episode, int level_value) {
  click();
  if (episode == 1) {
    level_integer = level_value;
    progress::set(store(), keys::nextlevel_load, level_value);
  } else {
    level_integer_2 = level_value;
    progress::set(store(), episode == 2 ? keys::nextlevel_load_epi_2 : keys::nextlevel_load_epi_3,
                  level_value);
  }
  Select_menuitem(kLoadingPage);
  refs::show(Shop_Gun_Panel, false);
  startSequence(loadAds(), "loadAds");
}

void menu_manger::level_select(int level_value) {
  missionChoice(1, level_value);
}

void menu_manger::level_select_epi_2(int level_value) {
  missionChoice(2, level_value);
}

void menu_manger::level_select_epi_3(int level_value) {
  missionChoice(3, level_value);
}

void menu_manger::SelectedMode(int index) {
  progress::set(store(), keys::SelectedMode, index);
}

void menu_manger::loadGameplay(int sceneIndex) {
  click();
  world().loadScene(sceneIndex);
}

void menu_manger::loading_lvl() {
  loadGameplay(kEpisode1Scene);
}

void menu_manger::loading_lvl_epi2() {
  loadGameplay(kEpisode2Scene);
}

void menu_manger::loading_lvl_epi3() {
  loadGameplay(kEpisode3Scene);
}

Sequence menu_manger::loadAds() {
  co_await waitSeconds(interstitialDelay);
  if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowInterstitial();
}

}  // namespace sl
