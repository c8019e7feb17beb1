/*
 * Flattens the world's active canvases into one list of elements with window rectangles, and
 * answers pointer queries from that same list. build() gathers and sorts the canvases, then walk()
 * descends each tree parent first, so the list runs in drawing order and topAt() reads it
 * backwards to find what is on top. Elements hold raw pointers into the world, so rebuild the list
 * before using it once objects have gone.
 */
#include "desktop/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace sl {

namespace {
// How much a button that cannot be pressed fades, with everything drawn on it.
constexpr float kDimmed = 0.4f;
}  // namespace

float UiLayout::canvasScale(const Vec2& reference, const Vec2& window) {
  // Keeps the scale above zero, since build() divides by it.
  if (reference.x <= 0 || reference.y <= 0 || window.x <= 0 || window.y <= 0) return 1;
  // A 1280x720 reference in a 2560x720 window gives sqrt(2 * 1), about 1.41.
  return std::sqrt((window.x / reference.x) * (window.y / reference.y));
}

void UiLayout::build(const World& world, int width, int height) {
  elements_.clear();
  canvases_.clear();
  for (auto& o : world.objects()) {
    if (!o->activeInHierarchy()) continue;
    Canvas* c = o->getComponent<Canvas>();
    if (!c || !c->isActiveAndEnabled()) continue;
    // A canvas inside another is laid out as part of the outer one.
    bool nested = false;
    for (GameObject* p = o->parent(); p && !nested; p = p->parent())
      nested = p->getComponent<Canvas>();
    if (!nested) canvases_.push_back(c);
  }
  // Stable, so canvases with equal sortingOrder keep the order of world.objects().
  std::stable_sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  const Vec2 window{static_cast<float>(width), static_cast<float>(height)};
  for (Canvas* c : canvases_) {
    const float s = canvasScale(c->referenceResolution, window);
    // The canvas covers the window; in reference pixels that is the window divided by the scale.
    const Local root{0, 0, window.x / s, window.y / s};
    walk(c->gameObject(), root, 1, s, window.y);
  }
}

void UiLayout::walk(GameObject& o, const Local& parent, float alpha, float scale, float windowH) {
  Local r = parent;
  // Without a RectLayout, when stretched, or on a canvas, the object takes its parent's whole
  // rectangle.
  if (const RectLayout* l = o.getComponent<RectLayout>();
      l && !l->stretch && !o.getComponent<Canvas>()) {
    const float px = parent.x + parent.w * l->anchor.x + l->offset.x;
    const float py = parent.y + parent.h * l->anchor.y + l->offset.y;
    r = {px - l->size.x * l->pivot.x, py - l->size.y * l->pivot.y, l->size.x, l->size.y};
  }
  UiElement e;
  e.object = &o;
  // Flips y: the top edge r.y + r.h becomes the window y. At scale 1 in a 720 high window, y 30
  // with height 40 gives 650.
  e.rect = {r.x * scale, windowH - (r.y + r.h) * scale, r.w * scale, r.h * scale};
  e.scale = scale;
  auto live = [](auto* c) { return c && c->isActiveAndEnabled() ? c : nullptr; };
  e.text = live(o.getComponent<Text>());
  e.image = live(o.getComponent<Image>());
  e.button = live(o.getComponent<Button>());
  // alpha is this call's copy, so the fade reaches descendants but not siblings, and nested
  // disabled buttons compound to 0.16.
  if (e.button && !e.button->interactable) alpha *= kDimmed;
  e.alpha = alpha;
  if (e.text || e.image || e.button) elements_.push_back(e);
  for (GameObject* ch : o.children())
    if (ch->activeInHierarchy()) walk(*ch, r, alpha, scale, windowH);
}

const UiElement* UiLayout::topAt(float x, float y) const {
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
    // Text alone and fully transparent images let the click through.
    const bool takesClicks = it->button || (it->image && it->image->color.a > 0);
    if (takesClicks && it->rect.contains(x, y)) return &*it;
  }
  return nullptr;
}

bool UiLayout::covers(float x, float y) const {
  return topAt(x, y) != nullptr;
}

Button* UiLayout::buttonAt(float x, float y) const {
  const UiElement* e = topAt(x, y);
  if (!e) return nullptr;
  if (e->button) return e->button;
  for (GameObject* p = e->object->parent(); p; p = p->parent()) {
    if (Button* b = p->getComponent<Button>(); b && b->isActiveAndEnabled()) return b;
    // Checked after the button, so one on the canvas object itself still counts.
    if (p->getComponent<Canvas>()) break;
  }
  return nullptr;
}

}  // namespace sl
