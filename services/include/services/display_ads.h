#pragma once
/// The banner-and-interstitial ad layer: initialise with an application id, then create
/// banners and interstitials by unit id. Reached through world().service<DisplayAds>().

#include <memory>
#include <string>
#include <string_view>

#include "services/ad_types.h"
#include "services/banner_view.h"
#include "services/interstitial_ad.h"

namespace sl {

class SimulatedAdService;

class DisplayAds {
 public:
  explicit DisplayAds(std::shared_ptr<SimulatedAdService> service);

  /// Initialises the layer for application `appId`; an empty id is refused with a log line.
  void initialize(std::string_view appId);
  /// A new banner of `unitId` at (size, position); `slot` names it in the journal.
  BannerView createBanner(std::string unitId, AdSize size, AdPosition position, int slot);
  /// A new interstitial of `unitId`.
  InterstitialAd createInterstitial(std::string unitId);

 private:
  std::shared_ptr<SimulatedAdService> service_;
};

}  // namespace sl
