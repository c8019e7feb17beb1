#pragma once
/// Lays out the interface: every active canvas and its elements, as window pixel rectangles in
/// drawing order, turned elements and canvases placed in the scene as four-cornered shapes.
/// Knows nothing of drawing, so tests can check it without a window.

#include <cstddef>
#include <vector>

#include "engine/camera_view.h"
#include "engine/math.h"

namespace sl {

class Button;
class Canvas;
class GameObject;
class Image;
class Text;
class World;

/// A rectangle in window pixels; y grows downward.
struct PixelRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

/// One element to draw: an object under a canvas with its rectangle and what it shows.
struct UiElement {
  GameObject* object = nullptr;
  PixelRect rect;
  Text* text = nullptr;
  Image* image = nullptr;
  Button* button = nullptr;
  /// Opacity multiplier: below 1 inside a button that cannot be pressed.
  float alpha = 1;
  /// Pixels per reference pixel of its canvas (font sizes scale with it).
  float scale = 1;
  /// Its corners in window pixels: top left, top right, bottom right, bottom left as the element
  /// itself sees them. Equal to `rect` unless `turned`.
  Vec2 quad[4];
  /// Turned by its own or an ancestor's rotation, or projected from a world canvas.
  bool turned = false;
  /// On a canvas drawn in the scene (never takes clicks; `rect` is the bounding box).
  bool inWorld = false;
  /// A click or a touch that lands on it stops there: a button, an image drawn on one, the
  /// backdrop of a panel that holds buttons, an image marked `takesPointer`. Decorations
  /// (flashes, markers, labels, boxes, images without a button) let it through to the view.
  bool takesPointer = false;
};

/// True when `e` fills its whole unturned rectangle at full opacity, so that nothing drawn
/// before it shows inside that rectangle.
bool hidesWhatIsUnder(const UiElement& e);

/// Marks the elements (in drawing order) that cannot be seen: those whose `extents` (window
/// pixels around everything each draws) lie wholly inside the rectangle of a later element that
/// hides what is under it. Returns how many; `covers` is scratch space.
int markHidden(const std::vector<UiElement>& elements, const std::vector<PixelRect>& extents,
               std::vector<unsigned char>& hidden, std::vector<PixelRect>& covers);

class UiLayout {
 public:
  /// Pixels per reference pixel for a canvas of `reference` size in a window of `window` size:
  /// the geometric mean of the two axis ratios, so neither width nor height dominates.
  static float canvasScale(const Vec2& reference, const Vec2& window);

  /// Lays out every active canvas of `world` for a window of `width` x `height` pixels: world
  /// canvases seen by `view` first (farthest first; none without a view), then screen canvases
  /// (lowest sorting order first, then creation order). Reuses its storage.
  void build(const World& world, int width, int height, const CameraView* view = nullptr);
  /// Forgets every element: their components may be gone once a scene load took effect.
  void clear() { elements_.clear(); }
  /// The elements in drawing order (later ones on top).
  const std::vector<UiElement>& elements() const { return elements_; }
  /// The button that a click at (x, y) reaches: the topmost element under the point that
  /// takes the pointer, then up its parents to a button. Null when nothing there takes it. The
  /// button may not be clickable; a dimmed button still blocks what lies beneath it.
  Button* buttonAt(float x, float y) const;
  /// True when an element that takes the pointer lies under (x, y): a click there is not one
  /// on the view, whatever decorations are drawn over it.
  bool covers(float x, float y) const;

 private:
  struct Local {  // a rectangle in reference pixels, y up
    float x, y, w, h;
  };
  struct Affine {  // reference pixels of an element to those of its canvas
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    Affine then(const Affine& inner) const;  // this after `inner`
    bool identity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
  };
  struct Placed {  // a canvas to lay out, with its depth when in the scene
    Canvas* canvas;
    float depth;
    bool inWorld;
  };
  // Canvas reference pixels to window pixels for the canvas being laid out; false when the
  // point cannot be seen (behind the camera).
  bool toWindow(const Vec2& p, Vec2& out) const;
  // Lays out `o` and what it holds; true when a live button is among them.
  bool walk(GameObject& o, const Local& parent, const Affine& parentAffine, float alpha,
            bool inButton);
  const UiElement* topAt(float x, float y) const;

  std::vector<Placed> canvases_;
  // The canvas being laid out.
  const Canvas* current_ = nullptr;
  bool currentInWorld_ = false;
  float scale_ = 1, windowW_ = 0, windowH_ = 0;
  const CameraView* view_ = nullptr;
  std::vector<UiElement> elements_;
};

}  // namespace sl
