#include "menu/menu_types.h"

#include "engine/registry.h"
#include "menu/loading_splash1.h"

namespace sl {

void registerMenuTypes(TypeRegistry& reg) {
  reg.add<LoadingSplash1>("LoadingSplash1")
      .field("loadingbar", &LoadingSplash1::loadingbar)
      .field("currentamount", &LoadingSplash1::currentamount)
      .field("speed", &LoadingSplash1::speed)
      .op("loadingAds", &LoadingSplash1::loadingAds);
}

}  // namespace sl
