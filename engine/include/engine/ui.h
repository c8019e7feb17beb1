#pragma once
/// Interface state: canvases, layout rectangles, labels, images and buttons.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/signal.h"

namespace sl {

class World;

/// Root of an interface layer, laid out against a reference resolution.
class Canvas : public Component {
 public:
  Vec2 referenceResolution{1280, 720};
  int sortingOrder = 0;
  /// "screen" covers the window; "world" is a flat panel at its object's pose in the scene.
  std::string renderMode = "screen";
  /// World units per reference pixel of a "world" canvas.
  float worldScale = 0.01f;

  /// True when the canvas is drawn in the scene rather than over the window.
  bool inWorld() const { return renderMode == "world"; }

  /// Its fields under the names scene files use.
  static void describe(TypeBuilder<Canvas>& t);
};

/// Where an interface element sits inside its parent's rectangle: the anchor is a point of the
/// parent (0..1 on each axis), the offset moves the pivot from it, size is in reference pixels.
class RectLayout : public Component {
 public:
  Vec2 anchor{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 offset;
  Vec2 size{100, 30};
  /// When set, the rectangle fills its parent (anchor, offset and size are ignored).
  bool stretch = false;

  /// Its fields under the names scene files use.
  static void describe(TypeBuilder<RectLayout>& t);
};

class Text : public Component {
 public:
  std::string text;
  Color color{1, 1, 1, 1};
  int fontSize = 24;
  std::string align = "center";  ///< "left", "center" or "right"

  /// Replaces the text; reuses the string's storage.
  void setText(std::string_view t) { text.assign(t.data(), t.size()); }
  /// Shows an integer in decimal without allocating.
  void setInt(int v);

  /// Its fields under the names scene files use.
  static void describe(TypeBuilder<Text>& t);
};

/// An image; a fill amount below 1 draws part of it ("horizontal" or "radial").
class Image : public Component {
 public:
  std::string sprite;
  Color color{1, 1, 1, 1};
  float fillAmount = 1;
  std::string fillMethod = "horizontal";
  /// Takes pointer input (a click or a touch stops on it) though nothing in it can be pressed:
  /// a lock drawn over a button. Off by default: only what a player can press takes the pointer
  /// (a button, the images on it, a panel's backdrop around its buttons); every other image is
  /// a decoration that a click on the view goes through.
  bool takesPointer = false;

  /// Its fields under the names scene files use.
  static void describe(TypeBuilder<Image>& t);
};

/// One binding of a scene file's event list (engine/persistent_call.h).
struct PersistentCall;

/// Calls every binding of `calls` in order (event lists such as a button's clicks). A binding
/// whose target or component is missing writes a log line naming `owner` and the list, and the
/// rest still run.
void firePersistentCalls(World& w, const std::vector<PersistentCall>& calls,
                         const GameObject& owner, std::string_view listName);

class Button : public Component {
 public:
  // Out of line: the bindings' type is complete only where they are read or built.
  ~Button() override;

  bool interactable = true;
  std::vector<PersistentCall> onClick;

  /// Run-time listeners, fired after the scene file's bindings on every click; subscribe with
  /// `clicked.connect(owner, fn)` so that a listener ends with its owner.
  Signal<void(), Button> clicked;
  /// True when a click would run the listeners: active in the hierarchy, enabled, interactable.
  bool clickable() const { return interactable && isActiveAndEnabled(); }
  /// Runs the scene bindings, then the run-time listeners, when clickable. False otherwise.
  bool click();

  /// Its fields and operations under the names scene files use.
  static void describe(TypeBuilder<Button>& t);
};

}  // namespace sl
