#pragma once
/// The player's input for the current frame, as the front ends report it. The desktop client
/// fills it from the keyboard and mouse through its binding table; the console and tests set it
/// directly. Edges (pressed, released) last one frame.

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/math.h"

namespace sl {

enum class Action : uint8_t {
  Fire,
  Zoom,
  Reload,
  Use,
  Jump,
  Crouch,
  Sprint,
  Grenade,
  Drop,
  PrevWeapon,
  NextWeapon,
  Holster,
  Weapon1,
  Weapon2,
  Weapon3,
  Weapon4,
  Weapon5,
  Weapon6,
  Weapon7,
  Weapon8,
  Weapon9,
  Pause,
  Count
};

/// The action's name as bindings and the console write it ("fire", "weapon3").
std::string_view actionName(Action a);
/// The action named `name`; false when there is none.
bool actionFromName(std::string_view name, Action& out);

class InputState {
 public:
  /// The action went down (a held action pressed again is no new press).
  void press(Action a);
  void release(Action a);
  bool held(Action a) const { return held_[index(a)]; }
  /// Went down since the previous frame.
  bool pressed(Action a) const { return pressed_[index(a)]; }
  bool released(Action a) const { return released_[index(a)]; }

  /// Movement axes, -1 to 1: x strafes right, y walks forward.
  Vec2 move;
  /// Look change this frame in degrees: x turns right, y looks up.
  Vec2 look;
  /// Wheel steps this frame; positive is away from the player.
  float wheel = 0;

  /// Clears the one-frame edges and deltas; the world calls it after each frame.
  void endFrame();
  /// Lets go of everything (focus lost, scene left).
  void releaseAll();

 private:
  static std::size_t index(Action a) { return static_cast<std::size_t>(a); }
  static constexpr std::size_t kCount = static_cast<std::size_t>(Action::Count);
  std::array<bool, kCount> held_{};
  std::array<bool, kCount> pressed_{};
  std::array<bool, kCount> released_{};
};

}  // namespace sl
