#include "desktop/ad_overlay.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <imgui.h>

#include "desktop/client_config.h"
#include "engine/world.h"
#ifdef SL_HAVE_SERVICES
#include "services/simulated_ad_service.h"
#endif

namespace sl {

namespace {
struct Box {
  float x = 0, y = 0, w = 0, h = 0;
  // Left and top edges are inside, right and bottom outside, so a default box of zero size
  // contains no point and a control not offered cannot be hit.
  bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};
}  // namespace

// What the overlay remembers between frames about the ads it draws.
struct AdOverlay::State {
#ifdef SL_HAVE_SERVICES
  std::vector<SimulatedAdService::BannerInfo> banners;
  std::vector<Box> bannerBoxes;
  SimulatedAdService::ScreenKind shownKind = SimulatedAdService::ScreenKind::None;
#endif
  std::string shownName;
  double shownSince = 0;
  bool covering = false;
  Box close, skip;  ///< the controls on screen now; empty when not offered
};

AdOverlay::AdOverlay(World& world, const ClientConfig& config)
    : world_(world), config_(config), state_(std::make_unique<State>()) {}

// Defined here because the unique_ptr needs the complete State to delete it.
AdOverlay::~AdOverlay() = default;

// As of the last paint: after a click closes the ad this stays true until the next one.
bool AdOverlay::covering() const {
  return state_->covering;
}

#ifdef SL_HAVE_SERVICES

namespace {

Box bannerBox(const SimulatedAdService::BannerInfo& b, int width, int height) {
  auto [w, h] = bannerPixelSize(b.size, width, height);
  Box r{0, 0, static_cast<float>(w), static_cast<float>(h)};
  // The space left over once the banner is placed, so it doubles as the far-edge position: a 320
  // wide banner in an 800 wide window gets right = 480 and midX = 240.
  const float right = static_cast<float>(width) - r.w, bottom = static_cast<float>(height) - r.h;
  const float midX = right / 2, midY = bottom / 2;
  switch (b.position) {
    case AdPosition::Top:
      r.x = midX;
      break;
    case AdPosition::Bottom:
      r.x = midX, r.y = bottom;
      break;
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
      r.x = midX, r.y = midY;
      break;
  }
  return r;
}

// Centres `s` on (cx, cy) by measuring it first; the huge width limit and the zero wrap width keep
// it on one line.
void text(ImDrawList& list, ImFont* font, float size, float cx, float cy, ImU32 col,
          const char* s) {
  const ImVec2 ts = font->CalcTextSizeA(size, 1e9f, 0, s);
  list.AddText(font, size, {cx - ts.x / 2, cy - ts.y / 2}, col, s);
}

// A control drawn as a rounded box with a caption; returns where it is for clicks.
Box control(ImDrawList& list, ImFont* font, float x, float y, float w, float h,
            const char* caption) {
  list.AddRectFilled({x, y}, {x + w, y + h}, IM_COL32(240, 240, 240, 230), 6);
  text(list, font, h * 0.55f, x + w / 2, y + h / 2, IM_COL32(20, 20, 20, 255), caption);
  return {x, y, w, h};
}

}  // namespace

void AdOverlay::paint(ImDrawList& list, ImFont* font, int width, int height, double realTime) {
  State& s = *state_;
  // Cleared before any early return, so controls of an ad that has gone cannot take a click.
  s.close = s.skip = {};
  s.covering = false;
  auto* ads = world_.service<SimulatedAdService>();
  if (!ads || !font) return;

  ads->visibleBanners(s.banners);
  s.bannerBoxes.clear();
  char buf[160];
  for (const auto& b : s.banners) {
    const Box r = bannerBox(b, width, height);
    s.bannerBoxes.push_back(r);
    list.AddRectFilled({r.x, r.y}, {r.x + r.w, r.y + r.h}, IM_COL32(250, 200, 40, 235));
    list.AddRect({r.x, r.y}, {r.x + r.w, r.y + r.h}, IM_COL32(120, 80, 0, 255), 0, 0, 2);
    std::snprintf(buf, sizeof buf, "AD %d: %s %dx%d", b.slot, adSizeName(b.size),
                  static_cast<int>(r.w), static_cast<int>(r.h));
    text(list, font, std::min(18.0f, r.h * 0.45f), r.x + r.w / 2, r.y + r.h / 2,
         IM_COL32(60, 40, 0, 255), buf);
  }

  const SimulatedAdService::ShownAd shown = ads->shownAd();
  // Forgetting the kind makes the same ad start a fresh clock when it is shown again later.
  if (shown.kind == SimulatedAdService::ScreenKind::None) {
    s.shownKind = shown.kind;
    return;
  }
  // A new full-screen ad starts its own clock.
  if (shown.kind != s.shownKind || shown.name != s.shownName) {
    s.shownKind = shown.kind;
    s.shownName.assign(shown.name.data(), shown.name.size());
    s.shownSince = realTime;
  }
  s.covering = true;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const double up = realTime - s.shownSince;
  const bool video = shown.kind == SimulatedAdService::ScreenKind::Video;
  list.AddRectFilled({0, 0}, {w, h}, video ? IM_COL32(15, 20, 40, 250) : IM_COL32(35, 15, 45, 250));
  const float big = std::max(16.0f, h / 14);
  text(list, font, big, w / 2, h * 0.4f, IM_COL32(255, 255, 255, 255),
       video ? "VIDEO AD" : "INTERSTITIAL AD");
  std::snprintf(buf, sizeof buf, "%s", s.shownName.c_str());
  text(list, font, big * 0.5f, w / 2, h * 0.4f + big, IM_COL32(200, 200, 200, 255), buf);
  const float cw = big * 3, ch = big;
  if (video) {
    // The floor keeps a configured length of zero from dividing by zero. With a length of 10, 4
    // seconds in gives played = 0.4, and the bar, which spans 0.1 to 0.9 of the width, is filled
    // up to 0.42.
    const float length = std::max(config_.adVideoLength, 0.001f);
    const float played = std::clamp(static_cast<float>(up) / length, 0.0f, 1.0f);
    list.AddRectFilled({w * 0.1f, h * 0.8f}, {w * 0.9f, h * 0.8f + 8}, IM_COL32(80, 80, 80, 255));
    list.AddRectFilled({w * 0.1f, h * 0.8f}, {w * (0.1f + 0.8f * played), h * 0.8f + 8},
                       IM_COL32(240, 240, 240, 255));
    // Tested before the delay, so a video shorter than the close delay still offers Close at its
    // end. Only one of the two controls exists at a time, as they share a place.
    if (played >= 1)
      s.close = control(list, font, w - cw - 20, 20, cw, ch, "Close");
    else if (up >= config_.adCloseDelay)
      s.skip = control(list, font, w - cw - 20, 20, cw, ch, "Skip");
  } else if (up >= config_.adCloseDelay) {
    s.close = control(list, font, w - ch - 20, 20, ch, ch, "X");
  } else {
    // Whole seconds left, rounded up by cutting and adding one: a delay of 5 at 1.2 seconds leaves
    // 3.8 and shows 4. The last fraction shows 1, never 0.
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(config_.adCloseDelay - up) + 1);
    text(list, font, big * 0.6f, w - ch / 2 - 20, 20 + ch / 2, IM_COL32(200, 200, 200, 255), buf);
  }
}

bool AdOverlay::click(float x, float y) {
  State& s = *state_;
  auto* ads = world_.service<SimulatedAdService>();
  if (!ads) return false;
  // A full-screen ad takes every click, even where nothing happens, so none falls through to the
  // game. The controls are tested first; elsewhere an interstitial counts the click as one on the
  // ad, while a video ignores it.
  if (s.covering) {
    if (s.close.contains(x, y))
      ads->closeShownAd(ShowResult::Finished);
    else if (s.skip.contains(x, y))
      ads->closeShownAd(ShowResult::Skipped);
    else if (s.shownKind == SimulatedAdService::ScreenKind::Interstitial)
      ads->clickShownAd();
    return true;
  }
  // A banner takes the click as a banner on a phone would; the game beneath does not get it.
  for (const Box& b : s.bannerBoxes)
    if (b.contains(x, y)) return true;
  return false;
}

#else

void AdOverlay::paint(ImDrawList&, ImFont*, int, int, double) {}
bool AdOverlay::click(float, float, double) {
  return false;
}

#endif

}  // namespace sl
