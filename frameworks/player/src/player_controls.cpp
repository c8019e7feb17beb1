/*
 * Merges the device input with named presses and holds made by other code into one set of
 * per-frame values. Press, Hold and Release only change two bit masks; update turns those and the
 * world's input into the public fields. A press is used up by the next update, while a hold lasts
 * until Release. Fields must therefore be read after this type's update, which its order of -200
 * places early in the frame.
 */
#include "player/player_controls.h"

#include "engine/input.h"
#include "engine/registry_codecs.h"
#include "engine/world.h"
#include "update_order.h"

namespace sl {

namespace {
// An index in this table is cast straight to Control, so the names must stand in the order of the
// enum. The assertions below check only the count and that every control fits in a 32-bit mask.
constexpr std::string_view kControlNames[] = {
    "cameraToggle",   "selectGrenade", "grenade", "drop", "dpadDown", "dpadLeft", "dpadRight",
    "selectPrevious", "selectNext",    "holster", "fire", "reload",   "zoom",     "use",
    "jump",           "crouch",        "sprint"};
static_assert(std::size(kControlNames) == static_cast<std::size_t>(PlayerControls::Control::Count));
static_assert(static_cast<std::size_t>(PlayerControls::Control::Count) <= 32);
}  // namespace

// Matches the exact spelling, including case. `out` is left unwritten when nothing matches, so
// callers must test the result before using it.
bool PlayerControls::controlFromName(std::string_view name, Control& out) {
  for (std::size_t i = 0; i < std::size(kControlNames); ++i)
    if (kControlNames[i] == name) {
      out = static_cast<Control>(i);
      return true;
    }
  return false;
}

// Same lookup, but an unknown name is reported as a setup problem, and the calling operation then
// does nothing.
bool PlayerControls::lookUp(std::string_view name, Control& out) {
  if (controlFromName(name, out)) return true;
  reportSetupProblem("",
                     "no control named \"" + std::string(name) +
                         "\" (use cameraToggle, selectGrenade, grenade, drop, dpadDown, dpadLeft, "
                         "dpadRight, selectPrevious, selectNext, holster, fire, reload, zoom, use, "
                         "jump, crouch or sprint)");
  return false;
}

// Several presses of one control before the next update set the same bit and count as one.
void PlayerControls::Press(std::string name) {
  Control c;
  if (lookUp(name, c)) virtualPresses_ |= 1u << bit(c);
}

void PlayerControls::Hold(std::string name) {
  Control c;
  if (!lookUp(name, c)) return;
  // Only the change from free to held makes a press, so calling Hold again on a held control does
  // not fire it twice.
  if (!(virtualHolds_ & (1u << bit(c)))) virtualPresses_ |= 1u << bit(c);
  virtualHolds_ |= 1u << bit(c);
}

// Clears the hold but not a waiting press, so Hold followed by Release before the next update
// still gives one press.
void PlayerControls::Release(std::string name) {
  Control c;
  if (lookUp(name, c)) virtualHolds_ &= ~(1u << bit(c));
}

void PlayerControls::update() {
  const InputState& in = world().input();
  // The masks are copied and the presses cleared at once, so each lasts for exactly one update. A
  // Press made after this point waits for the next frame.
  const uint32_t vp = virtualPresses_;
  const uint32_t vh = virtualHolds_;
  virtualPresses_ = 0;
  auto pressed = [&](Control c) { return (vp & (1u << bit(c))) != 0; };
  auto held = [&](Control c) { return (vh & (1u << bit(c))) != 0; };

  // The camera toggle, grenade selection and d-pad values come from named controls alone. Pause,
  // number keys, wheel, move and look come from the device alone.
  cameraTogglePress = pressed(Control::CameraToggle);
  cameraToggleHold = held(Control::CameraToggle) || cameraTogglePress;
  selectGrenPress = pressed(Control::SelectGrenade);
  // A named press also counts as held for its one frame, so a single Press is enough for code that
  // watches the hold.
  grenadeHold = in.held(Action::Grenade) || held(Control::Grenade) || pressed(Control::Grenade);
  dropPress = in.pressed(Action::Drop) || pressed(Control::Drop);
  dpadDownPress = pressed(Control::DpadDown);
  dpadLeftPress = pressed(Control::DpadLeft);
  dpadRightPress = pressed(Control::DpadRight);
  selectPrevPress = in.pressed(Action::PrevWeapon) || pressed(Control::SelectPrevious);
  selectNextPress = in.pressed(Action::NextWeapon) || pressed(Control::SelectNext);
  holsterPress = in.pressed(Action::Holster) || pressed(Control::Holster);
  // Slot 0 has no key of its own; putting the weapon away goes through holsterPress.
  selectWeaponPress[0] = false;
  // Key 3 reads Weapon1 + 2, so the nine weapon actions must stay consecutive in the Action enum.
  for (int n = 1; n <= 9; ++n)
    selectWeaponPress[static_cast<std::size_t>(n)] =
        in.pressed(static_cast<Action>(static_cast<int>(Action::Weapon1) + n - 1));
  mouseWheel = in.wheel;
  firePress = in.pressed(Action::Fire) || pressed(Control::Fire);
  // Includes firePress, so fireHold is true in every frame in which firePress is.
  fireHold = in.held(Action::Fire) || held(Control::Fire) || firePress;
  reloadPress = in.pressed(Action::Reload) || pressed(Control::Reload);
  zoomHold = in.held(Action::Zoom) || held(Control::Zoom) || pressed(Control::Zoom);
  usePress = in.pressed(Action::Use) || pressed(Control::Use);
  jumpPress = in.pressed(Action::Jump) || pressed(Control::Jump);
  crouchPress = in.pressed(Action::Crouch) || pressed(Control::Crouch);
  sprintHold = in.held(Action::Sprint) || held(Control::Sprint);
  pausePress = in.pressed(Action::Pause);
  move = in.move;
  look = in.look;
}

// Every control is filled from the world's input each frame, so none is set from a scene.
void PlayerControls::describe(TypeBuilder<PlayerControls>& t) {
  t.order(player_order::kControls)
      .state("cameraToggleHold", &PlayerControls::cameraToggleHold)
      .state("cameraTogglePress", &PlayerControls::cameraTogglePress)
      .state("selectGrenPress", &PlayerControls::selectGrenPress)
      .state("grenadeHold", &PlayerControls::grenadeHold)
      .state("dropPress", &PlayerControls::dropPress)
      .state("dpadDownPress", &PlayerControls::dpadDownPress)
      .state("dpadLeftPress", &PlayerControls::dpadLeftPress)
      .state("dpadRightPress", &PlayerControls::dpadRightPress)
      .state("selectPrevPress", &PlayerControls::selectPrevPress)
      .state("selectNextPress", &PlayerControls::selectNextPress)
      .state("holsterPress", &PlayerControls::holsterPress)
      .state("selectWeaponPress", &PlayerControls::selectWeaponPress)
      .state("mouseWheel", &PlayerControls::mouseWheel)
      .state("fireHold", &PlayerControls::fireHold)
      .state("firePress", &PlayerControls::firePress)
      .state("reloadPress", &PlayerControls::reloadPress)
      .state("zoomHold", &PlayerControls::zoomHold)
      .state("usePress", &PlayerControls::usePress)
      .state("jumpPress", &PlayerControls::jumpPress)
      .state("crouchPress", &PlayerControls::crouchPress)
      .state("sprintHold", &PlayerControls::sprintHold)
      .state("pausePress", &PlayerControls::pausePress)
      .state("move", &PlayerControls::move)
      .state("look", &PlayerControls::look)
      .op("Press", &PlayerControls::Press)
      .op("Hold", &PlayerControls::Hold)
      .op("Release", &PlayerControls::Release);
}

}  // namespace sl
