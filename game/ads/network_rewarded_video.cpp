/*
 * Asks the video network for the rewarded placement. Both public operations go through
 * showRewarded and differ only in the result handler they pass as a member pointer. Both handlers
 * have empty bodies, so a finished video changes no state here.
 */
#include "ads/network_rewarded_video.h"

#include "engine/world.h"
#include "platform/device.h"
#include "services/video_ads.h"

namespace sl {

void NetworkRewardedVideo::ShowRewardedAdForCoins() {
  showRewarded(&NetworkRewardedVideo::HandleShowResultCoins);
}

void NetworkRewardedVideo::ShowRewardedAdForDoubleReward() {
  showRewarded(&NetworkRewardedVideo::HandleShowResultDoubleReward);
}

void NetworkRewardedVideo::HandleShowResultCoins(ShowResult) {}

void NetworkRewardedVideo::HandleShowResultDoubleReward(ShowResult) {}

void NetworkRewardedVideo::showRewarded(void (NetworkRewardedVideo::*callback)(ShowResult)) {
  VideoAds* video = world().service<VideoAds>();
  const Device* device = world().service<Device>();
  // A missing service, an unready placement or an offline device ends the request silently,
  // without calling the handler.
  if (!video || !device || !video->isReady(kPlacement) ||
      device->networkReachability() == NetworkReachability::NotReachable)
    return;
  // The member pointer is captured by value, so the choice of handler outlasts this call.
  video->show(kPlacement, {this, [this, callback](ShowResult r) { (this->*callback)(r); }});
}

void NetworkRewardedVideo::describe(TypeBuilder<NetworkRewardedVideo>& t) {
  t.op("ShowRewardedAdForCoins", &NetworkRewardedVideo::ShowRewardedAdForCoins)
      .op("ShowRewardedAdForDoubleReward", &NetworkRewardedVideo::ShowRewardedAdForDoubleReward);
}

}  // namespace sl
