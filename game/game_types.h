#pragma once
/// Registration of every component type of the game.

namespace sl {
class TypeRegistry;
/// Registers the types of every folder of the game.
void registerGameTypes(TypeRegistry& reg);
}  // namespace sl
