#include "menu/menu_types.h"

#include "engine/registry.h"
#include "menu/loading_splash1.h"
#include "menu/menu_manger.h"

namespace sl {

void registerMenuTypes(TypeRegistry& reg) {
  reg.add<LoadingSplash1>("LoadingSplash1");
  reg.add<menu_manger>("menu_manger");
}

}  // namespace sl
