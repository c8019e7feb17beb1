#pragma once
// The enemy soldiers as the player's weapons see them: their hit boxes on hit objects, whether
// the soldier behind a hit box lives, and damage to a hit box.

#include "engine/handle.h"
#include "engine/object.h"
#include "player/damage_info.h"

namespace sl {

class EnemyHitBox;

namespace enemy {

/// The enemy hit box on `o`, or null.
EnemyHitBox* hitBoxOn(GameObject& o);
/// True when `o` carries an enemy hit box whose soldier still has health above 0.
bool aliveBehind(GameObject& o);
/// Damages `box` by `d.amount` (the box applies its own multiplier).
void damage(EnemyHitBox& box, const DamageInfo& d);
/// The soldier that suffers damage dealt to `box`.
const Handled* victimOf(EnemyHitBox& box);

}  // namespace enemy
}  // namespace sl
