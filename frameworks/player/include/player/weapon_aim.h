#pragma once
/// The aiming component: places the weapon in hand every frame (sway, bob, iron sights, the
/// switch-move offset) so that any transient offset settles back, and zooms the main camera
/// while the zoom control is held.

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace sl {

class Camera;
class CharacterMotor;
class HandWeapon;
class PlayerCharacter;
class PlayerControls;

class WeaponAim : public Component {
 public:
  /// The object placed every frame (the weapon in hand's object).
  Ref<GameObject> gun;
  /// The weapon in hand's object.
  Ref<GameObject> gunObj;
  /// The weapon in hand.
  Ref<HandWeapon> weapon;
  /// A reload is running; set and cleared by the weapon (and cleared by a switch).
  bool reloading = false;
  /// Vertical offset added while a switch lowers the weapon.
  float switchMove = 0;
  /// Aiming down the sights (zoom held with a weapon that can zoom).
  bool ironsights = false;

  /// How quickly the weapon moves to where it belongs (per second).
  float settleSpeed = 12;
  float bobAmount = 0.02f;
  float bobSpeed = 9;
  /// Weapon lag against the look input, per degree.
  float swayAmount = 0.002f;
  float maxSway = 0.05f;
  /// The field of view without zoom, and how fast the zoom changes (per second).
  float defaultFov = 60;
  float zoomSpeed = 10;

  void awake() override;
  void start() override;
  void lateUpdate() override;

  /// Registers its fields and operations under their data names.
  static void describe(TypeBuilder<WeaponAim>& t);

 private:
  Ref<PlayerCharacter> player_;
  Ref<CharacterMotor> motor_;
  Ref<PlayerControls> controls_;
  Ref<Camera> camera_;
  float bobPhase_ = 0;
};

}  // namespace sl
