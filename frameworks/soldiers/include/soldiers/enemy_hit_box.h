#pragma once
/// A damageable part of a soldier's body: a collider on a body part whose damage, times the
/// part's multiplier, goes to the soldier's health. Each damage is reported to the game's
/// hit-box hook on the next frame (a deferred firing of SoldierHooks::onHitBoxDamaged).

#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/object.h"

namespace sl {

class SoldierHealth;

class EnemyHitBox : public Component {
 public:
  /// Damage dealt to the box is multiplied by this before it reaches the health (head 4, body 1).
  float damageMultiplier = 1;
  /// Head-shot banner for the game to show (scene setting).
  Ref<GameObject> headshot;
  /// Head-shot sound clip name for the game to play at the box (scene setting).
  std::string headshotClip;
  /// The soldier's health; the nearest one among the box's ancestors when left empty.
  Ref<SoldierHealth> soldier;
  /// Damages taken since creation.
  int hits = 0;

  void awake() override;
  /// Reports not yet heard end with the box, as a running sequence would.
  void onDisable() override;

  /// Passes `amount` times the multiplier to the soldier's health and queues the report.
  void applyDamage(float amount);
  /// Registered as "ApplyDamage".
  void ApplyDamage(float amount) { applyDamage(amount); }
  /// The health behind this box, or null.
  SoldierHealth* health() const { return soldier.get(); }
  /// True when the soldier behind this box has health above 0.
  bool alive() const;

  /// Registers its fields and operations under their data names.
  static void describe(TypeBuilder<EnemyHitBox>& t);
};

}  // namespace sl
