#pragma once
/// The framework's hook points: the places where the game is called back from inside the
/// player's, the weapons' and the simple soldier's own processing. The application registers
/// one PlayerHooks as a world service; the game subscribes to the signals (engine/signal.h:
/// many subscribers, called in subscription order, each subscription ending with the component
/// that made it). Only the framework fires them (player/player_hook_points.h). Every signal
/// fires synchronously, on the main thread, at the moment its comment gives.

#include "engine/query.h"
#include "engine/signal.h"
#include "player/weapon_roster_link.h"

namespace sl {

class BodyPart;
class EnemyHitBox;
class HandWeapon;
class PlayerCharacter;
class PlayerHookPoints;
class SimpleSoldier;
struct RaycastHit;

class PlayerHooks {
 public:
  template <class Sig>
  using Hook = Signal<Sig, PlayerHookPoints>;

  /// Player damage: the damage routine accepted `damage` (already reduced for blocking; never
  /// called while invulnerable) and the hit points have just fallen by it.
  Hook<void(PlayerCharacter&, float damage)> playerDamaged;
  /// End of an accepted damage: after the framework's own death test (the "Die" message when
  /// the hit points are below 1).
  Hook<void(PlayerCharacter&)> playerDamageEnded;
  /// The player's `dieimage` operation, which the death routine schedules 3 seconds after
  /// "Die".
  Hook<void(PlayerCharacter&)> dieImage;
  /// Survival damage: after a starvation step or a thirst step lowered the hit points and the
  /// framework's own death test ran.
  Hook<void(PlayerCharacter&)> starvationDamaged;
  Hook<void(PlayerCharacter&)> thirstDamaged;
  /// Simple soldier death: when a damage leaves it at 0 hit points or below (after its `onDie`
  /// list fired), and again first thing in its death routine.
  Hook<void(SimpleSoldier&)> soldierDied;
  /// Body-part head shot: a hit that leaves the soldier at 0 hit points or below, on a part
  /// that has a head-shot sound and has not reported yet, from closer than the part's
  /// `headShotRange` (15 units), not from an explosion. Called before the part plays its sound
  /// and marks itself reported.
  Hook<void(BodyPart&)> headShot;
  /// Weapon start: a weapon component starts (before it resolves its player).
  Hook<void(HandWeapon&)> weaponStarted;
  /// Weapon aim: end of the update of the weapon in hand, when the ray from its gun object
  /// along its facing hits an object tagged "Flesh", or one tagged "HitBox" whose enemy is
  /// still alive.
  Hook<void(HandWeapon&, const RaycastHit&)> weaponAim;
  /// Weapon impact: every hit of a shot, after the impact marker (`HitPoint`) moved to the hit
  /// point and after the framework's own damage to props and simple soldiers. `hitBox` is the
  /// enemy hit box on the hit object, or null. A veto: when any subscriber returns true the
  /// framework does not damage that hit box itself.
  Hook<bool(HandWeapon&, const RaycastHit&, EnemyHitBox* hitBox)> weaponImpact;

  /// The game's weapon roster: the pickups switch and drop weapons through it, the weapon
  /// update shares the off-hand throw and sprint state with it. Provided by the game's roster
  /// component (`PlayerWeapons`) when it wakes, for as long as it lives; null without one.
  Query<WeaponRosterLink*()> roster;
};

}  // namespace sl
