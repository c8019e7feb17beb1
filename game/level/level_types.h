#pragma once
/// Registers the mission types: the two controllers, the enemy counter and the environment
/// switch.

namespace sl {

class TypeRegistry;

void registerLevelTypes(TypeRegistry& reg);

}  // namespace sl
