#pragma once
/// A full-screen interstitial of the banner-and-interstitial ad layer.

#include <cstdint>
#include <memory>

#include "services/ad_handle.h"

namespace sl {

/// Move-only handle; an empty one stands for "no interstitial". Destroying the handle destroys
/// the interstitial, except that one on screen stays up until it is closed and still sends its
/// closed event.
class InterstitialAd : public AdHandle {
 public:
  InterstitialAd() = default;
  /// Made by DisplayAds::createInterstitial.
  InterstitialAd(const std::shared_ptr<SimulatedAdService>& service, uint64_t id)
      : AdHandle(service, id) {}

  /// True when an ad has loaded and not been shown yet.
  bool isLoaded() const;
  /// Shows the loaded ad full screen.
  void show();
};

}  // namespace sl
