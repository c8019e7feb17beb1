#pragma once
/// Two show operations of the rewarded video placement for scene buttons. Their results are
/// heard and deliberately ignored: nothing is granted through this component.

#include <string_view>

#include "engine/component.h"
#include "services/ad_types.h"

namespace sl {

class NetworkRewardedVideo : public Component {
 public:
  /// The video network's placement of every rewarded flow.
  static constexpr std::string_view kPlacement = "rewardedVideo";

  /// Shows the rewarded placement when it is ready and the device is online.
  void ShowRewardedAdForCoins();
  /// The same, with the double-reward callback.
  void ShowRewardedAdForDoubleReward();
  /// Result callback of ShowRewardedAdForCoins: grants nothing.
  void HandleShowResultCoins(ShowResult result);
  /// Result callback of ShowRewardedAdForDoubleReward: grants nothing.
  void HandleShowResultDoubleReward(ShowResult result);

  /// Its operations under the names scene buttons use.
  static void describe(TypeBuilder<NetworkRewardedVideo>& t);

 private:
  void showRewarded(void (NetworkRewardedVideo::*callback)(ShowResult));
};

}  // namespace sl
