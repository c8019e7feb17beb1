/*
 * Gathers the registration of the ads, analytics, menu, weapon, level, tutorial and HUD types into
 * one call, which the game module's descriptor hands out as registerTypes.
 */
#include "game_types.h"

#include "ads/ads_types.h"
#include "analytics/analytics_types.h"
#include "hud/hud_types.h"
#include "level/level_types.h"
#include "menu/menu_types.h"
#include "tutorial/tutorial_script.h"
#include "weapons/weapon_hook_state.h"

namespace sl {

void registerGameTypes(TypeRegistry& reg) {
  registerAdsTypes(reg);
  registerAnalyticsTypes(reg);
  registerMenuTypes(reg);
  registerWeaponTypes(reg);
  registerLevelTypes(reg);
  registerTutorialTypes(reg);
  registerHudTypes(reg);
}

}  // namespace sl
