#pragma once
/// Registration of the first-person framework's component types.

namespace sl {

class TypeRegistry;

/// Registers every component type of the player framework under its scene-file name.
void registerPlayerTypes(TypeRegistry& reg);

}  // namespace sl
