#pragma once
/// The ad network the game talks to while no real one is wired in: it answers loads after a
/// delay, fills a share of them, shows full-screen ads one at a time and keeps a journal of
/// every call and event for the automation console. Events and video results reach their
/// subscribers only from afterUpdate, on the main thread at a frame boundary, never inside the
/// call that caused them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/world.h"
#include "platform/device.h"
#include "services/ad_record.h"
#include "services/ad_settings.h"
#include "services/ad_types.h"
#include "services/record_journal.h"

namespace sl {

class SimulatedAdService : public WorldSystem,
                           public std::enable_shared_from_this<SimulatedAdService> {
 public:
  enum class AdKind { Banner, Interstitial };
  enum class ScreenKind { None, Interstitial, Video };

  /// A banner on screen. The views stay valid until the next ad call.
  struct BannerInfo {
    int slot = 0;
    std::string_view unit;
    AdSize size = AdSize::Banner;
    AdPosition position = AdPosition::Top;
  };
  /// The full-screen ad up now: its unit id (interstitial) or placement (video).
  struct ShownAd {
    ScreenKind kind = ScreenKind::None;
    std::string_view name;
  };

  /// Times come from the world's real-time clock, so that ads load and close while the game
  /// clock is stopped (the pause screen shows them). `headless` arms the automatic close.
  SimulatedAdService(World& world, const Device& device, AdSettings settings, bool headless);
  ~SimulatedAdService() override;
  SimulatedAdService(const SimulatedAdService&) = delete;
  SimulatedAdService& operator=(const SimulatedAdService&) = delete;

  // Calls of the ad layers (DisplayAds, BannerView, InterstitialAd, VideoAds).
  /// Initialises the banner-and-interstitial side; an empty id is refused with a log line.
  void initDisplay(std::string_view appId);
  /// True once initDisplay accepted an id.
  bool displayInitialized() const { return displayInit_; }
  /// A new ad object; banners keep `slot` to name themselves in the journal. Returns its id.
  uint64_t createAd(AdKind kind, std::string unit, AdSize size, AdPosition position, int slot);
  /// The events of ad `id`, shared with its handle; null for an unknown id.
  std::shared_ptr<AdEvents> events(uint64_t id) const;
  /// Starts loading ad `id`; the answer arrives as a loaded or failed event.
  void loadAd(uint64_t id);
  /// Takes banner `id` off the screen for good.
  void hideBanner(uint64_t id);
  /// Ends ad `id`. A shown interstitial stays on screen until it is closed.
  void destroyAd(uint64_t id);
  /// True when ad `id` has an ad ready.
  bool adLoaded(uint64_t id) const;
  /// True when banner `id` is on screen.
  bool bannerVisible(uint64_t id) const;
  /// Puts interstitial `id` on screen when it is loaded and nothing else is shown.
  void showInterstitial(uint64_t id);
  /// Initialises the video side; an empty id is refused with a log line.
  void initVideo(std::string_view gameId, bool testMode);
  /// True once initVideo accepted an id.
  bool videoInitialized() const { return videoInit_; }
  /// The test-mode flag of the last accepted initVideo.
  bool videoTestMode() const { return videoTest_; }
  /// True when `placement` can be shown now: initialised, online, nothing on screen, loaded.
  bool videoReady(std::string_view placement) const;
  /// Why no video can be shown now, or Ready: not initialised, offline, placements turned off,
  /// still loading (after the start or the last video), another ad on screen.
  enum class VideoStatus { Ready, Uninitialized, Offline, Off, Loading, Busy };
  VideoStatus videoStatus() const;
  /// Videos that ended as finished so far.
  uint64_t videosFinished() const { return videosFinished_; }
  /// Shows `placement`; a placement that is not ready ends at once as failed. `options` is
  /// subscribed to this show's own result signal, which fires once (see ShowOptions).
  void showVideo(std::string_view placement, ShowOptions options);

  // Controls for the automation console and the desktop client.
  /// Seconds a load takes from now on; false for a negative or odd value.
  bool setLoadDelay(double seconds);
  /// Share of loads that get an ad from now on, 0 to 1; false otherwise.
  bool setFillRate(double rate);
  /// Whether video placements can be ready.
  void setVideoReady(bool ready);
  /// How the next video ends when it closes without being told (one video only).
  void setNextVideoResult(ShowResult r);
  /// Closes the full-screen ad; a video ends with `videoResult`, else as setNextVideoResult
  /// said, else as the settings say. False when nothing is shown.
  bool closeShownAd(std::optional<ShowResult> videoResult = {});
  /// The player taps the shown interstitial: a leaving-application event. False otherwise.
  bool clickShownAd();
  /// Whether a full-screen ad stops the game while it is up, as a phone's operating system
  /// stops an app that another screen covers. On by default in the desktop client; headless
  /// runs keep stepping behind the ad unless asked (the console's `sdk pause=1`).
  void setPausesGame(bool on) { pausesGame_ = on; }
  bool pausesGame() const { return pausesGame_; }
  /// True while a shown full-screen ad stops the game: the front then calls heldFrame instead
  /// of stepping the world, and the world's input is not fed.
  bool holdsGame() const;
  /// One frame of `realDt` seconds while the game is held. The service's own clock moves on, so
  /// that loads, video readiness and the headless automatic close come due; a due close takes
  /// the ad off the screen at once, and its events reach their subscribers at the next step of
  /// the world, as a phone's app hears of the closed ad once it runs again.
  void heldFrame(double realDt);
  /// Real seconds the game has been held so far (the service's clock runs ahead of the world's
  /// by this much).
  double heldSeconds() const { return heldSeconds_; }

  // Queries.
  const AdSettings& settings() const { return settings_; }
  /// True when the device reports a network connection of any kind.
  bool networkReachable() const;
  /// Fills `out` with the banners on screen, in creation order. Reuses its storage.
  void visibleBanners(std::vector<BannerInfo>& out) const;
  /// The full-screen ad up now.
  ShownAd shownAd() const;
  /// Every ad call and event, in order.
  const RecordJournal<AdRecord>& journal() const { return journal_; }

  /// Delivers the events and results that are due.
  void afterUpdate() override;

 private:
  /// One show's result signal: one subscription, fired once. Held by pointer, as a signal does
  /// not move; null when nobody listens.
  using ShowSignal = Signal<void(ShowResult), SimulatedAdService>;
  enum class LoadState { Idle, Loading, Loaded, Failed };
  struct Ad {
    uint64_t id = 0;
    AdKind kind = AdKind::Banner;
    std::string unit;
    AdSize size = AdSize::Banner;
    AdPosition position = AdPosition::Top;
    int slot = 0;
    std::shared_ptr<AdEvents> events = std::make_shared<AdEvents>();
    LoadState load = LoadState::Idle;
    uint64_t loadTicket = 0;  ///< only the answer to the newest load counts
    bool hidden = false;
    bool showing = false;
    bool released = false;  ///< destroyed by its owner while on screen
  };
  enum class Step { LoadDone, Opened, Closed, Leaving, VideoEnd };
  struct Pending {
    double due = 0;
    uint64_t order = 0;
    Step step = Step::LoadDone;
    uint64_t ad = 0;
    uint64_t ticket = 0;  ///< LoadDone: the load; Closed and VideoEnd: the showing (0: refused)
    bool ok = false;
    std::string message;
    std::optional<ShowResult> result;
    std::unique_ptr<ShowSignal> heard;  ///< refused videos carry their own result signal
  };
  struct Screen {
    ScreenKind kind = ScreenKind::None;
    uint64_t ad = 0;
    std::string placement;
    std::unique_ptr<ShowSignal> heard;
    uint64_t ticket = 0;
    bool closing = false;
  };

  double now() const;
  Ad* find(uint64_t id);
  const Ad* find(uint64_t id) const;
  void erase(uint64_t id);
  void queue(Pending p);
  static std::unique_ptr<ShowSignal> subscribe(ShowOptions options);
  void record(AdRecord r);
  AdRecord bannerRecord(const Ad& ad, AdOp op) const;
  void deliver(Pending& p);
  void finishLoad(const Pending& p);
  void closeInterstitial(const Pending& p);
  void endVideo(Pending& p);
  void notify(uint64_t id, AdEventKind e, std::string_view message = {});

  World& world_;
  const Device& device_;
  AdSettings settings_;
  bool headless_;
  RecordJournal<AdRecord> journal_;
  std::vector<Ad> ads_;
  uint64_t nextAd_ = 1;
  std::vector<Pending> pending_;
  std::vector<Pending> due_;
  uint64_t nextOrder_ = 0;
  Screen screen_;
  uint64_t nextTicket_ = 0;
  bool displayInit_ = false;
  bool videoInit_ = false;
  bool videoTest_ = false;
  bool videoEnabled_;
  double videoReadyAt_ = 0;
  std::optional<ShowResult> nextVideoResult_;
  bool pausesGame_;
  double heldSeconds_ = 0;
  uint64_t videosFinished_ = 0;
};

}  // namespace sl
