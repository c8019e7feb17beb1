#pragma once
/// One damage as the framework's receivers take it.

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"

namespace sl {

struct DamageInfo {
  float amount = 0;
  /// Where the damage came from: the shooter's eye, or the centre of an explosion.
  Vec3 attackerPosition;
  /// Where it landed.
  Vec3 point;
  /// Travel direction of the shot or blast, for pushes and ragdolls (may be zero).
  Vec3 direction;
  /// Area damage of a grenade or an exploding prop.
  bool explosion = false;
  /// The object that dealt it (the player for shots), when known.
  Ref<GameObject> attacker;
};

}  // namespace sl
