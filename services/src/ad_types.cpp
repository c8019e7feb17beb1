/*
 * Gives the ad enums their fixed text names, reads a show result back from its name, and works out
 * where a banner lies on screen. The functions keep no state. Placement takes the banner's size
 * first, then anchors it to an edge, a corner or the centre.
 */
#include "services/ad_types.h"

namespace sl {

const char* adSizeName(AdSize s) {
  switch (s) {
    case AdSize::Banner:
      return "banner";
    case AdSize::MediumRectangle:
      return "medium_rectangle";
    case AdSize::Smart:
      return "smart";
  }
  // Reached by a value that matches no case, such as one cast from an integer.
  return "?";
}

const char* adPositionName(AdPosition p) {
  switch (p) {
    case AdPosition::Top:
      return "top";
    case AdPosition::Bottom:
      return "bottom";
    case AdPosition::TopLeft:
      return "top_left";
    case AdPosition::TopRight:
      return "top_right";
    case AdPosition::BottomLeft:
      return "bottom_left";
    case AdPosition::BottomRight:
      return "bottom_right";
    case AdPosition::Center:
      return "center";
  }
  return "?";
}

const char* adEventName(AdEventKind e) {
  switch (e) {
    case AdEventKind::Loaded:
      return "loaded";
    case AdEventKind::FailedToLoad:
      return "failed";
    case AdEventKind::Opened:
      return "opened";
    case AdEventKind::Closed:
      return "closed";
    case AdEventKind::LeavingApplication:
      return "leaving";
  }
  return "?";
}

const char* showResultName(ShowResult r) {
  switch (r) {
    case ShowResult::Failed:
      return "failed";
    case ShowResult::Skipped:
      return "skipped";
    case ShowResult::Finished:
      return "finished";
  }
  return "?";
}

// Compares against showResultName, so both directions share one spelling. The match is exact:
// "Finished" gives nullopt. A new result must also join this list to be parsed.
std::optional<ShowResult> parseShowResult(std::string_view name) {
  for (ShowResult r : {ShowResult::Failed, ShowResult::Skipped, ShowResult::Finished})
    if (name == showResultName(r)) return r;
  return std::nullopt;
}

std::pair<int, int> bannerPixelSize(AdSize s, int screenWidth, int screenHeight) {
  switch (s) {
    case AdSize::Banner:
      return {320, 50};
    case AdSize::MediumRectangle:
      return {280, 250};
    // Spans the full width; a height of 400 gives 32, 401 to 720 gives 50, and 721 gives 90.
    case AdSize::Smart:
      // Short screens get a slimmer strip so that the game keeps most of its height.
      return {screenWidth, screenHeight <= 400 ? 32 : screenHeight <= 720 ? 50 : 90};
  }
  return {0, 0};
}

// The origin is the top left corner and y grows downwards. On a 1280x720 screen a 320x50 banner at
// BottomRight starts at (960, 670), and at Center at (480, 335).
BannerRect bannerScreenRect(AdSize s, AdPosition p, int screenWidth, int screenHeight) {
  const auto [w, h] = bannerPixelSize(s, screenWidth, screenHeight);
  BannerRect r{0, 0, static_cast<float>(w), static_cast<float>(h)};
  // The offsets that put the banner flush with the far edges. On a screen narrower than the banner
  // `right` is negative: 300 wide gives -20, so Top starts at -10 and overhangs both sides
  // equally.
  const float right = static_cast<float>(screenWidth) - r.w;
  const float bottom = static_cast<float>(screenHeight) - r.h;
  switch (p) {
    case AdPosition::Top:
      r.x = right / 2;
      break;
    case AdPosition::Bottom:
      r.x = right / 2, r.y = bottom;
      break;
    // Keeps the zero offsets set above.
    case AdPosition::TopLeft:
      break;
    case AdPosition::TopRight:
      r.x = right;
      break;
    case AdPosition::BottomLeft:
      r.y = bottom;
      break;
    case AdPosition::BottomRight:
      r.x = right, r.y = bottom;
      break;
    case AdPosition::Center:
      r.x = right / 2, r.y = bottom / 2;
      break;
  }
  return r;
}

}  // namespace sl
