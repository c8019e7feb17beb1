#pragma once
/// Lays out the interface: every active canvas and its elements, as window pixel rectangles in
/// drawing order. Knows nothing of drawing, so tests can check it without a window.

#include <cstddef>
#include <vector>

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
};

class UiLayout {
 public:
  /// Pixels per reference pixel for a canvas of `reference` size in a window of `window` size:
  /// the geometric mean of the two axis ratios, so neither width nor height dominates.
  static float canvasScale(const Vec2& reference, const Vec2& window);

  /// Lays out every active canvas of `world` (lowest sorting order first, then creation order)
  /// for a window of `width` x `height` pixels. Reuses its storage.
  void build(const World& world, int width, int height);
  /// The elements in drawing order (later ones on top).
  const std::vector<UiElement>& elements() const { return elements_; }
  /// The button that a click at (x, y) reaches: the topmost image or button under the point,
  /// then up its parents to a button. Null when nothing there takes clicks. The button may not
  /// be clickable; a dimmed button still blocks what lies beneath it.
  Button* buttonAt(float x, float y) const;
  /// True when an image or button lies under (x, y).
  bool covers(float x, float y) const;

 private:
  struct Local {  // a rectangle in reference pixels, y up
    float x, y, w, h;
  };
  void walk(GameObject& o, const Local& parent, float alpha, float scale, float windowH);
  const UiElement* topAt(float x, float y) const;

  std::vector<Canvas*> canvases_;
  std::vector<UiElement> elements_;
};

}  // namespace sl
