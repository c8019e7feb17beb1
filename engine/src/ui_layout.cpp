#include "engine/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace sl {

namespace {
// How much a button that cannot be pressed fades, with everything drawn on it.
constexpr float kDimmed = 0.4f;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Clip-space position of a world point; w is the distance along the camera's forward.
struct Clip {
  float x, y, z, w;
};
Clip toClip(const Mat4& m, const Vec3& p) {
  auto row = [&](int r) {
    return m.at(r, 0) * p.x + m.at(r, 1) * p.y + m.at(r, 2) * p.z + m.at(r, 3);
  };
  return {row(0), row(1), row(2), row(3)};
}

// A world canvas's point in its object's local space, the canvas centred on the object.
Vec3 canvasLocal(const Canvas& c, const Vec2& p) {
  return {(p.x - c.referenceResolution.x * 0.5f) * c.worldScale,
          (p.y - c.referenceResolution.y * 0.5f) * c.worldScale, 0};
}

float cross(const Vec2& o, const Vec2& a, float px, float py) {
  return (a.x - o.x) * (py - o.y) - (a.y - o.y) * (px - o.x);
}

// Inside a convex quad of either winding.
bool quadContains(const Vec2 (&q)[4], float x, float y) {
  bool neg = false, pos = false;
  for (int i = 0; i < 4; ++i) {
    const float c = cross(q[i], q[(i + 1) % 4], x, y);
    neg |= c < 0;
    pos |= c > 0;
  }
  return !(neg && pos);
}
}  // namespace

bool hidesWhatIsUnder(const UiElement& e) {
  if (e.turned || !e.image || e.image->fillAmount < 1) return false;
  // The colour's alpha as the painter rounds it to 8 bits: 255 draws over without blending.
  return std::clamp(e.image->color.a * e.alpha, 0.0f, 1.0f) * 255.0f + 0.5f >= 255.0f;
}

int markHidden(const std::vector<UiElement>& elements, const std::vector<PixelRect>& extents,
               std::vector<unsigned char>& hidden, std::vector<PixelRect>& covers) {
  hidden.assign(elements.size(), 0);
  covers.clear();
  int count = 0;
  // From the top down, so each element meets only the rectangles drawn after it.
  for (std::size_t i = elements.size(); i-- > 0;) {
    const PixelRect& x = extents[i];
    for (const PixelRect& c : covers)
      if (x.x >= c.x && x.y >= c.y && x.x + x.w <= c.x + c.w && x.y + x.h <= c.y + c.h) {
        hidden[i] = 1;
        break;
      }
    count += hidden[i];
    // A hidden element's rectangle lies inside one already listed.
    if (!hidden[i] && hidesWhatIsUnder(elements[i])) covers.push_back(elements[i].rect);
  }
  return count;
}

UiLayout::Affine UiLayout::Affine::then(const Affine& in) const {
  return {a * in.a + c * in.b, b * in.a + d * in.b,        a * in.c + c * in.d,
          b * in.c + d * in.d, a * in.tx + c * in.ty + tx, b * in.tx + d * in.ty + ty};
}

float UiLayout::canvasScale(const Vec2& reference, const Vec2& window) {
  if (reference.x <= 0 || reference.y <= 0 || window.x <= 0 || window.y <= 0) return 1;
  return std::sqrt((window.x / reference.x) * (window.y / reference.y));
}

void UiLayout::build(const World& world, int width, int height, const CameraView* view) {
  elements_.clear();
  canvases_.clear();
  view_ = view;
  for (auto& o : world.objects()) {
    if (!o->activeInHierarchy()) continue;
    Canvas* c = o->getComponent<Canvas>();
    if (!c || !c->isActiveAndEnabled()) continue;
    // A canvas inside another is laid out as part of the outer one.
    bool nested = false;
    for (GameObject* p = o->parent(); p && !nested; p = p->parent())
      nested = p->getComponent<Canvas>();
    if (nested) continue;
    float depth = 0;
    if (c->inWorld()) {
      // Only what lies between the camera's clip planes is drawn; depth orders the rest.
      if (!view) continue;
      depth = toClip(view->viewProj, o->position()).w;
      if (depth < view->nearClip || depth > view->farClip) continue;
    }
    canvases_.push_back({c, depth, c->inWorld()});
  }
  std::stable_sort(canvases_.begin(), canvases_.end(), [](const Placed& a, const Placed& b) {
    const bool aw = a.inWorld, bw = b.inWorld;
    if (aw != bw) return aw;
    if (aw) return a.depth > b.depth;
    return a.canvas->sortingOrder < b.canvas->sortingOrder;
  });
  windowW_ = static_cast<float>(width);
  windowH_ = static_cast<float>(height);
  for (const Placed& p : canvases_) {
    current_ = p.canvas;
    currentInWorld_ = p.inWorld;
    Local root;
    if (p.inWorld) {
      // Pixels per reference pixel where the canvas's centre is, for font sizes.
      root = {0, 0, p.canvas->referenceResolution.x, p.canvas->referenceResolution.y};
      Vec2 a, b;
      const bool seen =
          toWindow({root.w / 2, root.h / 2}, a) && toWindow({root.w / 2 + 1, root.h / 2}, b);
      scale_ = seen ? std::hypot(b.x - a.x, b.y - a.y) : 1;
    } else {
      scale_ = canvasScale(p.canvas->referenceResolution, {windowW_, windowH_});
      // The canvas covers the window; in reference pixels that is the window divided by the
      // scale.
      root = {0, 0, windowW_ / scale_, windowH_ / scale_};
    }
    walk(p.canvas->gameObject(), root, Affine{}, 1, false);
  }
  current_ = nullptr;
}

bool UiLayout::toWindow(const Vec2& p, Vec2& out) const {
  if (!currentInWorld_) {
    out = {p.x * scale_, windowH_ - p.y * scale_};
    return true;
  }
  const Vec3 wp = current_->gameObject().transformPoint(canvasLocal(*current_, p));
  const Clip c = toClip(view_->viewProj, wp);
  if (c.w < view_->nearClip) return false;
  out = {(c.x / c.w + 1) * 0.5f * windowW_, (1 - c.y / c.w) * 0.5f * windowH_};
  return true;
}

bool UiLayout::walk(GameObject& o, const Local& parent, const Affine& parentAffine, float alpha,
                    bool inButton) {
  Local r = parent;
  Vec2 pivot{0.5f, 0.5f};
  const bool isCanvas = o.getComponent<Canvas>() != nullptr;
  if (const RectLayout* l = o.getComponent<RectLayout>(); l && !isCanvas) {
    pivot = l->pivot;
    if (!l->stretch) {
      const float px = parent.x + parent.w * l->anchor.x + l->offset.x;
      const float py = parent.y + parent.h * l->anchor.y + l->offset.y;
      r = {px - l->size.x * l->pivot.x, py - l->size.y * l->pivot.y, l->size.x, l->size.y};
    }
  }
  // An element turns about its pivot; what the screen shows of a turn about x or y is its
  // flattened shadow, so a spin about y reads as a coin turning.
  Affine affine = parentAffine;
  const Quat& q = o.localRotation();
  if (!isCanvas && (q.x != 0 || q.y != 0 || q.z != 0)) {
    const Vec3 ex = q * Vec3{1, 0, 0}, ey = q * Vec3{0, 1, 0};
    const float cx = r.x + r.w * pivot.x, cy = r.y + r.h * pivot.y;
    const Affine turn{
        ex.x, ex.y, ey.x, ey.y, cx - (ex.x * cx + ey.x * cy), cy - (ex.y * cx + ey.y * cy)};
    affine = parentAffine.then(turn);
  }
  UiElement e;
  e.object = &o;
  e.scale = scale_;
  e.inWorld = currentInWorld_;
  e.turned = e.inWorld || !affine.identity();
  const Vec2 corners[4] = {{r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}, {r.x + r.w, r.y}, {r.x, r.y}};
  bool seen = true;
  for (int i = 0; i < 4; ++i) {
    const Vec2 c = affine.apply(corners[i].x, corners[i].y);
    seen = toWindow(c, e.quad[i]) && seen;
  }
  if (e.inWorld) {
    float x0 = e.quad[0].x, x1 = x0, y0 = e.quad[0].y, y1 = y0;
    for (const Vec2& p : e.quad) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    e.rect = {x0, y0, x1 - x0, y1 - y0};
  } else {
    e.rect = {r.x * scale_, windowH_ - (r.y + r.h) * scale_, r.w * scale_, r.h * scale_};
  }
  auto live = [](auto* c) { return c && c->isActiveAndEnabled() ? c : nullptr; };
  e.text = live(o.getComponent<Text>());
  e.image = live(o.getComponent<Image>());
  e.button = live(o.getComponent<Button>());
  if (e.button && !e.button->interactable) alpha *= kDimmed;
  e.alpha = alpha;
  // Pressable things take the pointer: a button, dimmed or not, and the images drawn on one
  // (they pass the click to it). So does an image marked for it. Everything else is drawn over
  // the view without standing in its way: flashes, markers, labels, boxes.
  e.takesPointer =
      e.button || (e.image && (e.image->takesPointer || (inButton && e.image->color.a > 0)));
  // A corner behind the camera cannot be projected; the element is left out.
  std::size_t index = elements_.size();
  if (seen && (e.text || e.image || e.button))
    elements_.push_back(e);
  else
    index = kNone;
  bool holdsButton = e.button != nullptr;
  for (GameObject* ch : o.children())
    if (ch->activeInHierarchy())
      holdsButton = walk(*ch, r, affine, alpha, inButton || e.button) || holdsButton;
  // The backdrop of a panel or a page holds its buttons: it keeps the clicks from what lies
  // beneath it, and the view under it is not open.
  if (index != kNone && holdsButton && e.image && e.image->color.a > 0)
    elements_[index].takesPointer = true;
  return holdsButton;
}

const UiElement* UiLayout::topAt(float x, float y) const {
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
    if (it->inWorld) continue;  // scene panels never stand in the way of the player's clicks
    if (!it->takesPointer) continue;
    if (it->turned ? quadContains(it->quad, x, y) : it->rect.contains(x, y)) return &*it;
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
    if (p->getComponent<Canvas>()) break;
  }
  return nullptr;
}

}  // namespace sl
