// Registers the soldier components under the names scene files use; each type describes its
// own fields and operations beside its code.

#include "soldiers/soldier_types.h"

#include "soldiers/enemy_hit_box.h"
#include "soldiers/nav_agent.h"
#include "soldiers/nav_surface.h"
#include "soldiers/soldier_ai.h"
#include "soldiers/soldier_health.h"
#include "soldiers/soldier_navigation.h"

namespace sl {

void registerSoldierTypes(TypeRegistry& reg) {
  reg.add<NavSurface>("NavSurface");
  reg.add<SoldierHealth>("SoldierHealth");
  reg.add<EnemyHitBox>("HitBox");
  reg.add<SoldierAI>("SoldierAI");
  reg.add<SoldierNavigation>("SoldierNavigation");
  reg.add<NavAgent>("NavAgent");
}

}  // namespace sl
