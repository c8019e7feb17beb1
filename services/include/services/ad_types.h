#pragma once
/// Vocabulary shared by the ad layers, the simulated ad service and their callers.

#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/handle.h"
#include "engine/signal.h"

namespace sl {

class SimulatedAdService;

/// Banner sizes: the standard banner (320 × 50), the medium rectangle (280 × 250) and the smart
/// banner, as wide as the screen with a height the ad layer picks.
enum class AdSize { Banner, MediumRectangle, Smart };

/// The seven anchor positions of a banner on screen.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

/// The five events of a banner or an interstitial.
enum class AdEventKind { Loaded, FailedToLoad, Opened, Closed, LeavingApplication };

/// How a shown video ended; the numbers are those the video network reports.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

/// "banner", "medium_rectangle" or "smart".
const char* adSizeName(AdSize s);
/// "top", "bottom", "top_left", "top_right", "bottom_left", "bottom_right" or "center".
const char* adPositionName(AdPosition p);
/// "loaded", "failed", "opened", "closed" or "leaving".
const char* adEventName(AdEventKind e);
/// "failed", "skipped" or "finished".
const char* showResultName(ShowResult r);
/// The result named by showResultName's text, or nothing.
std::optional<ShowResult> parseShowResult(std::string_view name);
/// Width and height in pixels of a banner of size `s` on a screen of the given size.
std::pair<int, int> bannerPixelSize(AdSize s, int screenWidth, int screenHeight);

/// A banner's place on a screen, in pixels from the top left.
struct BannerRect {
  float x = 0, y = 0, w = 0, h = 0;
};
/// Where a banner of size `s` anchored at `p` shows on a screen of the given size: the one rule
/// the client's overlay draws by and the layout check measures by.
BannerRect bannerScreenRect(AdSize s, AdPosition p, int screenWidth, int screenHeight);

/// An ad request. It carries nothing: the game asks for no keywords, targeting or extras.
struct AdRequest {};

/// The five events of one banner or interstitial. The simulated ad service fires them (and only
/// it can) after the updates of a frame, never inside the call that caused them. Subscribe with
/// connect(owner, fn) so that a destroyed owner is never called.
struct AdEvents {
  template <class Sig>
  using Event = Signal<Sig, SimulatedAdService>;
  /// An ad has loaded (a banner shows itself now).
  Event<void()> loaded;
  /// The load failed; the message says why.
  Event<void(std::string_view message)> failedToLoad;
  /// The full-screen ad is on screen.
  Event<void()> opened;
  /// The full-screen ad has gone.
  Event<void()> closed;
  /// The player followed the ad out of the game.
  Event<void()> leavingApplication;
};

/// Who hears how one video show ended.
/// The service makes one result signal per show with this callback as its only subscription,
/// tied to `owner` when there is one (a destroyed owner is never called), fires it once when
/// the show ends and drops it: one result per show, with the engine's ownership rule. A null
/// owner stands for a subscriber that is not a scene object (a test or a tool). A lasting
/// signal per placement would also reach a caller with the results of later shows.
struct ShowOptions {
  /// The component or object whose life bounds the subscription, or nobody.
  const Handled* owner = nullptr;
  /// Hears the result; empty: nobody listens.
  std::function<void(ShowResult)> resultCallback;
};

}  // namespace sl
