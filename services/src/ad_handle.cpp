/*
 * Ties an ad's lifetime to a handle that reaches the service through a lock, so loading and
 * destroying do nothing once the service is gone.
 */
#include "services/ad_handle.h"

#include <cassert>
#include <utility>

#include "services/simulated_ad_service.h"

namespace sl {

AdHandle::AdHandle(const std::shared_ptr<SimulatedAdService>& service, uint64_t id)
    : service_(service), id_(id), events_(service->events(id)) {}

// The source is left with id 0, the mark of an empty handle, so its destructor does not end the ad
// that moved.
AdHandle::AdHandle(AdHandle&& o) noexcept
    : service_(std::move(o.service_)),
      id_(std::exchange(o.id_, 0)),
      events_(std::move(o.events_)) {}

AdHandle& AdHandle::operator=(AdHandle&& o) noexcept {
  if (this != &o) {
    destroy();
    service_ = std::move(o.service_);
    id_ = std::exchange(o.id_, 0);
    events_ = std::move(o.events_);
  }
  return *this;
}

AdHandle::~AdHandle() {
  destroy();
}

AdEvents& AdHandle::events() {
  assert(events_ && "an empty ad handle has no events");
  return *events_;
}

void AdHandle::loadAd(const AdRequest&) {
  if (auto s = service_.lock()) s->loadAd(id_);
}

void AdHandle::destroy() {
  // A second call, such as the destructor after an explicit destroy, stops here.
  if (id_ == 0) return;
  if (auto s = service_.lock()) s->destroyAd(id_);
  id_ = 0;
  events_.reset();
}

}  // namespace sl
