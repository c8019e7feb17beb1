/*
 * Adds a fixed step per update: 60 frames turn 60 degrees.
 */
#include "menu/rotate1.h"

#include "engine/object.h"

namespace sl {

void rotate1::update() {
  gameObject().rotate({1, 0, 0});
}

}  // namespace sl
