/*
 * Forwards to the service by ad id; without a service the ad counts as not loaded and showing does
 * nothing.
 */
#include "services/interstitial_ad.h"

#include "services/simulated_ad_service.h"

namespace sl {

bool InterstitialAd::isLoaded() const {
  auto s = service();
  return s && s->adLoaded(id());
}

void InterstitialAd::show() {
  if (auto s = service()) s->showInterstitial(id());
}

}  // namespace sl
