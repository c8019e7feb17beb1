#pragma once
/// What the framework needs from the game's weapon roster: the pickups switch and drop
/// weapons through it, and the weapon update shares the off-hand throw and sprint state with
/// it. The roster implements this interface and attaches itself to PlayerHooks.

namespace sl {

class HandWeapon;

class WeaponRosterLink {
 public:
  virtual ~WeaponRosterLink() = default;

  /// Starts the roster's switch sequence for slot `index`.
  virtual void selectWeapon(int index, bool isOffhandThrow, bool endOffhandThrow) = 0;
  /// Drops the weapon in slot `weapon`; clears its ownership and recounts before returning.
  virtual void dropWeapon(int weapon) = 0;
  /// Recounts the carried weapons that count toward the carry limit.
  virtual void updateTotalWeapons() = 0;

  /// Slot of the weapon in the player's hands.
  virtual int currentWeaponSlot() const = 0;
  /// Carried weapons that count toward the carry limit.
  virtual int totalWeaponCount() const = 0;
  /// The carry limit.
  virtual int maxWeaponCount() const = 0;
  /// Number of slots, slot 0 (empty hands) included.
  virtual int slotCount() const = 0;
  /// The weapon of slot `slot`, or null when the slot is out of range or empty.
  virtual HandWeapon* weaponInSlot(int slot) const = 0;

  /// True while an off-hand grenade throw runs (the grenade was raised for it).
  virtual bool offhandThrowActive() const = 0;
  /// The grenade of an off-hand throw has left the hand.
  virtual void grenadeThrown() = 0;
  /// The weapon in hand entered or left its sprint pose now.
  virtual void sprintSwitched() = 0;
  /// The framework cancelled the player's actions (the view started to orbit).
  virtual void actionsCancelled() = 0;
};

}  // namespace sl
