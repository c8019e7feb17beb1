#pragma once
/// The framework's own simple soldier: hit points taken through its body parts (or directly),
/// an event list fired when it dies, and a normal or ragdoll death.

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/persistent_call.h"
#include "engine/ui.h"
#include "player/damage_info.h"

namespace sl {

class SimpleSoldier : public Component {
 public:
  float hitPoints = 100;
  /// Dies as a ragdoll (the `ragdoll` template replaces the soldier) instead of falling in place.
  bool useRagdoll = false;
  Ref<GameObject> ragdoll;
  /// Push given to the ragdoll's bodies along the killing shot.
  float ragdollForce = 4;
  std::string dieSound;
  /// Seconds after a normal death before the body is removed; 0 keeps it.
  float removeBodyDelay = 10;
  /// Bindings fired, in order, when a damage kills the soldier.
  std::vector<PersistentCall> onDie;
  /// Set by the death routine.
  bool dead = false;

  /// Takes a damage; one that leaves the soldier at 0 hit points or below fires `onDie`, the
  /// death hook and the death routine. A dead soldier takes no more damage.
  void applyDamage(const DamageInfo& d);
  /// applyDamage with only an amount, for messages and the console.
  void ApplyDamage(float amount);
  /// The death routine (the death hook first).
  void Die();
  /// Removes the body of a normal death.
  void RemoveBody();

  /// Registers its fields and operations under their data names.
  static void describe(TypeBuilder<SimpleSoldier>& t);

 private:
  DamageInfo last_;
};

}  // namespace sl
