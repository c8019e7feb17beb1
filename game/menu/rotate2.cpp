/*
 * Adds a fixed step per update: 90 frames turn 90 degrees.
 */
#include "menu/rotate2.h"

#include "engine/object.h"

namespace sl {

void rotate2::update() {
  gameObject().rotate({0, 0, 1});
}

}  // namespace sl
