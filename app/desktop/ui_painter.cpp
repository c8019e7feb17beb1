#include "desktop/ui_painter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <imgui.h>

#include "engine/ui.h"

namespace sl {

namespace {

constexpr float kPi = 3.14159265358979323846f;

ImU32 rgba(const Color& c, float alpha) {
  auto ch = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a * alpha));
}

// Fills the part of `r` swept clockwise from twelve o'clock by `amount` of a turn, out to the
// rectangle's edges. A wedge of at most half a turn cut from a rectangle is convex, so the sweep
// is drawn as one or two convex polygons, which leaves no seams between slices.
void radialFill(ImDrawList& list, const PixelRect& r, float amount, ImU32 col) {
  const ImVec2 c{r.x + r.w / 2, r.y + r.h / 2};
  auto edge = [&](float a) {
    // Clockwise from up on a y-down screen, out to the border.
    const float dx = std::sin(a), dy = -std::cos(a);
    const float tx = std::fabs(dx) > 1e-6f ? (r.w / 2) / std::fabs(dx) : FLT_MAX;
    const float ty = std::fabs(dy) > 1e-6f ? (r.h / 2) / std::fabs(dy) : FLT_MAX;
    const float t = std::min(tx, ty);
    return ImVec2{c.x + dx * t, c.y + dy * t};
  };
  const float corner = std::atan2(r.w, r.h);  // angle of the top-right corner
  const float corners[4] = {corner, kPi - corner, kPi + corner, 2 * kPi - corner};
  const float end = 2 * kPi * amount;
  for (float a0 = 0; a0 < end; a0 += kPi) {
    const float a1 = std::min(end, a0 + kPi);
    ImVec2 pts[8];
    int n = 0;
    pts[n++] = c;
    pts[n++] = edge(a0);
    for (float k : corners)
      if (k > a0 && k < a1) pts[n++] = edge(k);
    pts[n++] = edge(a1);
    list.AddConvexPolyFilled(pts, n, col);
  }
}

void image(ImDrawList& list, const Image& img, const PixelRect& r, float alpha) {
  const float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
  const ImU32 col = rgba(img.color, alpha);
  if (fill >= 1) {
    list.AddRectFilled({r.x, r.y}, {r.x + r.w, r.y + r.h}, col);
    return;
  }
  // The unfilled part shows as a faint track so a bar reads as a bar.
  list.AddRectFilled({r.x, r.y}, {r.x + r.w, r.y + r.h}, rgba(img.color, alpha * 0.2f));
  if (fill <= 0) return;
  if (img.fillMethod == "radial")
    radialFill(list, r, fill, col);
  else
    list.AddRectFilled({r.x, r.y}, {r.x + r.w * fill, r.y + r.h}, col);
}

}  // namespace

void UiPainter::paint(const UiLayout& layout, ImDrawList& list, const Button* hovered,
                      const Button* held, const Button* focused) const {
  for (const UiElement& e : layout.elements()) {
    const PixelRect& r = e.rect;
    if (e.image && e.image->color.a > 0) image(list, *e.image, r, e.alpha);
    if (e.button) {
      const bool live = e.button->clickable();
      if (!e.image) {
        // A button without an image of its own still needs a face to be found.
        list.AddRectFilled({r.x, r.y}, {r.x + r.w, r.y + r.h},
                           rgba({0.25f, 0.27f, 0.3f, 0.9f}, e.alpha), 6 * e.scale);
      }
      if (live && (e.button == hovered || e.button == held))
        list.AddRectFilled({r.x, r.y}, {r.x + r.w, r.y + r.h},
                           IM_COL32(255, 255, 255, e.button == held ? 70 : 35), 6 * e.scale);
      // The keyboard focus: an amber ring just outside, unlike the mouse's white wash.
      const float o = 3 * e.scale;
      if (live && e.button == focused)
        list.AddRect({r.x - o, r.y - o}, {r.x + r.w + o, r.y + r.h + o},
                     IM_COL32(255, 190, 40, 255), 8 * e.scale, 0, 2 * o);
    }
    if (e.text && !e.text->text.empty() && font_) {
      const float size = std::max(4.0f, static_cast<float>(e.text->fontSize) * e.scale);
      const char* begin = e.text->text.data();
      const char* end = begin + e.text->text.size();
      const float wrap = std::max(r.w, size);
      ImVec2 ts = font_->CalcTextSizeA(size, FLT_MAX, wrap, begin, end);
      float x = r.x + (r.w - ts.x) / 2;
      if (e.text->align == "left")
        x = r.x;
      else if (e.text->align == "right")
        x = r.x + r.w - ts.x;
      const float y = r.y + (r.h - ts.y) / 2;
      list.AddText(font_, size, {x, y}, rgba(e.text->color, e.alpha), begin, end, wrap);
    }
  }
}

}  // namespace sl
