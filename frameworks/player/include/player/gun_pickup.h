#pragma once
/// A weapon lying in the world. Taking it gives the player that weapon and puts it in hand; at
/// the carry limit the player gives up one weapon for it.

#include "player/pickup.h"

namespace sl {

class GunPickup : public Pickup {
 public:
  /// The number (slot) of the weapon it gives.
  int weaponNumber = 1;
  /// Rounds added to the weapon's carried ammunition (up to its maximum).
  int ammoToAdd = 0;
  /// At the carry limit the given-up weapon is dropped into the world (true) or just removed.
  bool throwReplaced = true;

  /// The slot given up for a new weapon at the carry limit: the weapon in hand when it is
  /// droppable, otherwise the first owned droppable slot upward from it, wrapping to slot 0;
  /// -1 when there is none.
  static int slotToGiveUp(const WeaponRosterLink& r);

  /// Registers its fields and operations under their data names.
  static void describe(TypeBuilder<GunPickup>& t);

 protected:
  bool take(PlayerCharacter& p) override;
};

}  // namespace sl
