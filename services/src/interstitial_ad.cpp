#include "services/interstitial_ad.h"

#include <utility>

#include "services/simulated_ad_service.h"

namespace sl {

InterstitialAd::InterstitialAd(std::weak_ptr<SimulatedAdService> service, uint64_t id)
    : service_(std::move(service)), id_(id) {}

InterstitialAd::InterstitialAd(InterstitialAd&& o) noexcept
    : service_(std::move(o.service_)), id_(std::exchange(o.id_, 0)) {}

InterstitialAd& InterstitialAd::operator=(InterstitialAd&& o) noexcept {
  if (this != &o) {
    destroy();
    service_ = std::move(o.service_);
    id_ = std::exchange(o.id_, 0);
  }
  return *this;
}

InterstitialAd::~InterstitialAd() {
  destroy();
}

void InterstitialAd::setEventHandlers(AdEventHandlers handlers) {
  if (auto s = service_.lock()) s->setHandlers(id_, std::move(handlers));
}

void InterstitialAd::loadAd(const AdRequest&) {
  if (auto s = service_.lock()) s->loadAd(id_);
}

bool InterstitialAd::isLoaded() const {
  auto s = service_.lock();
  return s && s->adLoaded(id_);
}

void InterstitialAd::show() {
  if (auto s = service_.lock()) s->showInterstitial(id_);
}

void InterstitialAd::destroy() {
  if (id_ == 0) return;
  if (auto s = service_.lock()) s->destroyAd(id_);
  id_ = 0;
}

}  // namespace sl
