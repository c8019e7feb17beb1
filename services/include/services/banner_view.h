#pragma once
/// A banner of the banner-and-interstitial ad layer, owned by whoever requested it.

#include <cstdint>
#include <memory>

#include "services/ad_types.h"

namespace sl {

class SimulatedAdService;

/// Move-only handle; an empty one stands for "no banner". Destroying the handle destroys the
/// banner. A banner shows itself once it has loaded and stays until hidden or destroyed.
class BannerView {
 public:
  BannerView() = default;
  /// Made by DisplayAds::createBanner.
  BannerView(std::weak_ptr<SimulatedAdService> service, uint64_t id);
  BannerView(BannerView&& o) noexcept;
  /// Destroys the banner held before taking `o`'s.
  BannerView& operator=(BannerView&& o) noexcept;
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;
  ~BannerView();

  /// True while it holds a banner.
  explicit operator bool() const { return id_ != 0; }
  /// Subscribes the five event handlers, replacing earlier ones.
  void setEventHandlers(AdEventHandlers handlers);
  /// Loads an ad into the banner; it appears when the loaded event arrives.
  void loadAd(const AdRequest& request);
  /// Takes the banner off the screen; only a new banner shows again.
  void hide();
  /// Destroys the banner; the handle is empty afterwards.
  void destroy();
  /// True while the banner is on screen.
  bool isVisible() const;

 private:
  std::weak_ptr<SimulatedAdService> service_;
  uint64_t id_ = 0;
};

}  // namespace sl
