// The roster's per-frame pass: the framework's input state turned into weapon actions, then the
// time windows and the weapon sound; and the late pass that follows the camera.

#include "engine/presentation.h"
#include "engine/world.h"
#include "player/character_motor.h"
#include "player/first_person_camera.h"
#include "player/hand_weapon.h"
#include "player/player_character.h"
#include "player/player_controls.h"
#include "weapons/player_weapons.h"

namespace sl {

namespace {
// Each frame reads the controls, starts at most a few weapon actions, then recomputes the timed
// flags and pauses or resumes the weapon sound. Input runs first, so its gate sees the flags
// computed at the end of the previous frame, and a switch started now closes the gate from the
// next one. Every change of weapon goes through select, and the flags set around that call decide
// whether the switch is silent or refused. The weapon in hand is looked up again after each step
// that may have replaced it.
constexpr double kInputAfter = 2;  // level seconds before weapon input is taken
constexpr double kSwitchingSeconds = 0.87;
constexpr double kSprintSwitchingSeconds = 0.44;
constexpr double kGrenadeDisplaySeconds = 2;
constexpr double kGrenadeReturnSeconds = 1;
}  // namespace

void PlayerWeapons::update() {
  inputPass();
  refreshWindows();
  refreshSound();
}

// Keeps this object on the camera after the frame's movement; raise parks the weapons it puts away
// at this position.
void PlayerWeapons::lateUpdate() {
  if (GameObject* cam = mainCamera_.get()) gameObject().setPosition(cam->position());
}

// Ends the brief look at a grenade. Chosen at second 10, the grenade goes back at about 11, while
// displayingGrenade holds until 12, so the return switch is silent too.
Sequence PlayerWeapons::DisplayGrenadeSwitch() {
  co_await waitSeconds(kGrenadeReturnSeconds);
  select(prevWepToGrenIndex, false, true);
}

// Rejects the current slot, which lets both searches start their loops on it without ever
// returning it.
bool PlayerWeapons::candidate(int slot, bool skipBackup) const {
  const HandWeapon* w = weaponAt(slot);
  return w && w->haveWeapon && w->cycleSelect && slot != currentWeapon &&
         !(skipBackup && slot == backupWeapon);
}

// Walks down from the current slot, then wraps to the top. With slots 0 to 5 and slot 2 in hand
// the order is 1, 0, 5, 4, 3. Returns -1 when nothing qualifies.
int PlayerWeapons::searchPrevious() const {
  const int last = slotCount() - 1;
  if (currentWeapon != 0)
    for (int s = currentWeapon; s >= 0; --s)
      if (candidate(s, false)) return s;
  for (int s = last; s >= 0; --s)
    if (candidate(s, false)) return s;
  return -1;
}

int PlayerWeapons::searchNext(bool skipBackup) const {
  const int last = slotCount() - 1;
  if (currentWeapon != last)
    for (int s = currentWeapon; s <= last; ++s)
      if (candidate(s, skipBackup)) return s;
  // The wrap can leave out the last slot: either the loop above has tried it or it is the weapon
  // in hand.
  for (int s = 0; s < last; ++s)
    if (candidate(s, skipBackup)) return s;
  return -1;
}

void PlayerWeapons::inputPass() {
  HandWeapon* inHand = weaponInHand.get();
  FirstPersonCamera* fc = cameraController_.get();
  // A scene without its player or weapon in hand has nothing to drive this frame.
  if (!inHand || !fc) return;

  // Runs once per toggle and ahead of the gate, so the pose is reset even on frames that take no
  // weapon input.
  if (cameraToggleState) {
    raiseAnimator = animatorOf(inHand->weaponNumber);
    if (Animator* a = raiseAnimator.get()) a->setTrigger("IdleForward");
    inHand->gunAngleTarget = Vec3{};
    fc->animationAngles = Vec3{};
    if (inHand->bulletsPerReload <= 1 && inHand->weaponNumber != 0)
      if (Animator* a = inHand->weaponAnimator.get()) a->setTrigger("Neutral");
    if (Animator* a = inHand->cameraAnimator.get()) {
      a->speed = 1;
      a->setTrigger("CamIdle");
    }
    cameraToggleState = false;
  }
  if (grenadeThrownState) {
    // The pull is over before the switch back starts: a switch refuses to start during a pull,
    // and the player would be left holding the grenade. The throw stays active through the
    // switch, so it is silent.
    pullGrenadeState = false;
    select(prevWepToGrenIndex, false, true);
    grenadeThrownState = false;
    offhandThrowActive = false;
  }

  const PlayerControls* in = input_.get();
  const CharacterMotor* motor = motor_.get();
  const PlayerCharacter* player = character_.get();
  if (!in || !motor || !player) return;
  // The switch back from a grenade may already have replaced the weapon in hand.
  inHand = weaponInHand.get();
  if (!inHand) return;
  const double now = time().time;
  const bool playerDead = player->hitPoints < 1;
  // Being airborne blocks input only while sprinting. A dead player passes even in mid-shot,
  // because the drop on death further down has to get through this gate.
  const bool gate = time().timeSinceLevelLoad() > kInputAfter && time().timeScale > 0 &&
                    (motor->grounded || !motor->sprintActive) && !switching &&
                    !in->cameraToggleHold && (!inHand->shooting || playerDead) &&
                    !motor->holdingObject;
  if (!gate) return;

  if (in->selectGrenPress && !displayingGrenade) {
    const int types = static_cast<int>(grenadeOrder.size());
    auto usable = [&](int i) {
      GameObject* g = grenadeOrder[static_cast<std::size_t>(i)].get();
      const HandWeapon* w = g ? g->getComponent<HandWeapon>() : nullptr;
      return w && w->haveWeapon && w->ammo > 0;
    };
    // Steps to the next type, or from the last to the first, only if that one is owned and has
    // ammo; otherwise the index stays. With three types, index 2 tries 0.
    if (currentGrenade + 1 < types) {
      if (usable(currentGrenade + 1)) ++currentGrenade;
    } else if (types > 0 && currentGrenade == types - 1 && usable(0)) {
      currentGrenade = 0;
    }
    // The index can lie outside the list, for instance when there are no grenade types, and then
    // nothing is selected.
    GameObject* g = currentGrenade >= 0 && currentGrenade < types
                        ? grenadeOrder[static_cast<std::size_t>(currentGrenade)].get()
                        : nullptr;
    selectedGrenade = g ? g->getComponent<HandWeapon>() : nullptr;
    if (HandWeapon* sg = selectedGrenade.get(); sg && sg->haveWeapon && sg->ammo > 0) {
      // Must be set before select, because the switch reads it in its first step to skip the
      // sound.
      displayingGrenade = true;
      grenadeWeapon = sg->weaponNumber;
      // Saved before select, since raise overwrites currentWeapon.
      prevWepToGrenIndex = currentWeapon;
      grenDisplayTime = static_cast<float>(now);
      select(grenadeWeapon, true, false);
      startSequence(DisplayGrenadeSwitch(), "DisplayGrenadeSwitch");
    }
  }

  const HandWeapon* grenade = selectedGrenade.get();
  if (currentWeapon != grenadeWeapon && grenade && grenade->ammo > 0 && !displayingGrenade &&
      in->grenadeHold && !pullGrenadeState && !fc->rotating) {
    if (HandWeapon* h = weaponInHand.get()) h->cancelPull();
    // Also set ahead of select, to keep the switch to the grenade silent.
    offhandThrowActive = true;
    prevWepToGrenIndex = currentWeapon;
    select(grenadeWeapon, true, false);
    // Set only after select: SelectWeapon gives up while a pull is in progress, so the grenade
    // would never come to hand.
    pullGrenadeState = true;
    grenadeThrownState = false;
  }

  // The sprint window holds back dropping, cycling and direct selection, but not the grenade
  // actions above.
  if (sprintSwitching) return;

  inHand = weaponInHand.get();
  if (inHand && (in->dropPress || in->dpadDownPress) && currentWeapon != 0 && !pullGrenadeState &&
      !motor->sprintActive && inHand->droppable && !inHand->dropWillDupe)
    DropWeapon(currentWeapon);
  inHand = weaponInHand.get();
  // Happens once per death. The weapon is made droppable whatever its setting, and the flash is
  // hidden because death can interrupt a shot.
  if (inHand && playerDead && !deadDropped) {
    inHand->droppable = true;
    if (GameObject* flash = inHand->muzzleFlash.get())
      if (MeshRenderer* r = flash->getComponent<MeshRenderer>()) r->setEnabled(false);
    deadDropped = true;
    DropWeapon(currentWeapon);
  }
  if (time().timeScale > 0) {
    const bool wheelPrev = in->mouseWheel < 0 && !fc->rotating;
    const bool wheelNext = in->mouseWheel > 0 && !fc->rotating;
    if (wheelPrev || in->selectPrevPress || in->dpadLeftPress) {
      if (const int s = searchPrevious(); s >= 0) select(s);
    } else if (wheelNext || in->selectNextPress || in->dpadRightPress ||
               (dropWeapon && totalWeapons != 0)) {
      // A set dropWeapon acts like a press of "next", with the backup slot passed over, until
      // SelectWeapon clears it.
      if (const int s = searchNext(dropWeapon); s >= 0) select(s);
    }
  }

  if (in->holsterPress) {
    if (currentWeapon != 0) select(0);
  } else {
    // The first pressed key that has a slot wins, even if that slot is already in hand. With 6
    // slots, keys 6 to 9 do nothing.
    for (int n = 1; n <= 9; ++n)
      if (in->selectWeaponPress[static_cast<std::size_t>(n)] && n < slotCount()) {
        if (n != currentWeapon) select(n);
        break;
      }
  }
}

// Derives the flags from stored start times, so nothing has to end a window. A switch at second 10
// keeps switching true until 10.87.
void PlayerWeapons::refreshWindows() {
  const double now = time().time;
  switching = now < switchTime + kSwitchingSeconds;
  if (now > grenDisplayTime + kGrenadeDisplaySeconds) displayingGrenade = false;
  sprintSwitching = now < sprintSwitchTime + kSprintSwitchingSeconds;
}

void PlayerWeapons::refreshSound() {
  AudioSource* s = weaponSound_.get();
  if (time().timeScale > 0) {
    // audioPaused records that the pause was made here, so a sound stopped or paused elsewhere is
    // not resumed.
    if (audioPaused) {
      if (s) s->unPause();
      audioPaused = false;
    }
  } else if (!audioPaused && s && s->isPlaying()) {
    s->pause();
    audioPaused = true;
  }
}

}  // namespace sl
