/*
 * Forwards to the service by ad id; without a service, hiding does nothing and the banner counts
 * as not visible.
 */
#include "services/banner_view.h"

#include "services/simulated_ad_service.h"

namespace sl {

void BannerView::hide() {
  if (auto s = service()) s->hideBanner(id());
}

bool BannerView::isVisible() const {
  auto s = service();
  return s && s->bannerVisible(id());
}

}  // namespace sl
