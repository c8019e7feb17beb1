#pragma once
/// Vocabulary shared by the ad layers, the simulated ad service and their callers.

#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/component.h"
#include "engine/handle.h"

namespace sl {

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

/// Whose callback this is: once that component is gone the callback is skipped. A default one
/// belongs to nobody and is always called.
class CallbackOwner {
 public:
  CallbackOwner() = default;
  /// Ties the callback to `c`.
  explicit CallbackOwner(Component& c) : ref_(&c), owned_(true) {}
  /// False once the owning component has been destroyed.
  bool alive() const { return !owned_ || static_cast<bool>(ref_); }

 private:
  Ref<Component> ref_;
  bool owned_ = false;
};

/// An ad request. It carries nothing: the game asks for no keywords, targeting or extras.
struct AdRequest {};

/// The handlers of one banner or interstitial; an empty function ignores its event.
struct AdEventHandlers {
  CallbackOwner owner;
  std::function<void()> loaded;
  std::function<void(std::string_view message)> failedToLoad;
  std::function<void()> opened;
  std::function<void()> closed;
  std::function<void()> leavingApplication;
};

/// How to show a video: the callback hears once how it ended.
struct ShowOptions {
  CallbackOwner owner;
  std::function<void(ShowResult)> resultCallback;
};

}  // namespace sl
