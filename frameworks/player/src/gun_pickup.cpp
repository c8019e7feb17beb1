/*
 * Gives the player a weapon, with optional ammunition, and selects it. If the roster is already at
 * its limit, another weapon must be given up first, and the pickup is refused when none can be.
 * Without a roster the weapon is handed straight to the player character.
 */
#include "player/gun_pickup.h"

#include <algorithm>

#include "engine/world.h"
#include "player/hand_weapon.h"
#include "player/player_character.h"
#include "player/weapon_roster_link.h"

namespace sl {

// Prefers the weapon in hand, then searches upwards with wrap-around: with 4 slots and slot 2
// current it tries 3, 0, 1. Returns -1 if no slot qualifies.
int GunPickup::slotToGiveUp(const WeaponRosterLink& r) {
  const int n = r.slotCount();
  if (n <= 0) return -1;
  const int cur = r.currentWeaponSlot();
  if (const HandWeapon* w = r.weaponInSlot(cur); w && w->droppable) return cur;
  for (int k = 1; k < n; ++k) {
    // Adding n before the second modulo keeps the slot in range for a negative cur: with n 4, cur
    // -3 and k 1, -2 becomes 2.
    const int s = ((cur + k) % n + n) % n;
    if (const HandWeapon* w = r.weaponInSlot(s); w && w->haveWeapon && w->droppable) return s;
  }
  return -1;
}

bool GunPickup::take(PlayerCharacter& p) {
  HandWeapon* w = findWeapon(p, weaponNumber);
  if (!w) {
    reportSetupProblem("weaponNumber", "the player has no weapon " + std::to_string(weaponNumber) +
                                           "; set weaponNumber to one of its slots");
    return false;
  }
  WeaponRosterLink* r = roster();
  // The limit matters only for a weapon that is new to the player and counts towards the total.
  if (r && !w->haveWeapon && w->addsToTotal && r->totalWeaponCount() >= r->maxWeaponCount()) {
    const int give = slotToGiveUp(*r);
    // Nothing can be given up: the player stays at the limit and the weapon stays here.
    if (give < 0) {
      playHere(fullSound);
      return false;
    }
    if (throwReplaced)
      r->dropWeapon(give);
    else if (HandWeapon* g = r->weaponInSlot(give))
      g->haveWeapon = false;
  }
  w->haveWeapon = true;
  if (ammoToAdd > 0) w->ammo = std::min(w->maxAmmo, w->ammo + ammoToAdd);
  if (r) {
    r->selectWeapon(w->weaponNumber, false, false);
    // Ownership has changed by now, so the roster's total has to be worked out again.
    r->updateTotalWeapons();
  } else if (p.weapon != w) {
    p.handOver(*w);
  }
  return true;
}

void GunPickup::describe(TypeBuilder<GunPickup>& t) {
  t.field("weaponNumber", &GunPickup::weaponNumber)
      .field("ammoToAdd", &GunPickup::ammoToAdd)
      .field("throwReplaced", &GunPickup::throwReplaced)
      .field("removeOnUse", &GunPickup::removeOnUse)
      .clip("pickupSound", &GunPickup::pickupSound)
      .clip("fullSound", &GunPickup::fullSound)
      .op("PickUpItem", &GunPickup::PickUpItem);
}

}  // namespace sl
