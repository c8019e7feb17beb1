/*
 * Registers the in-play HUD and the pause and death panels.
 */
#include "hud/hud_types.h"

#include "hud/arena_panels.h"
#include "hud/player_hud.h"

namespace sl {

void registerHudTypes(TypeRegistry& reg) {
  reg.add<PlayerHud>("PlayerHud");
  reg.add<ArenaPanels>("ArenaPanels");
}

}  // namespace sl
