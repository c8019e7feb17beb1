#include "desktop/touch_overlay.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "desktop/touch_input.h"

namespace sl {

namespace {
// Light enough to read over the scene, faint enough to see it through.
const ImU32 kFace = IM_COL32(20, 24, 28, 110);
const ImU32 kFaceHeld = IM_COL32(235, 240, 245, 120);
const ImU32 kRim = IM_COL32(235, 240, 245, 150);
const ImU32 kLabel = IM_COL32(245, 248, 250, 230);
const ImU32 kKnob = IM_COL32(235, 240, 245, 140);
constexpr float kRimPixels = 2;
}  // namespace

void paintTouchOverlay(ImDrawList& list, ImFont* font, TouchInput& touch, float width,
                       float height) {
  const TouchPlacement& p = touch.placement(width, height);
  const TouchLayout& layout = touch.layout();
  for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
    if (!touch.showsButton(i)) continue;
    const PixelRect& r = p.buttons[i];
    // A square button is a disc; a wide one a pill.
    const float round = std::min(r.w, r.h) / 2;
    const ImVec2 a{r.x, r.y}, b{r.x + r.w, r.y + r.h};
    list.AddRectFilled(a, b, touch.holdsButton(i) ? kFaceHeld : kFace, round);
    list.AddRect(a, b, kRim, round, 0, kRimPixels);
    const TouchButton& tb = layout.buttons[i];
    if (tb.label.empty() || !font) continue;
    const float size = tb.fontSize * p.scale;
    const ImVec2 ts = font->CalcTextSizeA(size, 1e9f, 0, tb.label.c_str());
    list.AddText(font, size, {r.x + (r.w - ts.x) / 2, r.y + (r.h - ts.y) / 2}, kLabel,
                 tb.label.c_str());
  }
  // The pad: at rest where the layout puts it (when the scene has none), under the finger that
  // walks, with the knob where the finger is, held to the ring.
  Vec2 centre = p.padCentre, at = p.padCentre;
  const bool walking = touch.padFinger(centre, at);
  if (!walking && !touch.showsPad()) return;
  const float radius = p.padRadius;
  list.AddCircleFilled({centre.x, centre.y}, radius, kFace, 48);
  list.AddCircle({centre.x, centre.y}, radius, kRim, 48, kRimPixels);
  Vec2 d{at.x - centre.x, at.y - centre.y};
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  if (len > radius) d = {d.x / len * radius, d.y / len * radius};
  list.AddCircleFilled({centre.x + d.x, centre.y + d.y}, radius * 0.42f, kKnob, 32);
}

}  // namespace sl
