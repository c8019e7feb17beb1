#pragma once
/// Common ground of the weapon and ammunition pickups: taken when the player walks into the
/// trigger or aims the use action at it ("PickUpItem"); it never blocks the player's capsule.

#include <string>

#include "engine/component.h"
#include "engine/handle.h"

namespace sl {

class HandWeapon;
class PlayerCharacter;
class WeaponRosterLink;

class Pickup : public Component {
 public:
  /// The pickup is removed once taken.
  bool removeOnUse = true;
  /// Played when it is taken, and when the player cannot take it (optional).
  std::string pickupSound;
  std::string fullSound;

  void start() override;
  void onTriggerEnter(Collider& other) override;
  /// Taken by the use action; `user` is the player object.
  void PickUpItem(GameObject* user);

 protected:
  /// Gives the pickup to `p`; false when it stays (the player cannot take it).
  virtual bool take(PlayerCharacter& p) = 0;
  /// Plays `clip` at the pickup's position (skipped when empty).
  void playHere(const std::string& clip);
  /// The game's roster, when one is attached.
  WeaponRosterLink* roster() const;
  /// The weapon numbered `number`: the roster's slot, or else the one among the player's
  /// weapons (under its weapon root). Null when there is none.
  HandWeapon* findWeapon(PlayerCharacter& p, int number) const;
  /// Removes the pickup, handing back what is stuck to it first.
  void consume();

  Ref<PlayerCharacter> player_;

 private:
  void takeBy(PlayerCharacter& p);
  int playerTag_ = -1;
  bool consumed_ = false;
};

}  // namespace sl
