#include "menu/menu_manger.h"

#include "progress/shared_statics.h"

namespace sl {

void menu_manger::describe(TypeBuilder<menu_manger>& t) {
  t.staticField("isHome", &MenuReturnFlags::isHome).staticField("isNext", &MenuReturnFlags::isNext);
}

}  // namespace sl
