#pragma once
/// Registration of the menu folder's component types.

namespace sl {
class TypeRegistry;
/// Registers LoadingSplash1.
void registerMenuTypes(TypeRegistry& reg);
}  // namespace sl
