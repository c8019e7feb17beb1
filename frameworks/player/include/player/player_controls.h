#pragma once
/// The player's input state: the presses, holds and axes the framework and the game's weapon
/// loop read, filled each frame from the world's input before anything else updates. On-screen
/// controls without a key feed it through the Press, Hold and Release operations.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/math.h"

namespace sl {

class PlayerControls : public Component {
 public:
  /// Controls an on-screen button can press or hold by name ("dpadDown", "selectGrenade").
  enum class Control : uint8_t {
    CameraToggle,
    SelectGrenade,
    Grenade,
    Drop,
    DpadDown,
    DpadLeft,
    DpadRight,
    SelectPrevious,
    SelectNext,
    Holster,
    Fire,
    Reload,
    Zoom,
    Use,
    Jump,
    Crouch,
    Sprint,
    Count
  };

  // Presses last the frame they happen; holds last while held.
  bool cameraToggleHold = false;
  bool cameraTogglePress = false;
  bool selectGrenPress = false;
  bool grenadeHold = false;
  bool dropPress = false;
  bool dpadDownPress = false;
  bool dpadLeftPress = false;
  bool dpadRightPress = false;
  bool selectPrevPress = false;
  bool selectNextPress = false;
  bool holsterPress = false;
  /// Select-weapon presses; index N is the press for weapon N (1 to 9; 0 is unused).
  std::array<bool, 10> selectWeaponPress{};
  /// Mouse wheel steps this frame; positive is away from the player.
  float mouseWheel = 0;
  bool fireHold = false;
  bool firePress = false;
  bool reloadPress = false;
  bool zoomHold = false;
  bool usePress = false;
  bool jumpPress = false;
  bool crouchPress = false;
  bool sprintHold = false;
  bool pausePress = false;
  /// Movement axes, -1 to 1: x strafes right, y walks forward.
  Vec2 move;
  /// Look change this frame in degrees: x turns right, y looks up.
  Vec2 look;

  void update() override;

  /// Presses the named control for one frame (the next fill). Unknown names log and do nothing.
  void Press(std::string name);
  /// Holds the named control until Release.
  void Hold(std::string name);
  void Release(std::string name);
  /// The control called `name`; false when there is none.
  static bool controlFromName(std::string_view name, Control& out);

  /// Registers its fields and operations under their data names.
  static void describe(TypeBuilder<PlayerControls>& t);

 private:
  bool lookUp(std::string_view name, Control& out);
  static std::size_t bit(Control c) { return static_cast<std::size_t>(c); }
  uint32_t virtualPresses_ = 0;
  uint32_t virtualHolds_ = 0;
};

}  // namespace sl
