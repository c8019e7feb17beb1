#pragma once
/// The thumb controls' layout (content/settings/touch.json): the movement pad, the look area, the
/// overlay's buttons with the binding row each drives, and which of a scene's own controls stand
/// for which of them. Positions are reference pixels from an anchor of the screen's safe area,
/// scaled with the window as canvases are. Knows nothing of SDL or drawing.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "desktop/ui_layout.h"
#include "engine/math.h"

namespace sl {

class Log;

/// One button the overlay draws for thumbs.
struct TouchButton {
  std::string name;   ///< what scene controls name in "replaces"
  std::string label;  ///< drawn on it
  int target = -1;    ///< the binding row it drives (InputBindings::targetFromName)
  Vec2 anchor{1, 0};  ///< point of the safe area, 0..1 on each axis, y up
  Vec2 offset;        ///< from the anchor to the button's centre, reference pixels
  Vec2 size{120, 120};
  float fontSize = 24;
  /// A finger that went down on it turns the view as it drags (fire while aiming).
  bool dragLooks = false;
};

/// One of the scene's own controls, found by its object path when a scene loads.
struct TouchSceneControl {
  /// What a finger on it does.
  enum class Kind : uint8_t {
    Tap,   ///< its own click bindings, on release over it
    Hold,  ///< holds `target` while the finger stays down
    Pad,   ///< the movement pad
  };
  std::string object;
  Kind kind = Kind::Tap;
  int target = -1;
  /// The overlay element it takes the place of: a button's name, "pad", or empty. While the
  /// scene has this control the overlay leaves that element out, and while the scene hides the
  /// control the element does nothing either (a lesson that has not taught it yet).
  std::string replaces;
};

struct TouchLayout {
  /// The size the positions are given for.
  Vec2 referenceResolution{1280, 720};
  /// Reference pixels kept clear at each edge (a notch, rounded corners, a gesture bar). SDL has
  /// no query for it on every platform, so the layout file says it.
  float safeLeft = 0, safeTop = 0, safeRight = 0, safeBottom = 0;
  /// The component type whose active presence in a scene means it is played (the overlay shows).
  std::string playWith = "PlayerControls";
  /// The movement pad's resting place (its centre), its reach and the part of the reach that
  /// counts as rest. A finger anywhere on the left half of the screen becomes the pad's centre.
  Vec2 padAnchor{0, 0}, padOffset{200, 230};
  float padRadius = 90;
  float padDeadZone = 0.1f;
  /// Degrees the view turns per reference pixel of drag on the right half.
  float lookDegreesPerPixel = 0.2f;
  std::vector<TouchButton> buttons;
  std::vector<TouchSceneControl> sceneControls;

  /// At most this many overlay buttons (the client tracks them without allocating).
  static constexpr std::size_t kMaxButtons = 16;
  static constexpr std::size_t kMaxSceneControls = 16;

  /// The layout the client uses when the file is missing or refused: the shipped one's buttons.
  static TouchLayout builtIn();
  /// Replaces this layout with `j`. On a bad entry returns false with `error` naming it, and the
  /// layout is left as it was.
  bool load(const nlohmann::json& j, std::string& error);
  /// Reads `file`; a missing or bad file logs what and where and keeps the built-in layout.
  void loadFile(const std::filesystem::path& file, Log& log);
  /// The index of the button named `name`, or -1.
  int button(const std::string& name) const;
};

/// The layout placed in a window of a given size, in window pixels (y down).
struct TouchPlacement {
  float scale = 1;  ///< window pixels per reference pixel
  PixelRect safe;   ///< the safe area
  Vec2 padCentre;   ///< the pad's resting centre
  float padRadius = 0;
  std::vector<PixelRect> buttons;  ///< one per layout button, in its order

  /// Places `layout` for a window of `width` x `height` pixels; reuses its storage.
  void place(const TouchLayout& layout, float width, float height);
};

}  // namespace sl
