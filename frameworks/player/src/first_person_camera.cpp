/*
 * Turns look input into the player's facing and the camera's pose. The update step changes pitch
 * and either the player's yaw or, while the toggle is held, a separate orbit yaw; the late update
 * then places the camera from those values and the player's position. The animation angles are
 * shared with the weapons, which push them for recoil, while the late update lets them fade to
 * zero.
 */
#include "player/first_person_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"
#include "player/character_motor.h"
#include "player/player_character.h"
#include "player/player_controls.h"
#include "player/player_hooks.h"
#include "update_order.h"

namespace sl {

void FirstPersonCamera::awake() {
  eye_ = eyeHeight;
}

void FirstPersonCamera::start() {
  GameObject* p = playerObj.get();
  if (!p) {
    reportSetupProblem("playerObj", "playerObj is empty; set it to the player object");
    return;
  }
  controls_ = p->getComponent<PlayerControls>();
  motor_ = p->getComponent<CharacterMotor>();
  player_ = p->getComponent<PlayerCharacter>();
}

void FirstPersonCamera::update() {
  GameObject* p = playerObj.get();
  PlayerControls* in = controls_.get();
  // Without controls the view cannot turn, yet lateUpdate still follows the player.
  if (!p || !in) return;
  const bool locked =
      (player_ && (player_->paused || player_->dead())) || (motor_ && motor_->inputStopped);
  if (locked) {
    rotating = false;
    return;
  }
  const bool wasRotating = rotating;
  rotating = in->cameraToggleHold;
  // Only the frame in which orbiting begins cancels the roster's actions, not each frame of
  // holding.
  if (rotating && !wasRotating)
    if (PlayerHooks* h = world().service<PlayerHooks>())
      if (WeaponRosterLink* r = h->roster()) r->actionsCancelled();

  if (rotating) {
    // The view orbits; the player keeps its facing.
    orbitYaw_ += in->look.x * sensitivity;
  } else {
    // Letting go of the toggle snaps the view back behind the player's facing.
    orbitYaw_ = 0;
    if (in->look.x != 0) p->rotate(Vec3{0, in->look.x * sensitivity, 0}, Space::World);
  }
  pitch = std::clamp(pitch - in->look.y * sensitivity, minPitch, maxPitch);
}

void FirstPersonCamera::lateUpdate() {
  GameObject* p = playerObj.get();
  if (!p) return;
  const float dt = time().deltaTime;
  const float target = motor_ && (motor_->crouched || motor_->prone) ? crouchEyeHeight : eyeHeight;
  // At dt 0.02 the eye covers 20% of the remaining gap; from dt 0.1 on the cap of 1 puts it
  // exactly on the target, so long frames cannot overshoot.
  eye_ += (target - eye_) * std::min(1.0f, 10 * dt);

  const float settle = std::min(1.0f, angleRecovery * dt);
  animationAngles = animationAngles - animationAngles * settle;

  const Vec3 eye = p->position() + Vec3::up() * eye_;
  const Quat yaw = Quat::euler(0, p->eulerAngles().y + orbitYaw_, 0);
  // The fading angles are added after pitch was clamped, so recoil can carry the view past
  // minPitch for a moment.
  const Quat view = Quat::euler(pitch + animationAngles.x, animationAngles.y, animationAngles.z);
  GameObject& self = gameObject();
  GameObject* holder = self.parent();
  // With a parent, the holder takes position and yaw and the camera keeps only the local tilt.
  if (holder) {
    holder->setPositionAndRotation(eye, yaw);
    self.setLocalRotation(view);
    self.setLocalPosition(thirdPerson ? Vec3{0, 0.3f, -thirdPersonDistance} : Vec3{});
  } else {
    // Yaw stands on the left so that pitch tilts about the already turned sideways axis, as it
    // does under a holder.
    const Quat r = yaw * view;
    self.setPositionAndRotation(thirdPerson ? eye + r * Vec3{0, 0.3f, -thirdPersonDistance} : eye,
                                r);
  }
}

void FirstPersonCamera::describe(TypeBuilder<FirstPersonCamera>& t) {
  t.order(player_order::kCamera)
      .field("playerObj", &FirstPersonCamera::playerObj)
      .state("rotating", &FirstPersonCamera::rotating)
      .field("thirdPerson", &FirstPersonCamera::thirdPerson)
      .field("gunObj", &FirstPersonCamera::gunObj)
      .state("animationAngles", &FirstPersonCamera::animationAngles)
      .field("sensitivity", &FirstPersonCamera::sensitivity)
      .field("minPitch", &FirstPersonCamera::minPitch)
      .field("maxPitch", &FirstPersonCamera::maxPitch)
      .field("eyeHeight", &FirstPersonCamera::eyeHeight)
      .field("crouchEyeHeight", &FirstPersonCamera::crouchEyeHeight)
      .field("thirdPersonDistance", &FirstPersonCamera::thirdPersonDistance)
      .field("angleRecovery", &FirstPersonCamera::angleRecovery)
      .state("pitch", &FirstPersonCamera::pitch);
}

}  // namespace sl
