#pragma once
// A tiny behaviour for the demo scene: shows the engine's delayed calls, sequences and labels.

namespace sl {
class TypeRegistry;
/// Registers the demo scene's behaviours.
void registerDemoTypes(TypeRegistry& reg);
}  // namespace sl
