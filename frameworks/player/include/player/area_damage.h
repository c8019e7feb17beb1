#pragma once
/// Explosion damage: everything damageable within a radius takes damage that falls off with
/// distance, marked as explosion damage, and loose rigid bodies are pushed away.

#include <vector>

#include "engine/handle.h"
#include "engine/math.h"

namespace sl {

class Collider;
class GameObject;
class World;

class AreaDamage {
 public:
  /// What one blast does.
  struct Blast {
    Vec3 center;
    float radius = 5;
    /// Damage at the centre; none at the radius.
    float damage = 100;
    /// Impulse at the centre.
    float force = 10;
    /// Who caused it (the thrower), when known.
    GameObject* attacker = nullptr;
  };

  /// Buffers reused between blasts, so that an explosion does not allocate once warmed up.
  struct Scratch {
    std::vector<Collider*> colliders;
    std::vector<const Handled*> hurt;
  };

  /// Applies `b`; each victim is hurt once, at its nearest collider. Does nothing without
  /// physics.
  static void explode(World& w, const Blast& b, Scratch& scratch);
};

}  // namespace sl
