/*
 * Moves the held gun and the camera's field of view each frame. lateUpdate() first decides whether
 * the player is zoomed and publishes that, then eases the field of view, and last builds a target
 * position for the gun from its rest or sights pose, walking bob, look sway and switch offset. The
 * gun eases toward that target, so a change in any of these shows gradually.
 */
#include "player/weapon_aim.h"

#include <algorithm>
#include <cmath>

#include "engine/presentation.h"
#include "engine/world.h"
#include "player/character_motor.h"
#include "player/hand_weapon.h"
#include "player/player_character.h"
#include "player/player_controls.h"

namespace sl {

void WeaponAim::awake() {
  player_ = gameObject().getComponent<PlayerCharacter>();
  motor_ = gameObject().getComponent<CharacterMotor>();
  controls_ = gameObject().getComponent<PlayerControls>();
}

void WeaponAim::start() {
  if (GameObject* cam = world().mainCamera()) camera_ = cam->getComponent<Camera>();
}

void WeaponAim::lateUpdate() {
  const float dt = time().deltaTime;
  HandWeapon* w = weapon.get();
  PlayerCharacter* p = player_.get();
  PlayerControls* in = controls_.get();
  CharacterMotor* m = motor_.get();

  const bool running = m && m->canRun;
  const bool wantsZoom = w && in && p && in->zoomHold && w->canZoom && !reloading && !running &&
                         !p->paused && !p->dead();
  ironsights = wantsZoom;
  if (p) p->zoomed = wantsZoom;
  if (Camera* cam = camera_.get()) {
    const float target = wantsZoom ? w->zoomFov : defaultFov;
    // The share is capped at 1 so that a long frame cannot overshoot: at a zoomSpeed of 10, 0.02 s
    // closes a fifth of the gap and 0.2 s lands on the target.
    cam->fieldOfView += (target - cam->fieldOfView) * std::min(1.0f, zoomSpeed * dt);
  }

  GameObject* g = gun.get();
  if (!g || !w) return;
  Vec3 target = ironsights ? w->sightsPosition : w->restPosition;
  const float speed = m ? Vec3{m->velocity.x, 0, m->velocity.z}.length() : 0;
  if (m && m->grounded && speed > 0.1f && !ironsights) {
    // Bob quickens with ground speed up to double rate: 6 against a walkSpeed of 3 gives 2, and so
    // does 9. The floor of 0.1 prevents a division by zero.
    bobPhase_ += dt * bobSpeed * std::min(2.0f, speed / std::max(0.1f, m->walkSpeed));
    // The absolute cosine makes the gun dip twice in each full side-to-side swing.
    target += Vec3{std::sin(bobPhase_) * bobAmount, -std::fabs(std::cos(bobPhase_)) * bobAmount, 0};
  } else {
    bobPhase_ = 0;
  }
  if (in && !ironsights) {
    target.x -= std::clamp(in->look.x * swayAmount, -maxSway, maxSway);
    target.y -= std::clamp(in->look.y * swayAmount, -maxSway, maxSway);
  }
  target.y += switchMove;

  // Closing a fixed share per unit time, so any offset (a switch's lowering, a raise's jump)
  // settles whatever the frame rate.
  const float k = 1 - std::exp(-settleSpeed * dt);
  // With a settleSpeed of 10 and a dt of 0.1, k is about 0.63.
  g->setLocalPosition(Vec3::lerp(g->localPosition(), target, k));
  const Quat tilt = Quat::euler(w->gunAngleTarget);
  g->setLocalRotation(Quat::slerp(g->localRotation(), tilt, k));
}

void WeaponAim::describe(TypeBuilder<WeaponAim>& t) {
  t.field("gun", &WeaponAim::gun)
      .field("gunObj", &WeaponAim::gunObj)
      .field("weapon", &WeaponAim::weapon)
      .state("reloading", &WeaponAim::reloading)
      .state("switchMove", &WeaponAim::switchMove)
      .state("ironsights", &WeaponAim::ironsights)
      .field("settleSpeed", &WeaponAim::settleSpeed)
      .field("bobAmount", &WeaponAim::bobAmount)
      .field("bobSpeed", &WeaponAim::bobSpeed)
      .field("swayAmount", &WeaponAim::swayAmount)
      .field("maxSway", &WeaponAim::maxSway)
      .field("defaultFov", &WeaponAim::defaultFov)
      .field("zoomSpeed", &WeaponAim::zoomSpeed);
}

}  // namespace sl
