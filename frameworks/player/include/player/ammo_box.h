#pragma once
/// Ammunition lying in the world for one weapon. Taking it adds rounds (and gives the weapon
/// when the player lacks it); an untaken box removes itself 10 seconds after it became active.

#include "engine/sequence.h"
#include "player/pickup.h"

namespace sl {

class AmmoBox : public Pickup {
 public:
  /// The number (slot) of the weapon it serves.
  int weaponNumber = 1;
  int ammoToAdd = 30;
  /// Game seconds an untaken box stays after it became active.
  float expireSeconds = 10;

  void onEnable() override;

  /// Registers its fields and operations under their data names.
  static void describe(TypeBuilder<AmmoBox>& t);

 protected:
  bool take(PlayerCharacter& p) override;

 private:
  Sequence expire();
};

}  // namespace sl
