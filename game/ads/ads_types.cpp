/*
 * Binds the two ad component classes to the type names the registry knows them by.
 */
#include "ads/ads_types.h"

#include "ads/ads_manager.h"
#include "ads/network_rewarded_video.h"
#include "engine/registry.h"

namespace sl {

void registerAdsTypes(TypeRegistry& reg) {
  reg.add<AdsManager>("AdsManager");
  reg.add<NetworkRewardedVideo>("NetworkRewardedVideo");
}

}  // namespace sl
