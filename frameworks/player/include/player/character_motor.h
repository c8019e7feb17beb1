#pragma once
/// The player's movement: a capsule that walks, sprints, crouches and jumps under gravity,
/// stands on the colliders below it and stops at the ones in front of it.

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace sl {

class CapsuleCollider;
class PlayerControls;
class PlayerCharacter;

class CharacterMotor : public Component {
 public:
  // Tuning.
  float walkSpeed = 4;
  float sprintSpeed = 7;
  float crouchSpeed = 2;
  float proneSpeed = 1;
  float jumpSpeed = 5;
  float gravity = 20;
  /// The capsule; taken from the object when empty.
  Ref<CapsuleCollider> capsule;

  // State, read by the camera, the weapons and the game.
  bool grounded = false;
  /// The sprint control is held and the player may sprint (not crouched or prone).
  bool sprintActive = false;
  /// Actually running: sprint active, on the ground and moving forward.
  bool canRun = false;
  /// Carrying an object: weapon input is held back while it is set.
  bool holdingObject = false;
  /// The weapon is put away (ladders, water): weapon switches are refused while it is set.
  bool hideWeapon = false;
  bool crouched = false;
  bool prone = false;
  /// Moving while prone.
  bool proneMove = false;
  /// Forward input this frame, -1 to 1.
  float inputY = 0;
  /// Sideways input this frame, -1 to 1.
  float inputX = 0;
  /// Set by the player's death: movement input is ignored from then on.
  bool inputStopped = false;
  Vec3 velocity;

  void awake() override;
  void start() override;
  void update() override;

  /// Half the capsule's height in world units (1 without a capsule).
  float halfHeight() const;
  /// The capsule's radius in world units (0.5 without a capsule).
  float radius() const;

  /// Registers its fields and operations under their data names.
  static void describe(TypeBuilder<CharacterMotor>& t);

 private:
  /// One movement step of `dt` game seconds; `jumpPress` starts a jump from the ground.
  void step(float dt, bool jumpPress);
  void moveHorizontally(const Vec3& delta);
  Ref<PlayerControls> controls_;
  Ref<PlayerCharacter> player_;
};

}  // namespace sl
