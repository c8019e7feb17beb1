/*
 * Ties each component class of the menu folder to a text name in the registry it is given. The
 * name is a separate string, so renaming a class leaves it unchanged, and a new component needs
 * both its include and its own line here.
 */
#include "menu/menu_types.h"

#include "engine/registry.h"
#include "menu/auto_focus.h"
#include "menu/button_auto_enable_disable.h"
#include "menu/icon_promotions.h"
#include "menu/loading_splash1.h"
#include "menu/menu_manger.h"
#include "menu/rotate.h"
#include "menu/rotate1.h"
#include "menu/rotate2.h"
#include "menu/rotate_object.h"
#include "menu/slider_scaler.h"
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
