#pragma once
/// A full-screen interstitial of the banner-and-interstitial ad layer.

#include <cstdint>
#include <memory>

#include "services/ad_types.h"

namespace sl {

class SimulatedAdService;

/// Move-only handle; an empty one stands for "no interstitial". Destroying the handle destroys
/// the interstitial, except that one on screen stays up until it is closed and still sends its
/// closed event.
class InterstitialAd {
 public:
  InterstitialAd() = default;
  /// Made by DisplayAds::createInterstitial.
  InterstitialAd(std::weak_ptr<SimulatedAdService> service, uint64_t id);
  InterstitialAd(InterstitialAd&& o) noexcept;
  /// Destroys the interstitial held before taking `o`'s.
  InterstitialAd& operator=(InterstitialAd&& o) noexcept;
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;
  ~InterstitialAd();

  /// True while it holds an interstitial.
  explicit operator bool() const { return id_ != 0; }
  /// Subscribes the five event handlers, replacing earlier ones.
  void setEventHandlers(AdEventHandlers handlers);
  /// Loads an ad into the interstitial.
  void loadAd(const AdRequest& request);
  /// True when an ad has loaded and not been shown yet.
  bool isLoaded() const;
  /// Shows the loaded ad full screen.
  void show();
  /// Destroys the interstitial; the handle is empty afterwards.
  void destroy();

 private:
  std::weak_ptr<SimulatedAdService> service_;
  uint64_t id_ = 0;
};

}  // namespace sl
