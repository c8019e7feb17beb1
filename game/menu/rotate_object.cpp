#include "menu/rotate_object.h"

#include "engine/object.h"

namespace sl {

void RotateObject::update() {
  // Read every frame rather than cached, so that a change from the console takes effect; a
  // one-letter comparison costs nothing.
  if (AxisToBeRotate.size() != 1) return;
  switch (AxisToBeRotate[0]) {
    case 'x':
    case 'X':
      gameObject().rotate({Speed, 0, 0});
      break;
    case 'y':
    case 'Y':
      gameObject().rotate({0, Speed, 0});
      break;
    case 'z':
    case 'Z':
      gameObject().rotate({0, 0, Speed});
      break;
    default:
      break;
  }
}

void RotateObject::describe(TypeBuilder<RotateObject>& t) {
  t.field("Speed", &RotateObject::Speed).field("AxisToBeRotate", &RotateObject::AxisToBeRotate);
}

}  // namespace sl
