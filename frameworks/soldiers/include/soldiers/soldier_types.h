#pragma once
/// Registration of the soldier components, and the conventions their scenes follow.

#include "engine/registry.h"

namespace sl {

/// Layer of a soldier's body capsule. The capsule keeps others from walking through the soldier,
/// but shots and sight lines should pass it to reach the hit boxes inside: leave this layer out
/// of their masks.
inline constexpr int kSoldierBodyLayer = 9;
/// Every layer but the soldiers' body capsules.
inline constexpr int kNotSoldierBodies = ~(1 << kSoldierBodyLayer);

/// Registers "SoldierHealth", "HitBox", "SoldierAI", "SoldierNavigation", "NavAgent" and
/// "NavSurface".
void registerSoldierTypes(TypeRegistry& reg);

}  // namespace sl
