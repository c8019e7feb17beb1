#pragma once
/// Delivers a damage to whatever receives damage on an object: a simple soldier's body part,
/// a simple soldier, the player, a breakable prop or an enemy soldier's hit box.

#include "engine/handle.h"
#include "engine/object.h"
#include "player/damage_info.h"

namespace sl {

class DamageRouter {
 public:
  enum class Receiver { None, BodyPart, Soldier, Player, Prop, EnemyHitBox };

  /// Deals `d` to the first receiver on `target`; with `enemyHitBoxes` false an enemy hit box
  /// is left alone (the weapon damages it after its impact hook). Returns what took it.
  static Receiver deal(GameObject& target, const DamageInfo& d, bool enemyHitBoxes);
  /// The one who suffers a damage dealt through `target` (a body part's soldier, a hit box's
  /// enemy), so that a blast hurts each once however many of its colliders it touches. Null
  /// when nothing on `target` takes damage.
  static const Handled* victimOf(GameObject& target);
};

}  // namespace sl
