#pragma once
/// The hook points of the soldier framework. The game subscribes to the signals
/// (engine/signal.h); only the framework fires them (soldiers/soldier_hook_points.h), at fixed
/// moments of its own processing. The application registers one SoldierHooks as a world
/// service; without one the framework fires nothing.

#include "engine/signal.h"
#include "engine/world.h"

namespace sl {

class EnemyHitBox;
class GameObject;
class SoldierAI;
class SoldierHealth;
class SoldierHookPoints;

struct SoldierHooks {
  template <class Sig>
  using Hook = Signal<Sig, SoldierHookPoints>;

  /// At the start of every death check: a damage left the soldier's health at 0 or below,
  /// again for every later damage to a soldier that is already dead.
  Hook<void(SoldierHealth&)> onDeathCheck;
  /// One frame after a hit box took damage, once for every damage it took: a deferred firing,
  /// heard at the next frame's deferred-emission phase. None for a damage on an inactive box,
  /// or when the box is switched off or destroyed before then.
  Hook<void(EnemyHitBox&)> onHitBoxDamaged;
  /// At the end of every late update of a base AI component.
  Hook<void(SoldierAI&)> onAiLateUpdate;
  /// At every shot of a base AI component, hit or miss (the game plays its fireSound).
  Hook<void(SoldierAI&)> onShot;
  /// A soldier's shot hit `target` (the player object): just before the damage reaches it.
  Hook<void(SoldierAI&, GameObject& target)> onShotHit;

  /// The hooks of `w`, or null when nothing attaches to the soldiers.
  static SoldierHooks* of(World& w) { return w.service<SoldierHooks>(); }
};

}  // namespace sl
