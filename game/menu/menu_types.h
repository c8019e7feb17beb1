#pragma once
/// Registration of the menu folder's component types.

namespace sl {
class TypeRegistry;
/// Registers the splash loader, the menu controller and the interface utilities.
void registerMenuTypes(TypeRegistry& reg);
}  // namespace sl
