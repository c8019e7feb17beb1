#pragma once
/// The attach points of the soldier framework. The game fills the slots; the framework calls
/// them at fixed moments of its own processing. The application registers one SoldierHooks as
/// a world service; without one, or with a slot left empty, the framework calls nothing.

#include <functional>

#include "engine/world.h"

namespace sl {

class EnemyHitBox;
class SoldierAI;
class SoldierHealth;

struct SoldierHooks {
  /// At the start of every death check: a damage left the soldier's health at 0 or below,
  /// again for every later damage to a soldier that is already dead.
  std::function<void(SoldierHealth&)> onDeathCheck;
  /// One frame after a hit box took damage, once for every damage it took.
  std::function<void(EnemyHitBox&)> onHitBoxDamaged;
  /// At the end of every late update of a base AI component.
  std::function<void(SoldierAI&)> onAiLateUpdate;

  /// The hooks of `w`, or null when nothing attaches to the soldiers.
  static SoldierHooks* of(World& w) { return w.service<SoldierHooks>(); }
};

}  // namespace sl
