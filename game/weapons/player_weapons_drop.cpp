// Dropping a weapon: out of the roster, a physical copy thrown in front of the player, and the
// choice of what the player holds next.

#include "engine/presentation.h"
#include "engine/world.h"
#include "physics/physics.h"
#include "player/character_motor.h"
#include "player/first_person_camera.h"
#include "player/hand_weapon.h"
#include "player/player_character.h"
#include "weapons/player_weapons.h"

namespace sl {

namespace {
constexpr float kSpawnForward = 0.25f;
constexpr float kSpawnDown = -0.25f;
constexpr float kSpinTorque = 7;
}  // namespace

float PlayerWeapons::throwForce() const {
  const CharacterMotor* m = motor_.get();
  const float forward = m ? m->inputY : 0;
  if (deadDropped) return forward > 0 ? 4.0f : 2.0f;
  if (forward > 0) return 8;
  return forward < 0 ? 2.0f : 4.0f;
}

void PlayerWeapons::DropWeapon(int weapon) {
  HandWeapon* w = weaponAt(weapon);
  if (!w || !w->haveWeapon) return;
  w->haveWeapon = false;
  if (AudioSource* s = weaponSound_.get()) s->stop();
  const float force = throwForce();
  // The weapon in hand decides, not the dropped slot.
  if (currentWeapon != 0 && (currentWeapon != backupWeapon || deadDropped)) dropWeapon = true;
  UpdateTotalWeapons();

  GameObject* player = player_.get();
  GameObject* cam = mainCamera_.get();
  if (GameObject* tmpl = w->dropObj.get(); tmpl && player && cam) {
    const FirstPersonCamera* fc = cameraController_.get();
    const Vec3 base = fc && fc->thirdPerson ? player->position() : cam->position();
    const Vec3 forward = player->forward();
    const Vec3 at = base + forward * kSpawnForward + Vec3::up() * kSpawnDown;
    if (GameObject* copy = world().instantiate(*tmpl, at, cam->rotation()))
      if (Rigidbody* rb = copy->getComponent<Rigidbody>()) {
        rb->addForce(forward * force, ForceMode::Impulse);
        // Each spin direction is drawn on its own, so every combination occurs.
        Random& rnd = world().random();
        const float up = rnd.value() > 0.5f ? kSpinTorque : -kSpinTorque;
        const float right = rnd.value() > 0.5f ? kSpinTorque : -kSpinTorque;
        rb->addTorque(copy->up() * up, ForceMode::Impulse);
        rb->addTorque(copy->right() * right, ForceMode::Impulse);
      }
  }

  if (deadDropped) {
    select(0);
  } else if (totalWeapons != 0 || currentWeapon == 0 || currentWeapon == backupWeapon) {
    // The next input pass raises the next owned weapon when dropWeapon was set.
  } else {
    const HandWeapon* backup = weaponAt(backupWeapon);
    const PlayerCharacter* c = character_.get();
    select(backup && backup->haveWeapon && c && c->hitPoints > 1 ? backupWeapon : 0);
  }
}

}  // namespace sl
