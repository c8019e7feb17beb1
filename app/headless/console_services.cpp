// Console commands of the ad and analytics services: the ads and analytics streams and sdk,
// which steers the simulated ad service.

#include <charconv>
#include <cmath>
#include <memory>

#include "common/application.h"
#include "engine/log.h"
#include "engine/world.h"
#include "headless/console.h"
#include "services/ad_record.h"
#include "services/ad_types.h"
#include "services/analytics_service.h"
#include "services/simulated_ad_service.h"

namespace sl {

// Each handler looks its service up again when it runs and reports a missing one as an error, so
// the commands can be registered in a build without ads or analytics. The world is captured by
// reference and must outlive the handlers.
void addServiceCommands(Console& con) {
  // Each stream keeps its own reading position, so asking for ads doesn't move analytics. The
  // positions are shared on the heap because the handlers use them after this function has
  // returned.
  struct Cursors {
    uint64_t ads = 0;
    uint64_t analytics = 0;
  };
  auto cursors = std::make_shared<Cursors>();
  World& w = con.world();
  // A full-screen ad that stops the game (sdk pause=1) takes the console's frames while it is up.
  con.setFrameHold([&w](double dt) {
    auto* ads = w.service<SimulatedAdService>();
    // A missing service and an ad that doesn't hold the game both answer false; only a holding ad
    // receives the frame's time.
    if (!ads || !ads->holdsGame()) return false;
    ads->heldFrame(dt);
    return true;
  });

  con.addCommand(
      "ads", "ads",
      [&w, cursors](const std::vector<Token>& args, Console::Answer& out, std::string& e) {
        if (!args.empty()) return false;
        auto* ads = w.service<SimulatedAdService>();
        if (!ads) {
          e = "this build runs without the ad service";
          return false;
        }
        std::vector<AdRecord> recs;
        std::size_t dropped = ads->journal().readSince(cursors->ads, recs);
        nlohmann::ordered_json events = nlohmann::ordered_json::array();
        for (const AdRecord& r : recs) events.push_back(nlohmann::ordered_json(adRecordJson(r)));
        out["events"] = events;
        // Present only when records were lost before this read, so a missing key means none were.
        if (dropped) out["dropped"] = dropped;
        return true;
      });

  con.addCommand(
      "analytics", "analytics",
      [&w, cursors](const std::vector<Token>& args, Console::Answer& out, std::string& e) {
        if (!args.empty()) return false;
        auto* an = w.service<AnalyticsService>();
        if (!an) {
          e = "this build runs without the analytics service";
          return false;
        }
        std::vector<AnalyticsRecord> recs;
        std::size_t dropped = an->sent().readSince(cursors->analytics, recs);
        nlohmann::ordered_json events = nlohmann::ordered_json::array();
        for (const AnalyticsRecord& r : recs)
          events.push_back(nlohmann::ordered_json(analyticsRecordJson(r)));
        out["events"] = events;
        if (dropped) out["dropped"] = dropped;
        return true;
      });

  con.addCommand(
      "sdk",
      "sdk [delay=SECONDS] [fill=RATE] [video=ready|unready] [next=finished|skipped|failed] "
      "[close[=finished|skipped|failed]] [click] [pause=0|1]",
      [&w](const std::vector<Token>& args, Console::Answer& out, std::string& e) {
        auto* ads = w.service<SimulatedAdService>();
        if (!ads) {
          e = "this build runs without the ad service";
          return false;
        }
        // Everything is checked before anything changes.
        std::optional<double> delay, fill;
        // An optional keeps "not given" apart from a given zero or false: pause=0 switches pausing
        // off, while leaving pause out keeps the current setting.
        std::optional<bool> videoReady, pause;
        std::optional<ShowResult> next, closeResult;
        bool close = false, click = false;
        auto number = [&](const std::string& s, double& v) {
          auto r = std::from_chars(s.data(), s.data() + s.size(), v);
          return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
        };
        for (const Token& t : args) {
          const std::string& a = t.text;
          std::size_t eq = a.find('=');
          // Without an equals sign the key is the whole argument and the value is empty. For
          // fill=1.5 the value parses but fails the range test in its branch, so it drops through
          // the chain to the error at the end. A setting given twice keeps the last value.
          std::string key = a.substr(0, eq), val = eq == std::string::npos ? "" : a.substr(eq + 1);
          double d;
          if (key == "delay" && number(val, d) && d >= 0)
            delay = d;
          else if (key == "fill" && number(val, d) && d >= 0 && d <= 1)
            fill = d;
          else if (key == "pause" && (val == "0" || val == "1"))
            pause = val == "1";
          else if (key == "video" && (val == "ready" || val == "unready"))
            videoReady = val == "ready";
          else if (key == "next" && parseShowResult(val))
            next = parseShowResult(val);
          else if (a == "close")
            close = true;
          else if (key == "close" && parseShowResult(val)) {
            // A bare close leaves closeResult empty, which closeShownAd receives as "no result
            // given".
            close = true;
            closeResult = parseShowResult(val);
          } else if (a == "click")
            click = true;
          else {
            e = "bad sdk setting " + excerpt(a) +
                " (delay=SECONDS fill=0..1 video=ready|unready next=RESULT close[=RESULT] click "
                "pause=0|1)";
            return false;
          }
        }
        // Belongs to the checks, ahead of the first setter: with delay=2 close and no ad up, the
        // command fails and the delay stays as it was.
        if ((close || click) && ads->shownAd().kind == SimulatedAdService::ScreenKind::None) {
          e = "no ad is on screen to " + std::string(close ? "close" : "click");
          return false;
        }
        if (delay) ads->setLoadDelay(*delay);
        if (fill) ads->setFillRate(*fill);
        if (videoReady) ads->setVideoReady(*videoReady);
        if (next) ads->setNextVideoResult(*next);
        if (pause) ads->setPausesGame(*pause);
        // The click goes before the close, because with both given the ad must still be on screen
        // to be clicked. The settings above are already in force by then.
        if (click) ads->clickShownAd();
        if (close) ads->closeShownAd(closeResult);
        // Read after the changes, so the answer shows their effect; sdk without arguments changes
        // nothing and just reports the state.
        out["shown"] = ads->shownAd().kind != SimulatedAdService::ScreenKind::None;
        out["pause"] = ads->pausesGame();
        return true;
      });
}

}  // namespace sl
