/*
 * Draws simulated ads over the game and decides which clicks they take. The ad service holds the
 * ads' real state; the overlay keeps only what drawing and clicking need between frames. Loading a
 * scene gathers its video buttons, each paint then rebuilds the banner and control boxes, and a
 * click is tested against the boxes of the last paint. So sceneLoaded has to run after each scene
 * load, and paint has to run before a click can hit anything new.
 */
#include "desktop/ad_overlay.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <imgui.h>

#include "desktop/client_config.h"
#include "desktop/ui_layout.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/persistent_call.h"
#include "engine/ui.h"
#include "engine/world.h"
#ifdef SL_HAVE_SERVICES
#include "services/simulated_ad_service.h"
#endif

namespace sl {

namespace {
struct Box {
  float x = 0, y = 0, w = 0, h = 0;
  // The right and bottom edges are outside, so a default box with no width contains no point. That
  // is how a control that is not offered ignores clicks.
  bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};
}  // namespace

// What the overlay remembers between frames about the ads it draws.
struct AdOverlay::State {
#ifdef SL_HAVE_SERVICES
  std::vector<SimulatedAdService::BannerInfo> banners;
  // Filled by paint and read by click, so clicks land on the banners as they were last drawn.
  std::vector<Box> bannerBoxes;
  SimulatedAdService::ScreenKind shownKind = SimulatedAdService::ScreenKind::None;
#endif
  std::string shownName;
  // In the same clock as paint's realTime; the close delay and video progress are measured from
  // it.
  double shownSince = 0;
  bool covering = false;
  Box close, skip;                        ///< the controls on screen now; empty when not offered
  std::vector<Ref<Button>> videoButtons;  ///< the scene's video controls
  uint64_t finishedAtLoad = 0;            ///< videos finished before this scene loaded
  const char* note = nullptr;             ///< the line under a video control this frame
  // -1 matches no real countdown value, which forces the text to be written for a new ad.
  int countdownShown = -1;                ///< the seconds `countdown` says
  char countdown[64] = {};
};

AdOverlay::AdOverlay(World& world, const ClientConfig& config)
    : world_(world), config_(config), state_(std::make_unique<State>()) {}

AdOverlay::~AdOverlay() = default;

bool AdOverlay::covering() const {
  return state_->covering;
}

const char* AdOverlay::videoNote() const {
  return state_->note;
}

#ifdef SL_HAVE_SERVICES

namespace {

Box bannerBox(const SimulatedAdService::BannerInfo& b, int width, int height) {
  const BannerRect r = bannerScreenRect(b.size, b.position, width, height);
  return {r.x, r.y, r.w, r.h};
}

// Centres the text on (cx, cy): AddText wants the top left corner, so half the measured size is
// taken off. The huge width limit and zero wrap width keep it on one line.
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

// Why a video control cannot bring a video up now, or null when it can.
const char* videoBlocked(const SimulatedAdService& ads, const Button& b, uint64_t finishedAtLoad) {
  switch (ads.videoStatus()) {
    case SimulatedAdService::VideoStatus::Uninitialized:
      return "No videos on this device";
    case SimulatedAdService::VideoStatus::Offline:
      return "No video: no network connection";
    case SimulatedAdService::VideoStatus::Off:
    case SimulatedAdService::VideoStatus::Loading:
      return "No video right now - try again soon";
    case SimulatedAdService::VideoStatus::Busy:
      return nullptr;  // the full-screen ad covers the control anyway
    case SimulatedAdService::VideoStatus::Ready:
      break;
  }
  // A video is ready from here on, so only the button's own state can still block it.
  if (b.interactable) return nullptr;
  // The game decides when its control may be pressed; the ads can say what they know.
  return ads.videosFinished() > finishedAtLoad ? "Video watched - the next one after a mission"
                                               : "Video ready - open this page again to watch";
}

}  // namespace

void AdOverlay::sceneLoaded() {
  State& s = *state_;
  s.videoButtons.clear();
  s.note = nullptr;
  auto* ads = world_.service<SimulatedAdService>();
  // Later counts are compared with this one, so it has to be taken afresh for each scene.
  s.finishedAtLoad = ads ? ads->videosFinished() : 0;
  // Looked up once per scene, by the operations the buttons are bound to.
  for (auto& o : world_.objects()) {
    Button* b = o->getComponent<Button>();
    if (!b) continue;
    for (const PersistentCall& c : b->onClick)
      if (std::find(config_.videoOps.begin(), config_.videoOps.end(), c.op) !=
          config_.videoOps.end()) {
        s.videoButtons.emplace_back(b);
        // One matching call is enough; stopping here keeps a button with several from being listed
        // twice.
        break;
      }
  }
}

// Without an ad service nothing holds the game.
bool AdOverlay::holdsGame() const {
  const auto* ads = world_.service<SimulatedAdService>();
  return ads && ads->holdsGame();
}

void AdOverlay::heldFrame(double realDt) {
  if (auto* ads = world_.service<SimulatedAdService>()) ads->heldFrame(realDt);
}

void AdOverlay::paint(ImDrawList& list, ImFont* font, const UiLayout& layout, int width, int height,
                      double realTime) {
  State& s = *state_;
  // Cleared before any early return, so a control from an ad that has gone cannot be clicked.
  s.close = s.skip = {};
  s.covering = false;
  s.note = nullptr;
  auto* ads = world_.service<SimulatedAdService>();
  if (!ads || !font) return;

  // Under a video control that is on screen but cannot bring a video up: why not.
  if (!s.videoButtons.empty()) {
    for (const UiElement& e : layout.elements()) {
      if (!e.button || e.inWorld) continue;
      bool video = false;
      // The element's button is not null here, so an empty reference in the list cannot match.
      for (const Ref<Button>& r : s.videoButtons) video = video || r.get() == e.button;
      if (!video) continue;
      s.note = videoBlocked(*ads, *e.button, s.finishedAtLoad);
      if (!s.note) continue;
      // Scales with the button but stays at least 12 high: a scale of 0.5 would give 11 and is
      // raised to 12. The note is centred just below the button's lower edge.
      const float size = std::max(12.0f, 22 * e.scale);
      const float cx = e.rect.x + e.rect.w / 2, cy = e.rect.y + e.rect.h + size * 0.8f;
      const ImVec2 ts = font->CalcTextSizeA(size, 1e9f, 0, s.note);
      list.AddRectFilled({cx - ts.x / 2 - 8, cy - ts.y / 2 - 3},
                         {cx + ts.x / 2 + 8, cy + ts.y / 2 + 3}, IM_COL32(10, 10, 12, 220), 4);
      text(list, font, size, cx, cy, IM_COL32(250, 205, 90, 255), s.note);
    }
  }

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
  if (shown.kind == SimulatedAdService::ScreenKind::None) {
    // Recording None makes the next ad count as new even if it has the same name, so its clock
    // starts again.
    s.shownKind = shown.kind;
    return;
  }
  // A new full-screen ad starts its own clock.
  if (shown.kind != s.shownKind || shown.name != s.shownName) {
    s.shownKind = shown.kind;
    // Copied so that the name can be compared with the next frame's.
    s.shownName.assign(shown.name.data(), shown.name.size());
    s.shownSince = realTime;
    s.countdownShown = -1;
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
    // The lower limit keeps the division below from dividing by zero when the configured length is
    // 0.
    const float length = std::max(config_.adVideoLength, 0.001f);
    const float played = std::clamp(static_cast<float>(up) / length, 0.0f, 1.0f);
    list.AddRectFilled({w * 0.1f, h * 0.8f}, {w * 0.9f, h * 0.8f + 8}, IM_COL32(80, 80, 80, 255));
    // The bar runs from 10% to 90% of the width, so a half-played video fills it to 0.1 + 0.8 *
    // 0.5, the middle of the screen.
    list.AddRectFilled({w * 0.1f, h * 0.8f}, {w * (0.1f + 0.8f * played), h * 0.8f + 8},
                       IM_COL32(240, 240, 240, 255));
    // The countdown to the reward, written again only when its second changes.
    const int left = played >= 1 ? 0 : static_cast<int>(length - static_cast<float>(up)) + 1;
    if (left != s.countdownShown) {
      s.countdownShown = left;
      if (left > 0)
        std::snprintf(s.countdown, sizeof s.countdown, "Video ends in %d s", left);
      else
        std::snprintf(s.countdown, sizeof s.countdown, "Video watched - close it");
    }
    text(list, font, big * 0.5f, w / 2, h * 0.8f - big * 0.6f, IM_COL32(230, 230, 230, 255),
         s.countdown);
    // At most one of the two is offered, and which one decides the result click reports: Close
    // means finished, Skip means skipped. Before the close delay neither is there.
    if (played >= 1)
      s.close = control(list, font, w - cw - 20, 20, cw, ch, "Close");
    else if (up >= config_.adCloseDelay)
      s.skip = control(list, font, w - cw - 20, 20, cw, ch, "Skip");
  } else if (up >= config_.adCloseDelay) {
    s.close = control(list, font, w - ch - 20, 20, ch, ch, "X");
  } else {
    // Counts down to the X in the same way: a delay of 5 with 3.2 seconds gone leaves 1.8 and
    // shows 2.
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(config_.adCloseDelay - up) + 1);
    text(list, font, big * 0.6f, w - ch / 2 - 20, 20 + ch / 2, IM_COL32(200, 200, 200, 255), buf);
  }
}

bool AdOverlay::click(float x, float y) {
  State& s = *state_;
  auto* ads = world_.service<SimulatedAdService>();
  if (!ads) return false;
  // A full-screen ad takes every click, wherever it lands. Outside the controls, an interstitial
  // counts it as a click on the ad, while a video ignores it.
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

void AdOverlay::paint(ImDrawList&, ImFont*, const UiLayout&, int, int, double) {}
bool AdOverlay::click(float, float) {
  return false;
}
void AdOverlay::sceneLoaded() {}
bool AdOverlay::holdsGame() const {
  return false;
}
void AdOverlay::heldFrame(double) {}

#endif

}  // namespace sl
