#pragma once
/// The main menu's controller. For now it carries the menu return flags, which the mission
/// controller leaves for the menu (`menu_manger.isHome`, `menu_manger.isNext`).

#include "engine/component.h"
#include "engine/registry.h"

namespace sl {

class menu_manger : public Component {
 public:
  static void describe(TypeBuilder<menu_manger>& t);
};

}  // namespace sl
