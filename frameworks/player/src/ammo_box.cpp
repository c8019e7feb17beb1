/*
 * Tops up the ammunition of one of the player's weapons and removes itself if nobody takes it in
 * time. Enabling the box starts a timed sequence that ends by consuming it. When taken, it looks
 * up the weapon by number, refuses if that weapon is owned and full, and otherwise adds ammunition
 * and may hand the weapon over as well.
 */
#include "player/ammo_box.h"

#include <algorithm>

#include "engine/world.h"
#include "player/hand_weapon.h"
#include "player/player_character.h"
#include "player/weapon_roster_link.h"

namespace sl {

void AmmoBox::onEnable() {
  // Each activation starts a new wait; deactivation ends the running one with the object.
  startSequence(expire(), "Expire");
}

Sequence AmmoBox::expire() {
  co_await waitSeconds(expireSeconds);
  consume();
}

bool AmmoBox::take(PlayerCharacter& p) {
  HandWeapon* w = findWeapon(p, weaponNumber);
  if (!w) {
    reportSetupProblem("weaponNumber", "the player has no weapon " + std::to_string(weaponNumber) +
                                           "; set weaponNumber to one of its slots");
    return false;
  }
  // Fullness counts only for an owned weapon; a missing one goes on and may still be handed over.
  if (w->haveWeapon && w->ammo >= w->maxAmmo) {
    playHere(fullSound);
    return false;
  }
  // With maxAmmo 60, ammo 50 and ammoToAdd 30 the result is 60; a negative ammoToAdd counts as 0.
  w->ammo = std::min(w->maxAmmo, w->ammo + std::max(0, ammoToAdd));
  if (!w->haveWeapon && !w->doReload && !w->nonReloadWeapon) {
    w->haveWeapon = true;
    if (WeaponRosterLink* r = roster())
      r->selectWeapon(w->weaponNumber, false, false);
    else if (p.weapon != w)
      p.handOver(*w);
  }
  return true;
}

void AmmoBox::describe(TypeBuilder<AmmoBox>& t) {
  t.field("weaponNumber", &AmmoBox::weaponNumber)
      .field("ammoToAdd", &AmmoBox::ammoToAdd)
      .field("expireSeconds", &AmmoBox::expireSeconds)
      .field("removeOnUse", &AmmoBox::removeOnUse)
      .clip("pickupSound", &AmmoBox::pickupSound)
      .clip("fullSound", &AmmoBox::fullSound)
      .op("PickUpItem", &AmmoBox::PickUpItem);
}

}  // namespace sl
