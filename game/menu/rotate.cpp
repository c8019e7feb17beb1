/*
 * Scales the turn by frame time: half a second gives 15 degrees.
 */
#include "menu/rotate.h"

#include "engine/object.h"
#include "engine/time.h"

namespace sl {

void rotate::update() {
  gameObject().rotate({0, 30 * time().deltaTime, 0});
}

}  // namespace sl
