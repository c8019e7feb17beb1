#include "desktop/ui_focus.h"

#include <cmath>
#include <limits>

#include "engine/ui.h"

namespace sl {

namespace {

// How much being off to the side counts against a candidate, per pixel, compared with distance
// along the arrow: enough that a button in line wins over a nearer one on a diagonal.
constexpr float kSidePenalty = 2;

float centreX(const PixelRect& r) {
  return r.x + r.w / 2;
}
float centreY(const PixelRect& r) {
  return r.y + r.h / 2;
}

// The gap between the intervals [a0, a1] and [b0, b1]; 0 when they overlap.
float gap(float a0, float a1, float b0, float b1) {
  return std::max(0.0f, std::max(a0, b0) - std::min(a1, b1));
}

}  // namespace

int moveFocus(std::span<const PixelRect> targets, int from, FocusMove move) {
  const int n = static_cast<int>(targets.size());
  if (n == 0) return -1;
  if (from < 0 || from >= n) return move == FocusMove::Previous ? n - 1 : 0;
  if (move == FocusMove::Next) return (from + 1) % n;
  if (move == FocusMove::Previous) return (from + n - 1) % n;

  const PixelRect& a = targets[from];
  const bool horizontal = move == FocusMove::Left || move == FocusMove::Right;
  const float sign = move == FocusMove::Right || move == FocusMove::Down ? 1.0f : -1.0f;
  int best = from;
  float bestScore = std::numeric_limits<float>::max(), bestSide = bestScore;
  for (int i = 0; i < n; ++i) {
    if (i == from) continue;
    const PixelRect& b = targets[i];
    const float along = sign * (horizontal ? centreX(b) - centreX(a) : centreY(b) - centreY(a));
    if (along <= 0) continue;
    // Off to the side is measured between edges, so a wide button beneath two narrow ones is in
    // line with both; the centres only break ties.
    const float side =
        horizontal ? gap(a.y, a.y + a.h, b.y, b.y + b.h) : gap(a.x, a.x + a.w, b.x, b.x + b.w);
    const float centreSide =
        std::fabs(horizontal ? centreY(b) - centreY(a) : centreX(b) - centreX(a));
    const float score = along + kSidePenalty * side;
    if (score < bestScore || (score == bestScore && centreSide < bestSide)) {
      best = i;
      bestScore = score;
      bestSide = centreSide;
    }
  }
  return best;
}

int nearestFocus(std::span<const PixelRect> targets, const PixelRect& place) {
  int best = -1;
  float bestDist = std::numeric_limits<float>::max();
  for (int i = 0; i < static_cast<int>(targets.size()); ++i) {
    const float dx = centreX(targets[i]) - centreX(place);
    const float dy = centreY(targets[i]) - centreY(place);
    const float d = dx * dx + dy * dy;
    if (d < bestDist) {
      best = i;
      bestDist = d;
    }
  }
  return best;
}

void UiFocus::targets(const UiLayout& layout, std::vector<Button*>& buttons,
                      std::vector<PixelRect>& rects) {
  buttons.clear();
  rects.clear();
  for (const UiElement& e : layout.elements()) {
    if (!e.button || !e.button->clickable()) continue;
    if (layout.buttonAt(centreX(e.rect), centreY(e.rect)) != e.button) continue;
    buttons.push_back(e.button);
    rects.push_back(e.rect);
  }
}

int UiFocus::indexOf(const Button* b) const {
  if (!b) return -1;
  for (int i = 0; i < static_cast<int>(buttons_.size()); ++i)
    if (buttons_[i] == b) return i;
  return -1;
}

bool UiFocus::move(const UiLayout& layout, FocusMove m) {
  targets(layout, buttons_, rects_);
  const int to = moveFocus(rects_, indexOf(button_.get()), m);
  if (to < 0) return false;
  button_ = buttons_[to];
  place_ = rects_[to];
  return true;
}

bool UiFocus::activate() {
  Button* b = button_.get();
  return b && b->clickable() && b->click();
}

void UiFocus::refresh(const UiLayout& layout) {
  if (!button_.get()) return;
  targets(layout, buttons_, rects_);
  int i = indexOf(button_.get());
  if (i < 0) i = nearestFocus(rects_, place_);
  if (i < 0) {
    button_ = nullptr;
    return;
  }
  button_ = buttons_[i];
  place_ = rects_[i];
}

}  // namespace sl
