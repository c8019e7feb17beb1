// The switch sequence: every change of the weapon in hand runs through it. Its first step runs
// inside the starting call; only the raise after the 0.2-second wait comes later.

#include <string>

#include "engine/presentation.h"
#include "engine/world.h"
#include "player/character_motor.h"
#include "player/first_person_camera.h"
#include "player/hand_weapon.h"
#include "player/player_character.h"
#include "player/weapon_aim.h"
#include "weapons/player_weapons.h"

namespace sl {

namespace {
// Changes the weapon in two halves: SelectWeapon checks the request, shuts down what the old
// weapon was doing and plays the lowering, then raise activates the chosen slot and deactivates
// the others. A refused request leaves the weapon in hand untouched. In the first two level
// seconds there is no wait, so both halves run in one go and the weapon appears in its idle pose.
// The halves share switchTime, which refreshWindows turns into the switching flag, and the aim
// component's switchMove, lowered by one and reset by the other.
constexpr double kSoundAfter = 1;  // level seconds before a switch is heard and animated
constexpr double kWaitAfter = 2;   // level seconds before a switch waits for the lowering
constexpr double kLowerSeconds = 0.2;
constexpr float kVerticalLower = -1.2f;
constexpr float kLower = -0.4f;
constexpr float kEndThrowShift = 0.5f;
constexpr float kRaiseDrop = 0.3f;
}  // namespace

// Gives null for a slot out of range, an empty slot or an object without an animator, so callers
// need no range check of their own.
Animator* PlayerWeapons::animatorOf(int slot) const {
  if (slot < 0 || slot >= slotCount()) return nullptr;
  GameObject* o = weaponOrder[static_cast<std::size_t>(slot)].get();
  return o ? o->getComponent<Animator>() : nullptr;
}

Sequence PlayerWeapons::SelectWeapon(int index, bool isOffhandThrow, bool endOffhandThrow) {
  world().log().write("guns ki vauulue " + std::to_string(index));
  GameObject* cam = mainCamera_.get();
  cameraAnimator = cam ? cam->getComponent<Animator>() : nullptr;
  if (!cameraAnimator) world().log().write("CameraAnimatorComponent Exception");
  lowerAnimator = animatorOf(currentWeapon);
  // Cleared ahead of the checks, so even a refused switch ends the request that inputPass would
  // otherwise repeat every frame.
  dropWeapon = false;

  HandWeapon* target = weaponAt(index);
  CharacterMotor* motor = motor_.get();
  // Slot 0 passes without being owned, because switching to any other slot clears its haveWeapon.
  // An off-hand throw may pick a weapon that cycling leaves out.
  if (!target || (!target->haveWeapon && index != 0) || (!target->cycleSelect && !isOffhandThrow) ||
      (motor && motor->hideWeapon) || pullGrenadeState)
    co_return;

  // While this flag is off, candidate passes over slot 0 when cycling.
  if (index != 0)
    if (HandWeapon* hands = weaponAt(0)) hands->haveWeapon = false;
  if (PlayerCharacter* c = character_.get()) c->zoomed = false;
  HandWeapon* inHand = weaponInHand.get();
  WeaponAim* aim = aim_.get();
  if (inHand && inHand->useLight) {
    if (MeshRenderer* cone = inHand->lightCone.get()) cone->setEnabled(false);
    if (Light* l = inHand->spotLight.get()) l->setEnabled(false);
    if (Light* l = inHand->pointLight.get()) l->setEnabled(false);
  }
  // Covers weapons that load part of a clip at a time, say 1 of 8. It must come before
  // aim->reloading is cleared, since that flag tells whether a reload was interrupted.
  if (inHand && inHand->bulletsPerReload != inHand->bulletsPerClip && aim && aim->reloading) {
    if (Animator* a = inHand->weaponAnimator.get()) a->setTrigger("Neutral");
    inHand->bulletsReloaded = 0;
  }
  if (aim) aim->reloading = false;
  // A reload left running would carry on for a weapon that is being put away.
  if (inHand) inHand->stopSequences("Reload");
  // Stamped after the checks, so a refused switch does not block input for 0.87 seconds.
  switchTime = static_cast<float>(time().time);

  if (time().timeSinceLevelLoad() > kSoundAfter) {
    if (!offhandThrowActive && !displayingGrenade)
      if (AudioSource* s = switchSound_.get()) s->playOneShot(changesnd, 1);
    if (Animator* a = cameraAnimator.get()) {
      a->speed = 1;
      a->setTrigger("CamSwitch");
    }
  }
  GameObject* lowered = currentWeapon >= 0 && currentWeapon < slotCount()
                            ? weaponOrder[static_cast<std::size_t>(currentWeapon)].get()
                            : nullptr;
  // Only a weapon that is showing gets a lowering animation; a running or prone-moving player gets
  // the sprint one instead.
  if (lowered && lowered->activeSelf()) {
    Animator* a = lowerAnimator.get();
    if (motor && (motor->canRun || motor->proneMove)) {
      if (a) a->setTrigger("SprintBack");
      if (inHand) inHand->sprintAnimState = true;
    } else if (a) {
      a->setTrigger("Switch");
    }
  }
  if (time().timeSinceLevelLoad() > kWaitAfter) {
    // A vertical weapon is moved further down, except when it makes way for an off-hand throw.
    if (aim)
      aim->switchMove =
          inHand && inHand->verticalWeapon && !isOffhandThrow ? kVerticalLower : kLower;
    co_await waitSeconds(kLowerSeconds);
  }
  // Only the index and the flag cross the wait; raise looks up the objects again, as they may have
  // changed or gone meanwhile.
  raise(index, endOffhandThrow);
}

// Visits every slot in one pass, so exactly the chosen weapon ends up active among those that have
// a HandWeapon. Slots without one are left alone.
void PlayerWeapons::raise(int index, bool endOffhandThrow) {
  CharacterMotor* motor = motor_.get();
  const bool running = motor && (motor->canRun || motor->proneMove);
  const bool settled = time().timeSinceLevelLoad() > kWaitAfter;
  for (int i = 0; i < slotCount(); ++i) {
    raiseAnimator = animatorOf(i);
    GameObject* o = weaponOrder[static_cast<std::size_t>(i)].get();
    HandWeapon* w = o ? o->getComponent<HandWeapon>() : nullptr;
    if (!w) continue;
    Animator* a = raiseAnimator.get();
    if (i == index) {
      if (WeaponAim* aim = aim_.get()) {
        aim->gun = o;
        aim->gunObj = o;
        aim->weapon = w;
      }
      if (PlayerCharacter* c = character_.get()) c->weapon = w;
      if (FirstPersonCamera* fc = cameraController_.get()) fc->gunObj = o;
      weaponInHand = w;
      o->setActive(true);
      if (endOffhandThrow) {
        w->offhandThrow = true;
        // Shortens the switching window after a throw. A switch begun at second 10 raises at about
        // 10.2, so switchTime becomes 9.7 and input returns at 10.57 instead of 10.87.
        switchTime = static_cast<float>(time().time) - kEndThrowShift;
      }
      w->initializeWeapon();
      currentWeapon = index;
      // Moved by its own height less 0.3: the aiming component settles it back every frame.
      Vec3 p = o->localPosition();
      // A local height of -0.2 becomes -0.7.
      p.y += p.y - kRaiseDrop;
      o->setLocalPosition(p);
      if (settled) {
        // Uses the same two-second limit as the lowering, so the offset is undone whenever it was
        // applied.
        if (WeaponAim* aim = aim_.get()) aim->switchMove = 0;
        if (running) {
          if (a) a->setTrigger("SprintBack");
          w->sprintAnimState = true;
        } else if (a) {
          a->setTrigger("SwitchReverse");
        }
      } else if (a) {
        a->setTrigger("IdleForward");
      }
    } else {
      // Parked at the roster object, which lateUpdate keeps on the camera.
      o->setPosition(gameObject().position());
      if (o->activeSelf()) {
        if (a) a->setTrigger("SprintBack");
        if (HandWeapon* h = weaponInHand.get()) h->sprintAnimState = true;
      }
      w->sprintState = true;
      o->setActive(false);
    }
  }
}

}  // namespace sl
