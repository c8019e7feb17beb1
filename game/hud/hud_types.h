#pragma once
/// The HUD's component types.

#include "engine/registry.h"

namespace sl {

/// Registers PlayerHud and ArenaPanels.
void registerHudTypes(TypeRegistry& reg);

}  // namespace sl
