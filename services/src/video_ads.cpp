/*
 * Forwards video ad calls to a shared SimulatedAdService, which holds the readiness and the
 * settings. Calls without a placement look up the service's default one each time. The service
 * pointer must not be null, because it is dereferenced without a check.
 */
#include "services/video_ads.h"

#include <utility>

#include "services/simulated_ad_service.h"

namespace sl {

VideoAds::VideoAds(std::shared_ptr<SimulatedAdService> service) : service_(std::move(service)) {}

void VideoAds::initialize(std::string_view gameId, bool testMode) {
  service_->initVideo(gameId, testMode);
}

bool VideoAds::isInitialized() const {
  return service_->videoInitialized();
}

bool VideoAds::isReady() const {
  return isReady(defaultPlacement());
}

bool VideoAds::isReady(std::string_view placement) const {
  return service_->videoReady(placement);
}

void VideoAds::show() {
  show(defaultPlacement());
}

void VideoAds::show(std::string_view placement, ShowOptions options) {
  service_->showVideo(placement, std::move(options));
}

const std::string& VideoAds::defaultPlacement() const {
  return service_->settings().defaultPlacement;
}

}  // namespace sl
