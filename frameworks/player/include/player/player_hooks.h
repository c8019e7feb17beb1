#pragma once
/// The framework's hook points: the places where the game is called back from inside the
/// player's, the weapons' and the simple soldier's own processing. The application registers
/// one PlayerHooks as a world service; the game subscribes to the signals (engine/signal.h:
/// many subscribers, called in subscription order, each subscription ending with the component
/// that made it). Every signal fires synchronously, on the main thread, at the moment its
/// comment gives.

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/signal.h"
#include "player/weapon_roster_link.h"

namespace sl {

class BodyPart;
class EnemyHitBox;
class HandWeapon;
class PlayerCharacter;
class SimpleSoldier;
struct RaycastHit;

class PlayerHooks {
 public:
  /// Player damage: the damage routine accepted `damage` (already reduced for blocking; never
  /// called while invulnerable) and the hit points have just fallen by it.
  Signal<void(PlayerCharacter&, float damage)> playerDamaged;
  /// End of an accepted damage: after the framework's own death test (the "Die" message when
  /// the hit points are below 1).
  Signal<void(PlayerCharacter&)> playerDamageEnded;
  /// The player's `dieimage` operation, which the death routine schedules 3 seconds after
  /// "Die".
  Signal<void(PlayerCharacter&)> dieImage;
  /// Survival damage: after a starvation step or a thirst step lowered the hit points and the
  /// framework's own death test ran.
  Signal<void(PlayerCharacter&)> starvationDamaged;
  Signal<void(PlayerCharacter&)> thirstDamaged;
  /// Simple soldier death: when a damage leaves it at 0 hit points or below (after its `onDie`
  /// list fired), and again first thing in its death routine.
  Signal<void(SimpleSoldier&)> soldierDied;
  /// Body-part head shot: a hit that leaves the soldier at 0 hit points or below, on a part
  /// that has a head-shot sound and has not reported yet, from closer than the part's
  /// `headShotRange` (15 units), not from an explosion. Called before the part plays its sound
  /// and marks itself reported.
  Signal<void(BodyPart&)> headShot;
  /// Weapon start: a weapon component starts (before it resolves its player).
  Signal<void(HandWeapon&)> weaponStarted;
  /// Weapon aim: end of the update of the weapon in hand, when the ray from its gun object
  /// along its facing hits an object tagged "Flesh", or one tagged "HitBox" whose enemy is
  /// still alive.
  Signal<void(HandWeapon&, const RaycastHit&)> weaponAim;
  /// Weapon impact: every hit of a shot, after the impact marker (`HitPoint`) moved to the hit
  /// point and after the framework's own damage to props and simple soldiers. `hitBox` is the
  /// enemy hit box on the hit object, or null. A veto: when any subscriber returns true the
  /// framework does not damage that hit box itself.
  Signal<bool(HandWeapon&, const RaycastHit&, EnemyHitBox* hitBox)> weaponImpact;

  /// Attaches the game's weapon roster; it is forgotten once `owner` is destroyed.
  void setRoster(WeaponRosterLink* link, Component* owner) {
    roster_ = link;
    rosterOwner_.reset(owner);
  }
  /// The attached roster, or null (none attached, or its owner is gone).
  WeaponRosterLink* roster() const { return roster_ && rosterOwner_ ? roster_ : nullptr; }

 private:
  WeaponRosterLink* roster_ = nullptr;
  Ref<Component> rosterOwner_;
};

}  // namespace sl
