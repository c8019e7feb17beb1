#pragma once
/// The enemy counter beside every mission enemy: takes the soldier off the mission's remaining
/// count once, leaves a blood effect on the body and reports the death to the running mission
/// controller (level/enemy_deaths.h).

#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/persistent_call.h"
#include "engine/registry.h"
#include "engine/ui.h"

namespace sl {

class NextEnemies : public Component {
 public:
  /// The blood effect spawned on death.
  Ref<GameObject> bloodeffect;
  /// The enemy's body: the first child of the enemy's object.
  Ref<GameObject> ragdoll;
  /// Listeners bound in the scene, fired on death.
  std::vector<PersistentCall> onDie;
  bool isDie = false;
  /// This enemy already counted.
  bool dieFlag = false;
  /// The spawned blood effect.
  Ref<GameObject> temp;

  void awake() override;
  void start() override;
  /// Counts the death once: remaining count, blood effect, the report to the controller.
  void EnemyCounter();
  /// Fires `onDie` once when the soldier's health is 0 or below.
  void NewEvent();
  /// Fires the `onDie` listeners.
  void fireOnDie();

  static void describe(TypeBuilder<NextEnemies>& t);
};

/// Shows its environment object when its own object starts.
class EnvironmentScript : public Component {
 public:
  Ref<GameObject> Environment;
  void start() override;
  static void describe(TypeBuilder<EnvironmentScript>& t);
};

}  // namespace sl
