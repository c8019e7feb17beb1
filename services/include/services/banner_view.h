#pragma once
/// A banner of the banner-and-interstitial ad layer, owned by whoever requested it.

#include <cstdint>
#include <memory>

#include "services/ad_handle.h"

namespace sl {

/// Move-only handle; an empty one stands for "no banner". Destroying the handle destroys the
/// banner. A banner shows itself once it has loaded and stays until hidden or destroyed.
class BannerView : public AdHandle {
 public:
  BannerView() = default;
  /// Made by DisplayAds::createBanner.
  BannerView(const std::shared_ptr<SimulatedAdService>& service, uint64_t id)
      : AdHandle(service, id) {}

  /// Takes the banner off the screen; only a new banner shows again.
  void hide();
  /// True while the banner is on screen.
  bool isVisible() const;
};

}  // namespace sl
