/*
 * Creates each ad in the shared service first, then wraps its id in the object the caller keeps.
 */
#include "services/display_ads.h"

#include <utility>

#include "services/simulated_ad_service.h"

namespace sl {

DisplayAds::DisplayAds(std::shared_ptr<SimulatedAdService> service)
    : service_(std::move(service)) {}

void DisplayAds::initialize(std::string_view appId) {
  service_->initDisplay(appId);
}

BannerView DisplayAds::createBanner(std::string unitId, AdSize size, AdPosition position,
                                    int slot) {
  uint64_t id = service_->createAd(SimulatedAdService::AdKind::Banner, std::move(unitId), size,
                                   position, slot);
  return BannerView(service_, id);
}

// Size, position and slot only fill the parameter list: the service uses them for banners, and the
// JSON of an interstitial leaves them out.
InterstitialAd DisplayAds::createInterstitial(std::string unitId) {
  uint64_t id = service_->createAd(SimulatedAdService::AdKind::Interstitial, std::move(unitId),
                                   AdSize::Banner, AdPosition::Center, 0);
  return InterstitialAd(service_, id);
}

}  // namespace sl
