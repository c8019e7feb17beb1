#pragma once
/// The camera controller on the main camera: turns the player with the look input, pitches the
/// view, follows the player's eye and adds the camera animation angles (recoil, kicks). Its
/// object's parent, when it has one, is the camera object that carries the view.

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace sl {

class CharacterMotor;
class PlayerCharacter;
class PlayerControls;

class FirstPersonCamera : public Component {
 public:
  /// The player object (with the player, movement and input components).
  Ref<GameObject> playerObj;
  /// Orbiting the view around the player while the camera-toggle control is held.
  bool rotating = false;
  /// The view sits behind the player instead of at its eye.
  bool thirdPerson = false;
  /// The object of the weapon in hand.
  Ref<GameObject> gunObj;
  /// Camera animation angles in degrees (pitch, yaw, roll), added to the view; they return to
  /// zero by themselves.
  Vec3 animationAngles;

  float sensitivity = 1;
  float minPitch = -85;
  float maxPitch = 85;
  /// Eye height above the player object's origin, standing and crouched.
  float eyeHeight = 0.7f;
  float crouchEyeHeight = 0.2f;
  float thirdPersonDistance = 3;
  /// How fast the animation angles settle (per second).
  float angleRecovery = 8;
  /// The view's pitch in degrees (negative looks up).
  float pitch = 0;

  void awake() override;
  void start() override;
  void update() override;
  void lateUpdate() override;

  /// Registers its fields and operations under their data names.
  static void describe(TypeBuilder<FirstPersonCamera>& t);

 private:
  Ref<PlayerControls> controls_;
  Ref<CharacterMotor> motor_;
  Ref<PlayerCharacter> player_;
  float orbitYaw_ = 0;
  float eye_ = 0;
};

}  // namespace sl
