// The layout command: where the running scene's interface lands on a screen of a given size,
// and what a player would meet there: labels whose text does not fit its box, controls a
// banner, a panel or another control lies over, and controls outside the screen.

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "common/application.h"
#include "engine/label_metrics.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/ui_layout.h"
#include "engine/world.h"
#include "headless/console.h"
#include "services/ad_types.h"
#include "services/simulated_ad_service.h"

namespace sl {

namespace {

// Layout sums in floats; a text or a control this close to its edge fits.
constexpr float kSlack = 0.5f;

// Where a banner of the ad service shows on a width x height screen, as the client draws it.
PixelRect bannerRect(const SimulatedAdService::BannerInfo& b, int width, int height) {
  const BannerRect r = bannerScreenRect(b.size, b.position, width, height);
  return {r.x, r.y, r.w, r.h};
}

Console::Answer rectJson(const PixelRect& r) {
  auto round = [](float v) { return std::round(v * 10) / 10; };
  return Console::Answer::array({round(r.x), round(r.y), round(r.w), round(r.h)});
}

bool parseSize(const std::string& s, int& w, int& h) {
  const auto x = s.find('x');
  if (x == std::string::npos) return false;
  const char* b = s.data();
  auto one = [](const char* from, const char* to, int& v) {
    auto [p, ec] = std::from_chars(from, to, v);
    return ec == std::errc() && p == to && v >= 16 && v <= 16384;
  };
  return one(b, b + x, w) && one(b + x + 1, b + s.size(), h);
}

bool inside(const GameObject* o, const GameObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

// The size a label is drawn in: its element's own frame, unturned.
void labelBox(const UiElement& e, float& w, float& h) {
  w = e.rect.w, h = e.rect.h;
  if (e.turned) {
    w = std::hypot(e.quad[1].x - e.quad[0].x, e.quad[1].y - e.quad[0].y);
    h = std::hypot(e.quad[3].x - e.quad[0].x, e.quad[3].y - e.quad[0].y);
  }
}

}  // namespace

void addLayoutCommands(Console& con) {
  con.addCommand(
      "layout", "layout [WxH]",
      [&con](const std::vector<Token>& args, Console::Answer& out, std::string& e) {
        if (args.size() > 1) return false;
        int width = con.screenWidth(), height = con.screenHeight();
        if (!args.empty() && !parseSize(args[0].text, width, height)) {
          e = "a screen size is WxH, 16 to 16384 pixels each way: " + args[0].text;
          return false;
        }
        World& w = con.world();
        UiLayout layout;
        // Scene canvases are left out: they never take the player's clicks.
        layout.build(w, width, height);
        const std::vector<UiElement>& els = layout.elements();

        Console::Answer overflow = Console::Answer::array();
        for (const UiElement& el : els) {
          if (!el.text || el.text->text.empty() || el.inWorld) continue;
          float bw, bh;
          labelBox(el, bw, bh);
          // The client's sizes and wrapping: never below 4 pixels, wrapped at the box's width.
          const float size = std::max(4.0f, static_cast<float>(el.text->fontSize) * el.scale);
          const LabelExtent x = measureLabel(el.text->text, size, std::max(bw, size));
          if (x.width <= bw + kSlack && x.height <= bh + kSlack) continue;
          overflow.push_back(
              {{"path", el.object->path()},
               {"text", el.text->text},
               {"lines", x.lines},
               {"needs", Console::Answer::array({std::round(x.width), std::round(x.height)})},
               {"box", Console::Answer::array({std::round(bw), std::round(bh)})}});
        }

        struct Banner {
          SimulatedAdService::BannerInfo info;
          PixelRect rect;
        };
        std::vector<Banner> banners;
        if (auto* ads = w.service<SimulatedAdService>()) {
          std::vector<SimulatedAdService::BannerInfo> shown;
          ads->visibleBanners(shown);
          for (const auto& b : shown) banners.push_back({b, bannerRect(b, width, height)});
        }

        const PixelRect safe{0, 0, static_cast<float>(width), static_cast<float>(height)};
        Console::Answer covered = Console::Answer::array(), offscreen = Console::Answer::array();
        for (const UiElement& el : els) {
          if (!el.button || el.inWorld || !el.button->clickable()) continue;
          const float cx = el.rect.x + el.rect.w / 2, cy = el.rect.y + el.rect.h / 2;
          const std::string path = el.object->path();
          if (el.rect.x < safe.x - kSlack || el.rect.y < safe.y - kSlack ||
              el.rect.x + el.rect.w > safe.x + safe.w + kSlack ||
              el.rect.y + el.rect.h > safe.y + safe.h + kSlack)
            offscreen.push_back({{"path", path}, {"rect", rectJson(el.rect)}});
          // A page or panel drawn over the whole control puts it out of play on purpose.
          bool outOfPlay = false;
          for (auto it = els.rbegin(); it != els.rend() && &*it != &el && !outOfPlay; ++it) {
            if (it->inWorld || it->button || !it->image || it->image->color.a <= 0) continue;
            if (inside(it->object, el.object)) continue;
            const PixelRect& t = it->rect;
            outOfPlay = t.x <= el.rect.x + kSlack && t.y <= el.rect.y + kSlack &&
                        t.x + t.w >= el.rect.x + el.rect.w - kSlack &&
                        t.y + t.h >= el.rect.y + el.rect.h - kSlack;
          }
          if (outOfPlay) continue;
          // A banner takes a click before the interface does; any overlap counts, since a
          // banner over a control's edge still takes the clicks there.
          bool underBanner = false;
          for (const Banner& b : banners) {
            const PixelRect& r = b.rect;
            if (r.x >= el.rect.x + el.rect.w - kSlack || el.rect.x >= r.x + r.w - kSlack ||
                r.y >= el.rect.y + el.rect.h - kSlack || el.rect.y >= r.y + r.h - kSlack)
              continue;
            covered.push_back({{"path", path},
                               {"by",
                                {{"banner", b.info.slot},
                                 {"position", adPositionName(b.info.position)},
                                 {"size", adSizeName(b.info.size)},
                                 {"rect", rectJson(b.rect)}}}});
            underBanner = true;
            break;
          }
          if (underBanner) continue;
          // What a click at its centre reaches: the topmost element that takes clicks there.
          // Its own face and what is drawn on it are the control itself; one over part of it
          // leaves a control that shows and cannot be pressed.
          const UiElement* top = nullptr;
          for (auto it = els.rbegin(); it != els.rend() && !top; ++it) {
            if (it->inWorld) continue;
            if (!it->button && !(it->image && it->image->color.a > 0)) continue;
            if (it->rect.contains(cx, cy)) top = &*it;
          }
          if (!top || inside(top->object, el.object)) continue;
          covered.push_back({{"path", path}, {"by", top->object->path()}});
        }
        out["size"] = std::to_string(width) + "x" + std::to_string(height);
        out["overflow"] = overflow;
        out["covered"] = covered;
        out["offscreen"] = offscreen;
        return true;
      });
}

}  // namespace sl
