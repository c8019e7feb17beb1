#pragma once
/// A soldier's health and shields. Damage lowers the shields first, then the health; a damage
/// that leaves the health at 0 or below runs the death check, which turns the body into a
/// ragdoll, switches the AI off and disables this component. The check runs again for every
/// later damage to the dead soldier, and the game's death hook hears each one.

#include <vector>

#include "engine/component.h"
#include "engine/handle.h"

namespace sl {

class Collider;
class NavAgent;
class Rigidbody;
class SoldierAI;
class SoldierNavigation;

class SoldierHealth : public Component {
 public:
  /// 0 to `maxHealth`; a killing damage may take it below 0.
  float health = 100;
  float maxHealth = 100;
  /// Absorbs damage before health does.
  float shields = 0;
  /// Speed (units per second, at head height) at which the body is thrown back when it dies, so
  /// that it falls over instead of standing.
  float deathPush = 1.5f;
  /// The death check has killed the soldier.
  bool dead = false;
  /// Death checks run so far (every damage at or below 0 health).
  int deathChecks = 0;

  void awake() override;

  /// Lowers shields, then health, by `amount` (not below 0 for negative or invalid amounts);
  /// runs the death check when health is then 0 or below.
  void applyDamage(float amount);
  /// Health as a fraction of `maxHealth`, within 0 to 1, for health bars.
  float fraction() const;

  /// Registers its fields and operations under their data names.
  static void describe(TypeBuilder<SoldierHealth>& t);

 private:
  void deathCheck();
  void die();

  Ref<SoldierAI> ai_;
  Ref<SoldierNavigation> navigation_;
  Ref<NavAgent> agent_;
  /// The rigid bodies below the soldier's object, turned dynamic at death; found when the
  /// component wakes.
  std::vector<Ref<Rigidbody>> ragdoll_;
  /// The colliders of the soldier's own object (its capsule), off once it is a ragdoll.
  std::vector<Ref<Collider>> bodyColliders_;
};

}  // namespace sl
