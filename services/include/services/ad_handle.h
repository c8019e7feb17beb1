#pragma once
/// What a banner and an interstitial handle share: one ad of the simulated ad service, held
/// move-only, with its five events.

#include <cstdint>
#include <memory>

#include "services/ad_types.h"

namespace sl {

class SimulatedAdService;

/// Base of BannerView and InterstitialAd. An empty handle stands for "no ad"; destroying or
/// replacing a handle destroys its ad. Once the service is gone the calls do nothing.
class AdHandle {
 public:
  /// True while it holds an ad.
  explicit operator bool() const { return id_ != 0; }
  /// The ad's events; only a handle that holds an ad has them. Subscriptions stay with the
  /// ad, so one that outlives its handle (a shown interstitial) still reaches them.
  AdEvents& events();
  /// Loads an ad; the answer arrives as a loaded or failed event.
  void loadAd(const AdRequest& request);
  /// Destroys the ad; the handle is empty afterwards.
  void destroy();

 protected:
  AdHandle() = default;
  /// Holds ad `id` of `service`.
  AdHandle(const std::shared_ptr<SimulatedAdService>& service, uint64_t id);
  AdHandle(AdHandle&& o) noexcept;
  /// Destroys the ad held before taking `o`'s.
  AdHandle& operator=(AdHandle&& o) noexcept;
  AdHandle(const AdHandle&) = delete;
  AdHandle& operator=(const AdHandle&) = delete;
  ~AdHandle();

  /// The service, or null once it is gone.
  std::shared_ptr<SimulatedAdService> service() const { return service_.lock(); }
  /// The ad's id in the service; 0 when empty.
  uint64_t id() const { return id_; }

 private:
  std::weak_ptr<SimulatedAdService> service_;
  uint64_t id_ = 0;
  std::shared_ptr<AdEvents> events_;
};

}  // namespace sl
