/*
 * Simulates banner, interstitial and video ads on a clock derived from the world's. Calls change
 * state at once but queue their outcomes in pending_ with a due time; afterUpdate takes out the
 * due ones, sorts them and passes them to deliver, and that is where subscribers hear of them.
 * screen_ holds at most one full-screen ad, and a ticket ties a queued close to the showing it was
 * made for. Ads are looked up by id because ads_ can move its elements.
 */
#include "services/simulated_ad_service.h"

#include <algorithm>
#include <cmath>

namespace sl {

SimulatedAdService::SimulatedAdService(World& world, const Device& device, AdSettings settings,
                                       bool headless)
    : world_(world),
      device_(device),
      settings_(std::move(settings)),
      headless_(headless),
      journal_(settings_.journalCapacity),
      videoEnabled_(settings_.videoReady),
      pausesGame_(!headless) {
  // A steady game never grows these: a few banners, one or two interstitials, a handful of
  // answers in flight.
  ads_.reserve(8);
  pending_.reserve(16);
  due_.reserve(16);
}

SimulatedAdService::~SimulatedAdService() = default;

// With realTime at 10 and heldSeconds_ at 3 this gives 13. Due times are both set and compared on
// this clock, so mixing in plain realTime would make steps late after a hold.
double SimulatedAdService::now() const {
  // The world's real time stands still while the game is held; the ads' own time does not.
  return world_.time().realTime + heldSeconds_;
}

bool SimulatedAdService::networkReachable() const {
  return device_.networkReachability() != NetworkReachability::NotReachable;
}

// Null for an unknown id. The pointer is good only until ads_ grows or loses an element, so it
// must not be used after a subscriber has run.
SimulatedAdService::Ad* SimulatedAdService::find(uint64_t id) {
  for (Ad& a : ads_)
    if (a.id == id) return &a;
  return nullptr;
}

const SimulatedAdService::Ad* SimulatedAdService::find(uint64_t id) const {
  for (const Ad& a : ads_)
    if (a.id == id) return &a;
  return nullptr;
}

void SimulatedAdService::erase(uint64_t id) {
  std::erase_if(ads_, [id](const Ad& a) { return a.id == id; });
}

void SimulatedAdService::queue(Pending p) {
  p.order = ++nextOrder_;
  pending_.push_back(std::move(p));
}

// Returns null when there is no callback, so the result is later recorded without being sent. With
// an owner the connection is tied to it, and a result that arrives after the owner is gone calls
// nobody.
std::unique_ptr<SimulatedAdService::ShowSignal> SimulatedAdService::subscribe(ShowOptions options) {
  if (!options.resultCallback) return nullptr;
  auto heard = std::make_unique<ShowSignal>();
  if (options.owner)
    heard->connect(*options.owner, std::move(options.resultCallback));
  else
    heard->connect(std::move(options.resultCallback));
  return heard;
}

void SimulatedAdService::record(AdRecord r) {
  journal_.append(std::move(r));
}

// Serves interstitials as well as banners: the kind picks the sdk. The id, size, position or
// message is added by the caller where the operation has one.
AdRecord SimulatedAdService::bannerRecord(const Ad& ad, AdOp op) const {
  AdRecord r;
  r.sdk = ad.kind == AdKind::Banner ? AdSdk::Banner : AdSdk::Interstitial;
  r.op = op;
  r.slot = ad.slot;
  return r;
}

void SimulatedAdService::initDisplay(std::string_view appId) {
  AdRecord r;
  r.sdk = AdSdk::Banner;
  r.op = AdOp::Init;
  r.id = appId;
  // Recorded before the id is checked, so the journal also shows an initialise that was refused.
  record(std::move(r));
  if (appId.empty()) {
    world_.reportContentProblem(
        {ContentProblemKind::Settings, world_.activeSceneFile(), "", "",
         "initialise refused: the application id is empty"},
        "Ad layer: initialise refused: the application id is empty; set it in the settings");
    return;
  }
  displayInit_ = true;
}

// Registers the ad without loading it. An interstitial is recorded here as a request and again in
// loadAd as a load; a banner is recorded once, as a request, when it loads.
uint64_t SimulatedAdService::createAd(AdKind kind, std::string unit, AdSize size,
                                      AdPosition position, int slot) {
  Ad ad;
  ad.id = nextAd_++;
  ad.kind = kind;
  ad.unit = std::move(unit);
  ad.size = size;
  ad.position = position;
  ad.slot = slot;
  if (kind == AdKind::Interstitial) {
    AdRecord r = bannerRecord(ad, AdOp::Request);
    r.id = ad.unit;
    record(std::move(r));
  }
  ads_.push_back(std::move(ad));
  return ads_.back().id;
}

// The caller shares ownership, so the signals stay valid even if the ad is erased in the meantime.
std::shared_ptr<AdEvents> SimulatedAdService::events(uint64_t id) const {
  const Ad* ad = find(id);
  return ad ? ad->events : nullptr;
}

// Queues one LoadDone that carries either success or the reason for failure. An empty unit or a
// missing network is due at once, a fill decision after loadDelay, and in both cases the handler
// runs from afterUpdate, not inside this call.
void SimulatedAdService::loadAd(uint64_t id) {
  Ad* ad = find(id);
  if (!ad || ad->released) return;
  AdRecord r = bannerRecord(*ad, ad->kind == AdKind::Banner ? AdOp::Request : AdOp::Load);
  if (ad->kind == AdKind::Banner) {
    r.id = ad->unit;
    r.size = ad->size;
    r.position = ad->position;
  }
  record(std::move(r));

  ad->load = LoadState::Loading;
  Pending p;
  p.step = Step::LoadDone;
  p.ad = id;
  // Loading the same ad again raises loadTicket, so an older LoadDone still in the queue no longer
  // matches in finishLoad and is dropped.
  p.ticket = ++ad->loadTicket;
  p.due = now();
  if (ad->unit.empty()) {
    const std::string what =
        "request refused: the " +
        (ad->kind == AdKind::Banner ? "banner of slot " + std::to_string(ad->slot)
                                    : std::string("interstitial")) +
        " has no unit id";
    world_.reportContentProblem(
        {ContentProblemKind::Settings, world_.activeSceneFile(), "", "", what},
        "Ad layer: " + what + "; set it in the settings");
    p.message = "Empty ad unit id";
  } else if (!networkReachable()) {
    p.message = "No network connection";
  } else {
    // Only a partial fill rate draws a number, so the default leaves the game's random
    // sequence alone.
    const double fill = settings_.fillRate;
    // A rate of 0 fails without drawing either. At 0.25 a draw of 0.1 fills and one of 0.6 does
    // not.
    p.ok = fill >= 1 || (fill > 0 && world_.random().value() < fill);
    if (!p.ok) p.message = "No fill";
    // The outcome is settled now and only reported later: a change of fill rate or connection
    // during the delay does not alter this load.
    p.due += settings_.loadDelay;
  }
  queue(std::move(p));
}

void SimulatedAdService::hideBanner(uint64_t id) {
  Ad* ad = find(id);
  if (!ad) return;
  record(bannerRecord(*ad, AdOp::Hide));
  ad->hidden = true;
}

void SimulatedAdService::destroyAd(uint64_t id) {
  // Runs from handle destructors while the world tears down: it must not touch the world.
  Ad* ad = find(id);
  if (!ad || ad->released) return;
  record(bannerRecord(*ad, AdOp::Destroy));
  // An ad on screen is only marked, because Opened, LeavingApplication and Closed still have to
  // find it. closeInterstitial erases it after the last of them.
  if (ad->showing) {
    ad->released = true;
    return;
  }
  erase(id);
}

bool SimulatedAdService::adLoaded(uint64_t id) const {
  const Ad* ad = find(id);
  return ad && !ad->released && ad->load == LoadState::Loaded;
}

// Loading a visible banner again takes it out of view until the new load succeeds, since loadAd
// moves it to Loading.
bool SimulatedAdService::bannerVisible(uint64_t id) const {
  const Ad* ad = find(id);
  return ad && ad->kind == AdKind::Banner && ad->load == LoadState::Loaded && !ad->hidden;
}

void SimulatedAdService::showInterstitial(uint64_t id) {
  Ad* ad = find(id);
  if (!ad || ad->released) return;
  // Recorded ahead of the checks below, so a show that is ignored appears in the journal too.
  record(bannerRecord(*ad, AdOp::Show));
  if (ad->load != LoadState::Loaded) {
    world_.log().warn("Ad layer: interstitial show ignored: it has not loaded");
    return;
  }
  if (screen_.kind != ScreenKind::None) {
    world_.log().warn("Ad layer: interstitial show ignored: another ad is on screen");
    return;
  }
  // An interstitial shows once; showing it again needs a new load.
  ad->load = LoadState::Idle;
  ad->showing = true;
  screen_ = Screen{};
  screen_.kind = ScreenKind::Interstitial;
  screen_.ad = id;
  // A fresh ticket names this showing; closeInterstitial ignores a close that carries another one.
  screen_.ticket = ++nextTicket_;
  Pending opened;
  opened.step = Step::Opened;
  opened.ad = id;
  opened.due = now();
  queue(std::move(opened));
  // A headless run closes the ad by itself: shown at 10 with headlessAutoClose 1, it is due to
  // close at 11. With 0 or less it stays until closeShownAd.
  if (headless_ && settings_.headlessAutoClose > 0) {
    Pending close;
    close.step = Step::Closed;
    close.ad = id;
    close.ticket = screen_.ticket;
    close.due = now() + settings_.headlessAutoClose;
    queue(std::move(close));
  }
}

void SimulatedAdService::initVideo(std::string_view gameId, bool testMode) {
  AdRecord r;
  r.sdk = AdSdk::Video;
  r.op = AdOp::Init;
  r.id = gameId;
  r.test = testMode;
  record(std::move(r));
  if (gameId.empty()) {
    world_.reportContentProblem(
        {ContentProblemKind::Settings, world_.activeSceneFile(), "", "",
         "initialise refused: the game id is empty"},
        "Video layer: initialise refused: the game id is empty; set it in the settings");
    return;
  }
  videoInit_ = true;
  videoTest_ = testMode;
  // No event announces readiness; videoStatus compares the time when asked. Initialised at 10 with
  // a delay of 0.5, videos can be ready from 10.5 on.
  videoReadyAt_ = now() + settings_.loadDelay;
}

// Placements share one state, so the name matters only in that an empty one is never ready.
bool SimulatedAdService::videoReady(std::string_view placement) const {
  return !placement.empty() && videoStatus() == VideoStatus::Ready;
}

// The order decides which reason is given when several hold: offline with an ad on screen reports
// Offline, not Busy.
SimulatedAdService::VideoStatus SimulatedAdService::videoStatus() const {
  if (!videoInit_) return VideoStatus::Uninitialized;
  if (!networkReachable()) return VideoStatus::Offline;
  if (!videoEnabled_) return VideoStatus::Off;
  if (screen_.kind != ScreenKind::None) return VideoStatus::Busy;
  if (now() < videoReadyAt_) return VideoStatus::Loading;
  return VideoStatus::Ready;
}

void SimulatedAdService::showVideo(std::string_view placement, ShowOptions options) {
  AdRecord r;
  r.sdk = AdSdk::Video;
  r.op = AdOp::Show;
  r.id = placement;
  record(std::move(r));
  Pending end;
  end.step = Step::VideoEnd;
  end.due = now();
  if (!videoReady(placement)) {
    world_.log().warn("Video layer: show of placement \"" + std::string(placement) +
                      "\" failed: it is not ready");
    // A refused show still answers its subscriber, one pass later. Its step keeps ticket 0, which
    // tells endVideo to use the subscriber held in the step and leave screen_ alone.
    end.result = ShowResult::Failed;
    end.heard = subscribe(std::move(options));
    queue(std::move(end));
    return;
  }
  screen_ = Screen{};
  screen_.kind = ScreenKind::Video;
  screen_.placement = placement;
  // The subscriber is kept with the screen, not with the step, because the end may come from the
  // timed close or from closeShownAd.
  screen_.heard = subscribe(std::move(options));
  screen_.ticket = ++nextTicket_;
  if (headless_ && settings_.headlessAutoClose > 0) {
    end.ticket = screen_.ticket;
    end.due += settings_.headlessAutoClose;
    queue(std::move(end));
  }
}

// Rejects NaN, infinity and negative values and keeps the old delay. Steps already queued keep
// their due time.
bool SimulatedAdService::setLoadDelay(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) return false;
  settings_.loadDelay = seconds;
  return true;
}

bool SimulatedAdService::setFillRate(double rate) {
  if (!std::isfinite(rate) || rate < 0 || rate > 1) return false;
  settings_.fillRate = rate;
  return true;
}

void SimulatedAdService::setVideoReady(bool ready) {
  videoEnabled_ = ready;
}

void SimulatedAdService::setNextVideoResult(ShowResult r) {
  nextVideoResult_ = r;
}

bool SimulatedAdService::closeShownAd(std::optional<ShowResult> videoResult) {
  if (screen_.kind == ScreenKind::None || screen_.closing) return false;
  // Blocks a second close or a click on the way out. The kind stays set, so another show is still
  // refused until the close has been delivered.
  screen_.closing = true;
  Pending p;
  p.step = screen_.kind == ScreenKind::Video ? Step::VideoEnd : Step::Closed;
  p.ad = screen_.ad;
  p.ticket = screen_.ticket;
  p.result = videoResult;
  p.due = now();
  queue(std::move(p));
  return true;
}

// A click leaves the ad on screen and queues only the leaving event; videos do not take clicks.
bool SimulatedAdService::clickShownAd() {
  if (screen_.kind != ScreenKind::Interstitial || screen_.closing) return false;
  Pending p;
  p.step = Step::Leaving;
  p.ad = screen_.ad;
  p.due = now();
  queue(std::move(p));
  return true;
}

// Asks shownAd, not screen_.kind, so that an ad already closing lets go of the game and its queued
// close can be delivered.
bool SimulatedAdService::holdsGame() const {
  return pausesGame_ && shownAd().kind != ScreenKind::None;
}

// Advances the ads' clock during a hold. When an end queued for the current showing falls due, it
// marks the screen as closing, which releases the game; the step itself stays in pending_ for
// afterUpdate.
void SimulatedAdService::heldFrame(double realDt) {
  // Written as a negation so that NaN is turned away along with zero and negative steps.
  if (!(realDt > 0)) return;
  heldSeconds_ += realDt;
  const double t = now();
  // Only the screen changes here: no subscriber runs while the game is stopped.
  for (const Pending& p : pending_)
    if (p.due <= t && p.ticket != 0 && p.ticket == screen_.ticket &&
        (p.step == Step::Closed || p.step == Step::VideoEnd))
      screen_.closing = true;
}

void SimulatedAdService::visibleBanners(std::vector<BannerInfo>& out) const {
  out.clear();
  for (const Ad& a : ads_)
    if (a.kind == AdKind::Banner && a.load == LoadState::Loaded && !a.hidden)
      out.push_back({a.slot, a.unit, a.size, a.position});
}

// The name is a view, not a copy, so it should be used before the screen or the ad list changes.
SimulatedAdService::ShownAd SimulatedAdService::shownAd() const {
  if (screen_.kind == ScreenKind::None || screen_.closing) return {};
  if (screen_.kind == ScreenKind::Video) return {ScreenKind::Video, screen_.placement};
  const Ad* ad = find(screen_.ad);
  return {ScreenKind::Interstitial, ad ? std::string_view(ad->unit) : std::string_view()};
}

void SimulatedAdService::afterUpdate() {
  if (pending_.empty()) return;
  const double t = now();
  due_.clear();
  std::size_t keep = 0;
  // Splits the queue in one pass. At t = 5, steps due at 1, 9, 2 and 8 leave 1 and 2 in due_ and 9
  // and 8 packed at the front of pending_.
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    if (pending_[i].due <= t) {
      due_.push_back(std::move(pending_[i]));
    } else {
      // Skipped while nothing has been taken out yet, when it would move an element onto itself.
      if (keep != i) pending_[keep] = std::move(pending_[i]);
      ++keep;
    }
  }
  pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(keep), pending_.end());
  if (due_.empty()) return;
  // std::sort is not stable, so the order number is what keeps steps due at the same time in the
  // order they were queued.
  std::sort(due_.begin(), due_.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  // Handlers may call the layers again: what they ask for lands in pending_ and waits for the
  // next frame, so one pass never chases its own tail.
  for (Pending& p : due_) deliver(p);
  due_.clear();
}

void SimulatedAdService::deliver(Pending& p) {
  switch (p.step) {
    case Step::LoadDone:
      finishLoad(p);
      break;
    case Step::Opened:
      if (find(p.ad)) notify(p.ad, AdEventKind::Opened);
      break;
    case Step::Leaving:
      if (find(p.ad)) notify(p.ad, AdEventKind::LeavingApplication);
      break;
    case Step::Closed:
      closeInterstitial(p);
      break;
    case Step::VideoEnd:
      endVideo(p);
      break;
  }
}

void SimulatedAdService::finishLoad(const Pending& p) {
  Ad* ad = find(p.ad);
  if (!ad || ad->released || ad->loadTicket != p.ticket) return;
  // Set before the event goes out, so a handler that asks adLoaded already sees the outcome.
  ad->load = p.ok ? LoadState::Loaded : LoadState::Failed;
  if (p.ok)
    notify(p.ad, AdEventKind::Loaded);
  else
    notify(p.ad, AdEventKind::FailedToLoad, p.message);
}

void SimulatedAdService::closeInterstitial(const Pending& p) {
  if (screen_.kind != ScreenKind::Interstitial || screen_.ticket != p.ticket) return;
  // Cleared before the Closed event, so its handler can show another ad straight away.
  screen_ = Screen{};
  Ad* ad = find(p.ad);
  if (!ad) return;
  ad->showing = false;
  // Read now because the handler may change ads_ and leave the pointer dangling. If the handler
  // itself destroys this ad, showing is already false and destroyAd erases it at once.
  const bool released = ad->released;
  notify(p.ad, AdEventKind::Closed);
  if (released) erase(p.ad);
}

void SimulatedAdService::endVideo(Pending& p) {
  // Taken out first: the subscriber may show the next video, which replaces screen_.
  std::unique_ptr<ShowSignal> heard;
  ShowResult result = ShowResult::Failed;
  if (p.ticket == 0) {
    heard = std::move(p.heard);  // a show that was refused
  } else {
    // Drops an end meant for an earlier showing, such as a timed close that falls due after
    // closeShownAd already ended that video.
    if (screen_.kind != ScreenKind::Video || screen_.ticket != p.ticket) return;
    heard = std::move(screen_.heard);
    screen_ = Screen{};
    // A result given at the close wins, then the one set for the next video, then the settings.
    // The one set in advance is used up only when it is chosen.
    if (p.result) {
      result = *p.result;
    } else if (nextVideoResult_) {
      result = *nextVideoResult_;
      nextVideoResult_.reset();
    } else {
      result = settings_.videoResult;
    }
    // Set before the subscriber runs: with a delay above 0, a video shown straight from the
    // callback is refused as still loading.
    videoReadyAt_ = now() + settings_.loadDelay;
    if (result == ShowResult::Finished) ++videosFinished_;
  }
  AdRecord r;
  r.sdk = AdSdk::Video;
  r.op = AdOp::Result;
  r.result = result;
  record(std::move(r));
  if (heard) heard->emit(result);
}

void SimulatedAdService::notify(uint64_t id, AdEventKind e, std::string_view message) {
  const Ad* ad = find(id);
  if (!ad) return;
  AdRecord r = bannerRecord(*ad, AdOp::Event);
  r.event = e;
  r.message = message;
  record(std::move(r));
  // A subscriber may create or destroy ads, which moves ads_ and may drop this ad: hold the
  // events, not the ad, until the signal has finished.
  const std::shared_ptr<AdEvents> ev = ad->events;
  switch (e) {
    case AdEventKind::Loaded:
      ev->loaded.emit();
      break;
    case AdEventKind::FailedToLoad:
      ev->failedToLoad.emit(message);
      break;
    case AdEventKind::Opened:
      ev->opened.emit();
      break;
    case AdEventKind::Closed:
      ev->closed.emit();
      break;
    case AdEventKind::LeavingApplication:
      ev->leavingApplication.emit();
      break;
  }
}

}  // namespace sl
