#pragma once
/// Fingers on the screen turned into the player's input and the interface's taps. Each finger is
/// tracked by its device and finger id from the moment it goes down, so several act at once: one
/// moves on the pad, one looks, one holds fire. Where a finger lands decides what it is for the
/// whole touch:
///   - outside play (menus, shop, panels): the button under it, clicked when it lifts over it;
///   - in play: an overlay button (held while the finger stays), else the scene's button under
///     it (a held control, the pad, or a tap), else the pad on the left half of the screen and
///     the look area on the right.
/// Knows nothing of SDL: the client passes positions in window pixels.

#include <array>
#include <cstdint>

#include "desktop/input_bindings.h"
#include "desktop/touch_layout.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace sl {

class Button;
class Component;
class GameObject;
class UiLayout;
class World;

class TouchInput {
 public:
  /// Fingers followed at once; more are ignored until one lifts.
  static constexpr std::size_t kMaxFingers = 10;

  /// What the client hands over with each finger event.
  struct Frame {
    const UiLayout& ui;  ///< the scene's interface as last drawn
    InputBindings& bindings;
    InputState& in;
    float width, height;  ///< the window, in the pixels of the positions
    bool play;            ///< the overlay is live (see playable())
    bool invertY;
  };

  explicit TouchInput(TouchLayout layout);

  const TouchLayout& layout() const { return layout_; }
  /// The layout placed for the window; placed again when the size changes.
  const TouchPlacement& placement(float width, float height);

  /// A scene became active: looks up its controls by path and the component that marks play,
  /// and lets go of every finger and what it held.
  void sceneLoaded(const World& world, InputBindings& bindings, InputState& in);
  /// Forgets every finger and what it held; the input was let go of already (focus lost).
  void forget();

  /// A finger went down, moved or lifted. Returns the client command an overlay button bound
  /// to one ran (the settings window, a screenshot).
  ClientCommand down(int64_t device, int64_t finger, float x, float y, const Frame& f);
  void motion(int64_t device, int64_t finger, float x, float y, const Frame& f);
  ClientCommand up(int64_t device, int64_t finger, float x, float y, const Frame& f);

  /// Adds the pad's walk to the movement the keys set this frame.
  void applyMove(InputState& in) const;

  /// True when the scene is one that is played: the layout's play component is active in it.
  bool playable() const;
  /// True when the overlay shows button `i` of the layout: the scene has no control in its place.
  bool showsButton(std::size_t i) const { return !replacedButton_[i]; }
  /// True when the overlay draws the pad's ring at rest: the scene has no pad of its own.
  bool showsPad() const { return padReplacer_ < 0; }
  /// True while a finger holds button `i` of the layout.
  bool holdsButton(std::size_t i) const;
  /// The finger on the pad: its centre and where it is now, window pixels. False when none.
  bool padFinger(Vec2& centre, Vec2& at) const;
  /// A button of the scene under a finger that has not lifted yet (drawn pressed).
  Button* pressedButton() const;
  /// Fingers down now.
  int fingers() const;

 private:
  enum class Kind : uint8_t { None, Ignored, Tap, Hold, Pad, Look };
  struct Finger {
    Kind kind = Kind::None;
    int64_t device = 0, id = 0;
    int target = -1;         ///< Hold: the binding row
    int overlayButton = -1;  ///< Hold from the overlay: its index, for drawing
    bool looks = false;      ///< Hold: dragging turns the view too
    Ref<Button> button;      ///< Tap: the button it went down on
    Vec2 origin, last;
  };
  struct SceneControl {
    Ref<GameObject> object;
    Ref<Button> button;
  };

  Finger* find(int64_t device, int64_t finger);
  /// True when the pad moves in this scene: it has no pad of its own, or that pad is shown.
  bool padAvailable() const;
  void hold(Finger& fg, int target);
  void look(Finger& fg, float x, float y, const Frame& f);
  ClientCommand drive(int target, bool down, const Frame& f);
  void letGo(Finger& fg, InputBindings& bindings, InputState& in);

  TouchLayout layout_;
  TouchPlacement placement_;
  float placedW_ = -1, placedH_ = -1;
  std::array<Finger, kMaxFingers> fingers_{};
  /// Fingers holding each binding row: the row lets go when the last lifts.
  std::array<uint8_t, InputBindings::kTargets> holds_{};
  std::array<SceneControl, TouchLayout::kMaxSceneControls> scene_{};
  std::array<bool, TouchLayout::kMaxButtons> replacedButton_{};
  int padReplacer_ = -1;  ///< the scene control that stands for the pad, or -1
  Ref<Component> playMarker_;
};

}  // namespace sl
