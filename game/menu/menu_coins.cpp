// The coin page and its coin video: 500 coins once per visit of the menu.

#include "ads/network_rewarded_video.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "menu/menu_manger.h"
#include "progress/saved_keys.h"
#include "services/video_ads.h"
#include "store/pref_store.h"

namespace sl {

namespace {
constexpr int kCoinPage = 9;
}  // namespace

void menu_manger::Shop() {
  const PrefStore* s = store();
  const VideoAds* video = world().service<VideoAds>();
  if (!rewardedFlag && progress::get(s, keys::apiCheck) == 0 &&
      progress::get(s, keys::admobCheck) == 0 && video &&
      video->isReady(NetworkRewardedVideo::kPlacement) && online())
    if (Button* b = rewardCoinsBtn.get()) b->interactable = true;
  Select_menuitem(kCoinPage);
}

void menu_manger::ShowRewardedAdForCoins() {
  VideoAds* video = world().service<VideoAds>();
  if (!video || !video->isReady(NetworkRewardedVideo::kPlacement) || !online()) return;
  video->show(NetworkRewardedVideo::kPlacement,
              {this, [this](ShowResult r) { HandleShowResultCoins(r); }});
}

void menu_manger::HandleShowResultCoins(ShowResult result) {
  // Once per visit even when a second show reaches here (a button the scene never greys out).
  if (result != ShowResult::Finished || rewardedFlag) return;
  PrefStore* s = store();
  progress::add(s, keys::Dollars, coinVideoReward);
  // A watched video is paid for good: a crash before the next scene load must not take it back.
  if (s) s->flush();
  if (Button* b = rewardCoinsBtn.get()) b->interactable = false;
  rewardedFlag = true;
}

}  // namespace sl
