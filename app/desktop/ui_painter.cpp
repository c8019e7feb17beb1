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

// Where a point of an element's own unturned rectangle lands on the window: the rectangle's
// corners go to the quad's and everything between is blended, which is exact for turns and
// close enough for the small panels of world canvases.
struct QuadMap {
  const PixelRect& r;
  const Vec2 (&q)[4];
  bool turned;
  ImVec2 operator()(float x, float y) const {
    const float u = r.w != 0 ? (x - r.x) / r.w : 0, v = r.h != 0 ? (y - r.y) / r.h : 0;
    const float top[2] = {q[0].x + (q[1].x - q[0].x) * u, q[0].y + (q[1].y - q[0].y) * u};
    const float bot[2] = {q[3].x + (q[2].x - q[3].x) * u, q[3].y + (q[2].y - q[3].y) * u};
    return {top[0] + (bot[0] - top[0]) * v, top[1] + (bot[1] - top[1]) * v};
  }
};

// The part of `r` from its left edge to `u` of its width, on the window.
void quadPart(ImDrawList& list, const QuadMap& map, float u, ImU32 col) {
  const PixelRect& r = map.r;
  const float x1 = r.x + r.w * u;
  // Unturned rectangles keep their crisp, unsmoothed edges.
  if (!map.turned) return list.AddRectFilled({r.x, r.y}, {x1, r.y + r.h}, col);
  list.AddQuadFilled(map(r.x, r.y), map(x1, r.y), map(x1, r.y + r.h), map(r.x, r.y + r.h), col);
}

// Fills the part of `r` swept clockwise from twelve o'clock by `amount` of a turn, out to the
// rectangle's edges. A wedge of at most half a turn cut from a rectangle is convex, so the sweep
// is drawn as one or two convex polygons, which leaves no seams between slices.
void radialFill(ImDrawList& list, const QuadMap& map, float amount, ImU32 col) {
  const PixelRect& r = map.r;
  const ImVec2 c{r.x + r.w / 2, r.y + r.h / 2};
  auto edge = [&](float a) {
    // Clockwise from up on a y-down screen, out to the border.
    const float dx = std::sin(a), dy = -std::cos(a);
    const float tx = std::fabs(dx) > 1e-6f ? (r.w / 2) / std::fabs(dx) : FLT_MAX;
    const float ty = std::fabs(dy) > 1e-6f ? (r.h / 2) / std::fabs(dy) : FLT_MAX;
    const float t = std::min(tx, ty);
    return map(c.x + dx * t, c.y + dy * t);
  };
  const float corner = std::atan2(r.w, r.h);  // angle of the top-right corner
  const float corners[4] = {corner, kPi - corner, kPi + corner, 2 * kPi - corner};
  const float end = 2 * kPi * amount;
  for (float a0 = 0; a0 < end; a0 += kPi) {
    const float a1 = std::min(end, a0 + kPi);
    ImVec2 pts[8];
    int n = 0;
    pts[n++] = map(c.x, c.y);
    pts[n++] = edge(a0);
    for (float k : corners)
      if (k > a0 && k < a1) pts[n++] = edge(k);
    pts[n++] = edge(a1);
    list.AddConvexPolyFilled(pts, n, col);
  }
}

void image(ImDrawList& list, const Image& img, const QuadMap& map, float alpha) {
  const float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
  const ImU32 col = rgba(img.color, alpha);
  if (fill >= 1) {
    quadPart(list, map, 1, col);
    return;
  }
  // The unfilled part shows as a faint track so a bar reads as a bar.
  quadPart(list, map, 1, rgba(img.color, alpha * 0.2f));
  if (fill <= 0) return;
  if (img.fillMethod == "radial")
    radialFill(list, map, fill, col);
  else
    quadPart(list, map, fill, col);
}

void face(ImDrawList& list, const QuadMap& map, ImU32 col, float rounding) {
  const PixelRect& r = map.r;
  if (rounding > 0)
    list.AddRectFilled({r.x, r.y}, {r.x + r.w, r.y + r.h}, col, rounding);
  else
    quadPart(list, map, 1, col);
}

}  // namespace

void UiPainter::paint(const UiLayout& layout, ImDrawList& list, const Button* hovered,
                      const Button* held, const Button* focused) const {
  for (const UiElement& e : layout.elements()) {
    // A turned element is drawn in its own unturned frame, with the quad's size, and mapped on.
    PixelRect r = e.rect;
    if (e.turned) {
      const float w = std::hypot(e.quad[1].x - e.quad[0].x, e.quad[1].y - e.quad[0].y);
      const float h = std::hypot(e.quad[3].x - e.quad[0].x, e.quad[3].y - e.quad[0].y);
      r = {e.rect.x, e.rect.y, w, h};
    }
    const QuadMap map{r, e.quad, e.turned};
    if (e.image && e.image->color.a > 0) image(list, *e.image, map, e.alpha);
    if (e.button) {
      const bool live = e.button->clickable();
      const float round = e.turned ? 0 : 6 * e.scale;
      // A button without an image of its own still needs a face to be found.
      if (!e.image) face(list, map, rgba({0.25f, 0.27f, 0.3f, 0.9f}, e.alpha), round);
      if (live && (e.button == hovered || e.button == held))
        face(list, map, IM_COL32(255, 255, 255, e.button == held ? 70 : 35), round);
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
      const int first = list.VtxBuffer.Size;
      list.AddText(font_, size, {x, y}, rgba(e.text->color, e.alpha), begin, end, wrap);
      // The glyphs were laid out unturned; moving their corners turns the label with its element.
      if (e.turned)
        for (int i = first; i < list.VtxBuffer.Size; ++i) {
          ImVec2& p = list.VtxBuffer[i].pos;
          p = map(p.x, p.y);
        }
    }
  }
}

}  // namespace sl
