#include "menu/menu_types.h"

#include "engine/registry.h"
#include "menu/ButtonAutoEnableDisable.h"
#include "menu/IconPromotions.h"
#include "menu/RotateObject.h"
#include "menu/SliderScaler.h"
#include "menu/auto_focus.h"
#include "menu/loading_splash1.h"
#include "menu/menu_manger.h"
#include "menu/rotate.h"
#include "menu/rotate1.h"
#include "menu/rotate2.h"
#include "menu/stars.h"

namespace sl {

void registerMenuTypes(TypeRegistry& reg) {
  reg.add<LoadingSplash1>("LoadingSplash1");
  reg.add<menu_manger>("menu_manger");
  reg.add<ButtonAutoEnableDisable>("ButtonAutoEnableDisable");
  reg.add<stars>("stars");
  reg.add<rotate>("rotate");
  reg.add<rotate1>("rotate1");
  reg.add<rotate2>("rotate2");
  reg.add<RotateObject>("RotateObject");
  reg.add<SliderScaler>("SliderScaler");
  reg.add<IconPromotions>("IconPromotions");
  reg.add<auto_focus>("auto_focus");
}

}  // namespace sl
