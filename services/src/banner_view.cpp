#include "services/banner_view.h"

#include <utility>

#include "services/simulated_ad_service.h"

namespace sl {

BannerView::BannerView(std::weak_ptr<SimulatedAdService> service, uint64_t id)
    : service_(std::move(service)), id_(id) {}

BannerView::BannerView(BannerView&& o) noexcept
    : service_(std::move(o.service_)), id_(std::exchange(o.id_, 0)) {}

BannerView& BannerView::operator=(BannerView&& o) noexcept {
  if (this != &o) {
    destroy();
    service_ = std::move(o.service_);
    id_ = std::exchange(o.id_, 0);
  }
  return *this;
}

BannerView::~BannerView() {
  destroy();
}

void BannerView::setEventHandlers(AdEventHandlers handlers) {
  if (auto s = service_.lock()) s->setHandlers(id_, std::move(handlers));
}

void BannerView::loadAd(const AdRequest&) {
  if (auto s = service_.lock()) s->loadAd(id_);
}

void BannerView::hide() {
  if (auto s = service_.lock()) s->hideBanner(id_);
}

void BannerView::destroy() {
  if (id_ == 0) return;
  if (auto s = service_.lock()) s->destroyAd(id_);
  id_ = 0;
}

bool BannerView::isVisible() const {
  auto s = service_.lock();
  return s && s->bannerVisible(id_);
}

}  // namespace sl
